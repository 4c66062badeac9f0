#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Kalvenor Designer needs.
# Asks apt only when something is missing, so a second run is instant.
set -euo pipefail

packages=(
    # toolchain; Clang builds the tree too, so that the code stays portable across compilers
    g++ clang cmake ninja-build pkg-config
    # Qt 6 widgets, printing, and Qt's own Czech translation of standard buttons and dialogs;
    # fontconfig, whose configuration the program loads while it connects to the display
    qt6-base-dev qt6-translations-l10n libfontconfig-dev
    # e-mail (MIME, SMTP over TLS)
    libvmime-dev libgnutls28-dev
    # fonts the fixed pixel layouts are drawn for: Tahoma (Wine's clone) and Calibri's metric twin
    fonts-wine fonts-crosextra-carlito
    # tests and benchmarks; a pass-through file system of the tests' own that fails on demand
    libgtest-dev libgmock-dev libbenchmark-dev libfuse3-dev fuse3
    # real peers and readers: an SMTP server, PDF tools; a display with a real window manager and
    # the X tools that read what it shows (xprop, xwininfo)
    python3-aiosmtpd python3-cryptography poppler-utils imagemagick xvfb xauth xdotool openbox x11-utils
    # the clipboard, through which the Windows installer test pastes Czech text into Wine
    xclip
    # the formatting check
    clang-format
    # the Debian package: its library dependencies (dpkg-shlibdeps), the checks of its desktop
    # entry, AppStream metadata and MIME type, and a fresh Debian 12 to install it on
    dpkg-dev desktop-file-utils appstream shared-mime-info debootstrap x11-apps
    # the Windows build: a MinGW cross compiler, the tools the dependency build from Debian's
    # source packages needs, Wine to run the tests, NSIS for the installer
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
    dpkg-dev m4 autoconf automake libtool wine64 nsis
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
$sudo apt-get -o DPkg::Lock::Timeout=900 update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}"
