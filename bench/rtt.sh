#!/bin/bash
# `clusters` time in round trips. The plugin and the sandbox run in two network
# namespaces of their own joined by a veth pair; kf-delay-relay on the plugin's side
# holds every segment RTT/2 in each direction (and the first bytes of a connection one
# more RTT, for the TCP handshake its kernel answered at once); a second relay on the
# sandbox's side forwards from the veth to the sandbox's loopback address. Prints the
# median time of `clusters` at the RTT and at 0 ms, and the difference in RTTs.
# Needs root (network namespaces); everything it starts is stopped on exit.
#
#   bench/rtt.sh [RTT_MS=50] [RUNS=5]
#   KF_RTT_KUBEFORGE / KF_RTT_SANDBOX / KF_RTT_RELAY: other executables (default: this build's;
#   nothing is built when all three are given)
set -eu
cd "$(dirname "$0")/.."
RTT=${1:-50}
RUNS=${2:-5}
BUILD=${KF_BENCH_BUILD_DIR:-build/rel}
if [ -z "${KF_RTT_KUBEFORGE:-}" ] || [ -z "${KF_RTT_SANDBOX:-}" ] || [ -z "${KF_RTT_RELAY:-}" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKF_TESTS=OFF >/dev/null
  nice -n 10 cmake --build "$BUILD" --target kubeforge kf-sandbox kf_delay_relay >/dev/null
fi
KF=$(realpath "${KF_RTT_KUBEFORGE:-$BUILD/kubeforge}")
SANDBOX=$(realpath "${KF_RTT_SANDBOX:-$BUILD/sandbox/kf-sandbox}")
RELAY=$(realpath "${KF_RTT_RELAY:-$BUILD/bench/kf-delay-relay}")

ID=kfrtt$$
SRV=${ID}s
CLI=${ID}c
WORK=$(mktemp -d)
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
  ip netns del "$SRV" 2>/dev/null || true
  ip netns del "$CLI" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

ip netns add "$SRV"
ip netns add "$CLI"
ip link add "${ID}a" type veth peer name "${ID}b"
ip link set "${ID}a" netns "$SRV"
ip link set "${ID}b" netns "$CLI"
ip -n "$SRV" addr add 10.231.0.1/30 dev "${ID}a"
ip -n "$CLI" addr add 10.231.0.2/30 dev "${ID}b"
for ns in "$SRV" "$CLI"; do ip -n "$ns" link set lo up; done
ip -n "$SRV" link set "${ID}a" up
ip -n "$CLI" link set "${ID}b" up

ip netns exec "$SRV" timeout 600 "$SANDBOX" --address-file "$WORK/address" --signed-in-home "$WORK/home" \
  >"$WORK/sandbox.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 1 400); do [ -s "$WORK/address" ] && break; sleep 0.05; done
[ -s "$WORK/address" ] || { cat "$WORK/sandbox.log" >&2; exit 1; }
BASE=$(sed -n 1p "$WORK/address")
CA=$(sed -n 2p "$WORK/address")
PORT=${BASE##*:}
ip netns exec "$SRV" timeout 600 "$RELAY" --listen "10.231.0.1:$PORT" --connect "127.0.0.1:$PORT" \
  2>"$WORK/relay-srv.log" &
PIDS+=($!)

# median_at PORT: median milliseconds of `clusters` through the relay on that port
median_at() {
  local port=$1 home="$WORK/home-$1" base="https://127.0.0.1:$1"
  cp -r "$WORK/home" "$home"
  local env=(env CIRRANE_HOME="$home" SSL_CERT_FILE="$CA" KUBEFORGE_HALDEN_US_SOUTH="$base"
    KUBEFORGE_IAM_ENDPOINT="$base" KUBEFORGE_KF_PLUGIN_REPO="$base" KUBEFORGE_KF_PLUGIN_REPO_STAGE="$base"
    CIRRANE_TRACE=false CIRRANE_COLOR=false)
  ip netns exec "$CLI" "${env[@]}" timeout 60 "$KF" init --host "$base" >/dev/null
  ip netns exec "$CLI" "${env[@]}" timeout 60 "$KF" clusters >/dev/null  # warm-up
  # Timed inside the namespace with the shell's own clock, so that entering the
  # namespace and starting env do not count as the plugin's time.
  local times
  times=$(timeout 600 ip netns exec "$CLI" "${env[@]}" bash -c '
    for _ in $(seq 1 "$1"); do
      start=${EPOCHREALTIME/./}
      "$2" clusters >/dev/null || exit 1
      end=${EPOCHREALTIME/./}
      echo $((end - start))
    done' timer "$RUNS" "$KF")
  printf '%s\n' $times | sort -n | awk '{a[NR]=$1} END {m = NR % 2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2; printf "%.1f", m/1000}'
}

# curl_median_at PORT: the same for one curl GET of the listing (TCP, TLS, one request:
# 3 RTT on the wire), the measure of what the relays and the sandbox add by themselves.
# curl's own clock, from its first connect to the end of the answer: its start-up (it
# loads dozens of shared libraries here) would hide what is being measured.
curl_median_at() {
  local token
  token=$(grep -o '"IAMToken": *"[^"]*"' "$WORK/home/.cirrane/config.json" | sed 's/.*: *"\(.*\)"/\1/')
  local times
  times=$(timeout 600 ip netns exec "$CLI" bash -c '
    for _ in $(seq 0 "$1"); do
      t=$(curl -sf --compressed --cacert "$2" -H "Authorization: $3" -o /dev/null -w "%{time_total}" "$4") || exit 1
      [ "$_" = 0 ] || echo "$t"
    done' timer "$RUNS" "$CA" "$token" "https://127.0.0.1:$1/v1/clusters")
  printf '%s\n' $times | sort -g | awk '{a[NR]=$1} END {m = NR % 2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2; printf "%.1f", m*1000}'
}

# The client-side relays start here, not inside the measuring function's command
# substitution, which would wait for them to close its output.
start_relay() {
  ip netns exec "$CLI" timeout 600 "$RELAY" --listen "127.0.0.1:$1" --connect "10.231.0.1:$PORT" \
    --one-way-ms "$2" >/dev/null 2>"$WORK/relay-$1.log" &
  PIDS+=($!)
}
# the delayed path on the sandbox's own port number, the undelayed one on the next
start_relay "$PORT" $((RTT / 2))
start_relay $((PORT + 1)) 0
sleep 0.2
T_RTT=$(median_at "$PORT")
T_ZERO=$(median_at $((PORT + 1)))
CONNS=$(grep -c "^connection" "$WORK/relay-$PORT.log" || true)
C_RTT=$(curl_median_at "$PORT")
C_ZERO=$(curl_median_at $((PORT + 1)))
awk -v t="$T_RTT" -v z="$T_ZERO" -v r="$RTT" -v n="$RUNS" -v c="$CONNS" -v ct="$C_RTT" -v cz="$C_ZERO" 'BEGIN {
  printf "clusters at %d ms RTT: %.1f ms (%.2f RTT) = 4 RTT + %.1f ms; at 0 ms: %.1f ms; difference %.2f RTT\n", r, t, t / r, t - 4 * r, z, (t - z) / r
  printf "curl GET at %d ms RTT: %.1f ms = 3 RTT + %.1f ms; at 0 ms: %.1f ms (transfer only: what the relays and the sandbox add)\n", r, ct, ct - 3 * r, cz
  printf "clusters beyond its wire, less what curl has beyond its own: %.1f ms\n", (t - 4 * r) - (ct - 3 * r)
  printf "median of %d runs after one warm-up; %d connections through the delayed relay in %d runs (init included)\n", n, c, n + 2
}'
