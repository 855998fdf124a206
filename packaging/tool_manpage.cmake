# Writes riziviz-tool's manual page from the tool's own --help texts (the overview and
# every command's), so that the page and the program cannot disagree.
#   cmake -DTOOL=riziviz-tool -DVERSION=x.y.z -DOUTPUT=riziviz-tool.1 -P tool_manpage.cmake

include("${CMAKE_CURRENT_LIST_DIR}/tool_help.cmake")

# The text as it stands, in roff: backslashes and minus signs escaped, and no line
# starting with a control character.
function(roff_verbatim out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} ".nf\n${text}.fi\n" PARENT_SCOPE)
endfunction()

run_tool(overview --help)
tool_commands(commands "${overview}")

roff_verbatim(page_overview "${overview}")
set(page ".TH RIZIVIZ\\-TOOL 1 \"\" \"riziviz ${VERSION}\" \"User Commands\"
.SH NAME
riziviz\\-tool \\- compile, check and export the Riziviz show
.SH SYNOPSIS
.B riziviz\\-tool
.I COMMAND
.RI [ ARGS ]
.br
.B riziviz\\-tool
.I COMMAND
.B \\-\\-help
.br
.B riziviz\\-tool \\-\\-version
.SH DESCRIPTION
${page_overview}.SH COMMANDS
")
foreach(command IN LISTS commands)
  run_tool(text ${command} --help)
  roff_verbatim(text "${text}")
  string(APPEND page ".SS ${command}\n${text}")
endforeach()
string(APPEND page ".SH SEE ALSO\n.BR riziviz (1)\n")
file(WRITE "${OUTPUT}" "${page}")
