#!/usr/bin/env bash
# Builds the Windows program, its tests and tools in build/windows (cross-compiled with
# MinGW-w64 on the dependencies of build-deps.sh, which it builds first when they are missing).
# The program folder is build/windows/program.
set -euo pipefail
cd "$(dirname "$0")/../.."
prefixes=$(bash scripts/windows/build-deps.sh | tail -1)
# The prefixes the build was configured with; when they change, it is configured afresh, since
# the cache would keep the packages (Qt6_DIR, GTest_DIR, vmime's pkg-config) and the DLL folders
# it found in the old ones.
stamp=build/windows/dependency-prefixes
if [ ! -f build/windows/CMakeCache.txt ] || [ "$(cat "$stamp" 2>/dev/null)" != "$prefixes" ]; then
    rm -f "$stamp"
    cmake --fresh -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVENOR_WERROR=ON \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/scripts/windows/mingw64-toolchain.cmake" \
        -DCMAKE_PREFIX_PATH="$prefixes" >/dev/null
    echo "$prefixes" >"$stamp"
fi
cmake --build build/windows
cmake --build build/windows --target installer
