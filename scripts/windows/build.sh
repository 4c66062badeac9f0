#!/usr/bin/env bash
# Builds the Windows program, its tests and tools in build/windows (cross-compiled with
# MinGW-w64 on the dependencies of build-deps.sh, which it builds first when they are missing).
# The program folder is build/windows/program.
set -euo pipefail
cd "$(dirname "$0")/../.."
prefixes=$(bash scripts/windows/build-deps.sh | tail -1)
if [ ! -f build/windows/CMakeCache.txt ] || ! grep -qF "CMAKE_PREFIX_PATH:UNINITIALIZED=$prefixes" build/windows/CMakeCache.txt; then
    cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVENOR_WERROR=ON \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/scripts/windows/mingw64-toolchain.cmake" \
        -DCMAKE_PREFIX_PATH="$prefixes" >/dev/null
fi
cmake --build build/windows
cmake --build build/windows --target installer
