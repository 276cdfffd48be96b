// Round axis bounds and the range dialogue.
#include <cmath>
#include <limits>
#include <string>

#include "console/console.h"
#include "console/fixedfmt.h"
#include "console/text.h"
#include "plot/qqp.h"

namespace plot {

namespace {

float PowerOfTen(int e) { return static_cast<float>(std::pow(10.0, e)); }

}  // namespace

int Scale(std::span<const float> array, float a, float b, float axlen, int npts, int k, int inc,
          float& firstv, float& lastv, float& vmin, float& vmax) {
  // The warning stands after an empty line.
  if (axlen == 1.0f) con::Write(con::Message("Scale", 'W', "Axis length of 1. is illegal.", '0'));

  int seen = 0;
  vmin = vmax = 0.0f;
  const long long size = static_cast<long long>(array.size());
  for (long long i = 0; i < npts; ++i) {
    long long idx = static_cast<long long>(k) + i * inc;
    if (idx < 0 || idx >= size) break;
    float v = a * array[static_cast<std::size_t>(idx)] + b;
    if (!std::isfinite(v)) continue;
    if (seen == 0) {
      vmin = vmax = v;
    } else {
      if (v < vmin) vmin = v;
      if (v > vmax) vmax = v;
    }
    ++seen;
  }

  float s = (vmax - vmin) / axlen;
  if (vmax == vmin || !(axlen > 0.0f) || !std::isfinite(axlen)) return seen;
  if (!std::isfinite(s) || s == 0.0f) {
    // The step does not fit single precision: the bounds are the values.
    firstv = vmin;
    lastv = vmax;
    return seen;
  }

  float l = std::log10(s);
  int e = static_cast<int>(l);
  if (l < 0.0f) e -= 1;
  int j = 1;
  while (j <= 10 && static_cast<float>(j) * PowerOfTen(e) < s) ++j;
  if (j > 10) {
    j = 1;
    e += 1;
  }

  // The step grows through 1..10 times each power of ten; a few hundred
  // rounds cover the whole single-precision range.
  for (int round = 0; round < 1000; ++round) {
    float step = static_cast<float>(j) * PowerOfTen(e);
    if (!std::isfinite(step)) break;
    float n = std::trunc(vmin / step);
    if (vmin < 0.0f) n -= 1.0f;
    float f = n * step;
    float t = f + axlen * step;
    if (!std::isfinite(f) || !std::isfinite(t)) break;
    if (t >= vmax) {
      firstv = f;
      lastv = t;
      return seen;
    }
    j = (j % 10) + 1;
    if (j == 1) e += 1;
  }
  firstv = vmin;
  lastv = vmax;
  return seen;
}

float LogLowerBound(float hi, float dmin) {
  float lo = hi;
  for (int i = 0; i < 200; ++i) {
    lo = lo / 10.0f;
    if (lo <= dmin) break;
  }
  if (!(lo > 0.0f) || lo > dmin) lo = dmin;
  return lo;
}

namespace {

// Makes LO, HI usable bounds of a logarithmic axis whose data reach up to
// DMAX and down to DMIN (> 0).
void PositiveDefaults(float& lo, float& hi, float dmin, float dmax) {
  if (!(hi > 0.0f)) hi = dmax > 0.0f ? dmax : 1.0f;
  if (!(lo > 0.0f)) lo = LogLowerBound(hi, dmin);
}

}  // namespace

void GetRange(char axis, float& lo, float& hi, float& dmin, float dmax, bool& logsc, bool asklog) {
  const std::string a(1, axis);
  con::Write(" " + a + "min,  " + a + "max:         " + con::FmtG(dmin, 13, 7) + "," +
             con::FmtG(dmax, 13, 7));
  if (asklog) {
    con::Prompt(" Log scale for " + a + " Axis? " + (logsc ? "(Y) " : "(N) "));
    std::string ans = con::ReadLine(1);
    char c = ans.empty() ? ' ' : ans[0];
    if (logsc) logsc = c == 'Y' || c == 'y' || c == ' ';
    else logsc = c == 'Y' || c == 'y';
  }
  if (logsc) {
    if (dmin <= 0.0f) dmin = dmax / 1.0e6f;
    // No positive data at all: any positive decade will do as a reference.
    if (!(dmin > 0.0f)) dmin = (hi > 0.0f ? hi : 1.0f) / 1.0e6f;
    PositiveDefaults(lo, hi, dmin, dmax);
  }
  for (;;) {
    const float shownlo = lo, shownhi = hi;
    con::Prompt(" Enter " + a + "lo," + a + "hi: (/ ==>" + con::FmtG(lo, 13, 7) + "," +
                con::FmtG(hi, 13, 7) + ") ");
    std::string ans = con::ReadLine(60);
    con::Parse2Num(ans, lo, hi);
    if (lo == hi) {
      con::Write(con::Message("GetRange", 'E', "Min and Max are the same!"));
      lo = shownlo;
      hi = shownhi;
      continue;
    }
    if (logsc && (lo <= 0.0f || hi <= 0.0f)) {
      con::Write(con::Message("GetRange", 'E', "Log scale needs limits above 0!"));
      lo = shownlo;
      hi = shownhi;
      continue;
    }
    return;
  }
}

}  // namespace plot
