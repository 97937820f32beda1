# The Windows program: no console window, the Qt libraries beside it
# (windeployqt at install time) and an NSIS installer from `cpack`.
# Included by packaging.cmake after the install rules, before CPack.
set_target_properties(orbelle PROPERTIES WIN32_EXECUTABLE ON)
find_program(ORBELLE_WINDEPLOYQT windeployqt HINTS "${Qt6_DIR}/../../../bin" REQUIRED)
install(CODE "
  execute_process(COMMAND \"${ORBELLE_WINDEPLOYQT}\" --release --no-translations --no-compiler-runtime
                          \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/orbelle.exe\"
                          \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:orbelle_media>\"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR \"windeployqt failed: \${result}\")
  endif()")
# The compiler's run-time DLLs (MSVC or MinGW) go along.
set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION ${CMAKE_INSTALL_BINDIR})
include(InstallRequiredSystemLibraries)

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Orbelle)
set(CPACK_PACKAGE_EXECUTABLES orbelle Orbelle)
set(CPACK_NSIS_DISPLAY_NAME Orbelle)
set(CPACK_NSIS_INSTALLED_ICON_NAME "${CMAKE_INSTALL_BINDIR}\\\\orbelle.exe")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
