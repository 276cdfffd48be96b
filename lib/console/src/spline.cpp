// Natural cubic spline resampling.
#include "console/spline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "console/console.h"

namespace con {
namespace {

// The usable count: N bounded by the sizes of the arrays it indexes.
int Bound(int n, std::initializer_list<std::size_t> sizes) {
  // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
  std::size_t c = static_cast<std::size_t>(std::max(n, 0));
  for (std::size_t s : sizes) c = std::min(c, s);
  return static_cast<int>(c);
}

// (b - a) / h, 0 for a zero-width interval.
double Slope(double a, double b, double h) { return h != 0.0 ? (b - a) / h : 0.0; }

// Replaces the n ordinates in y by nnew values at xnew. Needs n of at least 2 and x ascending
// without equal neighbours: points at or beyond either end take the end ordinate and are not
// extrapolated.
void Resample(std::span<const float> x, int n, std::span<const float> xnew, int nnew,
              std::span<float> y, std::span<float> y2, std::span<float> work) {
  SplineSetup(x, y, n, 1.0e30f, 1.0e30f, y2, work);
  // Kept from point to point, so that for ordered xnew each search starts near its answer.
  int klo = 1;
  const float x1 = x[0], xn = x[static_cast<std::size_t>(n - 1)];
  const float y1 = y[0], yn = y[static_cast<std::size_t>(n - 1)];
  for (int i = 0; i < nnew; ++i) {
    float xi = xnew[static_cast<std::size_t>(i)];
    float v;
    if (xi <= x1) v = y1;
    else if (xi >= xn) v = yn;
    else SplineEval(x, y, y2, n, xi, v, klo);
    // SplineEval still reads the old ordinates in y, so the results wait in work, which
    // SplineSetup has finished using as scratch.
    work[static_cast<std::size_t>(i)] = v;
  }
  std::copy_n(work.begin(), nnew, y.begin());
}

}  // namespace

std::vector<float> SplineResampled(std::span<const float> x, std::span<const float> y, int n,
                                   std::span<const float> xnew, int nnew) {
  n = Bound(n, {x.size(), y.size()});
  nnew = Bound(nnew, {xnew.size()});
  // ResampleBySpline works in place: values holds n ordinates going in and nnew results coming
  // out.
  const std::size_t size = static_cast<std::size_t>(std::max(n, nnew));
  std::vector<float> values(size), y2(size), work(size);
  std::copy_n(y.begin(), n, values.begin());
  ResampleBySpline(x, n, xnew, nnew, values, y2, work);
  values.resize(static_cast<std::size_t>(nnew));
  return values;
}

void ResampleBySpline(std::span<const float> x, int n, std::span<const float> xnew, int nnew,
                      std::span<float> y, std::span<float> y2, std::span<float> work) {
  n = Bound(n, {x.size(), y.size(), y2.size(), work.size()});
  nnew = Bound(nnew, {xnew.size(), y.size(), work.size()});
  if (n == 0) {
    std::fill_n(y.begin(), nnew, 0.0f);
    return;
  }
  if (n == 1) {
    std::fill_n(y.begin(), nnew, y[0]);
    return;
  }
  bool dup = false;
  for (int i = 1; i < n && !dup; ++i)
    dup = x[static_cast<std::size_t>(i)] == x[static_cast<std::size_t>(i - 1)];
  if (!dup) {
    Resample(x, n, xnew, nnew, y, y2, work);
    return;
  }
  // Equal neighbouring abscissas: one point each, holding the mean value.
  std::vector<float> mx, my;
  mx.reserve(static_cast<std::size_t>(n));
  my.reserve(static_cast<std::size_t>(n));
  // For example x = 1, 2, 2, 3 with y = 10, 20, 30, 40 becomes x = 1, 2, 3 with y = 10, 25, 40.
  for (int i = 0; i < n;) {
    int j = i;
    double sum = 0.0;
    while (j < n && x[static_cast<std::size_t>(j)] == x[static_cast<std::size_t>(i)])
      sum += y[static_cast<std::size_t>(j++)];
    mx.push_back(x[static_cast<std::size_t>(i)]);
    my.push_back(static_cast<float>(sum / (j - i)));
    i = j;
  }
  int m = static_cast<int>(mx.size());
  std::vector<float> ybuf(static_cast<std::size_t>(std::max(m, nnew)));
  std::copy(my.begin(), my.end(), ybuf.begin());
  if (m == 1) {
    std::fill_n(y.begin(), nnew, ybuf[0]);
    return;
  }
  Resample(mx, m, xnew, nnew, ybuf, y2, work);
  std::copy_n(ybuf.begin(), nnew, y.begin());
}

// Solves the tridiagonal system for the second derivatives y2 in one forward and one backward
// pass, with u as scratch. yp1 and ypn are the slopes at the ends; a value above kNaturalEnd asks
// for a zero second derivative there instead. The lambdas below count from 1.
void SplineSetup(std::span<const float> x, std::span<const float> y, int n, float yp1, float ypn,
                 std::span<float> y2, std::span<float> u) {
  n = Bound(n, {x.size(), y.size(), y2.size(), u.size()});
  if (n == 0) return;
  if (n == 1) {
    y2[0] = 0.0f;
    return;
  }
  auto X = [&](int i) { return static_cast<double>(x[static_cast<std::size_t>(i - 1)]); };
  auto Y = [&](int i) { return static_cast<double>(y[static_cast<std::size_t>(i - 1)]); };
  auto Y2 = [&](int i) -> float& { return y2[static_cast<std::size_t>(i - 1)]; };
  auto U = [&](int i) -> float& { return u[static_cast<std::size_t>(i - 1)]; };

  if (yp1 > kNaturalEnd) {
    Y2(1) = 0.0f;
    U(1) = 0.0f;
  } else {
    double h = X(2) - X(1);
    Y2(1) = -0.5f;
    U(1) = h != 0.0 ? static_cast<float>((3.0 / h) * (Slope(Y(1), Y(2), h) - yp1)) : 0.0f;
  }
  // Forward elimination: Y2 holds the factor of the next unknown and U the constant part. For x =
  // 0, 1, 2 and y = 0, 1, 0 with natural ends, i = 2 gives sig = 0.5, p = 2, Y2 = -0.25 and U =
  // -3; the pass back then leaves y2 = 0, -3, 0.
  for (int i = 2; i <= n - 1; ++i) {
    double span = X(i + 1) - X(i - 1);
    double sig = span != 0.0 ? (X(i) - X(i - 1)) / span : 0.5;
    double p = sig * Y2(i - 1) + 2.0;
    if (p == 0.0) p = 2.0;  // only for abscissas out of order
    Y2(i) = static_cast<float>((sig - 1.0) / p);
    double d = Slope(Y(i), Y(i + 1), X(i + 1) - X(i)) - Slope(Y(i - 1), Y(i), X(i) - X(i - 1));
    double t = span != 0.0 ? 6.0 * d / span : 0.0;
    U(i) = static_cast<float>((t - sig * U(i - 1)) / p);
  }
  double qn = 0.0, un = 0.0;
  if (!(ypn > kNaturalEnd)) {
    double h = X(n) - X(n - 1);
    qn = 0.5;
    un = h != 0.0 ? (3.0 / h) * (ypn - Slope(Y(n - 1), Y(n), h)) : 0.0;
  }
  Y2(n) = static_cast<float>((un - qn * U(n - 1)) / (qn * Y2(n - 1) + 1.0));
  // Must run downward: each step turns a stored factor into a second derivative using the finished
  // one above it.
  for (int k = n - 1; k >= 1; --k) Y2(k) = Y2(k) * Y2(k + 1) + U(k);
}

void SplineEval(std::span<const float> xa, std::span<const float> ya, std::span<const float> y2a,
                int n, float x, float& y, int& klo) {
  n = Bound(n, {xa.size(), ya.size(), y2a.size()});
  if (n == 0) {
    y = 0.0f;
    return;
  }
  if (n == 1) {
    y = ya[0];
    return;
  }
  HuntInterval(xa, n, x, klo);
  // Outside the table the end interval is used.
  int lo = std::clamp(klo, 1, n - 1);
  int hi = lo + 1;
  double xl = xa[static_cast<std::size_t>(lo - 1)], xh = xa[static_cast<std::size_t>(hi - 1)];
  double yl = ya[static_cast<std::size_t>(lo - 1)], yh = ya[static_cast<std::size_t>(hi - 1)];
  double h = xh - xl;
  if (h == 0.0) {
    Pause("Bad XA input.");
    y = static_cast<float>((yl + yh) / 2.0);
    return;
  }
  // The weights a and b sum to 1. At a table point one is 1 and the other 0, so the cubic terms
  // vanish and the curve meets the ordinate. With the example in SplineSetup, x = 0.5 gives 0.5 +
  // 0.1875 = 0.6875.
  double a = (xh - x) / h;
  double b = (x - xl) / h;
  double v = a * yl + b * yh +
             ((a * a * a - a) * y2a[static_cast<std::size_t>(lo - 1)] +
              (b * b * b - b) * y2a[static_cast<std::size_t>(hi - 1)]) *
                 (h * h) / 6.0;
  // Values at the limits of single precision can overflow the second
  // derivatives (or the cubic's overshoot): the interval's straight line
  // then stands in for an undefined value, and an overshoot beyond single
  // precision stops at its largest value.
  constexpr double kMax = std::numeric_limits<float>::max();
  // Tested before the clamp, which would turn an infinity into the limit and hide it.
  if (!std::isfinite(v)) v = a * yl + b * yh;
  y = static_cast<float>(std::clamp(v, -kMax, kMax));
}

// Sets jlo to the 1-based index whose entry and the next one enclose x, 0 before the table and n
// past it. The jlo passed in is the first guess; steps from it double until x is bracketed.
// Comparing each test with ascending lets the same code serve descending tables.
void HuntInterval(std::span<const float> xx, int n, float x, int& jlo) {
  n = Bound(n, {xx.size()});
  if (n == 0) {
    jlo = 0;
    return;
  }
  auto XX = [&](int i) { return xx[static_cast<std::size_t>(i - 1)]; };
  const bool ascending = XX(n) > XX(1);
  int jhi;
  // Without a usable guess the whole table is bisected; the bounds 0 and n + 1 are never read as
  // entries.
  if (jlo < 1 || jlo > n) {
    jlo = 0;
    jhi = n + 1;
  } else {
    int inc = 1;
    if ((x >= XX(jlo)) == ascending) {
      // For entries 1 to 10, x = 6.5 and jlo = 1, the bracket moves to 2, then 4, and stops at 4
      // to 8; bisection then gives 6.
      for (;;) {  // hunt upward
        jhi = jlo + inc;
        if (jhi > n) {
          jhi = n + 1;
          break;
        }
        if ((x >= XX(jhi)) == ascending) {
          jlo = jhi;
          inc += inc;
        } else {
          break;
        }
      }
    } else {
      jhi = jlo;
      for (;;) {  // hunt downward
        jlo = jhi - inc;
        if (jlo < 1) {
          jlo = 0;
          break;
        }
        if ((x < XX(jlo)) == ascending) {
          jhi = jlo;
          inc += inc;
        } else {
          break;
        }
      }
    }
  }
  while (jhi - jlo != 1) {
    int jm = (jhi + jlo) / 2;
    if ((x > XX(jm)) == ascending) jlo = jm;
    else jhi = jm;
  }
}

}  // namespace con
