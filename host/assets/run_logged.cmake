# Runs COMMAND (its arguments separated by "|") in DIR with its output in LOG; on
# failure prints the log and fails, so a quiet build still shows why a step failed.
string(REPLACE "|" ";" COMMAND "${COMMAND}")
execute_process(COMMAND ${COMMAND} WORKING_DIRECTORY "${DIR}"
                OUTPUT_FILE "${LOG}" ERROR_FILE "${LOG}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(READ "${LOG}" output)
  message(FATAL_ERROR "${output}\n${COMMAND} failed (${result}); output above, also in ${LOG}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
