# Installation and the Debian package.
#
#   cmake --install build --prefix /usr/local     programs into bin, the rest into share
#   cd build && cpack -G DEB                      orbelle_<version>_<arch>.deb
#
# Programs go to bin; the files delivered with them (language files, the
# settings file they start from, the demo project, the user guide) go to
# share/orbelle, where an installed program looks when none lie beside it.
include(GNUInstallDirs)
set(ORBELLE_DATA_DIR ${CMAKE_INSTALL_DATADIR}/orbelle)

install(TARGETS orbelle-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(ORBELLE_BUILD_GUI)
  install(TARGETS orbelle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/data/orbelle.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/src/gui/resources/icons/orbelle.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
install(FILES ${ORBELLE_LANG_FILES} ${CMAKE_SOURCE_DIR}/data/soundmodul.ini DESTINATION ${ORBELLE_DATA_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/demo/ DESTINATION ${ORBELLE_DATA_DIR}/demo)
install(FILES ${ORBELLE_GUIDE_FILES} DESTINATION ${ORBELLE_DATA_DIR}/guide)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/images/ DESTINATION ${ORBELLE_DATA_DIR}/guide/images)

set(CPACK_PACKAGE_NAME orbelle)
set(CPACK_PACKAGE_VENDOR "Orbelle")
set(CPACK_PACKAGE_CONTACT "Orbelle developers <orbelle@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configuration program for the ZOR-TK-4 sound module")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's offscreen and xcb platform plugins live in their own package.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
set(CPACK_GENERATOR DEB)
include(CPack)
