#!/bin/bash
# What kf commands cost in round trips, as one table measured in one go: at each RTT
# of KF_RTT_LIST (default "50 150") and at 0 ms, against the HTTP/2 and the HTTP/1.1
# sandbox, for a read with a valid token (`clusters`), the same read when the stored
# IAM token has expired (renewal, then the plugin's pause), a state change
# (`webhook-create`, one POST) and one curl GET of the listing (TCP, TLS, one request:
# 3 RTT, the floor). Each row gives the median and the fastest time, the fastest at 0 ms,
# the round trips ((fastest - fastest at 0 ms) / RTT: what the plugin does besides the
# network cancels out, and the fastest run is the one the machine's load slowed least),
# the same from the slope of the fastest time over the RTTs (a loaded machine slows a
# run that never waits, the one at 0 ms, more than the others) and per run the TCP
# connections and TLS handshakes the delaying relays saw, per host.
#
# The plugin and the sandboxes run in two network namespaces joined by a veth pair.
# kf-delay-relay on the plugin's side holds every segment RTT/2 in each direction (and
# the first bytes of a connection one more RTT, for the TCP handshake its kernel
# answered at once); a relay on the sandbox's side forwards from the veth to the
# sandbox's loopback address. The Halden API and the IAM token service are two hosts to
# the plugin (two relays, two ports, one sandbox behind), as they are in production.
# Needs root (network namespaces); everything it starts is stopped on exit.
#
#   bench/rtt.sh [RUNS=5]
#   KF_RTT_LIST="50 150": the RTTs in ms (even numbers: the relays delay whole ms each way)
#   KF_RTT_KUBEFORGE / KF_RTT_SANDBOX / KF_RTT_RELAY: other executables (default: this
#   build's, with the release's libraries; nothing is built when all three are given)
#
# A sandbox whose --help offers --http1-only serves HTTP/2 by default: it runs twice,
# once with the switch. Otherwise it runs once as the HTTP/1.1 sandbox and the HTTP/2
# rows read "n/a".
set -eu
cd "$(dirname "$0")/.."
RUNS=${1:-5}
RTTS=${KF_RTT_LIST:-50 150}
case "$RUNS" in '' | *[!0-9]* | 0) echo "usage: $0 [RUNS]" >&2; exit 2 ;; esac
for r in $RTTS; do
  case "$r" in '' | *[!0-9]* | 0) echo "KF_RTT_LIST: positive whole milliseconds, not '$r'" >&2; exit 2 ;; esac
done
BUILD=${KF_BENCH_BUILD_DIR:-build/release}
if [ -z "${KF_RTT_KUBEFORGE:-}" ] || [ -z "${KF_RTT_SANDBOX:-}" ] || [ -z "${KF_RTT_RELAY:-}" ]; then
  # the libraries the release links (scripts/run.sh builds the same tree): the HTTP
  # versions the plugin can speak are theirs
  PREFIX=$(./scripts/build-deps.sh linux | tail -1)
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKF_TESTS=OFF -DKF_DEPS_PREFIX="$PREFIX" >/dev/null
  nice -n 10 cmake --build "$BUILD" -j2 --target kubeforge kf-sandbox kf_delay_relay >/dev/null
fi
KF=$(realpath "${KF_RTT_KUBEFORGE:-$BUILD/kubeforge}")
SANDBOX=$(realpath "${KF_RTT_SANDBOX:-$BUILD/sandbox/kf-sandbox}")
RELAY=$(realpath "${KF_RTT_RELAY:-$BUILD/bench/kf-delay-relay}")
command -v curl >/dev/null || { echo "$0: curl is needed (apt-get install -y curl)" >&2; exit 1; }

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
# a bound on every process started here, should the script itself be killed
LIFETIME=$((600 + RUNS * 240))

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

# Which sandboxes: "h2" (default start) and "h1" (--http1-only) when the switch exists;
# else the one sandbox there is, which speaks HTTP/1.1.
if "$SANDBOX" --help 2>&1 | grep -q -- --http1-only; then
  KINDS="h2 h1"
  H1_FLAGS=(--http1-only)
