# Builds the interface from ui/ into ${ui_dist} during the build, in two steps whose
# output goes to log files:
# - `npm ci` when the locked packages changed (npm's own record of the installed tree,
#   node_modules/.package-lock.json, is the step's output, so every build folder and
#   the test command share one installed tree);
# - `npm run build` when a source file of the interface or its packages changed.
# Sets ui_dist (the folder) and ui_dist_stamp (the file that marks it finished).
find_program(VANTREL_NPM npm)
if(NOT VANTREL_NPM)
  message(FATAL_ERROR "The interface is built with npm (Node.js 20.19 or later); install it, "
                      "or configure with -DVANTREL_STANDIN_PAGE=ON to embed the stand-in page.")
endif()

set(ui "${PROJECT_SOURCE_DIR}/ui")
set(ui_dist "${CMAKE_BINARY_DIR}/ui-dist")
set(ui_dist_stamp "${CMAKE_BINARY_DIR}/ui-dist.stamp")
set(ui_packages "${ui}/node_modules/.package-lock.json")

# The interface's sources: every file of ui/ but the installed packages, the build
# output and the tests. A new folder or file is noticed at the next build.
file(GLOB ui_entries CONFIGURE_DEPENDS LIST_DIRECTORIES true "${ui}/*")
set(ui_sources)
foreach(entry IN LISTS ui_entries)
  get_filename_component(name "${entry}" NAME)
  if(name STREQUAL "node_modules" OR name STREQUAL "dist")
    continue()
  elseif(IS_DIRECTORY "${entry}")
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${entry}/*")
    list(APPEND ui_sources ${files})
  else()
    list(APPEND ui_sources "${entry}")
  endif()
endforeach()
list(FILTER ui_sources EXCLUDE REGEX "\\.test\\.[cm]?[jt]sx?$")

set(run_logged "${CMAKE_CURRENT_SOURCE_DIR}/run_logged.cmake")
add_custom_command(
  OUTPUT "${ui_packages}"
  COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${VANTREL_NPM}|ci|--no-audit|--no-fund" "-DDIR=${ui}"
          "-DLOG=${CMAKE_BINARY_DIR}/ui-npm-ci.log" "-DSTAMP=${ui_packages}" -P "${run_logged}"
  DEPENDS "${ui}/package.json" "${ui}/package-lock.json" "${run_logged}"
  COMMENT "Installing the interface's packages (npm ci; log: ${CMAKE_BINARY_DIR}/ui-npm-ci.log)"
  VERBATIM)
add_custom_command(
  OUTPUT "${ui_dist_stamp}"
  COMMAND ${CMAKE_COMMAND}
          "-DCOMMAND=${VANTREL_NPM}|run|build|--|--outDir|${ui_dist}|--emptyOutDir" "-DDIR=${ui}"
          "-DLOG=${CMAKE_BINARY_DIR}/ui-build.log" "-DSTAMP=${ui_dist_stamp}" -P "${run_logged}"
  DEPENDS ${ui_sources} "${ui_packages}" "${run_logged}"
  COMMENT "Building the interface (log: ${CMAKE_BINARY_DIR}/ui-build.log)"
  VERBATIM)
