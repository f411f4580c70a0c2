#!/bin/bash
# Builds the static libraries a release binary links, from Debian's own source
# packages, into a cache folder that later runs reuse:
#   libcurl  HTTP and HTTPS only, proxies and gzip/deflate; OpenSSL (Linux) or Schannel (Windows)
#   libzip   zlib only
#   yaml-cpp
# zlib and OpenSSL come from the distribution's static packages (libz.a, libssl.a,
# libcrypto.a; libz-mingw-w64-dev for Windows).
#
#   scripts/build-deps.sh linux|windows [prefix]
#
# Prints nothing on success but the prefix (last line of stdout). The prefix holds
# include/, lib/ and versions.txt; a finished prefix whose recipe stamp matches is
# reused as is.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

TARGET=${1:-}
case "$TARGET" in
  linux|windows) ;;
  *) echo "usage: $0 linux|windows [prefix]" >&2; exit 2 ;;
esac
DEPS=${KF_DEPS_DIR:-$ROOT/build/deps}
PREFIX=${2:-$DEPS/$TARGET}
SRC=$DEPS/src
JOBS=${KF_JOBS:-2}
NICE="nice -n 15"

# Bump the number whenever a change here alters what lands in the prefix.
RECIPE_ID="kubeforge-deps 1 $TARGET"
if [ -f "$PREFIX/.complete" ] && [ "$(cat "$PREFIX/.complete")" = "$RECIPE_ID" ]; then
  echo "$PREFIX"
  exit 0
fi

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

need_packages dpkg-dev cmake ninja-build pkg-config libssl-dev zlib1g-dev nlohmann-json3-dev libgtest-dev libgmock-dev
[ "$TARGET" = windows ] && need_packages g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev

# Source packages of the suite this machine already uses, in a sources file of our
# own; no other apt source is touched.
ensure_deb_src() {
  if apt-get source --print-uris -qq curl >/dev/null 2>&1 &&
     [ -n "$(apt-get source --print-uris -qq curl 2>/dev/null)" ]; then
    return
  fi
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || { echo "cannot tell the Debian suite of this machine" >&2; exit 1; }
  echo "adding deb-src entries for $codename" >&2
  $SUDO tee /etc/apt/sources.list.d/kubeforge-deb-src.sources >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $codename-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $SUDO apt-get update -qq >&2
}

# Unpacks (once) the source package and prints its directory. apt checks the
# signed Release file and the hashes of every downloaded piece.
fetch_source() {
  local pkg=$1 dir
  mkdir -p "$SRC"
  dir=$(find "$SRC" -maxdepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -1)
  if [ -z "$dir" ]; then
    ensure_deb_src
    (cd "$SRC" && apt-get source -qq "$pkg" >&2)
    dir=$(find "$SRC" -maxdepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -1)
  fi
  [ -n "$dir" ] || { echo "no source for $pkg" >&2; exit 1; }
  # Debian's curl series ends with the GnuTLS and NSS flavour patches; the OpenSSL
  # flavour is the tree without them.
  if [ "$pkg" = curl ] && [ ! -f "$dir/.kf-openssl-flavour" ]; then
    for p in 99_nss.patch 90_gnutls.patch; do
      (cd "$dir" && patch -R -s -p1 <debian/patches/$p)
    done
    touch "$dir/.kf-openssl-flavour"
  fi
  echo "$dir"
}

source_version() {
  local dsc
  dsc=$(find "$SRC" -maxdepth 1 -name "$1_*.dsc" | sort | tail -1)
  sed -n 's/^Version: //p' "$dsc"
}

CURL_SRC=$(fetch_source curl)
ZIP_SRC=$(fetch_source libzip)
YAML_SRC=$(fetch_source yaml-cpp)

rm -rf "$PREFIX"
mkdir -p "$PREFIX"
WORK=$DEPS/work-$TARGET
rm -rf "$WORK"
mkdir -p "$WORK"