else
  KINDS="h1"
  H1_FLAGS=()
fi

# Per sandbox kind: the port of its relay on the veth, its CA file, expired IAM token, and the IAM refresh token not
# yet spent. The sandbox spends each refresh token once; every renewal stores the next
# one, which the next home with an expired token is given.
declare -A PORT CA EXPIRED REFRESH
server_port=30000  # below the ephemeral ports, where the sandboxes listen
json_get() { # FILE KEY: a string member of the host's config file
  grep -o "\"$2\": *\"[^\"]*\"" "$1" | head -1 | sed 's/.*: *"\(.*\)"/\1/'
}
json_set() { # FILE KEY VALUE
  sed -i "s|\"$2\": *\"[^\"]*\"|\"$2\": \"$3\"|" "$1"
  [ "$(json_get "$1" "$2")" = "$3" ] || { echo "$0: cannot set $2 in $1" >&2; exit 1; }
}

start_sandbox() { # KIND
  local kind=$1 dir="$WORK/$1" flags=()
  [ "$kind" = h1 ] && flags=("${H1_FLAGS[@]}")
  mkdir -p "$dir"
  ip netns exec "$SRV" timeout "$LIFETIME" "$SANDBOX" "${flags[@]}" --address-file "$dir/address" \
    --signed-in-home "$dir/home" --expired-token >"$dir/sandbox.log" 2>&1 &
  PIDS+=($!)
  for _ in $(seq 1 400); do [ -s "$dir/address" ] && break; sleep 0.05; done
  [ -s "$dir/address" ] || { cat "$dir/sandbox.log" >&2; exit 1; }
  local base
  base=$(sed -n 1p "$dir/address")
  server_port=$((server_port + 1))
  PORT[$kind]=$server_port
  CA[$kind]=$(sed -n 2p "$dir/address")
  EXPIRED[$kind]=$(json_get "$dir/home/.cirrane/config.json" IAMToken)
  REFRESH[$kind]=$(json_get "$dir/home/.cirrane/config.json" IAMRefreshToken)
  ip netns exec "$SRV" timeout "$LIFETIME" "$RELAY" --listen "10.231.0.1:${PORT[$kind]}" \
    --connect "127.0.0.1:${base##*:}" 2>"$dir/relay-server.log" &
  PIDS+=($!)
}

# The client side: per kind, RTT (0 as well) and host, one relay on a port of its own.
# The relays start here, not inside a measuring command substitution, which would wait
# for them to close its output.
declare -A API_PORT IAM_PORT
next_port=20000
start_relay() { # PORT RTT LOG
  ip netns exec "$CLI" timeout "$LIFETIME" "$RELAY" --listen "127.0.0.1:$1" --connect "10.231.0.1:$2" \
    --one-way-ms $(($3 / 2)) >/dev/null 2>"$4" &
  PIDS+=($!)
}

# KF_ENV: the environment of a plugin run of KIND at RTT with HOME.
kf_env() { # KIND RTT HOME
  local api="https://127.0.0.1:${API_PORT[$1,$2]}" iam="https://127.0.0.1:${IAM_PORT[$1,$2]}"
  KF_ENV=(CIRRANE_HOME="$3" SSL_CERT_FILE="${CA[$1]}" KUBEFORGE_HALDEN_US_SOUTH="$api" KUBEFORGE_IAM_ENDPOINT="$iam"
    KUBEFORGE_KF_PLUGIN_REPO="$api" KUBEFORGE_KF_PLUGIN_REPO_STAGE="$api" CIRRANE_TRACE=false CIRRANE_COLOR=false
    ERRFILE="$WORK/kf.err")
}

