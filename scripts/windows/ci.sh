#!/usr/bin/env bash
# CI's Windows stage: the dependencies when their cache is missing, the Windows program and its
# installer, the whole suite under Wine, and the installer tried as a user would (with a window
# manager and without one). Every part runs even when one before it failed, so a run shows all
# that is wrong; the stage fails when any part did.
#
# Without a dependency cache on a machine of fewer than 4 cores the stage is left out (the
# dependency build alone would take most of CI's time there) and says so.
set -euo pipefail
cd "$(dirname "$0")/../.."

stage_start=$SECONDS
say() { echo "windows-ci: $*"; }

if ! bash scripts/windows/build-deps.sh --check; then
    cores=$(nproc)
    if [ "$cores" -lt 4 ]; then
        say "LEFT OUT: the Windows dependency cache ($(bash scripts/windows/build-deps.sh --print-prefixes))" \
            "is missing and this machine has only $cores cores; building it would not fit CI's time." \
            "Build it once with: bash scripts/windows/build-deps.sh"
        exit 0
    fi
    # CI has the machine to itself: the dependency build may use all of it.
    export KALVENOR_WINDOWS_JOBS=${KALVENOR_WINDOWS_JOBS:-$cores}
    say "building the Windows dependencies with $KALVENOR_WINDOWS_JOBS jobs"
fi

failed=()
part() { # name, command...
    local name=$1 start=$SECONDS
    shift
    say "== $name"
    if "$@"; then
        say "== $name: passed in $((SECONDS - start)) s"
    else
        say "== $name: FAILED after $((SECONDS - start)) s"
        failed+=("$name")
    fi
}

# The program and the installer first (test.sh builds them too, but a build that fails should
# not be taken for a failing suite).
part "Windows build and installer" bash scripts/windows/build.sh
if [ ${#failed[@]} -eq 0 ]; then
    part "the suite under Wine" bash scripts/windows/test.sh
    part "the installer, with a window manager" bash scripts/windows/installer-test.sh
    part "the installer, without a window manager" bash scripts/windows/installer-test.sh --no-wm
fi

say "stage took $((SECONDS - stage_start)) s"
if [ ${#failed[@]} -ne 0 ]; then
    say "FAILED: ${failed[*]}"
    exit 1
fi
say "passed"
