#!/bin/sh
# Builds the plugin and shows what the host sees of it: the metadata and the general help.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD=${KF_BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKF_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target kubeforge
"$BUILD/kubeforge" SendMetadata
echo
"$BUILD/kubeforge" help
