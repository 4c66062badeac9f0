# The libraries beside Qt, for Windows, from Debian's sources: the test frameworks and GnuTLS on
# Nettle and GMP. zlib is Debian's libz-mingw-w64-dev.
set -euo pipefail
source "$(dirname "$0")/deps-common.sh"
j=$KW_JOBS
export CPPFLAGS="-I$KW_PREFIX/include" LDFLAGS="-L$KW_PREFIX/lib"
autotools=(--host=$KW_HOST --prefix="$KW_PREFIX")

kw_unpack googletest
kw_cmake . build -Dgtest_force_shared_crt=ON -DBUILD_GMOCK=ON
cmake --build build --parallel "$j"
cmake --install build

kw_unpack benchmark
# The source package has no git tags to take the version from.
kw_cmake . build -DGIT_VERSION=1.7.1 -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
    -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON
cmake --build build --parallel "$j"
cmake --install build

# GMP static, so that it links into Nettle's and GnuTLS's DLLs; the tarball lacks doc/, hence
# the fresh autotools files.
kw_unpack gmp
autoreconf -fi >/dev/null 2>&1
./configure "${autotools[@]}" --disable-shared --enable-static --with-pic
make -j"$j"
make install
rm -f "$KW_PREFIX/lib/libgmp.la"

kw_unpack nettle
./configure "${autotools[@]}" --disable-documentation --disable-openssl --enable-shared
make -j"$j"
make install

kw_unpack gnutls28
# On Windows GnuTLS takes the system's trust from the Windows certificate store.
./configure "${autotools[@]}" lt_cv_deplibs_check_method=pass_all --enable-shared --disable-static \
    --with-included-libtasn1 --with-included-unistring --without-p11-kit --without-idn \
    --without-tpm --without-tpm2 --without-brotli --without-zstd --disable-doc --disable-manpages \
    --disable-tests --disable-tools --disable-guile --disable-nls --disable-cxx --disable-libdane
make -j"$j"
make install
