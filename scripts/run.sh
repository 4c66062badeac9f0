#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kalvenor Designer from the staged program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target kalvenor-designer
exec build/dev/program/kalvenor-designer "$@"
