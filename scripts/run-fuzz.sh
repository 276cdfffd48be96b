#!/bin/sh
# Runs every fuzz target for a fixed budget (seconds, default 60 each), each
# on a scratch copy of its seed corpus, FUZZ_JOBS targets at a time (default
# 1). New inputs stay in the scratch directory; a crash, hang or sanitizer
# report is written there as crash-*, timeout-* or leak-* and its log shown.
set -e
build=${1:-build-fuzz}
budget=${2:-60}
[ -n "$budget" ] || budget=60
jobs=${FUZZ_JOBS:-1}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)

run_one() {
  name=$1
  bin=$build/fuzz/fuzz_$name
  mkdir -p "$work/$name"
  cp "$here/fuzz/corpus/$name"/* "$work/$name"/ 2>/dev/null || true
  # The targets' own scratch files go below the work directory too.
  mkdir -p "$work/tmp"
  if TMPDIR="$work/tmp" "$bin" -max_total_time="$budget" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
      -print_final_stats=1 -artifact_prefix="$work/$name-" "$work/$name" \
      >"$work/$name.log" 2>&1; then
    echo "== $name ($budget s): ok"
    grep -E 'stat::number_of_executed_units|stat::average_exec_per_sec' "$work/$name.log" || true
  else
    echo "== $name ($budget s): FAILED"
    tail -n 40 "$work/$name.log"
    return 1
  fi
}

names=""
for bin in "$build"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  names="$names ${bin##*/fuzz_}"
done

status=0
running=0
pids=""
for name in $names; do
  run_one "$name" >"$work/$name.report" 2>&1 &
  pids="$pids $!"
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    for p in $pids; do wait "$p" || status=1; done
    pids=""
    running=0
  fi
done
for p in $pids; do wait "$p" || status=1; done
for name in $names; do cat "$work/$name.report"; done
echo "scratch corpora and findings in $work"
exit $status
