#!/bin/sh
# Writes the data files of the shipped examples from their models
# (examples/*.prm) with the tool build/tools/example_data; see
# examples/README.md.
#   ./scripts/make-example-data.sh [build dir]      e.g. ./scripts/make-example-data.sh build
set -e
BUILD=${1:-build}
HERE=$(cd "$(dirname "$0")/.." && pwd)
case "$BUILD" in /*) ;; *) BUILD="$PWD/$BUILD" ;; esac
TOOL="$BUILD/tools/example_data"
if [ ! -x "$TOOL" ]; then
  echo "make-example-data: $TOOL not found; build the suite first (make build)." >&2
  exit 1
fi
cd "$HERE/examples"

"$TOOL" metal.prm metal.dat R 20 200000 1200 log \
  "Model metal: Drude-Lorentz reflectance, 20 to 200000 cm-1" \
  "Drude S 18000 g 250; Lorentz S 25000 w0 8000 g 6000, S 30000 w0 22000 g 10000"

"$TOOL" insulator.prm insulator.dat R 20 3000 1491 lin \
  "Model insulator: Lorentz phonons, reflectance 20 to 3000 cm-1" \
  "TO phonons S 600 w0 250 g 6, S 300 w0 480 g 12; eps_inf 3"
"$TOOL" superconductor.prm superconductor.dat R 50 200000 1200 log \
  "Model superconductor: reflectance 50 to 200000 cm-1" \
  "Superfluid S 5000; gap absorption S 8000 w0 300 g 300; interband as the metal"
"$TOOL" metal.prm film.dat T100 20 40000 800 log \
  "Model metal film: transmittance of 100 AA free-standing, 20 to 40000 cm-1" \
  "Drude S 18000 g 250; Lorentz S 25000 w0 8000 g 6000, S 30000 w0 22000 g 10000"
"$TOOL" gold.prm gold.dat R 35 15000 52 log \
  "Gold: reflectance from the Drude terms of Ordal et al., 35 to 15000 cm-1" \
  "w_p 72800, w_tau 215 cm-1: Appl. Opt. 24, 4493 (1985); Appl. Opt. 26, 744 (1987)"
