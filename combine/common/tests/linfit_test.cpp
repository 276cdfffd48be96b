// Linear least squares over powers of x: exact fits, held coefficients,
// singular systems, and polynomials over wavenumbers against a reference
// solved another way.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <string>
#include <vector>

#include "combine/linfit.h"
#include "console/console.h"
#include "datafiles.h"
#include "harness.h"

namespace {

struct Fit {
  bool ok = false;
  std::vector<float> a;
  std::vector<int> lista;
  std::array<float, 36> covar{};
  float chisq = -1;
};

Fit FitOf(const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& sig,
          std::vector<float> a, std::vector<int> lista, int mfit) {
  Fit f;
  f.a = std::move(a);
  f.lista = std::move(lista);
  const int ma = static_cast<int>(f.a.size());
  f.ok = combine::LinFit(x, y, sig, static_cast<int>(x.size()), f.a, ma, f.lista, mfit, f.covar, 6,
                         f.chisq);
  return f;
}

TEST(LinFit, StraightLineIsExact) {
  const Fit f = FitOf({1, 2, 3}, {3, 5, 7}, {1, 1, 1}, {0, 0}, {1, 2}, 2);
  ASSERT_TRUE(f.ok);
  EXPECT_NEAR(f.a[0], 1.0f, 1e-6f);
  EXPECT_NEAR(f.a[1], 2.0f, 1e-6f);
  EXPECT_NEAR(f.chisq, 0.0f, 1e-10f);
  // The inverse of the normal matrix [[3, 6], [6, 14]] in COVAR (leading
  // dimension 6): 1/6 [[14, -6], [-6, 3]].
  EXPECT_NEAR(f.covar[0], 14.0f / 6, 1e-6f);
  EXPECT_NEAR(f.covar[1], -1.0f, 1e-6f);
  EXPECT_NEAR(f.covar[6], -1.0f, 1e-6f);
  EXPECT_NEAR(f.covar[7], 0.5f, 1e-6f);
}

TEST(LinFit, HeldCoefficientStaysAndIsListedAfterTheFittedOnes) {
  // y = 1 + 0.5 x + 2 x^2 with A(2) held at 0.5: A(1) and A(3) come back.
  std::vector<float> x, y, sig;
  for (float v : {-2.0f, -1.0f, 0.0f, 1.5f, 3.0f}) {
    x.push_back(v);
    y.push_back(1 + 0.5f * v + 2 * v * v);
    sig.push_back(1);
  }
  const Fit f = FitOf(x, y, sig, {9, 0.5f, 9}, {1, 3, 0}, 2);
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.lista[2], 2);
  EXPECT_NEAR(f.a[0], 1.0f, 1e-5f);
  EXPECT_EQ(f.a[1], 0.5f);
  EXPECT_NEAR(f.a[2], 2.0f, 1e-5f);
  EXPECT_NEAR(f.chisq, 0.0f, 1e-8f);
}

TEST(LinFit, WeightsFollowTheStandardDeviations) {
  // Three points off a line; the one with the tiny SIG is met exactly.
  const Fit f = FitOf({0, 1, 2}, {0, 1, 5}, {1, 1e-4f, 1}, {0, 0}, {1, 2}, 2);
  ASSERT_TRUE(f.ok);
  EXPECT_NEAR(f.a[0] + f.a[1], 1.0f, 1e-5f);
  // Residuals r0 = -a0 and r2 = 5 - a0 - 2 a1 balance: a1 = 2.5 ... with
  // a0 + a1 = 1 the minimum of a0^2 + (5 - a0 - 2 a1)^2 is a0 = -1.5.
  EXPECT_NEAR(f.a[0], -1.5f, 1e-3f);
}

