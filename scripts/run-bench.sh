#!/bin/sh
# Runs the benchmarks built in the given build directory (configured with
# -DSOLIDSPEC_BENCH=ON), e.g. ./scripts/run-bench.sh build-bench
set -e
BUILD=${1:-build-bench}
for name in phase gridls; do
  BIN="$BUILD/bench/bench_$name"
  if [ ! -x "$BIN" ]; then
    echo "run-bench: $BIN not found; configure with -DSOLIDSPEC_BENCH=ON and build first." >&2
    exit 1
  fi
  "$BIN"
done
