# Cross-compiles the plain C++ libraries, pbltool and their tests for 64-bit
# Windows with Debian's MinGW-w64 (the posix thread model, which std::thread
# needs). Programs are linked statically, so they run without MinGW's DLLs, and
# run under wine when CMake or CTest starts them.
#
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=tools/mingw-w64.cmake \
#         -DGTest_DIR=<GoogleTest built with this file>/lib/cmake/GTest
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MARNOCK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MARNOCK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MARNOCK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MARNOCK_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MARNOCK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(MARNOCK_WINE NAMES wine wine64)
if(MARNOCK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MARNOCK_WINE})
endif()
