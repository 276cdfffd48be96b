/*
 * Does the arithmetic of joining a new spectrum to the upper end of a merged one, without any
 * screen or file work. Nearly everything rests on the bracket search, which needs ascending X
 * values and numbers points from 1. The overlap found first sets the plot window; areas over a
 * chosen region can give the scale factor. The fade then blends the new values into the merged
 * ones and returns the index from which the append step must continue, so those two run in that
 * order.
 */
#include "combine/merge.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace combine {
namespace {

// Element I (1-based) of a span.
inline float At(std::span<const float> v, int i) { return v[static_cast<std::size_t>(i - 1)]; }
inline float& At(std::span<float> v, int i) { return v[static_cast<std::size_t>(i - 1)]; }

int Bounded(int n, std::size_t size) {
  return std::clamp(n, 0, static_cast<int>(std::min<std::size_t>(size, 0x7fffffff)));
}

// The linear interpolation at X between points LO and HI.
float Interpolate(std::span<const float> x, std::span<const float> y, int lo, int hi, float xv) {
  return At(y, lo) + (xv - At(x, lo)) * (At(y, hi) - At(y, lo)) / (At(x, hi) - At(x, lo));
}

}  // namespace

// Bisects for the neighbours of X. With XA = 10, 20, 30, X = 15 gives 1, 2; an exact hit on 20
// gives 2, 2; 5 gives 0, 0 and 35 gives 4, 4. Callers must check or clamp the outside results
// before indexing.
void FindBracket(std::span<const float> xa, int n, float x, int& jlo, int& jhi) {
  n = Bounded(n, xa.size());
  // The negated comparison also sends a NaN to 0, 0.
  if (n == 0 || !(x >= At(xa, 1))) {
    jlo = jhi = 0;
    return;
  }
  if (x > At(xa, n)) {
    jlo = jhi = n + 1;
    return;
  }
  jlo = 1;
  jhi = n;
  if (n > 2) {
    while (jhi - jlo > 1) {
      const int m = (jlo + jhi) / 2;
      const float v = At(xa, m);
      const bool below = x <= v, above = x >= v;
      if (below) jhi = m;
      if (above) jlo = m;
      if (!below && !above) break;  // a value that is not a number: stop where we are
    }
  }
  if (At(xa, jlo) == x) jhi = jlo;
  if (At(xa, jhi) == x) jlo = jhi;
}

// Trapezoids with interpolated ends. S gathers twice the area and is halved once at the end. AREA
// is left alone when either end lies outside the data.
bool RegionArea(std::span<const float> x, std::span<const float> y, int n, float xl, float xr,
                float& area) {
  n = Bounded(n, std::min(x.size(), y.size()));
  int jlo, jhi, klo, khi;
  FindBracket(x, n, xl, jlo, jhi);
  if (jhi < 1 || jhi > n) return false;
  FindBracket(x, n, xr, klo, khi);
  if (klo < 1 || klo > n) return false;
  float s = 0.0f;
  if (jlo == klo && jhi == khi && jlo != jhi) {
    // Both ends inside one interval.
    const float yl = Interpolate(x, y, jlo, jhi, xl), yr = Interpolate(x, y, klo, khi, xr);
    s = (yl + yr) * (xr - xl);
  } else {
    if (jlo != jhi) {
      const float yl = Interpolate(x, y, jlo, jhi, xl);
      s = s + (yl + At(y, jhi)) * (At(x, jhi) - xl);
    }
    if (klo != khi) {
      const float yr = Interpolate(x, y, klo, khi, xr);
      s = s + (yr + At(y, klo)) * (xr - At(x, klo));
    }
    for (int k = jhi; k <= klo - 1; ++k)
      s = s + (At(y, k) + At(y, k + 1)) * (At(x, k + 1) - At(x, k));
  }
  area = 0.5f * s;
  return true;
}

bool FindYRange(std::span<const float> a, std::span<const float> b, float& ymin, float& ymax) {
  if (a.empty() && b.empty()) return false;
  ymin = ymax = a.empty() ? b.front() : a.front();
  for (std::span<const float> part : {a, b}) {
    for (float v : part) {
      if (v < ymin) ymin = v;
      if (v > ymax) ymax = v;
    }
  }
  return true;
}

// Strictly rising: equal neighbours would make Interpolate divide by zero.
bool Ascending(std::span<const float> x, int n) {
  n = Bounded(n, x.size());
  for (int i = 2; i <= n; ++i)
    if (!(At(x, i) > At(x, i - 1))) return false;
  return true;
}

bool UsableFactor(float gain) { return std::isfinite(gain) && gain != 0.0f; }

