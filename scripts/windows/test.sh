#!/usr/bin/env bash
# Builds the Windows program and runs its whole test suite under Wine through ctest. The tests
# run as a user with a Czech name (see build/windows/wine-run.sh), so every temporary and user
# folder is a Czech path.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/windows/build.sh
wine=build/windows/wine-run.sh
export WINEPREFIX=$PWD/build/windows/wineprefix
# Wine's services, started by its first process, would hold ctest's output pipe open: a
# persistent server and one detached process start them beforehand.
"$wine" --prepare
/usr/lib/wine/wineserver -w
/usr/lib/wine/wineserver -p
"$wine" cmd /c exit </dev/null >/dev/null 2>&1 &
trap '/usr/lib/wine/wineserver -k || true' EXIT
wait
ctest --test-dir build/windows --output-on-failure --no-tests=error -j "${KALVENOR_WINE_TEST_JOBS:-6}" "$@"
