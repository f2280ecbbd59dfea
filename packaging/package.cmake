# The documents installed with the program, and the Debian package
# (cpack -G DEB). The manual page and the changelog are compressed as Debian
# wants them (gzip -9n: no name, no time stamp); the copyright file is
# LICENSE in the machine-readable format. Each is made in the build tree's
# share/, where an install puts it.

find_program(MORVIK_GZIP gzip REQUIRED)

set(morvik_doc_dir ${CMAKE_BINARY_DIR}/share/doc/morvik)
set(morvik_man_dir ${CMAKE_BINARY_DIR}/share/man/man1)

# The copyright file: the copyright line and the terms of LICENSE.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE license)
if(NOT license MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.+)$")
  message(FATAL_ERROR "LICENSE has no copyright line followed by the terms")
endif()
set(MORVIK_COPYRIGHT ${CMAKE_MATCH_1})
string(STRIP "${CMAKE_MATCH_2}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")  # a blank line of a field is " ."
string(REPLACE "\n" "\n " terms "${terms}")
set(MORVIK_LICENSE " ${terms}")
configure_file(packaging/copyright.in ${morvik_doc_dir}/copyright @ONLY)
configure_file(packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)

# morvik_gzipped(SOURCE DIR): DIR/NAME.gz made from SOURCE at build time.
function(morvik_gzipped source dir)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${dir}/${name}
    COMMAND ${MORVIK_GZIP} -9nf ${dir}/${name}
    DEPENDS ${source})
endfunction()
morvik_gzipped(${CMAKE_CURRENT_SOURCE_DIR}/morvik.1 ${morvik_man_dir})
morvik_gzipped(${CMAKE_BINARY_DIR}/packaging/changelog ${morvik_doc_dir})
add_custom_target(morvik_documents ALL DEPENDS ${morvik_man_dir}/morvik.1.gz ${morvik_doc_dir}/changelog.gz)

install(FILES ${morvik_man_dir}/morvik.1.gz DESTINATION share/man/man1)
install(FILES README.md ${morvik_doc_dir}/copyright ${morvik_doc_dir}/changelog.gz DESTINATION share/doc/morvik)
# The documents beside it, where the README's links find them.
install(DIRECTORY docs/ DESTINATION share/doc/morvik/docs FILES_MATCHING PATTERN "*.md")
if(MORVIK_STATIC)
  install(FILES packaging/morvik.lintian-overrides DESTINATION share/lintian/overrides RENAME morvik)
endif()

set(CPACK_PACKAGE_NAME morvik)
set(CPACK_PACKAGE_VENDOR "The MORVIK developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${MORVIK_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch-file enhancer: compute values and store them in the shell")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "MORVIK is a small command-line program that a script runs as\n"
    "morvik 'NAME=expression' to compute a value with 95 built-in functions\n"
    "and store it in the environment of the shell that runs the script:\n"
    "arithmetic, 16-bit bit operations, strings, keyboard prompts with\n"
    "time-outs, date and time pictures, path names, file contents and\n"
    "information, disk space, running programs, printer and serial ports,\n"
    "sound, FidoNet addresses and user lists.\n"
    "\n"
    "It was made for MS-DOS; this is its Linux edition, which keeps every\n"
    "behaviour a batch file can see. It works with bash, zsh, sh and fish.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The bash completion is loaded by the bash-completion package.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_MORVIK_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/strip.cmake)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
