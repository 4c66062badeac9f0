#!/usr/bin/env bash
# Installs the build into a prefix of its own the way the package lays it out (owned by root,
# not writable by its user) and lets an ordinary user try it through try-desktop.sh.
#
# Usage: as-user.sh <cmake> <build folder> <output folder>
set -euo pipefail
cmake=$1
build=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)

for tool in setpriv Xvfb xdotool; do
    if ! command -v $tool >/dev/null; then
        echo "[  SKIPPED ] $tool is not installed"
        exit 0
    fi
done
if [ "$(id -u)" -ne 0 ]; then
    echo "[  SKIPPED ] trying the program as another user needs root"
    exit 0
fi

tmp=$(mktemp -d /tmp/kalvenor-as-user-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
"$cmake" --install "$build" --prefix "$tmp/usr" >/dev/null
chown -R root:root "$tmp/usr"
chmod -R go-w "$tmp/usr"
mkdir "$tmp/home" "$tmp/out"
# The user may not reach the source tree (a clone in a private temporary folder): it gets its
# own copy of the script.
install -m 755 "$here/try-desktop.sh" "$tmp/try-desktop.sh"
chown nobody:nogroup "$tmp/home" "$tmp/out"

# A clean environment, but for the sanitizers' options of a sanitizer build.
keep=()
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    value=${!name:-}
    [ -n "$value" ] || continue
    # A suppressions file in the source tree gets a copy the user can read, like the script.
    if [[ $value =~ suppressions=([^:]+) ]] && [ -f "${BASH_REMATCH[1]}" ]; then
        install -m 644 "${BASH_REMATCH[1]}" "$tmp/$name.supp"
        value=${value/"${BASH_REMATCH[1]}"/"$tmp/$name.supp"}
    fi
    keep+=("$name=$value")
done
status=0
setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i HOME="$tmp/home" PATH="$tmp/usr/bin:/usr/bin:/bin" LANG=C.UTF-8 "${keep[@]}" \
    bash "$tmp/try-desktop.sh" "$tmp/usr/share/applications/example.aldermont.KalvenorDesigner.desktop" "$tmp/out" ||
    status=$?
rm -rf "$out"
mkdir -p "$out"
cp -r "$tmp/out/." "$out/"
exit $status