# kf_timed KIND RTT HOME ARGS...: one plugin run; T is set to its microseconds, timed
# inside the namespace with the shell's own clock, so that entering the namespace and
# starting env do not count as the plugin's time. Not in a subshell: the refresh token
# the run stored is the next one to give.
kf_timed() {
  local kind=$1 rtt=$2 home=$3 held
  shift 3
  held=$(json_get "$home/.cirrane/config.json" IAMRefreshToken)
  kf_env "$kind" "$rtt" "$home"
  # shellcheck disable=SC2016  # the inner script expands its own variables
  T=$(ip netns exec "$CLI" env "${KF_ENV[@]}" timeout 120 bash -c '
    start=${EPOCHREALTIME/./}
    "$@" >/dev/null 2>"$ERRFILE" || exit 1
    end=${EPOCHREALTIME/./}
    echo $((end - start))' timer "$KF" "$@") || {
    echo "$0: kubeforge $* failed (${kind}, ${rtt} ms):" >&2
    cat "$WORK/kf.err" >&2
    exit 1
  }
  # a renewal spent the refresh token the home held and stored the next one
  local now
  now=$(json_get "$home/.cirrane/config.json" IAMRefreshToken)
  [ "$now" = "$held" ] || REFRESH[$kind]=$now
}

# One curl GET of the listing; curl's own clock from its first connect to the end of the
# answer, in microseconds: its start-up (dozens of shared libraries here) is no part of
# the path.
curl_timed() { # KIND RTT
  local s token
  token=$(json_get "$WORK/$1/home-$2/.cirrane/config.json" IAMToken)
  s=$(ip netns exec "$CLI" timeout 120 curl -sf --compressed --cacert "${CA[$1]}" -H "Authorization: $token" \
    -o /dev/null -w "%{time_total}" "https://127.0.0.1:${API_PORT[$1,$2]}/v1/clusters") || {
    echo "$0: curl failed (${1}, ${2} ms)" >&2
    exit 1
  }
  awk -v s="$s" 'BEGIN { printf "%d", s * 1000000 }'
}

# EXPIRED_HOME: a home of KIND at RTT whose IAM token has expired, holding the refresh
# token not yet spent; made afresh for each run from the warm home (settings, caches,
# init).
expired_home() { # KIND RTT
  EXPIRED_HOME="$WORK/$1/expired-$2"
  rm -rf "$EXPIRED_HOME"
  cp -r "$WORK/$1/home-$2" "$EXPIRED_HOME"
  json_set "$EXPIRED_HOME/.cirrane/config.json" IAMToken "${EXPIRED[$1]}"
  json_set "$EXPIRED_HOME/.cirrane/config.json" IAMRefreshToken "${REFRESH[$1]}"
  # written out now, so that the renewal's own synced save does not wait for the copy
  sync -f "$EXPIRED_HOME"
}

ROWS="read expired change curl"
declare -A LABEL=([read]="read, valid token" [expired]="read, expired token" [change]="state change" [curl]="curl GET")
STATE_CHANGE=(webhook-create --cluster mycluster --type slack --url http://127.0.0.1:9/hook)

# measure KIND RTT ROW: one run, its time and what the relays saw, added to the row
declare -A TIMES TCP_API TCP_IAM TLS_API TLS_IAM RESUMED ALPN
log_lines() { cat "$@" 2>/dev/null | wc -l; }
measure() {
  local kind=$1 rtt=$2 row=$3 key="$1,$2,$3" api_log="$WORK/$1/relay-api-$2.log" iam_log="$WORK/$1/relay-iam-$2.log"
  local api_from iam_from
  api_from=$(log_lines "$api_log")
  iam_from=$(log_lines "$iam_log")
  case "$row" in
    read) kf_timed "$kind" "$rtt" "$WORK/$kind/home-$rtt" clusters ;;
    expired)
      expired_home "$kind" "$rtt"
      kf_timed "$kind" "$rtt" "$EXPIRED_HOME" clusters
      ;;
    change) kf_timed "$kind" "$rtt" "$WORK/$kind/home-$rtt" "${STATE_CHANGE[@]}" ;;
    curl) T=$(curl_timed "$kind" "$rtt") ;;
  esac
  TIMES[$key]="${TIMES[$key]:-} $T"
  local seen
  seen=$(awk -v api="$api_from" -v iam="$iam_from" -v apilog="$api_log" '
    FILENAME == apilog { if (FNR <= api) next; host = "api" }
    FILENAME != apilog { if (FNR <= iam) next; host = "iam" }
    $1 == "connection" { tcp[host]++ }
    $1 == "tls" { tls[host]++; if ($3 == "resumed") resumed++; if ($5 ~ /^alpn=/) alpn[substr($5, 6)] = 1 }
    END {
      list = ""
      for (a in alpn) list = list (list == "" ? "" : ";") a
      printf "%d %d %d %d %d %s\n", tcp["api"], tcp["iam"], tls["api"], tls["iam"], resumed, list == "" ? "-" : list
    }' "$api_log" "$iam_log")
  local a b c d e f
  read -r a b c d e f <<<"$seen"
  TCP_API[$key]=$((${TCP_API[$key]:-0} + a))
  TCP_IAM[$key]=$((${TCP_IAM[$key]:-0} + b))
  TLS_API[$key]=$((${TLS_API[$key]:-0} + c))
  TLS_IAM[$key]=$((${TLS_IAM[$key]:-0} + d))
  RESUMED[$key]=$((${RESUMED[$key]:-0} + e))
  [ "$f" = - ] || ALPN[$key]="${ALPN[$key]:-} ${f//;/ }"
}

