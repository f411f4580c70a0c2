#!/bin/bash
# Runs one kf command end to end against the local sandbox: builds what is
# missing, starts the sandbox over HTTPS, prepares a throw-away CIRRANE_HOME of
# a signed-in user (its access token already expired, so the first request renews
# it through the sandbox's IAM service), points the plugin at the sandbox, runs
# `init --host` and then the command (default: clusters), and stops the sandbox.
# `run.sh journey` runs the user's way to a node list instead: cluster-create,
# cluster-config, the printed line evaluated, and the nodes as a real Kubernetes
# client reads them (kubectl when installed, else Debian's Python client).
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD=${KF_BUILD_DIR:-build/release}
# The libraries of the release binary, built from Debian's sources once, then cached.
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

"$BUILD/sandbox/kf-sandbox" --address-file "$WORK/address" --signed-in-home "$WORK/home" --expired-token \
  >"$WORK/sandbox.log" 2>&1 &
SANDBOX_PID=$!
for _ in $(seq 1 200); do
  [ -s "$WORK/address" ] && break
  kill -0 "$SANDBOX_PID" 2>/dev/null || { cat "$WORK/sandbox.log" >&2; exit 1; }
  sleep 0.05
done
BASE=$(sed -n 1p "$WORK/address")
CA=$(sed -n 2p "$WORK/address")

export CIRRANE_HOME="$WORK/home"
export SSL_CERT_FILE="$CA"
export KUBEFORGE_HALDEN_US_SOUTH="$BASE"
export KUBEFORGE_IAM_ENDPOINT="$BASE"
export KUBEFORGE_KF_PLUGIN_REPO="$BASE"
export KUBEFORGE_KF_PLUGIN_REPO_STAGE="$BASE"
export NO_PROXY=127.0.0.1 no_proxy=127.0.0.1

KF="$BUILD/kubeforge"
echo "\$ cir kf init --host $BASE"
"$KF" init --host "$BASE"
if [ "${1:-}" = journey ]; then
  cir() { if [ "$1" = kf ]; then shift; fi; echo "\$ cir kf $*" >&2; "$KF" "$@"; }
  cir kf cluster-create --name journey --location dal10 --machine-type u2c.2x4 --workers 2
  cir kf cluster-config journey
  line=$(cir kf cluster-config journey --export)
  echo "\$ eval '$line'"
  eval "$line"
  export HOME="$WORK"  # kubectl's cache stays with the run
  if command -v kubectl >/dev/null; then
    echo "\$ kubectl get nodes"
    kubectl get nodes
  else
    echo "\$ /usr/bin/python3 tests/plugin/commands/kube_client.py nodes   # no kubectl here: Debian's Python client"
    /usr/bin/python3 tests/plugin/commands/kube_client.py nodes
  fi
  exit
fi
if [ "$#" -eq 0 ]; then set -- clusters; fi
echo "\$ cir kf $*"
status=0
"$KF" "$@" || status=$?
exit "$status"
