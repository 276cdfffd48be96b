#!/bin/sh
# Runs the suite's main job on the shipped example: the Kramers-Kronig
# transform of a model metal's reflectance by ix, then the conversion of the
# phase file to the dielectric function by hulep (when it is built).
#   ./scripts/run-example.sh <bin dir>      e.g. ./scripts/run-example.sh build/bin
set -e
BIN=${1:-build/bin}
HERE=$(cd "$(dirname "$0")/.." && pwd)
case "$BIN" in /*) ;; *) BIN="$PWD/$BIN" ;; esac
EXAMPLE="$HERE/examples/metal.dat"

if [ ! -x "$BIN/ix" ]; then
  echo "run-example: $BIN/ix not found; build the suite first (make build)." >&2
  exit 1
fi

OUT=$(mktemp -d "${TMPDIR:-/tmp}/solidspec-example.XXXXXX")
cp "$EXAMPLE" "$OUT/metal.dat"
cd "$OUT"

# Quiet run: DC conductivity 22222 ohm-1 cm-1 below the data (Hagen-Rubens),
# reflectance falling as w^-4 above them. No questions are left to answer;
# stdin is closed so that a question could never wait.
echo "== ix metal.dat metal.RPH /Q /C22222 /D4"
"$BIN/ix" metal.dat metal.RPH /Q /C22222 /D4 </dev/null

if [ -x "$BIN/hulep" ]; then
  echo
  echo "== hulep metal.RPH /Q"
  "$BIN/hulep" metal.RPH /Q </dev/null
  E12="$OUT/metal.E12"
else
  echo
  echo "(hulep is not built in $BIN; the conversion to eps1, eps2 is skipped.)"
  E12=""
fi

echo
echo "Example outputs in $OUT:"
echo "  $OUT/metal.RPH   frequency, reflectance, phase (ix)"
[ -n "$E12" ] && echo "  $E12   frequency, eps1, eps2 (hulep)"
exit 0
