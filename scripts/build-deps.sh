#!/bin/bash
# Builds the static libraries a release binary links, from Debian's own source
# packages, into a cache folder outside the checkout that later runs (and other
# checkouts) reuse:
#   nghttp2  the HTTP/2 library only (no applications, no tests)
#   libcurl  HTTP and HTTPS only, HTTP/2 through nghttp2 (ALPN), proxies and gzip/deflate;
#            OpenSSL (Linux) or Schannel (Windows)
#   libzip   zlib only
#   yaml-cpp
# zlib and OpenSSL come from the distribution's static packages (libz.a, libssl.a,
# libcrypto.a; libz-mingw-w64-dev for Windows).
#
#   scripts/build-deps.sh linux|windows [prefix]
#
# Prints nothing on success but the prefix (last line of stdout):
#   ${KF_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kubeforge/deps}/<target>-<identity>
# The identity is a hash of this script, the source package versions, the compiler
# and the Debian packages compiled against; a finished prefix of the same identity
# is reused as is. The prefix holds include/, lib/ and versions.txt (the identity's
# inputs and what was built).
#
# Source packages come from the machine's own apt sources: a deb-src entry is
# derived from each deb entry (same address, suites, components and keys) into a
# private apt configuration in the cache; /etc/apt is read, never written.
# Downloaded sources stay in the cache's src/; the newest there is used. To take
# other versions: KF_DEPS_SOURCES="nghttp2=VERSION curl=VERSION libzip=VERSION yaml-cpp=VERSION"
# (e.g. those a release's .buildinfo names), or KF_DEPS_REFRESH=1 for the newest
# the archive offers.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
SELF=$ROOT/scripts/build-deps.sh

TARGET=${1:-}
case "$TARGET" in
  linux|windows) ;;
  *) echo "usage: $0 linux|windows [prefix]" >&2; exit 2 ;;
esac
DEPS=${KF_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kubeforge/deps}
SRC=$DEPS/src
JOBS=${KF_JOBS:-2}
NICE="nice -n 15"
PACKAGES=(nghttp2 curl libzip yaml-cpp)

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

need_packages() {
  local missing=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  if [ -n "$missing" ]; then
    echo "installing:$missing" >&2
    $SUDO apt-get update -qq >&2
    # shellcheck disable=SC2086
    $SUDO apt-get install -y --no-install-recommends $missing >&2
  fi
}

if [ "$TARGET" = windows ]; then
  CC_PACKAGES=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64)
  DEV_PACKAGES=(libz-mingw-w64-dev nlohmann-json3-dev googletest)
  CC_CMD=x86_64-w64-mingw32-gcc-posix
else
  CC_PACKAGES=(gcc-12 g++-12 binutils)
  DEV_PACKAGES=(zlib1g-dev libssl-dev nlohmann-json3-dev)
  CC_CMD=cc
fi
need_packages dpkg-dev cmake ninja-build pkg-config libgtest-dev libgmock-dev "${CC_PACKAGES[@]}" "${DEV_PACKAGES[@]}"

# --- source packages, through a private apt configuration ---------------------------

APT_DIR=$DEPS/apt
APT=(apt-get -qq -o "Dir::Etc::SourceList=$APT_DIR/deb-src.list" -o "Dir::Etc::SourceParts=$APT_DIR/sources.list.d"
     -o "Dir::State::Lists=$APT_DIR/lists" -o "Dir::Cache=$APT_DIR/cache" -o "APT::Sandbox::User=$(id -un)")
APT_READY=0

