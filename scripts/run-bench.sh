#!/bin/sh
# Runs the benchmarks built in the given build directory (configured with
# -DSOLIDSPEC_BENCH=ON), e.g. ./scripts/run-bench.sh build-bench. Each one
# measures the routine beside its plain or first form in the same run and
# prints the ratio and whether its target is met; the run fails when a
# benchmark does (a result that differs from its reference).
set -e
BUILD=${1:-build-bench}
status=0
for name in phase gridls fitters stack ixq formatnum readin whole; do
  BIN="$BUILD/bench/bench_$name"
  if [ ! -x "$BIN" ]; then
    echo "run-bench: $BIN not found; configure with -DSOLIDSPEC_BENCH=ON and build first." >&2
    exit 1
  fi
  echo "== bench_$name"
  "$BIN" || status=1
  echo
done
exit $status
