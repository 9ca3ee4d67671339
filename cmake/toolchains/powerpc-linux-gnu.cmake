# 32-bit big-endian PowerPC, with Debian's cross compiler (g++-powerpc-linux-gnu).
# Debian ships no PowerPC libraries beyond the C and C++ runtimes, so this build
# leaves out what needs GIO, cairo, lcms2, libtiff, libjpeg or libpng
# (ZP_DESKTOP_LIBRARIES OFF). Programs run under qemu-ppc.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR powerpc)
set(CMAKE_LIBRARY_ARCHITECTURE powerpc-linux-gnu)
set(CMAKE_C_COMPILER powerpc-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER powerpc-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/powerpc-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ZP_DESKTOP_LIBRARIES OFF CACHE BOOL "")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-ppc -L /usr/powerpc-linux-gnu)
set(ZP_MODULE_SUFFIX .ppc CACHE STRING "")