// Runs code that pauses in a child with blank lines on stdin; the transcript.
std::string InChild(const std::function<void()>& body) {
  const e2e::Result r = e2e::RunInChild(e2e::ScratchDir("linfit"), std::string(8, '\n'), body);
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

TEST(LinFit, SingularSystemsPauseAndLeaveTheCoefficients) {
  // Two equal abscissas and three coefficients; then a LISTA naming the
  // first coefficient twice (which misses the second and makes the system
  // singular too). The transcript ends with each case's verdict.
  const std::string out = InChild([] {
    Fit f = FitOf({1, 1, 2}, {1, 2, 3}, {1, 1, 1}, {7, 8, 9}, {1, 2, 3}, 3);
    con::Write(std::string(" equal-x ") + (f.ok ? "ok" : "refused") + " " + std::to_string(f.a[0]) +
               " " + std::to_string(f.a[2]) + " " + std::to_string(f.chisq));
    f = FitOf({1, 2, 3}, {3, 5, 7}, {1, 1, 1}, {4, 5}, {1, 1}, 2);
    con::Write(std::string(" twice ") + (f.ok ? "ok" : "refused") + " " + std::to_string(f.a[0]) +
               " " + std::to_string(f.a[1]));
  });
  EXPECT_TRUE(e2e::Contains(out, "Singular matrix.\n")) << out;
  EXPECT_TRUE(e2e::Contains(out, "equal-x refused 7.000000 9.000000 -1.000000")) << out;
  EXPECT_EQ(e2e::Count(out, "Improper set in LISTA"), 2) << out;
  EXPECT_TRUE(e2e::Contains(out, "twice refused 4.000000 5.000000")) << out;
}

TEST(LinFit, AnyNumberOfPointsAtOneXIsSingular) {
  // Rounding in the sums of many equal terms leaves a pivot of a few
  // hundred rounding units where a few would do for three points; neither
  // may pass for a solution, at any scale of x. The texts are records here:
  // nothing is read.
  const std::string out = InChild([] {
    for (int n : {3, 10, 100, 1000, 8190})
      for (float x0 : {500.0f, 1e-3f, 3.3f, 1e6f})
        for (int ma : {2, 3, 5}) {
          if (n < ma) continue;
          std::vector<float> x(static_cast<std::size_t>(n), x0), y, sig(x.size(), 0.01f);
          for (int i = 0; i < n; ++i) y.push_back(0.5f + static_cast<float>(i % 7) / 7.0f);
          std::vector<float> a(static_cast<std::size_t>(ma), 9.0f);
          std::vector<int> lista(a.size());
          for (int k = 0; k < ma; ++k) lista[static_cast<std::size_t>(k)] = k + 1;
          std::array<float, 36> covar{};
          float chisq = -1;
          const bool ok = combine::LinFit(x, y, sig, n, a, ma, lista, ma, covar, 6, chisq,
                                          combine::Report::kRecord);
          const bool kept = std::all_of(a.begin(), a.end(), [](float v) { return v == 9.0f; });
          if (ok || !kept || chisq != -1)
            con::Write(" solved " + std::to_string(n) + " at " + std::to_string(x0) + ", " +
                       std::to_string(ma) + " coefficients");
        }
    // The same without equal abscissas: x = +-X0 with the x term held, so
    // that the x^2 column is the constant one times X0^2; only the pivot,
    // against the rounding of the sums, can tell.
    for (int n : {10, 100, 1000, 8190})
      for (float x0 : {3.3f, 0.7f, 1234.5f}) {
        std::vector<float> x, y, sig(static_cast<std::size_t>(n), 0.01f);
        for (int i = 0; i < n; ++i) {
          x.push_back(i % 2 ? x0 : -x0);
          y.push_back(0.5f + static_cast<float>(i % 7) / 7.0f);
        }
        std::vector<float> a = {9.0f, 0.0f, 9.0f};
        std::vector<int> lista = {1, 3, 0};
        std::array<float, 36> covar{};
        float chisq = -1;
        if (combine::LinFit(x, y, sig, n, a, 3, lista, 2, covar, 6, chisq,
                            combine::Report::kRecord))
          con::Write(" solved +-" + std::to_string(x0) + " at " + std::to_string(n));
      }
    con::Write(" done");
  });
  EXPECT_FALSE(e2e::Contains(out, "solved")) << out;
  EXPECT_TRUE(e2e::Contains(out, "Singular matrix.\ndone")) << out;
}

TEST(LinFit, NearlyDegenerateFitsThatHoldTheirDigitsAreSolved) {
  // Two abscissas a float step apart still make a line; a quartic over a
  // narrow band of many points is ill-conditioned but within the rounding.
  Fit f = FitOf({500.0f, std::nextafter(500.0f, 1e9f)}, {1, 2}, {1, 1}, {0, 0}, {1, 2}, 2);
  EXPECT_TRUE(f.ok);
  std::vector<float> x, y, sig;
  for (int i = 0; i < 8190; ++i) {
    const float t = 4000.0f + 1000.0f * static_cast<float>(i) / 8189.0f;
    x.push_back(t);
    y.push_back(1.0f + std::sin(t / 300.0f));
    sig.push_back(0.01f);
  }
  f = FitOf(x, y, sig, {0, 0, 0, 0, 0}, {1, 2, 3, 4, 5}, 5);
  EXPECT_TRUE(f.ok);
}

TEST(SolveGaussJordan, InvertsWithRowAndColumnExchanges) {
  // A zero on the diagonal forces pivots off it; A * inverse = I and the
  // right-hand side is solved.
  const std::array<double, 9> m = {0, 2, 1, 1, 0, 3, 4, 1, 0};  // column-major
  std::array<double, 9> a = m;
  std::array<double, 3> b = {1, 2, 3};
  ASSERT_TRUE(combine::SolveGaussJordan(a, 3, 3, b, 1, 1));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += m[k * 3 + i] * a[j * 3 + k];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
    }
  for (int i = 0; i < 3; ++i) {
    double s = 0;
    for (int k = 0; k < 3; ++k) s += m[k * 3 + i] * b[k];
    EXPECT_NEAR(s, i + 1.0, 1e-12);
  }
}

