#!/bin/sh
# Runs every program of two builds on the same inputs (the shipped example,
# generated spectra and every seed file of the fuzz targets as a data file)
# and compares what each run writes, prints and returns. For changes that
# must leave the outputs as they were:
#   ./scripts/compare-outputs.sh <old bin dir> <new bin dir>
# Prints the runs that differ and exits 1 when any does. KEEP=1 keeps the
# scratch directory of the runs.
set -e
OLD=${1:?old bin dir}
NEW=${2:?new bin dir}
HERE=$(cd "$(dirname "$0")/.." && pwd)
case "$OLD" in /*) ;; *) OLD="$PWD/$OLD" ;; esac
case "$NEW" in /*) ;; *) NEW="$PWD/$NEW" ;; esac
WORK=$(mktemp -d "${TMPDIR:-/tmp}/compare-outputs.XXXXXX")
IN="$WORK/in"
mkdir "$IN"

# ---------------------------------------------------------------- inputs
cp "$HERE"/examples/*.dat "$HERE"/examples/*.prm "$IN/"
cd "$IN"
# A reflectance of the largest size ix takes, a transmittance, three-column
# files of reflectance and phase and of the converters' other pairs, and a
# file of values of every magnitude and sign for the writers.
awk 'BEGIN { n = 11980; print "Reflectance of a model metal"; print "/*";
  for (i = 0; i < n; i++) { w = 0.04 * exp(log(1.25e6) * i / (n - 1)); x = w / 9000;
    r = 0.96 / (1 + x * x * x * x) + 0.01 - 0.2 * exp(-(w - 400) ^ 2 / 800);
    printf "%.7g %.7g\r\n", w, r } }' > refl.dat
awk 'BEGIN { print "Transmittance of a film"; print "/*";
  for (i = 0; i < 3000; i++) { w = 400 + 2.5 * i; printf "%.7g %.7g\r\n", w, 0.5 + 0.3 * sin(w / 300) } }' > trans.dat
awk 'BEGIN { print "Reflectance and phase"; print "Freq      Refl      Phase"; print "/*";
  for (i = 0; i < 2000; i++) { w = 20 * exp(log(5000) * i / 1999);
    printf "%.7g %.7g %.7g\r\n", w, 0.9 / (1 + (w / 20000) ^ 2) + 0.05, 0.2 + 2.5 * w / (w + 3000) } }' > rph.dat
awk 'BEGIN { print "A pair of optical functions"; print "/*";
  for (i = 0; i < 2000; i++) { w = 20 * exp(log(5000) * i / 1999);
    printf "%.7g %.7g %.7g\r\n", w, 3 + 1000 * w / ((w - 900) ^ 2 + 4000), 50 + 20000 / (w + 10) } }' > pair.dat
awk 'BEGIN { srand(21); print "Values of every size"; print "/*";
  for (i = 0; i < 30000; i++) {
    x = (i + 1) * (1 + rand()) * 0.37;
    y = exp(log(10) * (rand() * 40 - 22)); if (rand() < 0.5) y = -y;
    z = int(rand() * 2000000) / 1000 - 1000;
    printf "%.9g %.9g %.9g\n", x, y, z } }' > wide.dat
# Phase files of the examples (written by the old build, the same input for
# both), for the converters.
"$OLD/ix" metal.dat metal.RPH /Q /C21600 /D4 < /dev/null > /dev/null
"$OLD/ix" insulator.dat insulator.RPH /Q /C0 /W-1 < /dev/null > /dev/null
"$OLD/ix" superconductor.dat superconductor.RPH /Q < /dev/null > /dev/null
printf 'pair.dat\nmetal.dat\nrefl.dat, pair.dat\n' > res.LOF
# Two overlapping pieces of one spectrum, the upper one twice as high, for
# dob's merge; its region is picked with the arrow keys.
awk 'BEGIN { print "Lower piece"; print "/*";
  for (x = 100; x <= 600; x += 10) printf "%g %.7g\r\n", x, 1 + 0.5 * sin(x / 90) + x / 1000 }' > lo.dat
awk 'BEGIN { print "Upper piece"; print "/*";
  for (x = 400; x <= 1000; x += 10) printf "%g %.7g\r\n", x, 2 * (1 + 0.5 * sin(x / 90) + x / 1000) }' > hi.dat
printf 'lo.dat\nhi.dat\n' > mrg.LOF
left='\033[D\n'
right='\033[C\n'
REGION="$left$left$left$left${left}1\n$right$right$right$right$right$right$right$right$right${right}2\n"
j=0
for f in "$HERE"/fuzz/corpus/jcamp/*; do
  cp "$f" "$IN/j$j.dx"
  j=$((j + 1))
done
JCAMP=$(cd "$IN" && ls j*.dx)
k=0
for f in "$HERE"/fuzz/corpus/datafile/* "$HERE"/fuzz/corpus/readin/* "$HERE"/fuzz/corpus/listread/*; do
  cp "$f" "$IN/c$k.dat"
  k=$((k + 1))
done
CORPUS=$(cd "$IN" && ls c*.dat)

# ---------------------------------------------------------------- runs
# One job a line: a name, the input files (separated by commas; "-" for
# none), the answers typed first (a printf format; "-" for none; every later
# question is answered with a blank line), the program and its arguments.
# The lines go out through printf: dash's echo would read the backslashes.
line() { printf '%s\n' "$*"; }

jobs() {
  line "ix1 metal.dat - ix metal.dat metal.RPH /Q /C21600 /D4"
  line "ix1i insulator.dat - ix insulator.dat insulator.RPH /Q /C0 /W-1"
  line "ix1s superconductor.dat - ix superconductor.dat sc.RPH /Q"
  line "ix1f film.dat 1000\\n ix /T film.dat film.TPH /Q"
  for f in metal insulator superconductor; do
    for p in hulom hulep holmab; do line "$p-$f $f.RPH - $p $f.RPH /Q"; done
    line "hulomP-$f $f.RPH,$f.prm $f.prm\\n hulom $f.RPH /P /Q"
  done
  line "ix2 metal.dat - ix metal.dat out.RPH /Q /C0"
  line "ix3 metal.dat,metal.prm metal.prm\\n ix metal.dat out.RPH /Q /C-5"
  line "ix4 refl.dat - ix refl.dat refl.RPH /Q"
  line "ix5 trans.dat 1000\\n ix /T trans.dat trans.TPH /Q"
  for s in S S2 E E2 X X2 F F2 N K L; do
    line "ixq$s pair.dat - ixq pair.dat /$s /Q"
  done
  line "ixqW refl.dat - ixq refl.dat /E2 /C-1 /Q"
  for p in hulom hulep holmab; do line "$p rph.dat - $p rph.dat /Q"; done
  line "hulomP rph.dat,metal.prm metal.prm\\n hulom rph.dat /P /Q"
  for p in tavik yisom fenod zurtal; do line "$p pair.dat - $p pair.dat /Q"; done
  for p in qen qenuf yap torva belun cyv; do
    for f in metal.dat refl.dat wide.dat $CORPUS; do line "$p-$f $f - $p $f /Q"; done
  done
  for p in qen yap; do line "$p-3 wide.dat - $p /3 wide.dat /Q"; done
  line "vu res.LOF,pair.dat,metal.dat,refl.dat - vu res /Q"
  line "marovelle1 metal.dat \\n100\\040100000\\n10\\n marovelle metal.dat /Q"
  line "marovelle2 refl.dat G\\n1\\040100000\\n1.01\\n marovelle refl.dat /Q"
  line "dasvel metal.prm \\n\\n\\n\\n\\nout.prm\\n dasvel metal.prm metal.prm"
  line "dob mrg.LOF,lo.dat,hi.dat $REGION dob mrg"
  line "merune1 metal.dat,metal.prm 1\\n merune metal.dat metal.prm /Q"
  line "merune2 insulator.dat,insulator.prm - merune insulator.dat insulator.prm /RPH /Q"
  line "merat insulator.dat,insulator.prm \\n\\n\\n\\n\\n\\nfit.prm\\nins.FIT\\nQ\\n merat insulator.dat insulator.prm /Q"
  # The older build frees the example's fixed set and fits it.
  line "merat34a insulator.dat,insulator.prm \\n\\n\\n111\\n111\\n1\\nfit.prm\\nins.FIT\\nQ\\n merat34a insulator.dat insulator.prm /Q"
  for f in $JCAMP; do line "gox-$f $f - gox $f /Q"; done
  for p in ix ixq hulom tavik ravo; do
    for f in wide.dat $CORPUS; do line "$p-$f $f - $p $f /Q"; done
  done
  # Every program's help pages.
  for p in ix ixq hulom hulep holmab tavik yisom fenod zurtal qen qenuf yap torva belun cyv \
           gox marovelle dasvel merat merat34a merune gostar brenix wosek navol palor sarnel \
           dob vu ravo; do
    line "help-$p - - $p ?"
  done
}

run_all() {
  bin=$1
  out=$2
  mkdir -p "$out"
  jobs | while read -r name files answers prog args; do
    dir="$out/$name"
    mkdir -p "$dir"
    [ "$files" = "-" ] && files=""
    for f in $(echo "$files" | tr ',' ' '); do cp "$IN/$f" "$dir/"; done
    [ "$answers" = "-" ] && answers=""
    # shellcheck disable=SC2086
    (cd "$dir" && { printf "$answers"; yes '' | head -n 40; } |
       SOLIDSPEC_WINDOW=0 FONTS="$bin/*.FON" timeout 60 "$bin/$prog" $args > .stdout 2> .stderr;
     echo $? > .status) || true
  done
}

run_all "$OLD" "$WORK/old"
run_all "$NEW" "$WORK/new"
runs=$(jobs | wc -l)
if diff -r "$WORK/old" "$WORK/new" > "$WORK/diff.txt"; then
  echo "compare-outputs: $runs runs, every file written, every transcript and status identical."
  if [ -n "$KEEP" ]; then echo "compare-outputs: the runs are in $WORK"; else rm -rf "$WORK"; fi
  exit 0
fi
echo "compare-outputs: differences (all in $WORK/diff.txt):"
head -n 40 "$WORK/diff.txt"
exit 1
