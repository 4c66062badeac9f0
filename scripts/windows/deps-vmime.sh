# libvmime for Windows on the GnuTLS of the "libs" group (KW_DEPS), from Debian's source with
# Debian's patches, plus our own: GNU SASL is not in Debian's archive as a source, so the SMTP
# connection signs in with AUTH PLAIN or LOGIN itself, only once the connection is encrypted.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/deps-common.sh"
export PKG_CONFIG_LIBDIR=$KW_DEPS/lib/pkgconfig:$PKG_CONFIG_LIBDIR

kw_unpack libvmime
for p in "$here"/patches/vmime/*.patch; do
    patch -p1 <"$p"
done
# vmime's configure runs its feature checks, which Wine does for a cross build; a persistent
# server with its services started beforehand keeps them from holding the checks' output open.
export WINEPREFIX=$KW_WORK/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
/usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
/usr/lib/wine/wineserver -w
/usr/lib/wine/wineserver -p
trap '/usr/lib/wine/wineserver -k || true' EXIT
/usr/lib/wine/wine64 cmd /c exit </dev/null >/dev/null 2>&1
# Ninja's build file of vmime never becomes clean, hence make. A nested class is not marked
# for export, hence all symbols.
kw_cmake . build -G "Unix Makefiles" -DCMAKE_PREFIX_PATH="$KW_DEPS" \
    -DVMIME_BUILD_SHARED_LIBRARY=ON -DVMIME_BUILD_STATIC_LIBRARY=OFF -DVMIME_BUILD_TESTS=OFF \
    -DVMIME_BUILD_SAMPLES=OFF -DVMIME_BUILD_DOCUMENTATION=OFF -DVMIME_HAVE_MESSAGING_PROTO_POP3=OFF \
    -DVMIME_HAVE_MESSAGING_PROTO_IMAP=OFF -DVMIME_HAVE_MESSAGING_PROTO_MAILDIR=OFF \
    -DVMIME_HAVE_MESSAGING_PROTO_SENDMAIL=OFF -DVMIME_HAVE_SASL_SUPPORT=OFF -DVMIME_HAVE_TLS_SUPPORT=ON \
    -DVMIME_TLS_SUPPORT_LIB=gnutls -DVMIME_CHARSETCONV_LIB=win -DVMIME_SHARED_PTR_USE_CXX=ON \
    -DVMIME_SHARED_PTR_USE_BOOST=OFF -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--export-all-symbols \
    -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/lib/wine/wine64
cmake --build build --parallel "$KW_JOBS"
cmake --install build
# vmime's install rule has no RUNTIME destination: the DLL is copied by hand.
mkdir -p "$KW_PREFIX/bin"
find build -name '*.dll' -exec cp {} "$KW_PREFIX/bin/" \;
