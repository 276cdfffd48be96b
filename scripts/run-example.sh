#!/bin/sh
# Runs the suite's main job on the shipped examples, in a scratch directory
# whose name it prints: the Kramers-Kronig transform of a model metal's
# reflectance by ix and the conversion of its phase file to eps1, eps2 by
# hulep; then the same path for a phonon insulator, converted to n, k by
# holmab.
#   ./scripts/run-example.sh <bin dir>      e.g. ./scripts/run-example.sh build/bin
set -e
BIN=${1:-build/bin}
HERE=$(cd "$(dirname "$0")/.." && pwd)
case "$BIN" in /*) ;; *) BIN="$PWD/$BIN" ;; esac

for prog in ix hulep holmab; do
  if [ ! -x "$BIN/$prog" ]; then
    echo "run-example: $BIN/$prog not found; build the suite first (make build)." >&2
    exit 1
  fi
done

OUT=$(mktemp -d "${TMPDIR:-/tmp}/solidspec-example.XXXXXX")
cp "$HERE/examples/metal.dat" "$HERE/examples/insulator.dat" "$OUT/"
cd "$OUT"

# Each command runs as it is written in examples/README.md. No questions are
# left to answer; stdin is closed so that a question could never wait.
run() {
  echo "== $*"
  "$BIN/$@" </dev/null
  echo
}

# The metal: its DC conductivity, 21600 ohm-1 cm-1, below the data
# (Hagen-Rubens), reflectance falling as w^-4 above them.
run ix metal.dat metal.RPH /Q /C21600 /D4
run hulep metal.RPH /Q

# The insulator: reflectance constant below the data, no high-frequency
# extrapolation (its reflectance is flat above the phonons).
run ix insulator.dat insulator.RPH /Q /C0 /W-1
run holmab insulator.RPH /Q

echo "Example outputs in $OUT:"
echo "  metal.RPH       frequency, reflectance, phase (ix)"
echo "  metal.E12       frequency, eps1, eps2 (hulep)"
echo "  insulator.RPH   frequency, reflectance, phase (ix)"
echo "  insulator.NK    frequency, n, k (holmab)"
