# Fails when COMMANDS.md differs from what vantrel-command-reference prints.
execute_process(COMMAND ${TOOL} OUTPUT_VARIABLE generated RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vantrel-command-reference failed: ${status}")
endif()
file(READ ${PAGE} stored)
if(NOT generated STREQUAL stored)
  message(FATAL_ERROR "${PAGE} is out of date: regenerate it with\n  ${TOOL} > ${PAGE}")
endif()
