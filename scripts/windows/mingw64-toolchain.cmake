# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 GCC (POSIX threads).
# The dependency prefixes built by scripts/windows/build-deps.sh come in through
# CMAKE_PREFIX_PATH; they are added to the find roots so that only Windows files are found.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KALVENOR_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KALVENOR_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KALVENOR_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KALVENOR_MINGW}-windres)
set(CMAKE_AR ${KALVENOR_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${KALVENOR_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${KALVENOR_MINGW})
foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
    list(APPEND CMAKE_FIND_ROOT_PATH ${prefix})
endforeach()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the Windows .pc files: the prefixes' and MinGW's zlib.
set(kalvenor_pc_dirs "")
foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
    list(APPEND kalvenor_pc_dirs ${prefix}/lib/pkgconfig)
endforeach()
list(APPEND kalvenor_pc_dirs /usr/${KALVENOR_MINGW}/lib/pkgconfig)
string(REPLACE ";" ":" kalvenor_pc_dirs "${kalvenor_pc_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${kalvenor_pc_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