// Both sets must hold a point. With XM = 1, 2 .. 10 and XN = 7.5, 8.5, 9.5, 10.5, I0 is 7, NLOW 3,
// I1 3 and W 2.5. A new set starting exactly at the last merged point counts as no overlap.
Overlap FindOverlap(std::span<const float> xm, int nm, std::span<const float> xn, int nn) {
  Overlap ov;
  int jlo, jhi;
  FindBracket(xm, nm, At(xn, 1), jlo, jhi);
  ov.i0 = std::max(1, jlo);
  ov.nlow = nm - ov.i0;
  FindBracket(xn, nn, At(xm, nm), jlo, jhi);
  ov.i1 = std::min(nn, jlo);
  ov.overlap = ov.nlow > 0 && ov.i1 > 0;
  if (ov.overlap) {
    ov.w = At(xn, ov.i1) - At(xm, ov.i0);
  } else {
    ov.w = (At(xn, nn) - At(xn, 1)) / 3.0f;
    ov.i0 = nm;
    ov.i1 = 1;
  }
  return ov;
}

PlotWindow MergePlotWindow(std::span<const float> xm, std::span<const float> ym, int nm,
                           std::span<const float> xn, std::span<const float> yn, int nn,
                           const Overlap& ov) {
  PlotWindow pw;
  // The overlap is widened by W on both sides but kept within the data: in the example above, 4.5
  // to 10.5.
  pw.xlo = std::max(At(xm, ov.i0) - ov.w, At(xm, 1));
  pw.xhi = std::min(At(xn, ov.i1) + ov.w, At(xn, nn));
  int jlo, jhi;
  FindBracket(xm, nm, pw.xlo, jlo, jhi);
  const int j0 = std::max(1, jlo);
  FindBracket(xn, nn, pw.xhi, jlo, jhi);
  const int j1 = std::clamp(jhi, 0, nn);
  const std::span<const float> merged = ym.subspan(
      static_cast<std::size_t>(j0 - 1), static_cast<std::size_t>(std::max(0, nm - j0 + 1)));
  const std::span<const float> added = yn.first(static_cast<std::size_t>(j1));
  FindYRange(merged, added, pw.ylo, pw.yhi);
  const float d = pw.yhi - pw.ylo;
  pw.ylo = pw.ylo - 0.05f * d;
  pw.yhi = pw.yhi + 0.05f * d;
  return pw;
}

bool RegionInside(std::span<const float> xm, int nm, std::span<const float> xn, int nn, float xl,
                  float xr) {
  auto inside = [](std::span<const float> x, int n, float v) {
    return n >= 1 && At(x, 1) <= v && v <= At(x, n);
  };
  return inside(xm, nm, xl) && inside(xm, nm, xr) && inside(xn, nn, xl) && inside(xn, nn, xr);
}

int FadeRegion(std::span<const float> xm, std::span<float> ym, int a, int b,
               std::span<const float> xn, std::span<const float> yn, int nn, bool overlap) {
  if (a > b) return 1;
  int jlo = 0, jhi = 0;
  for (int m = a; m <= b; ++m) {
    const float xv = At(xm, m);
    FindBracket(xn, nn, xv, jlo, jhi);
    jlo = std::clamp(jlo, 1, nn);
    jhi = std::clamp(jhi, 1, nn);
    // The region may hold a single merged point at or below both ends: it
    // keeps its merged value.
    float t = 0.5f;
    // The weight of the new set rises from 0 at A to 1 at B, so neither end of the fade jumps: a
    // quarter of the way along, the result is 0.75 merged plus 0.25 new.
    if (overlap) t = a == b ? 0.0f : (xv - At(xm, a)) / (At(xm, b) - At(xm, a));
    const float v = jlo == jhi ? At(yn, jlo) : Interpolate(xn, yn, jlo, jhi, xv);
    At(ym, m) = (1.0f - t) * At(ym, m) + t * v;
  }
  // The bracket is still that of point B, so this is the first new point above it; an exact hit is
  // skipped, being blended already.
  return jlo == jhi ? jhi + 1 : jhi;
}

// Overwrites whatever merged points follow B. The spans need room for B + NN - S + 1 points: B =
// 8, NN = 10, S = 4 fills 9 to 15.
void AppendNew(std::span<float> xm, std::span<float> ym, int b, std::span<const float> xn,
               std::span<const float> yn, int nn, int s) {
  for (int k = 1; k <= nn - s + 1; ++k) {
    At(xm, b + k) = At(xn, s + k - 1);
    At(ym, b + k) = At(yn, s + k - 1);
  }
}

}  // namespace combine
