#!/bin/bash
# Builds the self-contained release binary: dist/kubeforge (Linux) or
# dist/kubeforge.exe (Windows, cross-compiled with MinGW-w64), each with a .sha256
# file beside it. Installs what is missing and builds the pinned libraries once
# (scripts/build-deps.sh); later runs reuse them.
#
#   scripts/build-release.sh linux|windows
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
PREFIX=$(./scripts/build-deps.sh "$TARGET" | tail -1)
BUILD=${KF_RELEASE_BUILD_DIR:-build/release-$TARGET}
mkdir -p dist

configure() {
  $NICE cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKF_TESTS=OFF -DKF_DEPS_PREFIX="$PREFIX" \
    "${@:2}" >/dev/null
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
cp "$PREFIX/versions.txt" "dist/versions-$TARGET.txt"
echo "$OUT"
