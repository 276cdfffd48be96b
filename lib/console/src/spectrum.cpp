/*
 * Sizes the arrays, lets READIN fill them, then trims them to the count read.
 */
#include "console/spectrum.h"

#include <algorithm>
#include <cstdlib>

namespace con {

ReadResult ReadSpectrum(std::string& fname, Spectrum& sp, int nmax, Columns& cols) {
  // The floor keeps std::abs from overflowing on INT_MIN.
  sp.Resize(std::abs(std::max(nmax, -2147483647)));
  int n = 0;
  const ReadResult r = READIN(sp.x, sp.y, nmax, n, cols.ix, cols.iy, sp.head, sp.labels, fname);
  sp.Resize(r == ReadResult::kRead ? n : 0);
  return r;
}

}  // namespace con
