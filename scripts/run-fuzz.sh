#!/bin/sh
# Runs every fuzz target for a fixed budget (seconds, default 60 each), each
# on a scratch copy of its seed corpus. New findings stay in the scratch
# directory; crashes are written as crash-* files in the current directory.
set -e
build=${1:-build-fuzz}
budget=${2:-60}
[ -n "$budget" ] || budget=60
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
status=0
for bin in "$build"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=${bin##*/fuzz_}
  mkdir -p "$work/$name"
  cp "$here/fuzz/corpus/$name"/* "$work/$name"/ 2>/dev/null || true
  echo "== $name ($budget s)"
  if ! "$bin" -max_total_time="$budget" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      "$work/$name" 2>"$work/$name.log"; then
    status=1
    tail -n 40 "$work/$name.log"
  else
    grep -E 'stat::number_of_executed_units|stat::average_exec_per_sec|Done' "$work/$name.log" || true
  fi
done
echo "scratch corpora in $work"
exit $status
