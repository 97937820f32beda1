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
set(ORBELLE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/orbelle)  # the package's name, not the project's
set(ORBELLE_PACKAGE_MAINTAINER "Orbelle developers <orbelle@orbelle.org>" CACHE STRING
    "Maintainer of the Debian package (name <address>)")
# Folders an installation makes are rwxr-xr-x whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS orbelle-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(ORBELLE_BUILD_GUI)
  # The window program is a component of its own, so the command-line part
  # can be installed (and tested) without it: --component Unspecified.
  install(TARGETS orbelle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT gui)
  # Its Qt Multimedia part, where the program looks for it (CMakeLists.txt); not executable.
  install(TARGETS orbelle_media LIBRARY DESTINATION ${ORBELLE_MEDIA_INSTALL_DIR} COMPONENT gui
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  install(FILES ${CMAKE_SOURCE_DIR}/data/orbelle.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT gui)
  install(FILES ${CMAKE_SOURCE_DIR}/src/gui/resources/icons/orbelle.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT gui)
endif()
if(NOT WIN32)
  # The desktop's side: .zor projects as a MIME type of their own with the
  # program's icon (the desktop file opens them), the AppStream description,
  # man pages, bash completion. dpkg's triggers refresh the MIME and desktop
  # databases, so the package needs no maintainer scripts.
  set(ORBELLE_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/data/desktop)
  install(FILES ${ORBELLE_DESKTOP_DIR}/orbelle-mime.xml RENAME orbelle.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  install(FILES ${CMAKE_SOURCE_DIR}/src/gui/resources/icons/orbelle.svg RENAME application-x-orbelle-project.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)
  install(FILES ${ORBELLE_DESKTOP_DIR}/org.orbelle.Orbelle.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${ORBELLE_DESKTOP_DIR}/orbelle-cli.bash-completion RENAME orbelle-cli
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

  # Debian's documentation files: the copyright and a compressed changelog.
  configure_file(${ORBELLE_DESKTOP_DIR}/changelog ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
  find_program(ORBELLE_GZIP gzip)
  if(ORBELLE_GZIP)
    execute_process(COMMAND ${ORBELLE_GZIP} -9nf ${CMAKE_BINARY_DIR}/package/changelog)
    install(FILES ${CMAKE_BINARY_DIR}/package/changelog.gz ${ORBELLE_DESKTOP_DIR}/copyright
            DESTINATION ${ORBELLE_DOC_DIR})

    # Man pages from the programs' own --help, so they list what the programs know.
    set(ORBELLE_MAN_PAGES)
    foreach(page orbelle-cli orbelle)
      if(TARGET ${page})
        set(summary "configure the ZOR-TK-4 sound module")
        if(page STREQUAL "orbelle-cli")
          set(summary "the jobs of Orbelle without windows")
        endif()
        set(out ${CMAKE_BINARY_DIR}/man/${page}.1)
        add_custom_command(OUTPUT ${out}.gz
          COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
          COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${page}> -DNAME=${page} "-DSUMMARY=${summary}"
                  -DVERSION=${PROJECT_VERSION} -DDESCRIPTION_FILE=${ORBELLE_DESKTOP_DIR}/${page}.man-description
                  -DOUT=${out} -P ${CMAKE_SOURCE_DIR}/cmake/make_manpage.cmake
          DEPENDS ${page} orbelle_lang ${CMAKE_SOURCE_DIR}/cmake/make_manpage.cmake
                  ${ORBELLE_DESKTOP_DIR}/${page}.man-description ${ORBELLE_LANG_FILES}
          COMMENT "Man page of ${page}")
        list(APPEND ORBELLE_MAN_PAGES ${out}.gz)
      endif()
    endforeach()
    if(TARGET zor-emulator)  # its help has a shape of its own; its page is written by hand
      add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/zor-emulator.1.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        COMMAND ${ORBELLE_GZIP} -9nc ${ORBELLE_DESKTOP_DIR}/zor-emulator.1 > ${CMAKE_BINARY_DIR}/man/zor-emulator.1.gz
        DEPENDS ${ORBELLE_DESKTOP_DIR}/zor-emulator.1)
      list(APPEND ORBELLE_MAN_PAGES ${CMAKE_BINARY_DIR}/man/zor-emulator.1.gz)
    endif()
    add_custom_target(orbelle_man_pages ALL DEPENDS ${ORBELLE_MAN_PAGES})
    install(FILES ${ORBELLE_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endif()
install(FILES ${ORBELLE_LANG_FILES} ${CMAKE_SOURCE_DIR}/data/soundmodul.ini DESTINATION ${ORBELLE_DATA_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/demo/ DESTINATION ${ORBELLE_DATA_DIR}/demo)
install(FILES ${ORBELLE_GUIDE_FILES} DESTINATION ${ORBELLE_DATA_DIR}/guide)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/images/ DESTINATION ${ORBELLE_DATA_DIR}/guide/images)

set(CPACK_PACKAGE_NAME orbelle)
set(CPACK_PACKAGE_VENDOR "Orbelle")
set(CPACK_PACKAGE_CONTACT "${ORBELLE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configuration program for the ZOR-TK-4 sound module")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Orbelle sets up the ZOR-TK-4 sound module built into radio-controlled scale
models: sounds, functions, outputs, servos and sequences. It writes projects
to an SD card or sends them over the data cable, plays the sounds in a
simulation and shows the module's live diagnose. orbelle-cli does the same
jobs from scripts; zor-emulator stands in for a module on a serial port.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://orbelle.org/")
# What lintian asks of a package: stripped programs, the usual permissions.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's offscreen and xcb platform plugins live in their own package; the audio
# libraries are opened on first use (audio_library.cpp), so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, libsndfile1, libsoxr0, libebur128-1")
# The simulation's joystick input opens libSDL2 when it starts, where installed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-2.0-0")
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
