#!/usr/bin/env bash
# Builds the Debian package, checks its metadata, installs it on a fresh Debian 12 and tries it
# there as a new user would (tests/installed/try-desktop.sh): started from its desktop entry's
# command on a virtual screen, a design saved into the user's documents, opened again from the
# command line. The fresh system is a debootstrap chroot, kept as a tarball in a cache folder
# outside the clone (KALVENOR_CACHE_DIR, by default /var/cache/kalvenor-designer), keyed by what
# made it, so that later runs only unpack it. Needs root. Screenshots: build/package/try/.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD

if [ "$(id -u)" -ne 0 ]; then
    echo "test-deb: needs root (debootstrap, chroot, mounts)" >&2
    exit 1
fi

deb=$(bash scripts/build-deb.sh | tail -n 1)
echo "test-deb: package $deb ($(du -k "$deb" | cut -f1) KiB)"

work=$(mktemp -d /tmp/kalvenor-deb-XXXXXX)
root=$work/chroot
mounts=()
cleanup() {
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[$i]}" 2>/dev/null || umount -l "${mounts[$i]}" 2>/dev/null || true
    done
    # Never remove a tree that still has something mounted in it.
    if grep -q " $work/" /proc/mounts; then
        echo "test-deb: mounts left under $work; not removing it" >&2
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT

# 1. The metadata as the desktop's own tools read it.
dpkg-deb -x "$deb" "$work/package"
desktop-file-validate "$work"/package/usr/share/applications/*.desktop
appstreamcli validate --no-net "$work"/package/usr/share/metainfo/*.metainfo.xml
mkdir -p "$work/mime/packages"
cp "$work"/package/usr/share/mime/packages/*.xml "$work/mime/packages/"
update-mime-database "$work/mime" >/dev/null 2>&1
test -f "$work/mime/application/x-kalvenor-design.xml"
if command -v lintian >/dev/null; then
    lintian --tag-display-limit 0 "$deb" || true
fi
echo "test-deb: desktop entry, AppStream metadata and MIME type are valid"

# 2. A fresh Debian 12 from the same archive as this machine's.
mirror=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
if [ -z "$mirror" ]; then
    mirror=$(awk '$1 == "deb" && $3 ~ /^bookworm$/ { print $2; exit }' /etc/apt/sources.list 2>/dev/null || true)
fi
[ -n "$mirror" ] || { echo "test-deb: no Debian archive in this machine's apt sources" >&2; exit 1; }
base_packages=xvfb,xauth,xdotool,x11-apps
cache=${KALVENOR_CACHE_DIR:-/var/cache/kalvenor-designer}
mkdir -p "$cache/apt-archives/partial"
key=$(printf '%s\n' "chroot 1" "$(debootstrap --version)" "$mirror" "$base_packages" | sha256sum | cut -c1-16)
tarball=$cache/debian12-minbase-$key.tar.gz
mkdir -p "$root"
if [ -f "$tarball" ]; then
    echo "test-deb: unpacking the cached Debian 12 $tarball"
    tar -C "$root" -xzf "$tarball"
else
    echo "test-deb: making a Debian 12 with debootstrap (cached as $tarball)"
    debootstrap --variant=minbase --include="$base_packages" bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        { tail -n 30 "$work/debootstrap.log" >&2; exit 1; }
    rm -f "$root"/var/cache/apt/archives/*.deb
    tar -C "$root" -czf "$tarball.tmp" . && mv "$tarball.tmp" "$tarball"
fi

# The same sources as this machine, whose libraries the package's dependencies were read from.
cp /etc/resolv.conf "$root/etc/resolv.conf"
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    : >"$root/etc/apt/sources.list"
    cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/"
fi
mount -t proc proc "$root/proc" && mounts+=("$root/proc")
mkdir -p "$root/dev/shm"
mount -t tmpfs shm "$root/dev/shm" && mounts+=("$root/dev/shm")
mount --bind "$cache/apt-archives" "$root/var/cache/apt/archives" && mounts+=("$root/var/cache/apt/archives")

# 3. The package installed by apt, which must find every dependency in Debian 12.
cp "$deb" "$root/tmp/kalvenor-designer.deb"
chroot "$root" apt-get update -q >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    /tmp/kalvenor-designer.deb >>"$work/apt.log" 2>&1 || { tail -n 40 "$work/apt.log" >&2; exit 1; }
chroot "$root" dpkg -s kalvenor-designer | grep -q '^Status: install ok installed'
echo "test-deb: installed $(chroot "$root" dpkg-query -W -f='${Package} ${Version}' kalvenor-designer)" \
    "with $(grep -c '^Setting up' "$work/apt.log") packages set up"

# 4. Tried by a new user.
chroot "$root" useradd --create-home --shell /bin/bash zakaznik
cp "$source_dir/tests/installed/try-desktop.sh" "$root/tmp/try-desktop.sh"
status=0
chroot "$root" setpriv --reuid=zakaznik --regid=zakaznik --init-groups \
    env -i HOME=/home/zakaznik PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
    bash /tmp/try-desktop.sh /usr/share/applications/example.aldermont.KalvenorDesigner.desktop /tmp/try ||
    status=$?
out=$source_dir/build/package/try
rm -rf "$out"
mkdir -p "$out"
for shot in "$root"/tmp/try/*; do
    case $shot in
    *.xwd) convert "xwd:$shot" "$out/$(basename "${shot%.xwd}").png" ;;
    *) cp "$shot" "$out/" ;;
    esac
done
if [ $status -ne 0 ]; then
    echo "test-deb: FAILED on the fresh Debian 12 (screenshots in $out)" >&2
    exit $status
fi
echo "test-deb: PASSED (screenshots in $out)"