TEST(EvalPowers, PowersAndTheShortBasis) {
  std::array<float, 5> p{};
  combine::EvalPowers(3.0f, p, 5);
  EXPECT_EQ(p, (std::array<float, 5>{1, 3, 9, 27, 81}));
  p.fill(-1);
  combine::EvalPowers(3.0f, p, 0);
  EXPECT_EQ(p, (std::array<float, 5>{1, -1, -1, -1, -1}));
}

// A weighted polynomial fit solved another way: Householder QR of the design
// matrix with its columns scaled to unit norm, in long double.
std::vector<long double> Reference(const std::vector<float>& x, const std::vector<float>& y,
                                   const std::vector<float>& sig, int m) {
  const std::size_t n = x.size();
  std::vector<std::vector<long double>> c(m, std::vector<long double>(n));
  std::vector<long double> r(n), scale(m);
  for (std::size_t i = 0; i < n; ++i) {
    long double p = 1.0L / sig[i];
    for (int j = 0; j < m; ++j, p *= x[i]) c[j][i] = p;
    r[i] = y[i] / static_cast<long double>(sig[i]);
  }
  for (int j = 0; j < m; ++j) {
    long double s = 0;
    for (long double v : c[j]) s += v * v;
    scale[j] = std::sqrt(s);
    for (long double& v : c[j]) v /= scale[j];
  }
  for (int j = 0; j < m; ++j) {
    long double norm = 0;
    for (std::size_t i = j; i < n; ++i) norm += c[j][i] * c[j][i];
    norm = std::sqrt(norm);
    const long double alpha = c[j][j] > 0 ? -norm : norm;
    std::vector<long double> v(n, 0);
    for (std::size_t i = j; i < n; ++i) v[i] = c[j][i];
    v[j] -= alpha;
    long double vv = 0;
    for (std::size_t i = j; i < n; ++i) vv += v[i] * v[i];
    auto reflect = [&](std::vector<long double>& col) {
      long double d = 0;
      for (std::size_t i = j; i < n; ++i) d += v[i] * col[i];
      for (std::size_t i = j; i < n; ++i) col[i] -= 2 * d / vv * v[i];
    };
    for (int k = j; k < m; ++k) reflect(c[k]);
    reflect(r);
  }
  std::vector<long double> a(m);
  for (int j = m - 1; j >= 0; --j) {
    long double s = r[j];
    for (int k = j + 1; k < m; ++k) s -= c[k][j] * a[k];
    a[j] = s / c[j][j];
  }
  for (int j = 0; j < m; ++j) a[j] /= scale[j];
  return a;
}

TEST(LinFit, PolynomialsOverWavenumbersKeepTheirCoefficients) {
  // Single-precision normal equations lose these (a quartic over
  // 1000-10000 cm-1 by per cent, and small y overflows the sums of x^8).
  struct Case {
    const char* name;
    int m, n;
    float x0, x1, yscale;
  };
  for (const Case& c :
       {Case{"cubic", 4, 300, 1000, 4000, 1}, Case{"quartic", 5, 300, 1000, 10000, 1},
        Case{"small quartic", 5, 300, 1000, 10000, 1e-4f}}) {
    std::vector<float> x, y, sig;
    double mean = 0;
    for (int i = 0; i < c.n; ++i) {
      const double t = c.x0 + (c.x1 - c.x0) * i / (c.n - 1.0);
      const double u = t / 1000;
      // A smooth curve that no polynomial of the order fits exactly.
      const double v = c.yscale * (2 + std::sin(u) + 0.3 * u + 0.05 * u * u);
      x.push_back(static_cast<float>(t));
      y.push_back(static_cast<float>(v));
      mean += v / c.n;
    }
    sig.assign(x.size(), static_cast<float>(0.01 * mean));
    std::vector<float> a(c.m, 0);
    std::vector<int> lista(c.m);
    for (int k = 0; k < c.m; ++k) lista[k] = k + 1;
    const Fit f = FitOf(x, y, sig, a, lista, c.m);
    ASSERT_TRUE(f.ok) << c.name;
    const std::vector<long double> ref = Reference(x, y, sig, c.m);
    for (int k = 0; k < c.m; ++k)
      EXPECT_NEAR(f.a[k] / ref[k], 1.0L, 1e-5L) << c.name << " coefficient " << k;
    EXPECT_TRUE(std::isfinite(f.chisq)) << c.name;
  }
}

}  // namespace
