#!/bin/sh
# Builds the libFuzzer targets of fuzz/ with clang and runs each in turn.
#   scripts/fuzz.sh [seconds] [target...]   fuzz each target (default 600 s) in fork mode,
#                                           going on after a finding, and list the findings
#   scripts/fuzz.sh --smoke [target...]     the test command's check: each target over its
#                                           seeds and past findings, then 30 s of fuzzing;
#                                           stops at the first crash
# Targets are named as fuzz/<name>_fuzz.cpp (default: all). New corpus entries collect in
# $BUILD/corpus/<name>, findings in $BUILD/findings/<name>. Exit status 1 when a target
# crashed, leaked, timed out or ran out of memory.
set -eu
cd "$(dirname "$0")/.."

smoke=0
seconds=600
if [ "${1:-}" = "--smoke" ]; then
  smoke=1
  seconds=${KF_FUZZ_SMOKE_SECONDS:-30}
  shift
elif [ $# -gt 0 ] && [ "$1" -eq "$1" ] 2>/dev/null; then
  seconds=$1
  shift
fi

targets="$*"
if [ -z "$targets" ]; then
  for f in fuzz/*_fuzz.cpp; do
    n=$(basename "$f" _fuzz.cpp)
    targets="$targets $n"
  done
fi
for t in $targets; do
  [ -f "fuzz/${t}_fuzz.cpp" ] || { echo "no fuzz target named $t" >&2; exit 2; }
done

KF_INSTALL_FUZZ_DEPS=1 ./scripts/install-deps.sh

BUILD=${KF_FUZZ_BUILD_DIR:-build/fuzz}
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKF_FUZZ=ON -DKF_TESTS=OFF >/dev/null
build_targets=""
for t in $targets; do build_targets="$build_targets fuzz_$t"; done
# shellcheck disable=SC2086
cmake --build "$BUILD" --target $build_targets

dict_of() {
  case "$1" in
    api_records|cir_config|cf_config|plugin_config) echo fuzz/dict/json.dict ;;
    yaml_config) echo fuzz/dict/yaml.dict ;;
    help_text) echo fuzz/dict/template.dict ;;
    format) echo fuzz/dict/format.dict ;;
    cli_parse) echo fuzz/dict/cli.dict ;;
  esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=""
summary=""
passed=0
nfailed=0
for t in $targets; do
  work="$BUILD/corpus/$t"
  findings="$BUILD/findings/$t"
  log="$BUILD/logs/$t.log"
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  marker="$BUILD/logs/$t.start"
  : >"$marker"
  set -- -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 -close_fd_mask=1 \
    -print_final_stats=1 -print_funcs=0 -artifact_prefix="$findings/"
  dict=$(dict_of "$t")
  [ -n "$dict" ] && set -- "$@" -dict="$dict"
  [ "$smoke" -eq 0 ] && set -- "$@" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1
  # New inputs go to the first folder only; the seeds and past findings are read.
  set -- "$@" "$work" "fuzz/corpus/$t"
  [ -d "fuzz/regressions/$t" ] && set -- "$@" "fuzz/regressions/$t"
  echo "== $t: ${seconds}s"
  status=0
  "$BUILD/fuzz/fuzz_$t" "$@" >"$log" 2>&1 || status=$?
  # plain mode ends with stat:: lines; fork mode reports as it goes ("#<runs>: cov: ...")
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  [ -z "$execs" ] && execs=$(sed -n 's/^#\([0-9][0-9]*\): cov:.*/\1/p' "$log" | tail -n 1)
  found=$(find "$findings" -type f -newer "$marker" | sort)
  count=$(printf '%s' "$found" | grep -c . || true)
  line="$t: ${execs:-?} executions, $count findings"
  if [ "$status" -ne 0 ] || [ "$count" -gt 0 ]; then
    failed="$failed $t"
    nfailed=$((nfailed + 1))
    line="$line (exit $status, log $log)"
    # each finding with the first line that says what went wrong, found by running it again
    for f in $found; do
      why=$("$BUILD/fuzz/fuzz_$t" -timeout=10 -rss_limit_mb=2048 "$f" 2>&1 |
        grep -m 1 -E "what\(\):|runtime error|property violated|ERROR: AddressSanitizer|ERROR: LeakSanitizer|ERROR: libFuzzer: (timeout|out-of-memory)" |
        sed 's/^ *//' | cut -c1-200) || true
      echo "    $f: ${why:-see $log}"
    done
  fi
  [ "$status" -eq 0 ] && [ "$count" -eq 0 ] && passed=$((passed + 1))
  echo "$line"
  summary="$summary
$line"
done

echo "== fuzzing summary ($seconds s per target)$summary"
[ -n "$failed" ] && echo "findings in:$failed"
echo "fuzz: $passed passed, $nfailed failed"
[ -z "$failed" ]
