# Installation and the Debian package. The program, its two probe libraries
# and nothing else live in lib/tavrin: the program looks for the libraries in
# its own folder first, and bin/tavrin is a link to it.
include(GNUInstallDirs)
set(TAVRIN_PRIVATE_DIR lib/tavrin)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(TAVRIN_INSTALLED_PROGRAM ${CPACK_PACKAGING_INSTALL_PREFIX}/${TAVRIN_PRIVATE_DIR}/tavrin)
# Named after the package, as Debian has it (the default would use the project's "Tavrin").
set(TAVRIN_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tavrin)

# One version number for the program (--version), its manual page and the package.
set(TAVRIN_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/packaging/tavrin_version.h.in ${TAVRIN_GENERATED_DIR}/tavrin_version.h @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/tavrin.1.in ${TAVRIN_GENERATED_DIR}/tavrin.1 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/postinst.in ${TAVRIN_GENERATED_DIR}/postinst @ONLY)
target_include_directories(tavrin PRIVATE ${TAVRIN_GENERATED_DIR})

file(READ ${CMAKE_SOURCE_DIR}/CHANGELOG.md TAVRIN_CHANGELOG)
string(FIND "${TAVRIN_CHANGELOG}" "## ${PROJECT_VERSION} " TAVRIN_CHANGELOG_ENTRY)
if(TAVRIN_CHANGELOG_ENTRY EQUAL -1)
  message(WARNING "CHANGELOG.md has no entry for version ${PROJECT_VERSION}")
endif()

# The libraries are dlopen()ed by name from the program's folder, so the
# installed program needs no run path of the build tree.
install(TARGETS tavrin RUNTIME DESTINATION ${TAVRIN_PRIVATE_DIR})
install(TARGETS Holvik Pessar LIBRARY DESTINATION ${TAVRIN_PRIVATE_DIR})
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK ../${TAVRIN_PRIVATE_DIR}/tavrin
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tavrin\" SYMBOLIC)")

# The menu entry starts the program through a launcher that gives it a folder
# of its own; the entry names the launcher where this install puts it.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/tavrin-desktop DESTINATION ${TAVRIN_PRIVATE_DIR})
install(CODE "
  file(READ \"${CMAKE_SOURCE_DIR}/packaging/tavrin.desktop.in\" entry)
  string(REPLACE @TAVRIN_LAUNCHER@ \"\${CMAKE_INSTALL_PREFIX}/${TAVRIN_PRIVATE_DIR}/tavrin-desktop\" entry \"\${entry}\")
  set(applications \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
  message(STATUS \"Installing: \${applications}/tavrin.desktop\")
  file(WRITE \"\${applications}/tavrin.desktop\" \"\${entry}\")")
foreach(size 16 32 48)
  install(FILES ${CMAKE_SOURCE_DIR}/res/icons/4_${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tavrin.png)
endforeach()
install(FILES ${TAVRIN_GENERATED_DIR}/tavrin.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The README is the user's guide; its pictures travel with it.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/CHANGELOG.md DESTINATION ${TAVRIN_DOC_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/screens DESTINATION ${TAVRIN_DOC_DIR}/docs
        FILES_MATCHING PATTERN "*.png")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/Dranel.ini DESTINATION ${TAVRIN_DOC_DIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tavrin developers <tavrin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reload a home gateway's firmware over an Ethernet cable")
set(CPACK_PACKAGE_DESCRIPTION "Tavrin logs into the gateway's telnet shell, reads its version, tells
it to fetch its firmware and serves the file from its own TFTP server on
UDP port 69, showing the progress in one window.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The build keeps its debugging information; the package does not need it.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# setcap comes from libcap2-bin: the post-install step gives the program the
# right to bind port 69 without running as root.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcap2-bin")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${TAVRIN_GENERATED_DIR}/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