for kind in $KINDS; do start_sandbox "$kind"; done
for kind in $KINDS; do
  for rtt in 0 $RTTS; do
    API_PORT[$kind,$rtt]=$next_port
    IAM_PORT[$kind,$rtt]=$((next_port + 1))
    next_port=$((next_port + 2))
    start_relay "${API_PORT[$kind,$rtt]}" "${PORT[$kind]}" "$rtt" "$WORK/$kind/relay-api-$rtt.log"
    start_relay "${IAM_PORT[$kind,$rtt]}" "${PORT[$kind]}" "$rtt" "$WORK/$kind/relay-iam-$rtt.log"
  done
done
sleep 0.2

# Warm homes: init through the relays of their RTT, then one run of each row, which
# also renews the expired token the sandbox wrote and fills the plugin's caches (user
# messages, latest version), as a user's home has them.
for kind in $KINDS; do
  for rtt in 0 $RTTS; do
    home="$WORK/$kind/home-$rtt"
    cp -r "$WORK/$kind/home" "$home"
    json_set "$home/.cirrane/config.json" IAMRefreshToken "${REFRESH[$kind]}"
    kf_timed "$kind" "$rtt" "$home" init --host "https://127.0.0.1:${API_PORT[$kind,$rtt]}"
    kf_timed "$kind" "$rtt" "$home" clusters
    # The user messages are cached for minutes, less than the runs may take: made to
    # outlast them, so that no run fetches the messages again (when the cache is there).
    settings="$home/.cirrane/plugins/kubeforge/config.json"
    if grep -q '"user-messages-expires-at"' "$settings" 2>/dev/null; then
      json_set "$settings" user-messages-expires-at 2099-01-01T00:00:00Z
    fi
    kf_timed "$kind" "$rtt" "$home" "${STATE_CHANGE[@]}"
    expired_home "$kind" "$rtt"
    kf_timed "$kind" "$rtt" "$EXPIRED_HOME" clusters
    curl_timed "$kind" "$rtt" >/dev/null
  done
done

# The runs interleaved: each round measures every row once, so that the machine's load
# weighs on all alike.
started=$SECONDS
for _ in $(seq 1 "$RUNS"); do
  for kind in $KINDS; do
    for rtt in 0 $RTTS; do
      for row in $ROWS; do measure "$kind" "$rtt" "$row"; done
    done
  done
done
elapsed=$((SECONDS - started))

median_ms() { # MICROSECONDS...
  printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {m = NR % 2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2; printf "%.1f", m/1000}'
}
min_ms() { printf '%s\n' "$@" | sort -g | head -1 | awk '{printf "%.1f", $1/1000}'; }
per_run() { awk -v n="$1" -v r="$RUNS" 'BEGIN { v = n / r; printf(v == int(v) ? "%d" : "%.1f", v) }'; }
name_of() { if [ "$1" = h2 ]; then echo HTTP/2; else echo HTTP/1.1; fi; }

