#!/bin/sh
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer and runs the whole suite
# (the end-to-end tests against a sandbox that offers HTTP/2), the end-to-end tests of the
# network paths once more against HTTP/1.1 alone, then the Windows tier: the release
# kubeforge.exe under Wine against the sandbox (skipped with KF_WINDOWS_TIER=0), then a short
# run of every fuzz target (skipped with KF_FUZZ_SMOKE=0).
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD=${KF_TEST_BUILD_DIR:-build/asan}
# The same libcurl, libzip and yaml-cpp as the release binary (built once, then cached).
PREFIX=$(./scripts/build-deps.sh linux | tail -1) || PREFIX=""
if [ -z "$PREFIX" ] || [ ! -f "$PREFIX/.complete" ]; then
  echo "warning: the release libraries could not be built (see above); testing against the distribution's" >&2
  PREFIX=""
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKF_SANITIZE=ON -DKF_WERROR=ON \
  -DKF_DEPS_PREFIX="$PREFIX" >/dev/null
cmake --build "$BUILD"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
(cd "$BUILD" && ctest --output-on-failure -j "$(nproc)" "$@")
# The plugin asks for HTTP/2 and must still work with a server that offers HTTP/1.1 alone:
# the endpoint probe, token renewal, listings, the configuration download and the network
# faults and what runs beside the probe, about a minute (the rest of the suite talks through the same client).
HTTP1_TESTS='^(NetworkFaults|TokenRenewalEndToEnd|Clusters|Init|AutoInit|KubeConfigArchiveEndToEnd|RunHead)\.'
(cd "$BUILD" && KF_SANDBOX_HTTP=1.1 ctest --output-on-failure -j "$(nproc)" -L e2e -R "$HTTP1_TESTS")
if [ "${KF_WINDOWS_TIER:-1}" != 0 ]; then
  # The end-to-end tier only: the cross-compiled unit suite under Wine would add
  # about a quarter of an hour (scripts/test-windows.sh runs it).
  started=$(date +%s)
  KF_TEST_BUILD_DIR=$BUILD ./scripts/test-windows.sh --e2e-only
  echo "Windows tier: $(($(date +%s) - started)) s"
fi
if [ "${KF_FUZZ_SMOKE:-1}" != 0 ]; then
  ./scripts/fuzz.sh --smoke
fi
