#!/bin/bash
# Tests the Windows build under Wine:
#  1. the unit suite cross-compiled with MinGW-w64, each test executable run by wine64;
#  2. the end-to-end tier: kubeforge.exe under Wine against the native sandbox
#     (tests/plugin/windows_e2e_test.cpp, built into the native suite).
# One Wine server is kept alive for the whole run, so that each process does not
# pay Wine's start-up; it runs in a Wine prefix of its own inside the build tree.
#
#   scripts/test-windows.sh [--unit-only|--e2e-only]
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
MODE=${1:-all}
JOBS=${KF_JOBS:-2}
NICE="nice -n 15"

./scripts/install-deps.sh
# Debian's wine64 holds the 64-bit loader; the wine package puts the `wine` and
# `wineserver` commands on the path (no 32-bit half is needed for a 64-bit program).
if ! command -v wineserver >/dev/null || ! dpkg-query -W -f='${Status}' wine64 2>/dev/null | grep -q "ok installed"; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends wine wine64 >&2
fi
WINE=${KF_WINE:-$(command -v wine64 || command -v wine)}
export KF_WINE=$WINE

# kubeforge.exe and the cross-compiled tests (the release binary's recipe).
./scripts/build-release.sh windows >/dev/null

export WINEPREFIX=$ROOT/build/wine-prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer prompts
export LANG=C.UTF-8
mkdir -p "$WINEPREFIX"
wineserver -p 2>/dev/null || true  # one already serving this prefix is as good
trap 'wineserver -k 2>/dev/null || true' EXIT
# Booted before any test: the services Wine starts on first use would otherwise inherit,
# and hold open, the output pipes of whichever test process came first.
$NICE "$WINE" wineboot --init >/dev/null 2>&1 </dev/null || true

failed=0
if [ "$MODE" != --e2e-only ]; then
  PREFIX=$(./scripts/build-deps.sh windows | tail -1)
  BUILD=${KF_WINDOWS_TEST_BUILD_DIR:-build/windows-tests}
  $NICE cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKF_DEPS_PREFIX="$PREFIX" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" \
    -DKF_HOST_EMBED_ASSETS="$ROOT/build/release-host-tools/kf_embed_assets" >/dev/null
  $NICE cmake --build "$BUILD" -j "$JOBS"
  for t in "$BUILD"/tests/*_tests.exe; do
    echo "== $(basename "$t")"
    # The tests find their helper programs beside themselves.
    if ! (cd "$(dirname "$t")" && $NICE "$WINE" "$(basename "$t")" --gtest_brief=1); then
      failed=1
    fi
  done
fi

if [ "$MODE" != --unit-only ]; then
  # The native suite's end-to-end executable holds the Windows tier; built as the Linux suite builds it.
  NATIVE=${KF_TEST_BUILD_DIR:-build/asan}
  LINUX_PREFIX=$(./scripts/build-deps.sh linux | tail -1)
  $NICE cmake -S . -B "$NATIVE" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKF_SANITIZE=ON -DKF_WERROR=ON \
    -DKF_DEPS_PREFIX="$LINUX_PREFIX" >/dev/null
  $NICE cmake --build "$NATIVE" -j "$JOBS" --target plugin_e2e_tests kubeforge
  echo "== Windows end-to-end tier"
  tier() { KF_WINDOWS_KUBEFORGE="$ROOT/dist/kubeforge.exe" "$NATIVE/tests/plugin_e2e_tests" --gtest_brief=1 "$@"; }
  log=$(mktemp)
  if ! tier --gtest_filter='WindowsBuild.*' 2>&1 | tee "$log"; then
    # Under Wine, now and then a run's first exchange fails at once ("The endpoint could not
    # be accessed"), whichever test it is; the same test then passes. Until that is
    # understood, a test that fails is run once more, and named, so that the flake stays in
    # sight; a failure that comes again fails the tier.
    again=$(sed -n 's/^\[  FAILED  \] \(WindowsBuild\.[A-Za-z0-9_]*\).*/\1/p' "$log" | sort -u | paste -sd: -)
    if [ -z "$again" ]; then
      failed=1
    else
      echo "Windows tier: once more, after a failure under Wine: $again"
      tier --gtest_filter="$again" || failed=1
    fi
  fi
  rm -f "$log"
fi
exit "$failed"
