#!/usr/bin/env bash
# Builds the Windows program and runs its whole test suite under Wine through ctest. The tests
# run as a user with a Czech name (see build/windows/wine-run.sh), so every temporary and user
# folder is a Czech path.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/windows/build.sh
wine=build/windows/wine-run.sh
export WINEPREFIX=$PWD/build/windows/wineprefix
source scripts/windows/wine-server.sh
"$wine" --prepare
# Wine's services, started by its first process, would hold ctest's output pipe open: a
# persistent server and one detached process start them beforehand. The server is stopped at
# the end only when this script started it; one that was already persistent (started by hand)
# is used as it is and left running.
started=
stop_server() {
    if [ -n "$started" ]; then
        "$kalvenor_wineserver" -k 2>/dev/null || true
    fi
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# A server that ended its last process ends within seconds; one still there after that is
# persistent.
if kalvenor_wineserver_wait "$WINEPREFIX" 15; then
    started=1
    "$kalvenor_wineserver" -p
else
    echo "test.sh: a persistent Wine server already runs for $WINEPREFIX; using it and leaving it running" >&2
fi
"$wine" cmd /c exit </dev/null >/dev/null 2>&1 &
wait $!
ctest --test-dir build/windows --output-on-failure --no-tests=error -j "${KALVENOR_WINE_TEST_JOBS:-6}" "$@"
