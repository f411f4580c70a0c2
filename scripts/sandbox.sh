#!/bin/bash
# Starts the local sandbox in the foreground (Ctrl-C stops it) with the host files of a
# signed-in user, and prints what to paste into a second shell: the environment that
# points the plugin at the sandbox, a `cir` stand-in that runs the plugin as `cir kf`,
# and the journey to a node list. Options go to kf-sandbox (e.g. --seed empty).
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD=${KF_BUILD_DIR:-build/release}
PREFIX=$(./scripts/build-deps.sh linux | tail -1)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKF_TESTS=OFF -DKF_DEPS_PREFIX="$PREFIX" >/dev/null
cmake --build "$BUILD" --target kubeforge kf-sandbox >/dev/null

WORK=$(mktemp -d)
SANDBOX_PID=""
cleanup() {
  [ -n "$SANDBOX_PID" ] && kill "$SANDBOX_PID" 2>/dev/null && wait "$SANDBOX_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 0' INT TERM

"$BUILD/sandbox/kf-sandbox" --address-file "$WORK/address" --signed-in-home "$WORK/home" "$@" >"$WORK/sandbox.log" 2>&1 &
SANDBOX_PID=$!
for _ in $(seq 1 200); do
  [ -s "$WORK/address" ] && break
  kill -0 "$SANDBOX_PID" 2>/dev/null || { cat "$WORK/sandbox.log" >&2; exit 1; }
  sleep 0.05
done
BASE=$(sed -n 1p "$WORK/address")
CA=$(sed -n 2p "$WORK/address")
KF=$(cd "$BUILD" && pwd)/kubeforge

cat <<END
The sandbox serves on $BASE until Ctrl-C. Paste into a second shell:

export CIRRANE_HOME='$WORK/home'
export SSL_CERT_FILE='$CA'
export KUBEFORGE_HALDEN_US_SOUTH=$BASE KUBEFORGE_IAM_ENDPOINT=$BASE
export KUBEFORGE_KF_PLUGIN_REPO=$BASE KUBEFORGE_KF_PLUGIN_REPO_STAGE=$BASE
export NO_PROXY=127.0.0.1 no_proxy=127.0.0.1
cir() { if [ "\$1" = kf ]; then shift; fi; '$KF' "\$@"; }

Then the journey:

cir kf cluster-create --name journey --location dal10 --machine-type u2c.2x4 --workers 2
cir kf cluster-config journey
eval "\$(cir kf cluster-config journey --export)"
kubectl get nodes
END
wait "$SANDBOX_PID"
