#!/usr/bin/env bash
# Builds every library the Windows build of Kalvenor Designer needs, for x86_64-w64-mingw32,
# from Debian's own source packages at the versions Debian 12 ships (nothing from outside
# Debian's archive). The results are kept outside the clone, one prefix per group, each in a
# folder named by a hash of what built it (the group's script, the shared helpers, the
# toolchain file, its patches and the groups it builds on), so a second run only looks:
#
#   qt     Qt 6 qtbase (Core, Gui, Widgets, PrintSupport, Test)
#   libs   GoogleTest, Google Benchmark, GMP, Nettle, GnuTLS
#   vmime  libvmime on GnuTLS, patched to sign in without GNU SASL
#
# Usage: build-deps.sh [--print-prefixes | --check | GROUP...]   (no group: all of them)
#   --check  exits with 0 when every group is built already, 1 otherwise
#   KALVENOR_WINDOWS_CACHE  the cache folder (default /var/cache/kalvenor-windows)
#   KALVENOR_WINDOWS_JOBS   parallel jobs for the whole dependency build (default 6)
# The last line on standard output is the prefixes, separated by ';' (for CMAKE_PREFIX_PATH).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/deps-common.sh"

mode=build
case "${1:-}" in
--print-prefixes) mode=print ;;
--check) mode=check ;;
esac

key_of() { # group, keys of the groups it builds on...
    local group=$1
    shift
    {
        cat "$here/deps-common.sh" "$here/mingw64-toolchain.cmake" "$here/deps-$group.sh"
        if [ -d "$here/patches/$group" ]; then
            find "$here/patches/$group" -type f -print0 | sort -z | xargs -0 cat
        fi
        echo "$@"
    } | sha256sum | cut -c1-16
}

qt_key=$(key_of qt)
libs_key=$(key_of libs)
vmime_key=$(key_of vmime "$libs_key")
qt_prefix=$KW_CACHE/qt-$qt_key
libs_prefix=$KW_CACHE/libs-$libs_key
vmime_prefix=$KW_CACHE/vmime-$vmime_key
prefixes="$qt_prefix;$libs_prefix;$vmime_prefix"

if [ $mode = print ]; then
    echo "$prefixes"
    exit 0
fi
if [ $mode = check ]; then
    [ -f "$qt_prefix/.complete" ] && [ -f "$libs_prefix/.complete" ] && [ -f "$vmime_prefix/.complete" ]
    exit
fi

build_group() { # group prefix jobs [prefixes it builds on]
    local group=$1 prefix=$2 jobs=$3 deps=${4:-}
    if [ -f "$prefix/.complete" ]; then
        echo "== $group: reusing $prefix" >&2
        return 0
    fi
    # One build of a group at a time: a second caller waits for the first and then reuses it.
    local lock
    exec {lock}>"$prefix.lock"
    flock $lock
    if [ -f "$prefix/.complete" ]; then
        echo "== $group: reusing $prefix" >&2
        return 0
    fi
    echo "== $group: building into $prefix (log $prefix.log)" >&2
    rm -rf "$prefix" "$prefix.work"
    mkdir -p "$prefix" "$prefix.work"
    local start=$SECONDS
    if ! KW_PREFIX=$prefix KW_WORK=$prefix.work KW_JOBS=$jobs KW_DEPS=$deps \
        bash "$here/deps-$group.sh" >"$prefix.log" 2>&1; then
        echo "== $group: FAILED, the end of $prefix.log:" >&2
        tail -40 "$prefix.log" >&2
        return 1
    fi
    rm -rf "$prefix.work"
    touch "$prefix/.complete"
    echo "== $group: done in $((SECONDS - start)) s" >&2
}

mkdir -p "$KW_CACHE"

kw_fetch_sources

# Qt is the long one; it runs beside the other libraries, which are mostly serial
# configure scripts. The jobs are shared between the two.
jobs=${KALVENOR_WINDOWS_JOBS:-6}
# A third for the libraries (at least 2), whose compiles GnuTLS's make spreads well enough.
lib_jobs=$((jobs / 3 > 2 ? jobs / 3 : 2))
qt_jobs=$((jobs > lib_jobs ? jobs - lib_jobs : 1))
start=$SECONDS
groups=" $* "
want() { [ "$groups" = "  " ] || [[ "$groups" == *" $1 "* ]]; }
status=0
qt_pid=
if want qt; then
    build_group qt "$qt_prefix" "$qt_jobs" &
    qt_pid=$!
fi
if want libs; then
    build_group libs "$libs_prefix" "$lib_jobs" || status=1
fi
if [ $status -eq 0 ] && want vmime; then
    build_group vmime "$vmime_prefix" "$lib_jobs" "$libs_prefix" || status=1
fi
if [ -n "$qt_pid" ]; then
    wait $qt_pid || status=1
fi
if [ $status -ne 0 ]; then
    exit 1
fi
echo "== Windows dependencies ready in $((SECONDS - start)) s" >&2
echo "$prefixes"
