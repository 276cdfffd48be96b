#!/bin/sh
# Makes the two pictures of the user's guide (docs/guide.md, "Checking the
# tail on the sigma1 plot"): ix draws the sigma1 plot of its interactive tail
# for examples/metal.dat, first with DE = 1, then with DE = 4 over it, and
# writes the screen as PNG snapshots; the two are copied into OUT.
#   ./scripts/make-guide-snapshots.sh [bin dir] [out dir]
#   e.g. ./scripts/make-guide-snapshots.sh build/bin docs/images
set -e
BIN=${1:-build/bin}
HERE=$(cd "$(dirname "$0")/.." && pwd)
OUT=${2:-$HERE/docs/images}
case "$BIN" in /*) ;; *) BIN="$PWD/$BIN" ;; esac
case "$OUT" in /*) ;; *) OUT="$PWD/$OUT" ;; esac
if [ ! -x "$BIN/ix" ]; then
  echo "make-guide-snapshots: $BIN/ix not found; build the suite first (make build)." >&2
  exit 1
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/solidspec-snapshots.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cp "$HERE/examples/metal.dat" "$WORK/"
mkdir "$WORK/snaps"
cd "$WORK"
# The answers: DE = 4 (WA kept), then an empty line to end the tuning.
printf '4\n\n' | SOLIDSPEC_SNAPSHOTS="$WORK/snaps" SOLIDSPEC_WINDOW=0 \
  "$BIN/ix" metal.dat metal.RPH /C21600 /W1E6 /D1 /I >/dev/null

mkdir -p "$OUT"
cp snaps/ix-0001.png "$OUT/tail-weak.png"
cp snaps/ix-0002.png "$OUT/tail-right.png"
echo "Snapshots in $OUT: tail-weak.png (DE = 1), tail-right.png (DE = 4 over DE = 1)"
