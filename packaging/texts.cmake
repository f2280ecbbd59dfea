# Run at build time for the Windows and DOS editions: the README and the
# licence for the folder beside the program, with CR LF line ends, as
# Notepad and `type` show them, and on DOS the help text too.
#   cmake -DSOURCE_DIR=DIR -DOUT_DIR=DIR -DSECTIONS=HEADING,... -DREADME=NAME
#         -DLICENSE=NAME [-DHELP=NAME] -P texts.cmake
#
# README (README.txt, README.TXT) holds what of README.md a user of the
# edition reads, as plain text (below): the lead (the text above the first
# code block, which is the shell's) and the sections SECTIONS, in this order: the edition's own and
# the licence. The others are the Linux edition's (building from a clone,
# its install, its use from shells, its settings and messages) or point to
# documents that do not ship in the folder; the edition's section says what
# of them holds there. A heading that is no longer in README.md stops the
# build, so a renamed section is never dropped without a word. LICENSE is
# LICENSE, HELP is MORVIK.DOC.
file(READ ${SOURCE_DIR}/README.md readme)
string(REPLACE "\r" "" readme "${readme}")

string(FIND "${readme}" "\n```" lead_end)
string(FIND "${readme}" "\n## " first_section)
if(lead_end EQUAL -1 OR (first_section GREATER -1 AND first_section LESS lead_end))
  set(lead_end ${first_section})
endif()
if(lead_end EQUAL -1)
  message(FATAL_ERROR "README.md has no lead above its first section")
endif()
math(EXPR lead_end "${lead_end} + 1")
string(SUBSTRING "${readme}" 0 ${lead_end} text)

string(REPLACE "," ";" sections "${SECTIONS}")
foreach(heading IN LISTS sections)
  string(FIND "${readme}" "\n## ${heading}\n" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "README.md has no section \"## ${heading}\" for ${README}")
  endif()
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${readme}" ${start} -1 section)
  # The section runs to the next heading of its level, or to the end.
  string(FIND "${section}" "\n## " end)
  if(end GREATER -1)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${section}" 0 ${end} section)
  endif()
  string(STRIP "${section}" section)
  string(APPEND text "\n${section}\n")
endforeach()

# Plain text, as Notepad and `type` show it: a code block loses its fence
# lines and its lines are indented by four blanks.
set(plain "")
string(FIND "${text}" "\n```" fence)
while(fence GREATER -1)
  math(EXPR fence "${fence} + 1")
  string(SUBSTRING "${text}" 0 ${fence} before)
  string(APPEND plain "${before}")
  string(SUBSTRING "${text}" ${fence} -1 text)
  string(FIND "${text}" "\n" line_end)
  math(EXPR line_end "${line_end} + 1")
  string(SUBSTRING "${text}" ${line_end} -1 text)
  string(FIND "${text}" "```" fence)
  if(fence EQUAL -1)
    message(FATAL_ERROR "README.md has a code block without its closing fence")
  endif()
  string(SUBSTRING "${text}" 0 ${fence} code)
  string(REGEX REPLACE "([^\n]+)\n" "    \\1\n" code "${code}")
  string(APPEND plain "${code}")
  string(SUBSTRING "${text}" ${fence} -1 text)
  string(FIND "${text}" "\n" line_end)
  math(EXPR line_end "${line_end} + 1")
  string(SUBSTRING "${text}" ${line_end} -1 text)
  string(FIND "${text}" "\n```" fence)
endwhile()
string(APPEND plain "${text}")
set(text "${plain}")

# write_crlf(FILE TEXT): TEXT with each LF written as CR LF.
function(write_crlf file content)
  string(REPLACE "\r" "" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${file} "${content}")
endfunction()

write_crlf(${OUT_DIR}/${README} "${text}")
file(READ ${SOURCE_DIR}/LICENSE license)
write_crlf(${OUT_DIR}/${LICENSE} "${license}")
if(HELP)
  file(READ ${SOURCE_DIR}/MORVIK.DOC help)
  write_crlf(${OUT_DIR}/${HELP} "${help}")
endif()
