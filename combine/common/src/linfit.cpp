// Linear least squares over a power basis.
#include "combine/linfit.h"

#include <array>
#include <cmath>
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"

namespace combine {
namespace {

// Maps 1-based (J, K) to a column-major offset with LD rows per column: (2, 3) with LD = 10 gives
// 2 * 10 + 1 = 21.
std::size_t At(int j, int k, int ld) {
  return static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(ld) +
         static_cast<std::size_t>(j - 1);
}

// Each power is the one before it times X, so X = 2 and NP = 4 give 1, 2, 4, 8. The shorter of NP
// and the span ends the run.
template <typename T>
void Powers(T x, std::span<T> p, int np) {
  if (p.empty()) return;
  p[0] = T(1);
  const int top = std::min<int>(np, static_cast<int>(p.size()));
  for (int j = 2; j <= top; ++j)
    p[static_cast<std::size_t>(j - 1)] = p[static_cast<std::size_t>(j - 2)] * x;
}

void Say(Report report, std::string_view text) {
  if (report == Report::kPause) {
    con::Pause(text);
  } else {
    con::Write(" " + std::string(text));
  }
}

// Whether X(1 .. NDATA) holds fewer than COUNT distinct values (NaN counted
// as a value of its own; no more than COUNT are looked for).
bool FewerDistinct(std::span<const float> x, int ndata, int count) {
  // Holds at most kMaxCoef values, so COUNT must not exceed that; LinFit passes MFIT, which it has
  // already checked.
  std::array<float, kMaxCoef> seen{};
  int found = 0;
  for (int i = 0; i < ndata && found < count; ++i) {
    const float v = x[static_cast<std::size_t>(i)];
    bool known = false;
    for (int k = 0; k < found && !known; ++k) known = seen[static_cast<std::size_t>(k)] == v;
    if (!known) seen[static_cast<std::size_t>(found++)] = v;
  }
  return found < count;
}

}  // namespace

// A fraction of the largest pivot, not an absolute size. It grows with the number of points, and
// fewer than 4 count as 4.
double TinyPivot(int ndata) { return std::max(ndata, 4) * kEpsilon; }

void EvalPowers(float x, std::span<float> p, int np) { Powers(x, p, np); }
void EvalPowers(double x, std::span<double> p, int np) { Powers(x, p, np); }

// Gauss-Jordan elimination with full pivoting, in place: A becomes its inverse and the columns of
// B the solutions. NP is the leading dimension of both. A false return after the size checks can
// leave A and B partly reduced, so callers must not use them then.
bool SolveGaussJordan(std::span<double> a, int n, int np, std::span<double> b, int m, int mp,
                      double tiny, Report report) {
  if (n < 0 || n > kMaxCoef || np < n || m < 0 || mp < m) return false;
  if (a.size() < static_cast<std::size_t>(np) * static_cast<std::size_t>(np)) return false;
  if (b.size() < static_cast<std::size_t>(np) * static_cast<std::size_t>(mp)) return false;

  std::array<int, kMaxCoef> ipiv{}, indxr{}, indxc{};
  auto A = [&](int j, int k) -> double& { return a[At(j, k, np)]; };
  auto B = [&](int j, int k) -> double& { return b[At(j, k, np)]; };

  double largest = 0.0;  // the largest pivot so far
  for (int pass = 1; pass <= n; ++pass) {
    double big = 0.0;
    int irow = 0, icol = 0;
    for (int j = 1; j <= n; ++j) {
      if (ipiv[static_cast<std::size_t>(j - 1)] == 1) continue;
      for (int k = 1; k <= n; ++k) {
        const int used = ipiv[static_cast<std::size_t>(k - 1)];
        if (used == 0) {
          // The >= lets a remainder of zeros still yield a pivot, which the size test below then
          // refuses; a NaN fails the comparison and is passed over.
          if (std::fabs(A(j, k)) >= big) {
            big = std::fabs(A(j, k));
            irow = j;
            icol = k;
          }
        } else if (used > 1) {
          Say(report, "Singular matrix");
        }
      }
    }
    // Only values that are not numbers can leave a pass without a pivot.
    if (icol == 0) {
      Say(report, "Singular matrix.");
      return false;
    }
    ++ipiv[static_cast<std::size_t>(icol - 1)];
    // The row swap puts the pivot on the diagonal. It is recorded below because the inverse needs
    // the matching column swap at the end.
    if (irow != icol) {
      for (int l = 1; l <= n; ++l) std::swap(A(irow, l), A(icol, l));
      for (int l = 1; l <= m; ++l) std::swap(B(irow, l), B(icol, l));
    }
    indxr[static_cast<std::size_t>(pass - 1)] = irow;
    indxc[static_cast<std::size_t>(pass - 1)] = icol;
    const double pivot = std::fabs(A(icol, icol));
    // The test is relative: with TINY = 1e-6 and a largest pivot of 2, anything up to 2e-6 is
    // refused. On the first pass LARGEST is 0, so only a zero pivot fails.
    if (pivot <= tiny * largest || pivot == 0.0) {
      Say(report, "Singular matrix.");
      return false;
    }
    largest = std::max(largest, pivot);
    const double pivinv = 1.0 / A(icol, icol);
    // Storing 1 before the scaling leaves 1 / pivot in this place, which is how the inverse grows
    // inside A: a pivot of 4 becomes 0.25. The zero stored in the other rows below does the same
    // for their elements.
    A(icol, icol) = 1.0;
    for (int l = 1; l <= n; ++l) A(icol, l) *= pivinv;
    for (int l = 1; l <= m; ++l) B(icol, l) *= pivinv;
    for (int ll = 1; ll <= n; ++ll) {
      if (ll == icol) continue;
      const double dum = A(ll, icol);
      A(ll, icol) = 0.0;
      for (int l = 1; l <= n; ++l) A(ll, l) -= A(icol, l) * dum;
      for (int l = 1; l <= m; ++l) B(ll, l) -= B(icol, l) * dum;
    }
  }
  // Columns are swapped back in the reverse order of the passes; another order would scramble the
  // inverse when swaps overlap. B already has its final order.
  for (int l = n; l >= 1; --l) {
    const int r = indxr[static_cast<std::size_t>(l - 1)],
              c = indxc[static_cast<std::size_t>(l - 1)];
    if (r == c) continue;
    for (int k = 1; k <= n; ++k) std::swap(A(k, r), A(k, c));
  }
  return true;
}

// Builds the normal equations in double precision, scales them, solves them and undoes the
// scaling. On a false return A, COVAR and CHISQ are untouched, but LISTA may already have been
// completed.
bool LinFit(std::span<const float> x, std::span<const float> y, std::span<const float> sig,
            int ndata, std::span<float> a, int ma, std::span<int> lista, int mfit,
            std::span<float> covar, int ncvm, float& chisq, Report report) {
  const auto count = [](int v) { return static_cast<std::size_t>(v); };
  if (ma < 1 || ma > kMaxCoef || mfit < 1 || mfit > ma || ncvm < mfit || ndata < 0) return false;
  if (a.size() < count(ma) || lista.size() < count(ma) ||
      covar.size() < count(ncvm) * count(ncvm) || x.size() < count(ndata) ||
      y.size() < count(ndata) || sig.size() < count(ndata))
    return false;

  // 1. The held coefficients follow the fitted ones in LISTA.
  int next = mfit + 1;
  // With MA = 4, MFIT = 2 and LISTA starting 3, 1, the missing 2 and 4 are added, giving 3, 1, 2,
  // 4 and NEXT = 5.
  for (int j = 1; j <= ma; ++j) {
    int seen = 0;
    for (int k = 1; k <= mfit; ++k)
      if (lista[count(k - 1)] == j) ++seen;
    if (seen == 0) {
      if (next <= ma) lista[count(next - 1)] = j;
      ++next;
    } else if (seen > 1) {
      Say(report, "Improper set in LISTA");
    }
  }
  if (next != ma + 1) Say(report, "Improper set in LISTA");
  for (int k = 1; k <= ma; ++k)
    if (lista[count(k - 1)] < 1 || lista[count(k - 1)] > ma) return false;

  // 2.-4. The normal equations, weighted by 1 / SIG^2.
  std::array<double, kMaxCoef * kMaxCoef> alpha{};
  std::array<double, kMaxCoef> beta{}, af{};
  auto Alpha = [&](int j, int k) -> double& { return alpha[At(j, k, kMaxCoef)]; };
  auto Coef = [&](int l) { return lista[count(l - 1)]; };
  for (int i = 0; i < ndata; ++i) {
    EvalPowers(static_cast<double>(x[count(i)]), af, ma);
    // The held coefficients' share is taken off Y first, so the equations describe only what the
    // fitted ones must explain.
    double ym = y[count(i)];
    for (int l = mfit + 1; l <= ma; ++l)
      ym -= static_cast<double>(a[count(Coef(l) - 1)]) * af[count(Coef(l) - 1)];
    const double s = sig[count(i)];
    // A SIG of zero makes the weight infinite; the diagonal then is not finite and the fit is
    // refused below.
    const double w = 1.0 / (s * s);
    for (int j = 1; j <= mfit; ++j) {
      const double wt = af[count(Coef(j) - 1)] * w;
      for (int k = 1; k <= j; ++k) Alpha(j, k) += af[count(Coef(k) - 1)] * wt;
      beta[count(j - 1)] += ym * wt;
    }
  }
  // Only the lower triangle was summed; the solver searches and reduces the full matrix, so it is
  // mirrored.
  for (int j = 2; j <= mfit; ++j)
    for (int k = 1; k < j; ++k) Alpha(k, j) = Alpha(j, k);

  // 5. Solved in place with a unit diagonal (D A D, D = diag^-1/2); a
  // singular system leaves the coefficients alone.
  if (FewerDistinct(x, ndata, mfit)) {
    // MFIT powers need at least MFIT different X values: three coefficients cannot come from X =
    // 1, 1, 2. Rounding might hide this from the pivot test. No data at all ends here too.
    Say(report, "Singular matrix.");
    return false;
  }
  std::array<double, kMaxCoef> d{};
  for (int j = 1; j <= mfit; ++j) {
    const double diag = Alpha(j, j);
    // Written as a negation so that a NaN is refused as well.
    if (!(diag > 0.0) || !std::isfinite(diag)) {
      Say(report, "Singular matrix.");
      return false;
    }
    // Diagonals of 10000 and 0.01 give factors 0.01 and 10, and both become 1. Pivots are then
    // comparable even when the powers of X differ widely in size.
    d[count(j - 1)] = 1.0 / std::sqrt(diag);
  }
  for (int k = 1; k <= mfit; ++k) {
    for (int j = 1; j <= mfit; ++j) Alpha(j, k) *= d[count(j - 1)] * d[count(k - 1)];
    beta[count(k - 1)] *= d[count(k - 1)];
  }
  if (!SolveGaussJordan(alpha, mfit, kMaxCoef, beta, 1, 1, TinyPivot(ndata), report)) return false;

  // 6. The fitted coefficients, and the inverse in the caller's layout.
  for (int j = 1; j <= mfit; ++j)
    a[count(Coef(j) - 1)] = static_cast<float>(beta[count(j - 1)] * d[count(j - 1)]);
  // Rows and columns follow LISTA, not coefficient numbers: element (1, 1) belongs to coefficient
  // LISTA(1). Elements beyond MFIT are not written.
  for (int k = 1; k <= mfit; ++k)
    for (int j = 1; j <= mfit; ++j)
      covar[At(j, k, ncvm)] = static_cast<float>(Alpha(j, k) * d[count(j - 1)] * d[count(k - 1)]);

  // 7. The chi-square over all coefficients.
  double sum = 0.0;
  // Uses the coefficients as rounded to float, held ones included, so CHISQ describes what the
  // caller receives.
  for (int i = 0; i < ndata; ++i) {
    EvalPowers(static_cast<double>(x[count(i)]), af, ma);
    double model = 0.0;
    for (int j = 1; j <= ma; ++j) model += static_cast<double>(a[count(j - 1)]) * af[count(j - 1)];
    const double r =
        (static_cast<double>(y[count(i)]) - model) / static_cast<double>(sig[count(i)]);
    sum += r * r;
  }
  chisq = static_cast<float>(sum);
  return true;
}

}  // namespace combine
