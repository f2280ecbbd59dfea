# The DOS edition's install and packages, made by cpack in the DOS build
# (build-dos/, or build/dos/ of the Linux build). Every name is 8.3 and
# upper case, every text has CR LF line ends; the texts are made at build
# time beside MORVIK.EXE (packaging/texts.cmake), so that the build folder
# holds what an install holds. Two zips, one of each component:
#
#   morvik-VERSION-dos.zip      MORVIK.EXE  MORVIK.DOC  README.TXT  LICENSE.TXT
#   morvik-VERSION-freedos.zip  the FreeDOS package, whose folders are those
#                               of the install target:
#                                 APPINFO\MORVIK.LSM
#                                 BIN\MORVIK.EXE
#                                 DOC\MORVIK\MORVIK.DOC README.TXT LICENSE.TXT
#
# help finds MORVIK.DOC beside MORVIK.EXE, or at ..\DOC\MORVIK\ from its
# folder as the FreeDOS package installs it.
set(dos_texts ${CMAKE_BINARY_DIR}/MORVIK.DOC ${CMAKE_BINARY_DIR}/README.TXT ${CMAKE_BINARY_DIR}/LICENSE.TXT)
add_custom_command(OUTPUT ${dos_texts}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUT_DIR=${CMAKE_BINARY_DIR} -DSECTIONS=DOS,Licence
          -DREADME=README.TXT -DLICENSE=LICENSE.TXT -DHELP=MORVIK.DOC -P ${CMAKE_SOURCE_DIR}/packaging/texts.cmake
  DEPENDS README.md LICENSE MORVIK.DOC packaging/texts.cmake
  COMMENT "Writing MORVIK.DOC, README.TXT and LICENSE.TXT")
add_custom_target(dos_texts ALL DEPENDS ${dos_texts})

set(CPACK_PACKAGE_NAME morvik)
set(CPACK_PACKAGE_VENDOR "The MORVIK developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch-file enhancer: compute values and store them in COMMAND.COM's environment")

# The FreeDOS package's description: Begin3 ... End, the fields filled from
# the project (Entered-date is the day of the configuration, or of
# SOURCE_DATE_EPOCH; Copying-policy the first line of LICENSE).
string(TIMESTAMP morvik_entered "%Y-%m-%d" UTC)
file(STRINGS LICENSE morvik_licence LIMIT_COUNT 1)
configure_file(packaging/morvik.lsm.in ${CMAKE_BINARY_DIR}/MORVIK.LSM @ONLY NEWLINE_STYLE CRLF)

install(FILES ${CMAKE_BINARY_DIR}/MORVIK.EXE ${dos_texts} DESTINATION . COMPONENT dos)
install(FILES ${CMAKE_BINARY_DIR}/MORVIK.LSM DESTINATION APPINFO COMPONENT freedos)
install(FILES ${CMAKE_BINARY_DIR}/MORVIK.EXE DESTINATION BIN COMPONENT freedos)
install(FILES ${dos_texts} DESTINATION DOC/MORVIK COMPONENT freedos)

# Zips (Deflate), one a component, the files at the top: a folder named
# with the version would be no 8.3 name.
set(CPACK_GENERATOR ZIP)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL dos freedos)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_ARCHIVE_DOS_FILE_NAME morvik-${PROJECT_VERSION}-dos)
set(CPACK_ARCHIVE_FREEDOS_FILE_NAME morvik-${PROJECT_VERSION}-freedos)
include(CPack)
