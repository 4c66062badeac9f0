#!/usr/bin/env bash
# Builds the Debian package of Kalvenor Designer: a release build without tests (preset
# "package"), installed by CPack into /usr and packed with its dependencies as dpkg-shlibdeps
# finds them. Prints the package's path on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset package >/dev/null
cmake --build --preset package
rm -f build/package/kalvenor-designer_*.deb
(cd build/package && cpack -G DEB >/dev/null)
ls "$PWD"/build/package/kalvenor-designer_*.deb
