# What the manual page and the completion scripts ask riziviz-tool (the path in TOOL).

# out = the tool's standard output for the given arguments; a failure stops the build.
function(run_tool out)
  execute_process(COMMAND "${TOOL}" ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "riziviz-tool ${ARGN} failed (${status})")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# out = the command names of an overview (--help): its lines of two spaces, a name and
# the command's arguments.
function(tool_commands out overview)
  string(REGEX MATCHALL "\n  [a-z]+ " commands "${overview}")
  list(TRANSFORM commands STRIP)
  if(NOT commands)
    message(FATAL_ERROR "no commands in riziviz-tool --help")
  endif()
  set(${out} "${commands}" PARENT_SCOPE)
endfunction()
