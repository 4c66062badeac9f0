#!/usr/bin/env bash
# Builds the whole tree (program, tests, benchmarks) with Clang: the code must compile with
# every compiler users may build with, not only with GCC.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset clang >/dev/null
cmake --build --preset clang
