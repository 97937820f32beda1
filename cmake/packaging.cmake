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
  # The window program is a component of its own, so the command-line part
  # can be installed (and tested) without it: --component Unspecified.
  install(TARGETS orbelle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT gui)
  install(FILES ${CMAKE_SOURCE_DIR}/data/orbelle.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT gui)
  install(FILES ${CMAKE_SOURCE_DIR}/src/gui/resources/icons/orbelle.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT gui)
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
if(WIN32 AND ORBELLE_BUILD_GUI)
  include(${CMAKE_CURRENT_LIST_DIR}/windows-package.cmake)
else()
  set(CPACK_GENERATOR DEB)
endif()
include(CPack)

# The generator of the demo project (scripts/make_demo); not part of a normal build.
add_executable(make_demo EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/scripts/make_demo.cpp)
target_link_libraries(make_demo PRIVATE orbelle_core)

# The module emulator, where the build makes one, is installed beside the programs.
function(orbelle_install_emulator)
  if(TARGET zor-emulator)
    install(TARGETS zor-emulator RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL orbelle_install_emulator)
