# cmake -DNAMES=PROGRAM -DSOURCE_DIR=DIR -DOUT_DIR=DIR -P completions.cmake
# Writes the shell completions under OUT_DIR (laid out as share/ of an
# install) from their templates in packaging/, each @MORVIK_FUNCTIONS@ taking
# the function names that PROGRAM prints, one a line.
execute_process(COMMAND ${NAMES} OUTPUT_VARIABLE names RESULT_VARIABLE status)
string(STRIP "${names}" names)
if(NOT status EQUAL 0 OR names STREQUAL "")
  message(FATAL_ERROR "${NAMES} printed no function names (status ${status})")
endif()
string(REPLACE "\n" " " MORVIK_FUNCTIONS "${names}")
configure_file(${SOURCE_DIR}/packaging/morvik.bash.in ${OUT_DIR}/bash-completion/completions/morvik @ONLY)
configure_file(${SOURCE_DIR}/packaging/_morvik.in ${OUT_DIR}/zsh/vendor-completions/_morvik @ONLY)
configure_file(${SOURCE_DIR}/packaging/morvik.fish.in ${OUT_DIR}/fish/vendor_completions.d/morvik.fish @ONLY)