# The deb-src twin of every enabled deb entry the machine has: one-line entries of
# sources.list and *.list, and deb822 stanzas of *.sources (all their fields kept,
# Signed-By included, whether a path or an inline key). Files apt would not read
# (other extensions) are not read either.
derive_deb_src() {
  local etc_list etc_parts f
  eval "$(apt-config shell etc_list Dir::Etc::SourceList/f etc_parts Dir::Etc::SourceParts/d)"
  rm -rf "$APT_DIR/deb-src.list" "$APT_DIR/sources.list.d"
  mkdir -p "$APT_DIR/sources.list.d" "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial"
  : >"$APT_DIR/deb-src.list"
  for f in "$etc_list" "${etc_parts%/}"/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]\{1,\}/deb-src /p' "$f" >>"$APT_DIR/deb-src.list"
  done
  local stanzas=()
  for f in "${etc_parts%/}"/*.sources; do
    [ -f "$f" ] && stanzas+=("$f")
  done
  if [ "${#stanzas[@]}" -gt 0 ]; then
    awk '
      function flush() {
        if (n > 0 && deb && !disabled) {
          if (written++) print ""
          print "Types: deb-src"
          for (i = 1; i <= n; i++) if (keep[i]) print line[i]
        }
        n = 0; deb = 0; disabled = 0
      }
      FNR == 1 { flush() }
      /^#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]/ { line[++n] = $0; keep[n] = keeping; next }
      {
        name = tolower(substr($0, 1, index($0, ":") - 1))
        value = " " substr($0, index($0, ":") + 1) " "
        gsub(/[ \t]+/, " ", value)
        keeping = name != "types" && name != "enabled" && name != "architectures"
        if (name == "types" && value ~ / deb /) deb = 1
        if (name == "enabled" && tolower(value) ~ /^ (no|false|0) $/) disabled = 1
        line[++n] = $0; keep[n] = keeping
      }
      END { flush() }' "${stanzas[@]}" >"$APT_DIR/sources.list.d/deb-src.sources"
  fi
  if ! grep -q . "$APT_DIR/deb-src.list" "$APT_DIR/sources.list.d/deb-src.sources" 2>/dev/null; then
    echo "this machine has no enabled deb entry in $etc_list or ${etc_parts%/}/*.list|*.sources:" \
      "there is no package archive to take the source packages from" >&2
    exit 1
  fi
}

apt_ready() {
  [ "$APT_READY" = 1 ] && return
  derive_deb_src
  echo "updating the source package lists ($APT_DIR)" >&2
  "${APT[@]}" update >&2
  APT_READY=1
}

pinned_version() {
  local spec
  for spec in ${KF_DEPS_SOURCES:-}; do
    [ "${spec%%=*}" = "$1" ] && { echo "${spec#*=}"; return; }
  done
  return 0
}

# The file name of a downloaded source package of that version (without its epoch).
dsc_of() { echo "$SRC/$1_${2#*:}.dsc"; }

newest_downloaded() {
  local dsc
  dsc=$(find "$SRC" -maxdepth 1 -name "$1_*.dsc" 2>/dev/null | sort -V | tail -1)
  [ -n "$dsc" ] && sed -n 's/^Version: //p' "$dsc"
  return 0
}

# Settles the version of each source package to build, downloading it (once) when
# it is not in the cache yet. apt checks the signed Release file and the hashes of
# every downloaded piece.
declare -A VERSION
for pkg in "${PACKAGES[@]}"; do
  version=$(pinned_version "$pkg")
  [ -z "$version" ] && [ "${KF_DEPS_REFRESH:-0}" != 1 ] && version=$(newest_downloaded "$pkg")
  if [ -z "$version" ] || [ ! -f "$(dsc_of "$pkg" "$version")" ]; then
    apt_ready
    mkdir -p "$SRC"
    (cd "$SRC" && "${APT[@]}" source --download-only "$pkg${version:+=$version}" >&2) ||
      { echo "cannot download the source package $pkg${version:+ $version}" >&2; exit 1; }
    [ -z "$version" ] && version=$(newest_downloaded "$pkg")
  fi
  [ -n "$version" ] && [ -f "$(dsc_of "$pkg" "$version")" ] || { echo "no source for $pkg" >&2; exit 1; }
  VERSION[$pkg]=$version
done

# --- identity ------------------------------------------------------------------------

# What the prefix is made of; written to versions.txt and hashed into the identity
# together with this script (and the toolchain file of the cross build).
inputs() {
  local p
  echo "target $TARGET"
  for p in "${PACKAGES[@]}"; do
    echo "$p ${VERSION[$p]} (source package)"
  done
  for p in "${DEV_PACKAGES[@]}"; do
    echo "$p $(dpkg-query -W -f='${Version}' "$p")"
  done
  echo "compiler $($CC_CMD --version | head -1)"
  for p in "${CC_PACKAGES[@]}"; do
    echo "$p $(dpkg-query -W -f='${Version}' "$p")"
  done
  echo "cmake $(dpkg-query -W -f='${Version}' cmake)"
}
INPUTS=$(inputs)
IDENTITY=$({
  echo "$INPUTS"
  sha256sum <"$SELF"
  [ "$TARGET" = windows ] && sha256sum <"$ROOT/cmake/mingw-w64.cmake"
  true
} | sha256sum | cut -c1-16)
PREFIX=${2:-$DEPS/$TARGET-$IDENTITY}

if [ -f "$PREFIX/.complete" ] && [ "$(cat "$PREFIX/.complete")" = "$IDENTITY" ]; then
  echo "$PREFIX"
  exit 0
fi
mkdir -p "$DEPS"
# One build of an identity at a time; a second caller waits and reuses it.
exec 9>"$DEPS/.lock-$TARGET-$IDENTITY"
flock 9
if [ -f "$PREFIX/.complete" ] && [ "$(cat "$PREFIX/.complete")" = "$IDENTITY" ]; then
  echo "$PREFIX"
  exit 0
fi

# --- build ---------------------------------------------------------------------------

rm -rf "$PREFIX"
mkdir -p "$PREFIX"
WORK=$DEPS/work-$TARGET-$IDENTITY
rm -rf "$WORK"
mkdir -p "$WORK/src" "$WORK/build"

unpack() {
  local pkg=$1 dir
  dir=$WORK/src/$pkg
  dpkg-source -x "$(dsc_of "$pkg" "${VERSION[$pkg]}")" "$dir" >"$WORK/$pkg-unpack.log" 2>&1 ||
    { cat "$WORK/$pkg-unpack.log" >&2; exit 1; }
  # Debian's curl series ends with the GnuTLS and NSS flavour patches; the OpenSSL
  # flavour is the tree without them.
  if [ "$pkg" = curl ]; then
    for p in 99_nss.patch 90_gnutls.patch; do
      (cd "$dir" && patch -R -s -p1 <debian/patches/$p)
    done
  fi
  echo "$dir"
}

# Neither the cache's folder nor the build's time may reach the objects: source and
# build paths are mapped to fixed names, archives are written without time stamps
# or owners, and each package's time is its last changelog entry's.
MAP="-ffile-prefix-map=$WORK/src=/kubeforge-deps/src -ffile-prefix-map=$WORK/build=/kubeforge-deps/build"
MAP="$MAP -ffile-prefix-map=$PREFIX=/kubeforge-deps/prefix"
COMMON=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib
        -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON
        -DCMAKE_C_FLAGS="$MAP" -DCMAKE_CXX_FLAGS="$MAP" -DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER=)
for lang in C CXX; do
  COMMON+=("-DCMAKE_${lang}_ARCHIVE_CREATE=<CMAKE_AR> qcD <TARGET> <LINK_FLAGS> <OBJECTS>"
           "-DCMAKE_${lang}_ARCHIVE_APPEND=<CMAKE_AR> qD <TARGET> <LINK_FLAGS> <OBJECTS>"
           "-DCMAKE_${lang}_ARCHIVE_FINISH=<CMAKE_RANLIB> -D <TARGET>")
done
if [ "$TARGET" = windows ]; then
  COMMON+=(-DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake")
  ZLIB_ARGS=(-DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a)
  TLS_ARGS=(-DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_WINDOWS_SSPI=ON)
  # MinGW-w64 has both clock_gettime and GetTickCount64, and nghttp2 1.52's clock then
  # calls a fallback it did not compile: its Windows clock alone.
  NGHTTP2_ARGS=(-DHAVE_CLOCK_GETTIME=0)
  # curl 7.88 lets Schannel offer ALPN (and so HTTP/2) only when built by MSVC; MinGW-w64's
  # headers declare all it needs. curl itself still leaves ALPN off under Wine.
  CURL_DEFINES="-DHAS_ALPN=1"
else
  ZLIB_ARGS=(-DZLIB_INCLUDE_DIR=/usr/include -DZLIB_LIBRARY=/usr/lib/x86_64-linux-gnu/libz.a)
  TLS_ARGS=(-DCURL_USE_OPENSSL=ON -DOPENSSL_USE_STATIC_LIBS=TRUE
            -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none -DCURL_CA_FALLBACK=OFF)
  NGHTTP2_ARGS=()
  CURL_DEFINES=""
fi

build() {
  local name=$1 src=$2 epoch
  shift 2
  echo "building $name" >&2
  epoch=$(dpkg-parsechangelog -l "$src/debian/changelog" -STimestamp 2>/dev/null || echo 0)
  SOURCE_DATE_EPOCH=$epoch $NICE cmake -S "$src" -B "$WORK/build/$name" "${COMMON[@]}" "$@" \
    >"$WORK/$name.log" 2>&1 || { tail -40 "$WORK/$name.log" >&2; exit 1; }
  SOURCE_DATE_EPOCH=$epoch $NICE cmake --build "$WORK/build/$name" -j "$JOBS" >>"$WORK/$name.log" 2>&1 &&
    cmake --install "$WORK/build/$name" >>"$WORK/$name.log" 2>&1 ||
    { tail -40 "$WORK/$name.log" >&2; exit 1; }
}

NGHTTP2_SRC=$(unpack nghttp2)
CURL_SRC=$(unpack curl)
ZIP_SRC=$(unpack libzip)
YAML_SRC=$(unpack yaml-cpp)

# nghttp2: the library alone, static. Its configure step looks for the libraries of
# its applications and tests whatever they are set to; none is looked for, so what
# happens to be installed cannot change the build.
NGHTTP2_NO_FIND=()
for p in Python3 OpenSSL Libev Libcares ZLIB Libngtcp2 Libngtcp2_crypto_openssl Libnghttp3 Libbpf Systemd \
         Jansson Libevent LibXml2 Jemalloc CUnit; do
  NGHTTP2_NO_FIND+=("-DCMAKE_DISABLE_FIND_PACKAGE_$p=ON")
done
build nghttp2 "$NGHTTP2_SRC" "${NGHTTP2_NO_FIND[@]}" "${NGHTTP2_ARGS[@]}" \
  -DENABLE_LIB_ONLY=ON -DENABLE_STATIC_LIB=ON -DENABLE_SHARED_LIB=OFF -DENABLE_DOC=OFF \
  -DENABLE_FAILMALLOC=OFF -DENABLE_HTTP3=OFF -DENABLE_THREADS=OFF -DWITH_LIBXML2=OFF -DWITH_JEMALLOC=OFF

# libcurl: every protocol but HTTP(S) off, no name or auth libraries; HTTP/2 from the
# nghttp2 above (its header declares DLL imports on Windows unless told the library
# is static). Brotli and zstd stay out: each would be one more library to build for
# both targets.
build curl "$CURL_SRC" "${TLS_ARGS[@]}" "${ZLIB_ARGS[@]}" \
  -DCMAKE_C_FLAGS="$MAP -DNGHTTP2_STATICLIB $CURL_DEFINES" \
  -DUSE_NGHTTP2=ON -DNGHTTP2_INCLUDE_DIR="$PREFIX/include" -DNGHTTP2_LIBRARY="$PREFIX/lib/libnghttp2.a" \
  -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DHTTP_ONLY=ON -DCURL_ZLIB=ON \
  -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGTCP2=OFF -DUSE_QUICHE=OFF -DUSE_MSH3=OFF \
  -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF -DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF \
  -DCURL_USE_GSSAPI=OFF -DUSE_LIBRTMP=OFF -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON \
  -DENABLE_MANUAL=OFF -DCURL_DISABLE_NTLM=ON -DCURL_DISABLE_KERBEROS_AUTH=ON -DCURL_DISABLE_NEGOTIATE_AUTH=ON \
  -DCURL_DISABLE_ALTSVC=ON -DCURL_DISABLE_HSTS=ON -DCURL_DISABLE_COOKIES=ON -DENABLE_UNIX_SOCKETS=OFF \
  -DCURL_DISABLE_MQTT=ON -DCURL_DISABLE_WEBSOCKETS=ON -DCURL_LTO=OFF -DCMAKE_UNITY_BUILD=OFF

# libzip: zlib only (no bzip2, lzma, zstd, no encryption), library only.
build libzip "$ZIP_SRC" "${ZLIB_ARGS[@]}" \
  -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF \
  -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF

build yaml-cpp "$YAML_SRC" -DYAML_CPP_BUILD_TESTS=OFF -DYAML_CPP_BUILD_TOOLS=OFF \
  -DYAML_CPP_BUILD_CONTRIB=OFF -DYAML_BUILD_SHARED_LIBS=OFF

# nlohmann-json is headers only: linked in on their own, so that a cross build
# never has the host's /usr/include on its path.
mkdir -p "$PREFIX/json/include"
ln -s /usr/include/nlohmann "$PREFIX/json/include/nlohmann"

# The Windows test suite needs GoogleTest built by the same compiler (Debian ships its source).
if [ "$TARGET" = windows ]; then
  build googletest /usr/src/googletest -Dgtest_disable_pthreads=OFF -DINSTALL_GTEST=ON
fi

# The point of nghttp2: a libcurl that would quietly speak HTTP/1.1 only is an error.
grep -q '^supported_features=.*HTTP2' "$PREFIX/lib/pkgconfig/libcurl.pc" ||
  { echo "libcurl was built without HTTP/2 (see $PREFIX/lib/pkgconfig/libcurl.pc)" >&2; exit 1; }

{
  echo "identity $IDENTITY"
  echo "$INPUTS"
  [ "$TARGET" = windows ] && echo "tls schannel" || echo "tls openssl"
  echo "curl features: $(sed -n 's/^#define LIBCURL_VERSION "\(.*\)"/\1/p' "$PREFIX/include/curl/curlver.h")," \
       "$(grep -o 'supported_features=.*' "$PREFIX/lib/pkgconfig/libcurl.pc" 2>/dev/null || true)"
} >"$PREFIX/versions.txt"
rm -rf "$WORK"
echo "$IDENTITY" >"$PREFIX/.complete"
echo "$PREFIX"
