# Run at build time for the Windows edition: README.txt and LICENSE.txt for
# the folder beside morvik.exe, with CR LF line ends, as Notepad and `type`
# show them.
#   cmake -DSOURCE_DIR=DIR -DOUT_DIR=DIR -P windows_texts.cmake
#
# README.txt holds what of README.md a Windows user reads: the lead (the
# text above the first code block, which is the shell's) and the sections
# below, in this order. The others are the Linux edition's (building from a
# clone, its install, its use from shells, its settings and messages) or
# point to documents that do not ship in the folder; the Windows section
# says what of them holds for cmd.exe. A heading that is no longer in README.md stops the
# build, so a renamed section is never dropped without a word.
set(windows_sections "Windows" "Licence")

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

foreach(heading IN LISTS windows_sections)
  string(FIND "${readme}" "\n## ${heading}\n" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "README.md has no section \"## ${heading}\" for README.txt")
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

# write_crlf(FILE TEXT): TEXT with each LF written as CR LF.
function(write_crlf file content)
  string(REPLACE "\r" "" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${file} "${content}")
endfunction()

write_crlf(${OUT_DIR}/README.txt "${text}")
file(READ ${SOURCE_DIR}/LICENSE license)
write_crlf(${OUT_DIR}/LICENSE.txt "${license}")
