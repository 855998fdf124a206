# Writes the bash completion of riziviz-tool from the tool itself: the commands from its
# --help, each command's options from its option table (--list-options) and the words
# that may follow a command (build, check, ...) from the command's usage lines.
#   cmake -DTOOL=riziviz-tool -DTEMPLATE=riziviz-tool.bash.in -DOUTPUT=file -P tool_completion.cmake

include("${CMAKE_CURRENT_LIST_DIR}/tool_help.cmake")

run_tool(overview --help)
tool_commands(commands "${overview}")

set(CASES "")
foreach(command IN LISTS commands)
  run_tool(options ${command} --list-options)
  string(REGEX MATCHALL "[^\n]+" options "${options}")
  set(values "")
  set(flags "")
  foreach(option IN LISTS options)
    if(option MATCHES "^(.*)=$")
      list(APPEND values "${CMAKE_MATCH_1}")
    else()
      list(APPEND flags "${option}")
    endif()
  endforeach()
  run_tool(usage ${command} --help)
  string(REGEX MATCHALL "riziviz-tool ${command} [a-z]+" subcommands "${usage}")
  list(TRANSFORM subcommands REPLACE "^riziviz-tool ${command} " "")
  list(REMOVE_DUPLICATES subcommands)
  list(JOIN values " " values)
  list(JOIN flags " " flags)
  list(JOIN subcommands " " subcommands)
  string(APPEND CASES "    ${command}) subcommands='${subcommands}' values='${values}' flags='${flags}' ;;\n")
endforeach()
list(JOIN commands " " COMMANDS)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
