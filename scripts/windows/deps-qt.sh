# Qt 6 qtbase for Windows, from Debian's qt6-base source with only its security fixes applied
# (Debian's other patches are for Debian's own build). Debian's host tools (moc, rcc, uic)
# build it, so their version must match: both are Debian 12's.
set -euo pipefail
source "$(dirname "$0")/deps-common.sh"

kw_unpack qt6-base --skip-patches
for p in cve-2023-32762.diff cve-2023-32763.diff cve-2023-33285.diff cve-2023-24607.patch; do
    patch -p1 <"debian/patches/$p"
done
mkdir build
cd build
# No wintab in Debian's tarball, hence no tablet events; Direct2D stays on because
# PrintSupport links against its font engine.
../configure -prefix "$KW_PREFIX" -release -shared -platform linux-g++ -xplatform win32-g++ \
    -device-option CROSS_COMPILE=$KW_HOST- -qt-host-path /usr -nomake examples -nomake tests \
    -no-pch -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -no-icu -no-zstd \
    -no-opengl -no-dbus -no-feature-vulkan -no-feature-network -no-feature-sql -no-feature-xml \
    -no-feature-concurrent -no-feature-tabletevent -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$KW_TOOLCHAIN" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
cmake --build . --parallel "$KW_JOBS"
cmake --install .

# Qt's Czech translations are not built from qtbase: they are the platform-independent .qm
# files of Debian's qt6-translations-l10n, of the same Qt version.
translations=$(dpkg-query -W -f='${Version}' qt6-translations-l10n)
if [ "$translations" != 6.4.2-1 ]; then
    echo "qt6-translations-l10n is $translations, not 6.4.2-1 as Qt here" >&2
    exit 1
fi
mkdir -p "$KW_PREFIX/translations"
cp /usr/share/qt6/translations/qtbase_cs.qm /usr/share/qt6/translations/qt_cs.qm "$KW_PREFIX/translations/"