echo "kubeforge $KF"
echo "sandbox   $SANDBOX"
echo "$RUNS runs of each row after one warm-up, all rows interleaved"
echo "round trips = (min - min at 0 ms) / RTT: of each row's runs the fastest is the one the machine's load slowed least"
echo "slope = round trips as the fastest time grows with the RTT across the table's RTTs (least squares; with one"
echo "  RTT, from 0 ms): a loaded machine serves a process that never waits (at 0 ms) worse than one that does"
printf '\n%-9s %-20s %5s %8s %8s %8s %6s %6s  %-7s %-7s %-7s %s\n' sandbox row RTT median min "0 ms" round slope \
  TCP TLS resumed "ALPN offered"
printf '%-9s %-20s %5s %8s %8s %8s %6s %6s  %-7s %-7s %-7s %s\n' "" "" ms ms ms "min ms" trips "" api+iam api+iam \
  "" ""
for kind in h2 h1; do
  case " $KINDS " in
    *" $kind "*) ;;
    *)
      for row in $ROWS; do printf '%-9s %-20s n/a (sandbox without HTTP/2)\n' "$(name_of "$kind")" "${LABEL[$row]}"; done
      continue
      ;;
  esac
  for row in $ROWS; do
    # shellcheck disable=SC2086  # the lists of times split into arguments
    zero=$(min_ms ${TIMES[$kind,0,$row]})
    points="0 $zero"
    for rtt in $RTTS; do
      # shellcheck disable=SC2086
      points="$points $rtt $(min_ms ${TIMES[$kind,$rtt,$row]})"
    done
    # shellcheck disable=SC2086
    slope=$(printf '%s %s\n' $points | awk '
      { r[NR] = $1; t[NR] = $2 }
      END {
        if (NR == 2) { print (t[2] - t[1]) / r[2]; exit }
        for (i = 2; i <= NR; i++) { mr += r[i] / (NR - 1); mt += t[i] / (NR - 1) }
        for (i = 2; i <= NR; i++) { num += (r[i] - mr) * (t[i] - mt); den += (r[i] - mr) ^ 2 }
        print num / den
      }')
    for rtt in $RTTS; do
      key="$kind,$rtt,$row"
      # shellcheck disable=SC2086
      median=$(median_ms ${TIMES[$key]})
      # shellcheck disable=SC2086
      min=$(min_ms ${TIMES[$key]})
      # shellcheck disable=SC2086
      alpn=$(printf '%s\n' ${ALPN[$key]:--} | sort -u | paste -sd ';')
      printf '%-9s %-20s %5d %8.1f %8.1f %8.1f %6.2f %6.2f  %-7s %-7s %-7s %s\n' "$(name_of "$kind")" \
        "${LABEL[$row]}" "$rtt" "$median" "$min" "$zero" \
        "$(awk -v t="$min" -v z="$zero" -v r="$rtt" 'BEGIN { print (t - z) / r }')" "$slope" \
        "$(per_run "${TCP_API[$key]}")+$(per_run "${TCP_IAM[$key]}")" \
        "$(per_run "${TLS_API[$key]}")+$(per_run "${TLS_IAM[$key]}")" "$(per_run "${RESUMED[$key]}")" "$alpn"
    done
  done
done
echo
echo "pause: after renewing the token the plugin sleeps 1 s. The expired read's times hold it (subtract it"
echo "  from its milliseconds); its round trips do not, as its time at 0 ms holds it too."
echo "state change: ${STATE_CHANGE[*]}"
echo "curl: its own clock, first connect to the answer's end, without its start-up (shared libraries)"
echo "TCP, TLS: per run, as the relays of that RTT saw them; api = Halden endpoint and plugin repository, iam = token service"
echo "measured in ${elapsed} s, warm-up apart"
