#!/bin/bash
# Builds a release-type tree and prints what one `clusters` run (table and --json) costs against the
# sandbox, side by side with curl: wall and CPU time, peak memory against the answer's
# size, and the time at 1k/10k/100k clusters with its slope. Arguments go to
# kf-bench-run (e.g. --runs 9, --sizes 1000,10000, or --kubeforge/--sandbox of
# another build to compare with).
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD=${KF_BENCH_BUILD_DIR:-build/rel}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKF_TESTS=OFF >/dev/null
nice -n 10 cmake --build "$BUILD" --target kubeforge kf-sandbox kf_bench_run >/dev/null
exec "$BUILD/bench/kf-bench-run" --kubeforge "$BUILD/kubeforge" --sandbox "$BUILD/sandbox/kf-sandbox" "$@"
