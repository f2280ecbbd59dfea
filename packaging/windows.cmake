# The Windows edition's install and packages. An install is one flat folder,
# where help finds its text beside the program:
#
#   morvik.exe  MORVIK.DOC  README.txt  LICENSE.txt
#
# README.txt (the README's sections for users) and LICENSE.txt are made at
# build time into bin/ beside the program, so that the build tree's bin/ is
# what an install holds (packaging/texts.cmake).
#
# cpack makes morvik-VERSION-win64.zip and, when makensis is found, the
# installer morvik-VERSION-win64.exe from cmake/NSIS.template.in (which says
# what it does and how to run it silently).

set(morvik_windows_texts ${CMAKE_BINARY_DIR}/bin/README.txt ${CMAKE_BINARY_DIR}/bin/LICENSE.txt)
add_custom_command(OUTPUT ${morvik_windows_texts}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUT_DIR=${CMAKE_BINARY_DIR}/bin -DSECTIONS=Windows,Licence
          -DREADME=README.txt -DLICENSE=LICENSE.txt -P ${CMAKE_SOURCE_DIR}/packaging/texts.cmake
  DEPENDS README.md LICENSE packaging/texts.cmake
  COMMENT "Writing README.txt and LICENSE.txt")
add_custom_target(morvik_windows_texts ALL DEPENDS ${morvik_windows_texts})

install(TARGETS morvik RUNTIME DESTINATION .)
install(FILES MORVIK.DOC ${morvik_windows_texts} DESTINATION .)

set(CPACK_PACKAGE_NAME morvik)
set(CPACK_PACKAGE_VENDOR "The MORVIK developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch-file enhancer: compute values and store them in cmd.exe's environment")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_FILE_NAME morvik-${PROJECT_VERSION}-win64)
# The program loses its symbols and debugging sections (strip keeps the
# file alignment the link chose).
set(CPACK_STRIP_FILES ON)

# The zip holds one folder, morvik-VERSION-win64, with the four files at its
# top (cpack's default for a zip): extracted anywhere (Explorer, tar, 7-Zip's
# "extract here", Expand-Archive) it gives one folder named with its
# version, never four loose files among the others of the Downloads folder,
# and a new version lands beside the old one instead of over it. The
# installer has no such folder: its files go straight into the one chosen.
set(CPACK_GENERATOR ZIP)

find_program(MORVIK_MAKENSIS makensis)
if(MORVIK_MAKENSIS)
  list(APPEND CPACK_GENERATOR NSIS)
  set(CPACK_NSIS_EXECUTABLE ${MORVIK_MAKENSIS})
else()
  message(STATUS "makensis was not found: cpack makes the zip only")
endif()
# cpack's NSIS generator takes NSIS.template.in from here instead of its own.
set(CPACK_MODULE_PATH ${CMAKE_SOURCE_DIR}/cmake)
set(CPACK_NSIS_PACKAGE_NAME MORVIK)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY MORVIK)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY MORVIK)
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
include(CPack)