COMMON=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib
        -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
if [ "$TARGET" = windows ]; then
  COMMON+=(-DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake")
  ZLIB_ARGS=(-DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a)
  TLS_ARGS=(-DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_WINDOWS_SSPI=ON)
else
  ZLIB_ARGS=(-DZLIB_INCLUDE_DIR=/usr/include -DZLIB_LIBRARY=/usr/lib/x86_64-linux-gnu/libz.a)
  TLS_ARGS=(-DCURL_USE_OPENSSL=ON -DOPENSSL_USE_STATIC_LIBS=TRUE
            -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none -DCURL_CA_FALLBACK=OFF)
fi

build() {
  local name=$1 src=$2
  shift 2
  echo "building $name" >&2
  $NICE cmake -S "$src" -B "$WORK/$name" "${COMMON[@]}" "$@" >"$WORK/$name.log" 2>&1 ||
    { tail -40 "$WORK/$name.log" >&2; exit 1; }
  $NICE cmake --build "$WORK/$name" -j "$JOBS" >>"$WORK/$name.log" 2>&1 &&
    cmake --install "$WORK/$name" >>"$WORK/$name.log" 2>&1 ||
    { tail -40 "$WORK/$name.log" >&2; exit 1; }
}

# libcurl: every protocol but HTTP(S) off, no name or auth libraries. Brotli and
# zstd stay out: each would be one more library to build for both targets.
build curl "$CURL_SRC" "${TLS_ARGS[@]}" "${ZLIB_ARGS[@]}" \
  -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DHTTP_ONLY=ON -DCURL_ZLIB=ON \
  -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_NGTCP2=OFF -DUSE_QUICHE=OFF -DUSE_MSH3=OFF \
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

build yaml-cpp "$YAML_SRC" -DYAML_CPP_BUILD_TESTS=OFF -DYAML_CPP_BUILD_TOOLS=OFF -DYAML_CPP_BUILD_CONTRIB=OFF \
  -DYAML_BUILD_SHARED_LIBS=OFF

# nlohmann-json is headers only: linked in on their own, so that a cross build
# never has the host's /usr/include on its path.
mkdir -p "$PREFIX/json/include"
ln -s /usr/include/nlohmann "$PREFIX/json/include/nlohmann"

# The Windows test suite needs GoogleTest built by the same compiler (Debian ships its source).
if [ "$TARGET" = windows ]; then
  build googletest /usr/src/googletest -Dgtest_disable_pthreads=OFF -DINSTALL_GTEST=ON
fi

{
  echo "target $TARGET"
  echo "curl $(source_version curl)"
  echo "libzip $(source_version libzip)"
  echo "yaml-cpp $(source_version yaml-cpp)"
  echo "nlohmann-json $(dpkg-query -W -f='${Version}' nlohmann-json3-dev) (nlohmann-json3-dev)"
  [ "$TARGET" = windows ] && echo "googletest $(dpkg-query -W -f='${Version}' googletest) (googletest)"
  if [ "$TARGET" = windows ]; then
    echo "zlib $(dpkg-query -W -f='${Version}' libz-mingw-w64-dev) (libz-mingw-w64-dev)"
    echo "tls schannel"
  else
    echo "zlib $(dpkg-query -W -f='${Version}' zlib1g-dev) (zlib1g-dev)"
    echo "openssl $(dpkg-query -W -f='${Version}' libssl-dev) (libssl-dev)"
  fi
  echo "curl features: $(sed -n 's/^#define LIBCURL_VERSION "\(.*\)"/\1/p' "$PREFIX/include/curl/curlver.h")," \
       "$(grep -o 'supported_features=.*' "$PREFIX/lib/pkgconfig/libcurl.pc" 2>/dev/null || true)"
} >"$PREFIX/versions.txt"
rm -rf "$WORK"
echo "$RECIPE_ID" >"$PREFIX/.complete"
echo "$PREFIX"
