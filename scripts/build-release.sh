#!/bin/bash
# Builds the self-contained release binary: dist/kubeforge (Linux) or
# dist/kubeforge.exe (Windows, cross-compiled with MinGW-w64), each with a .sha256
# file and a .buildinfo file (what it was built from and with) beside it. Installs
# what is missing and builds the pinned libraries once (scripts/build-deps.sh);
# later runs reuse them.
#
#   scripts/build-release.sh linux|windows
#
# The binary is the same, byte for byte, whatever the checkout's folder and time of
# the build (scripts/verify-reproducible.sh checks it): its time is the commit's.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
TARGET=${1:-}
case "$TARGET" in
  linux|windows) ;;
  *) echo "usage: $0 linux|windows" >&2; exit 2 ;;
esac
JOBS=${KF_JOBS:-2}
NICE="nice -n 15"

./scripts/install-deps.sh
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
    { echo "not a git checkout: set SOURCE_DATE_EPOCH" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH
# ccache would hand the compiler paths relative to its base folder, which the
# prefix maps do not match.
unset CCACHE_BASEDIR
PREFIX=$(./scripts/build-deps.sh "$TARGET" | tail -1)
BUILD=${KF_RELEASE_BUILD_DIR:-build/release-$TARGET}
mkdir -p dist

configure() {
  $NICE cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKF_TESTS=OFF -DKF_DEPS_PREFIX="$PREFIX" \
    -DKF_REPRODUCIBLE=ON "${@:2}" >/dev/null
}

if [ "$TARGET" = linux ]; then
  configure "$BUILD" -DKF_SELF_CONTAINED=ON
  $NICE cmake --build "$BUILD" -j "$JOBS" --target kubeforge
  strip -o dist/kubeforge "$BUILD/kubeforge"
  OUT=dist/kubeforge
  # Only the C library, libm and the loader may remain.
  extra=$(ldd "$OUT" | grep -Ev '^\s*(linux-vdso\.so|libc\.so|libm\.so|/lib64/ld-linux-x86-64\.so)' || true)
  if [ -n "$extra" ]; then
    echo "unexpected shared libraries:" >&2
    echo "$extra" >&2
    exit 1
  fi
else
  # The catalogue embedding tool runs on this machine.
  HOST_TOOLS=build/release-host-tools
  configure "$HOST_TOOLS" -DKF_DEPS_PREFIX=
  $NICE cmake --build "$HOST_TOOLS" -j "$JOBS" --target kf_embed_assets
  configure "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" \
    -DKF_HOST_EMBED_ASSETS="$ROOT/$HOST_TOOLS/kf_embed_assets"
  $NICE cmake --build "$BUILD" -j "$JOBS" --target kubeforge
  # strip writes a new PE time stamp: SOURCE_DATE_EPOCH's, the current time without it.
  x86_64-w64-mingw32-strip -o dist/kubeforge.exe "$BUILD/kubeforge.exe"
  OUT=dist/kubeforge.exe
  # Only DLLs that every Windows installation has.
  extra=$(x86_64-w64-mingw32-objdump -p "$OUT" | sed -n 's/^\s*DLL Name: //p' |
    grep -Eiv '^(kernel32|user32|advapi32|ws2_32|crypt32|secur32|bcrypt|shell32|ole32|msvcrt|ntdll|normaliz|iphlpapi|api-ms-win-.*)\.dll$' || true)
  if [ -n "$extra" ]; then
    echo "unexpected DLLs:" >&2
    echo "$extra" >&2
    exit 1
  fi
fi

(cd dist && sha256sum "$(basename "$OUT")" >"$(basename "$OUT").sha256")
rm -f "dist/versions-$TARGET.txt"

# The recorded commands name this machine's folders by role.
BUILD_DIR=$(realpath "$BUILD")
anonymise() {
  sed -e "s|$BUILD_DIR|\$BUILD_DIR|g" -e "s|$PREFIX|\$DEPS_PREFIX|g" -e "s|$ROOT|\$CHECKOUT|g" -e 's|^[^ ]*ccache ||'
}
{
  echo "# What $(basename "$OUT") was built from and with. To rebuild it: check out the commit, then"
  echo "#   KF_DEPS_SOURCES=\"$(grep ' (source package)$' "$PREFIX/versions.txt" | awk '{printf "%s%s=%s", sep, $1, $2; sep=" "}')\" \\"
  echo "#     scripts/build-release.sh $TARGET"
  echo "# on Debian $(cat /etc/debian_version) with the package versions below, and compare the SHA-256."
  echo "binary $(basename "$OUT")"
  echo "sha256 $(sha256sum "$OUT" | cut -d' ' -f1)"
  echo "commit $(git rev-parse HEAD 2>/dev/null || echo unknown)$([ -n "$(git status --porcelain 2>/dev/null)" ] && echo ' (with uncommitted changes)')"
  echo "SOURCE_DATE_EPOCH $SOURCE_DATE_EPOCH"
  echo "build-release $TARGET"
  echo "cmake $(cmake --version | head -1 | awk '{print $3}'), ninja $(ninja --version)"
  if [ "$TARGET" = windows ]; then
    echo "compiler $(x86_64-w64-mingw32-g++-posix --version | head -1)"
    echo "binutils $(x86_64-w64-mingw32-ld --version | head -1)"
  else
    echo "compiler $(c++ --version | head -1)"
    echo "binutils $(ld --version | head -1)"
  fi
  echo "configure: $(sed -n 's/^\(CMAKE_BUILD_TYPE\|KF_[A-Z_]*\):[A-Z]*=/\1=/p' "$BUILD/CMakeCache.txt" | tr '\n' ' ' | anonymise)"
  echo "compile: $(ninja -C "$BUILD" -t commands kubeforge | grep -m1 'src/main\.cpp' | anonymise)"
  echo "link: $(ninja -C "$BUILD" -t commands kubeforge | tail -1 | anonymise)"
  echo "strip: $([ "$TARGET" = windows ] && echo x86_64-w64-mingw32-strip || echo strip)"
  echo "# the libraries' recipe (scripts/build-deps.sh $TARGET)"
  cat "$PREFIX/versions.txt"
} >"$OUT.buildinfo"
echo "$OUT"
