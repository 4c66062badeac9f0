#!/usr/bin/env bash
# Runs every test executable of a build once as a whole, its tests in a shuffled order, under
# the platform settings ctest gives them. A test that leaks global state (settings, the colour
# list, an open window, an armed answer) into the next one fails here even when it passes on
# its own under ctest, which starts each test in a fresh process.
#
# Usage: scripts/shuffled-tests.sh [build folder] (default build/dev)
# The seed is printed; KALVENOR_SHUFFLE_SEED=<seed> repeats an order.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build/dev}
seed=${KALVENOR_SHUFFLE_SEED:-$(( (RANDOM << 15 | RANDOM) % 99999 + 1 ))}
export QT_QPA_PLATFORM="offscreen:configfile=$root/tests/support/screen.json"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

mapfile -t binaries < <(find "$build/tests" -type f -name 'test_*' -perm -u+x | sort)
if [ "${#binaries[@]}" -eq 0 ]; then
    echo "shuffled tests: no test executables under $build/tests" >&2
    exit 1
fi

failed=0
for binary in "${binaries[@]}"; do
    name=${binary#"$build/"}
    log="$logs/$(basename "$binary").log"
    if (cd "$(dirname "$binary")" && timeout 900 "./$(basename "$binary")" --gtest_shuffle \
            --gtest_random_seed="$seed" --gtest_brief=1) >"$log" 2>&1; then
        echo "shuffled tests: $name passed"
    else
        failed=1
        echo "shuffled tests: $name FAILED; its output:"
        grep -v 'propagateSizeHints\|XDG_RUNTIME_DIR' "$log" | tail -n 60
    fi
done

if [ "$failed" -ne 0 ]; then
    echo "shuffled tests FAILED with seed $seed (repeat: KALVENOR_SHUFFLE_SEED=$seed $0 $build)"
    exit 1
fi
echo "shuffled tests passed with seed $seed"
