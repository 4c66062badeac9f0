# Shared by the Windows dependency scripts: where things live, Debian's source packages at
# pinned versions, and the cross-compilation settings.
KW_CACHE=${KALVENOR_WINDOWS_CACHE:-/var/cache/kalvenor-windows}
KW_HOST=x86_64-w64-mingw32
KW_TOOLCHAIN=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/mingw64-toolchain.cmake

# Debian 12's versions; a change here is a new cache key, so a new build.
KW_SOURCES=(
    qt6-base=6.4.2+dfsg-10
    googletest=1.12.1-0.2
    benchmark=1.7.1-1
    gmp=2:6.2.1+dfsg1-1.1
    nettle=3.8.1-2
    gnutls28=3.7.9-2+deb12u7
    libvmime=0.9.2-8
)
KW_SRC=$KW_CACHE/sources

# Downloads the source packages through a private apt configuration that names only Debian's
# own archive with its signing key; apt checks every file against the signed index.
kw_fetch_sources() {
    local want=$KW_SRC/.fetched-$(printf '%s\n' "${KW_SOURCES[@]}" | sha256sum | cut -c1-16)
    if [ -f "$want" ]; then
        return 0
    fi
    mkdir -p "$KW_SRC/apt/lists/partial" "$KW_SRC/apt/cache/archives/partial"
    cat >"$KW_SRC/apt/sources.list" <<'LIST'
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
LIST
    local apt_opts=(-o "Dir::Etc::SourceList=$KW_SRC/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o "Dir::State::Lists=$KW_SRC/apt/lists" -o "Dir::Cache=$KW_SRC/apt/cache" -q)
    apt-get "${apt_opts[@]}" update >&2
    (cd "$KW_SRC" && apt-get "${apt_opts[@]}" source --download-only "${KW_SOURCES[@]}" >&2)
    touch "$want"
}

# Unpacks source package $1 into $KW_WORK/$1 and changes into it; further arguments go to
# dpkg-source (such as --skip-patches).
kw_unpack() {
    local name=$1
    shift
    local version
    version=$(printf '%s\n' "${KW_SOURCES[@]}" | sed -n "s/^$name=//p")
    version=${version#*:}
    cd "$KW_WORK"
    rm -rf "$name"
    dpkg-source --no-check -x "$@" "$KW_SRC/${name}_${version}.dsc" "$name" >/dev/null
    cd "$name"
}

# Settings for autotools and CMake builds of one library.
export CC=$KW_HOST-gcc-posix CXX=$KW_HOST-g++-posix
export AR=$KW_HOST-gcc-ar-posix RANLIB=$KW_HOST-gcc-ranlib-posix
export PKG_CONFIG_LIBDIR=${KW_PREFIX:-}/lib/pkgconfig:/usr/$KW_HOST/lib/pkgconfig
export PKG_CONFIG_PATH=
kw_cmake() { # source dir, build dir, options...
    local src=$1 bld=$2
    shift 2
    cmake -S "$src" -B "$bld" -DCMAKE_TOOLCHAIN_FILE="$KW_TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$KW_PREFIX" "$@"
}
