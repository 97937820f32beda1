# 64-bit Windows programs from Debian's MinGW-w64 cross compiler
# (package g++-mingw-w64-x86-64). The posix thread flavour is the one whose
# standard library has std::thread and std::mutex in GCC 12.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake -DORBELLE_BUILD_GUI=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORBELLE_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${ORBELLE_MINGW_PREFIX}-g++-posix ${ORBELLE_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${ORBELLE_MINGW_PREFIX}-gcc-posix ${ORBELLE_MINGW_PREFIX}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${ORBELLE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ORBELLE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe with no MinGW DLLs beside it (libgcc, libstdc++, winpthread linked in).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests and test discovery run the programs through Wine when it is there.
find_program(ORBELLE_WINE NAMES wine64 wine)
if(ORBELLE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORBELLE_WINE})
endif()
