#!/bin/sh
# Installs the Debian packages the build and the tests need; a no-op when all are present.
# With KF_INSTALL_FUZZ_DEPS=1 also clang and libFuzzer, which only the fuzz targets need.
set -eu
PKGS="g++ cmake ninja-build pkg-config libcurl4-openssl-dev nlohmann-json3-dev libyaml-cpp-dev \
libzip-dev zlib1g-dev libssl-dev libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev openssl ca-certificates ccache \
python3-kubernetes nghttp2-proxy"
FUZZ_PKGS="clang libclang-rt-14-dev"
[ "${KF_INSTALL_FUZZ_DEPS:-0}" = 1 ] && PKGS="$PKGS $FUZZ_PKGS"
missing=""
for p in $PKGS; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "installing:$missing" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >&2 || $SUDO apt-get update >&2
# shellcheck disable=SC2086
$SUDO apt-get install -y --no-install-recommends $missing >&2
