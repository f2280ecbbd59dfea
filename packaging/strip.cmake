# Run by cpack after the files are staged: the program loses the sections
# that only name the compilers that built it (.comment, .note), as Debian's
# own packaging tools strip them.
execute_process(
  COMMAND ${CPACK_MORVIK_STRIP} --remove-section=.comment --remove-section=.note
          ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/morvik
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "strip of the packaged program failed: ${status}")
endif()
