// The transform engine of Ixq: tail terms against quadrature, fits, grid
// extension, edge cases, and transforms of a Lorentz oscillator against its
// analytic partner quantities.
#include "engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <complex>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

#include "optics/dielectric.h"

namespace {

using ixq::Status;
using LD = long double;

// Double-exponential (tanh-sinh) quadrature of F over [A, B], refined until
// two levels agree; it copes with integrable end-point singularities and
// with poles just outside the interval.
LD TanhSinh(const std::function<LD(LD)>& f, LD a, LD b) {
  const LD half = (b - a) / 2;
  const LD pi2 = std::acos(-1.0L) / 2;
  const LD tmax = 6.5L;
  auto term = [&](LD t) -> LD {
    const LD s = pi2 * std::sinh(t);
    const LD c = std::cosh(s);
    const LD weight = half * pi2 * std::cosh(t) / (c * c);
    // The abscissa measured from the nearer end, without cancellation.
    const LD x =
        t >= 0 ? b - half * 2 / (std::exp(2 * s) + 1) : a + half * 2 / (std::exp(-2 * s) + 1);
    if (!(x > a && x < b) || weight == 0) return 0.0L;
    return f(x) * weight;
  };
  LD h = 0.5L;
  LD sum = term(0);
  for (int k = 1; k * h <= tmax; ++k) sum += term(k * h) + term(-k * h);
  LD prev = sum * h;
  for (int level = 0; level < 12; ++level) {
    h /= 2;
    for (int k = 1; k * h <= tmax; k += 2) sum += term(k * h) + term(-k * h);
    const LD cur = sum * h;
    if (std::fabs(cur - prev) <= 1e-16L * std::fabs(cur)) return cur;
    prev = cur;
  }
  return prev;
}

// integral of x^Q / (x^2 - W^2) over [0, A] by quadrature.
double QuadLow(double q, double a, double w) {
  return static_cast<double>(TanhSinh(
      [&](LD x) { return std::pow(x, static_cast<LD>(q)) / ((x - w) * (x + w)); }, 0.0L, a));
}

// integral of x^-P / (x^2 - W^2) over [X1, X2]; X2 infinite by x = X1 / s.
double QuadHigh(double p, double w, double x1, double x2) {
  if (std::isfinite(x2))
    return static_cast<double>(TanhSinh(
        [&](LD x) { return std::pow(x, static_cast<LD>(-p)) / ((x - w) * (x + w)); }, x1, x2));
  return static_cast<double>(TanhSinh(
      [&](LD s) {
        const LD x = x1 / s;
        return std::pow(x, static_cast<LD>(-p)) / ((x - w) * (x + w)) * x1 / (s * s);
      },
      0.0L, 1.0L));
}

TEST(IxqTailTerms, QuadratureReferenceIsSound) {
  // integral of 1 / (x^2 - w^2) over [0, a] is ln((w - a) / (w + a)) / (2 w).
  EXPECT_NEAR(QuadLow(0, 3, 10), std::log(7.0 / 13.0) / 20.0, 1e-15);
  EXPECT_NEAR(QuadHigh(1, 1, 2, 5), 0.5 * (std::log(1 - 1 / 25.0) - std::log(1 - 1 / 4.0)), 1e-15);
}

TEST(IxqTailTerms, LowPowerIntegralMatchesQuadrature) {
  const double qs[] = {0.0, 2.0, 4.0, -0.5, 0.5, 1.5};
  const double ratios[] = {1e-4, 0.01, 0.3, 0.5, 0.6, 0.8};
  for (double q : qs)
    for (double r : ratios)
      for (double w : {37.0, 6000.0}) {
        const double a = r * w;
        const double ref = QuadLow(q, a, w);
        const double got = ixq::LowPowerIntegral(q, a, w);
        EXPECT_NEAR(got, ref, 1e-11 * std::fabs(ref)) << "q=" << q << " a/w=" << r << " w=" << w;
      }
}

TEST(IxqTailTerms, HighPowerIntegralMatchesQuadrature) {
  const double ps[] = {1.0, 2.0, 0.0, 0.5, 2.7, 4.0, -0.5, -1.0, -2.5, 7.3};
  const double ratios[] = {1e-3, 0.2, 0.69, 0.75, 0.95, 0.999};  // w / x1
  for (double p : ps)
    for (double r : ratios) {
      const double x1 = 9005.0, w = r * x1;
      for (double x2 : {1.0e4, 5.0e4, 1.0e6}) {
        const double ref = QuadHigh(p, w, x1, x2);
        const double got = ixq::HighPowerIntegral(p, w, x1, x2);
        EXPECT_NEAR(got, ref, 1e-10 * std::fabs(ref)) << "p=" << p << " w/x1=" << r << " x2=" << x2;
      }
      if (p > -1.0) {
        const double inf = std::numeric_limits<double>::infinity();
        const double ref = QuadHigh(p, w, x1, inf);
        const double got = ixq::HighPowerIntegral(p, w, x1, inf);
        EXPECT_NEAR(got, ref, 1e-10 * std::fabs(ref)) << "p=" << p << " w/x1=" << r << " to inf";
      }
    }
}

TEST(IxqTailTerms, ModelIntegralsOfEachKindMatchQuadrature) {
  const double xl = 400.0;
  for (int kind = 1; kind <= 4; ++kind) {
    const double p1 = 2.5, p3 = -0.75;
    for (double w : {500.0, 601.0, 2000.0, 90000.0}) {
      const double ref = static_cast<double>(TanhSinh(
          [&](LD x) {
            return static_cast<LD>(ixq::LowModelValue(kind, p1, p3, static_cast<double>(x))) /
                   ((x - w) * (x + w));
          },
          0.0L, xl));
      EXPECT_NEAR(ixq::LowModelIntegral(kind, p1, p3, xl, w), ref, 1e-10 * std::fabs(ref))
          << "kind " << kind << " w " << w;
    }
  }
  // Power law from XH to WA, then C2 x^-2 with C2 = P2 WA^(2 - DE).
  const double xh = 9005.0, wa = 45000.0, p2 = 3.0e7;
  for (double de : {1.0, 1.6, 3.0})
    for (double w : {600.0, 8000.0, 9000.0}) {
      const double c2 = p2 * std::pow(wa, 2.0 - de);
      const double inf = std::numeric_limits<double>::infinity();
      const double ref = p2 * QuadHigh(de, w, xh, wa) + c2 * QuadHigh(2.0, w, wa, inf);
      EXPECT_NEAR(ixq::HighModelIntegral(p2, de, xh, wa, w), ref, 1e-10 * std::fabs(ref));
    }
  // WA at the first high point: only the free-electron part is left.
  EXPECT_NEAR(ixq::HighModelIntegral(5.0, 1.0, 100.0, 100.0, 50.0),
              5.0 * 100.0 *
                  ixq::HighPowerIntegral(2.0, 50.0, 100.0, std::numeric_limits<double>::infinity()),
              1e-15);
}

TEST(IxqTailTerms, SubtractionTermsAreMinusGTimesTheEndIntegrals) {
  const double gw = 3.0, w = 700.0, xl = 400.0, xh = 9005.0;
  const double inf = std::numeric_limits<double>::infinity();
  const double ref = -gw * (QuadLow(0.0, xl, w) + QuadHigh(0.0, w, xh, inf));
  EXPECT_NEAR(ixq::SubtractionTerms(gw, w, xl, xh), ref, 1e-12 * std::fabs(ref));
}

// ---------------------------------------------------------------- tables

TEST(IxqEngine, MetalAndModelKinds) {
  struct Case {
    int itype;
    float cond;
    bool metal;
    int kind;
  };
  const Case cases[] = {
      {1, 0, false, 2},  {1, -1, true, 1},  {2, -1, false, 1}, {2, 0, false, 1},  {3, 0, false, 1},
      {4, 0, false, 2},  {4, 100, true, 1}, {5, 0, true, 1},   {6, 0, false, 2},  {7, 0, false, 1},
      {8, 0, false, 2},  {9, 0, false, 1},  {9, -1, true, 3},  {10, 0, false, 2}, {10, 5, true, 4},
      {11, 0, false, 1}, {11, -1, true, 1}, {12, 0, false, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ixq::IsMetal(c.itype, c.cond), c.metal) << c.itype;
    EXPECT_EQ(ixq::LowModelKind(c.itype, c.metal), c.kind) << c.itype;
  }
}

TEST(IxqEngine, TransformVariablesAndResults) {
  const float w = 200.0f, y = 3.0f, z = 0.5f;
  const float g[] = {3, 600, -2 * 40000.0f, 600, 3, 600, 3 / 40000.0f, 3 / 200.0f, 2, 600, 600, -2};
  const float r[] = {-100, 0.5, 0.0025f, 1.5, -100, 0.5, -4.0e6f, 20000, -100, 1.5, 0.5, -100};
  for (int it = 1; it <= 12; ++it) {
    EXPECT_FLOAT_EQ(ixq::TransformVariable(it, w, y), g[it - 1]) << it;
    EXPECT_FLOAT_EQ(ixq::ResultFromZ(it, w, z), r[it - 1]) << it;
  }
}

// ---------------------------------------------------------------- fits

TEST(IxqEngine, ExtensionGrid) {
  std::vector<float> x, g;
  for (int i = 0; i < 10; ++i) {
    x.push_back(600.0f + 10.0f * i);
    g.push_back(1.0f);
  }
  x.back() = 9000.0f;
  x[8] = 8995.0f;
  ixq::Tails t;
  ixq::ExtendSpectrumTails(x, g, 10, false, false, 3, 1.0, t);
  ASSERT_EQ(x.size(), 16u);
  EXPECT_FLOAT_EQ(x[0], 300.0f);
  EXPECT_FLOAT_EQ(x[1], 400.0f);  // XL
  EXPECT_FLOAT_EQ(x[2], 500.0f);
  EXPECT_FLOAT_EQ(x[3], 600.0f);
  EXPECT_FLOAT_EQ(x[12], 9000.0f);
  EXPECT_FLOAT_EQ(x[13], 9005.0f);  // XH
  EXPECT_FLOAT_EQ(x[14], 9010.0f);
  EXPECT_FLOAT_EQ(x[15], 9015.0f);
  // Constant data: the low model is the constant, the power law is flat
  // through the last point with DE = 1 as given: P2 = 9000.
  EXPECT_NEAR(t.p1, 1.0, 1e-9);
  EXPECT_NEAR(t.p3, 0.0, 1e-15);
  EXPECT_NEAR(t.p2, 9000.0, 1e-9);
  EXPECT_FLOAT_EQ(g[0], 1.0f);
  EXPECT_NEAR(g[13], 9000.0 / 9005.0, 1e-6);
}

TEST(IxqEngine, FittedPowerLaw) {
  std::vector<float> x = {1000, 2000, 3000, 4000, 5000, 6000};
  std::vector<float> g;
  for (float v : x) g.push_back(static_cast<float>(2.0e6 / (static_cast<double>(v) * v)));
  double de = 1.0, p2 = 0.0;
  EXPECT_TRUE(ixq::FitHighFrequencyTail(x, g, 5, 4, de, p2, true));
  EXPECT_NEAR(de, 2.0, 1e-5);
  EXPECT_NEAR(p2, 2.0e6, 2.0e6 * 1e-4);
  // Without the fit the law passes through the last point with DE kept.
  de = 1.5;
  EXPECT_TRUE(ixq::FitHighFrequencyTail(x, g, 5, 4, de, p2, false));
  EXPECT_EQ(de, 1.5);
  EXPECT_NEAR(p2, std::pow(6000.0, 1.5) * g[5], 1e-6 * p2);
}

TEST(IxqEngine, PowerLawFitFallsBackWhenDataChangeSign) {
  std::vector<float> x = {1000, 2000, 3000, 4000, 5000};
  for (std::vector<float> g :
       {std::vector<float>{1, 1, -1, 2, 1}, std::vector<float>{1, 1, 2, 3, 0}}) {
    double de = 1.25, p2 = -7.0;
    EXPECT_FALSE(ixq::FitHighFrequencyTail(x, g, 4, 4, de, p2, true));
    EXPECT_EQ(de, 1.25);
    EXPECT_NEAR(p2, std::pow(5000.0, 1.25) * g[4], 1e-6 * (1 + std::fabs(p2)));
  }
}

TEST(IxqEngine, LowFitRecoversExactModels) {
  std::vector<float> x = {600, 610, 620, 630, 640};
  struct Case {
    int kind;
    double p1, p3;
  };
  const Case cases[] = {
      {2, 3.0, 0.0}, {1, 2.0, 1e-4}, {3, 5.0, 0.25}, {4, 0.5, -2e-4}, {2, -1e-3, 2e-8}};
  for (const Case& c : cases) {
    std::vector<float> g;
    for (float v : x) g.push_back(static_cast<float>(ixq::LowModelValue(c.kind, c.p1, c.p3, v)));
    double p1 = 0, p3 = 0;
    ixq::FitLowFrequencyTail(x, g, 0, 4, c.kind, p1, p3);
    // The data are single precision: the fit is as good as their rounding
    // allows on four closely spaced points.
    const double m = std::max(std::fabs(c.p1), 1e-12);
    EXPECT_NEAR(p1, c.p1, 2e-3 * m + 1e-3 * std::fabs(c.p3) * 640 * 640) << "kind " << c.kind;
    const double y0 = ixq::LowModelValue(c.kind, c.p1, c.p3, 500.0);
    EXPECT_NEAR(ixq::LowModelValue(c.kind, p1, p3, 500.0), y0, 1e-4 * std::fabs(y0) + 1e-9)
        << "kind " << c.kind;
  }
  // G = 3 x^2 exactly (kind 2): P1 = 3, P3 = 0.
  std::vector<float> g;
  for (float v : x) g.push_back(3.0f * v * v);
  double p1 = 0, p3 = 1;
  ixq::FitLowFrequencyTail(x, g, 0, 4, 2, p1, p3);
  EXPECT_NEAR(p1, 3.0, 1e-6);
  EXPECT_NEAR(p3, 0.0, 1e-11);
}

TEST(IxqEngine, LowFitOfLargeFrequenciesStaysFinite) {
  // x^8 overflows single precision here; the fit must not.
  std::vector<float> x = {2.0e5f, 2.1e5f, 2.2e5f, 2.3e5f};
  std::vector<float> g;
  for (float v : x) g.push_back(1e-10f * v * v);
  double p1 = 0, p3 = 0;
  ixq::FitLowFrequencyTail(x, g, 0, 4, 2, p1, p3);
  EXPECT_TRUE(std::isfinite(p1) && std::isfinite(p3));
  EXPECT_NEAR(p1, 1e-10, 1e-13);
}

// ---------------------------------------------------------------- transform

std::vector<float> Grid(float x0, float dx, int n) {
  std::vector<float> x(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = x0 + dx * static_cast<float>(i);
  return x;
}

TEST(IxqEngine, ConstantGGivesNoTrapezoidPart) {
  // With G constant (chi1, whose low end is modelled as 1 and x^2, with the
  // exponent fitted: both tails stay constant) the trapezoid sum is zero at
  // every point, so Z is 2/pi times the end and model terms alone.
  const int n = 50;
  std::vector<float> x = Grid(600.0f, 10.0f, n), y(n, 2.0f), z(n);
  ixq::Tails t;
  ASSERT_EQ(ixq::TransformKramersKronig(x, y, z, 5, true, 0.0f, 1.0e6f, 1.0f, &t), Status::kOk);
  EXPECT_EQ(t.de, 0.0);
  EXPECT_NEAR(t.p1, 2.0, 1e-12);
  std::vector<float> xe = x, ge(n, 2.0f);
  ixq::Tails t2;
  ixq::ExtendSpectrumTails(xe, ge, n, true, true, 5, 1.0, t2);
  const double xl = xe[1], xh = xe[n + 3];
  for (int j = 0; j < n; ++j) {
    const double w = x[static_cast<std::size_t>(j)];
    const double terms = ixq::SubtractionTerms(2.0, w, xl, xh) +
                         ixq::LowModelIntegral(t.kind, t.p1, t.p3, xl, w) +
                         ixq::HighModelIntegral(t.p2, t.de, xh, 1.0e6, w);
    const double zexp = -w * 2.0 * terms / ixq::kPi;
    EXPECT_NEAR(z[static_cast<std::size_t>(j)], zexp, 1e-5 * std::fabs(zexp) + 1e-6) << j;
  }
}

// The vectorised, pooled integral against the plain loop, bit for bit: grid
// sizes around the lane boundaries (the point next to XH takes the backward
// slope), each model kind, and one grid large enough for the pool.
TEST(IxqEngine, PooledIntegralIsBitIdenticalToThePlainLoop) {
  struct Case {
    int itype;
    float cond;
    bool fitde;
  } cases[] = {{4, 0.0f, false}, {1, 0.0f, true}, {9, 50.0f, false}, {10, 50.0f, true}};
  for (int n : {4, 5, 13, 16, 17, 18, 33, 47, 3000}) {
    for (const Case& c : cases) {
      std::vector<float> x(static_cast<std::size_t>(n)), g(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) {
        const float w = 200.0f * std::pow(40.0f, static_cast<float>(i) / static_cast<float>(n));
        x[static_cast<std::size_t>(i)] = w;
        const float y = 3.0f + 2000.0f * w / ((w - 900.0f) * (w - 900.0f) + 4000.0f);
        g[static_cast<std::size_t>(i)] = ixq::TransformVariable(c.itype, w, y);
      }
      ixq::Tails t;
      ixq::ExtendSpectrumTails(x, g, n, ixq::IsMetal(c.itype, c.cond), c.fitde, c.itype, 1.5, t);
      const int ntotx = n + ixq::kNLow;
      std::vector<float> plain(x.size(), -7.0f);
      ixq::IntegrateKramersKronigSerial(x, g, ixq::kNLow, ntotx, t, 1.0e6f, plain);
      for (unsigned threads : {1u, 3u, 0u}) {
        std::vector<float> fast(x.size(), -7.0f);
        ixq::IntegrateKramersKronig(x, g, ixq::kNLow, ntotx, t, 1.0e6f, fast, threads);
        EXPECT_EQ(0, std::memcmp(plain.data(), fast.data(), plain.size() * sizeof(float)))
            << "n = " << n << ", type " << c.itype << ", threads = " << threads;
      }
    }
  }
}

TEST(IxqEngine, StatusOfBadInput) {
  std::vector<float> z(8);
  const std::vector<float> y(8, 1.0f);
  struct Case {
    std::vector<float> x;
    Status want;
  };
  const Case cases[] = {
      {{100, 200, 300}, Status::kTooFewPoints},
      {{100, 200, 200, 300, 400}, Status::kBadFrequencies},
      {{100, 300, 200, 400, 500}, Status::kBadFrequencies},
      {{0, 100, 200, 300, 400}, Status::kBadFrequencies},
      {{-100, 100, 200, 300, 400}, Status::kBadFrequencies},
      {{100, 200, 300, 400}, Status::kOk},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ixq::TransformKramersKronig(c.x, std::span(y).first(c.x.size()), z, 4, false, 0.0f,
                                          1e6f, 1.0f),
              c.want);
  }
  const std::vector<float> x = {100, 200, 300, 400};
  EXPECT_EQ(ixq::TransformKramersKronig(x, std::span(y).first(4), z, 0, false, 0, 1e6f, 1),
            Status::kBadType);
  EXPECT_EQ(ixq::TransformKramersKronig(x, std::span(y).first(4), z, 13, false, 0, 1e6f, 1),
            Status::kBadType);
  EXPECT_EQ(ixq::TransformKramersKronig(x, std::span(y).first(4), z, 4, false, 0, 450.0f, 1),
            Status::kBadWA);
  EXPECT_EQ(ixq::TransformKramersKronig(x, std::span(y).first(4), z, 4, false, 0, 500.0f, 1),
            Status::kOk);
  int bad = 0;
  EXPECT_EQ(ixq::CheckFrequencies(std::vector<float>{1, 2, 2, 3}, bad), Status::kBadFrequencies);
  EXPECT_EQ(bad, 2);
}

TEST(IxqEngine, OverflowingResultIsReportedNotReturned) {
  std::vector<float> x = {100, 200, 300, 400, 500};
  std::vector<float> y = {1e38f, -3e38f, 3e38f, -3e38f, 3e38f};
  std::vector<float> z(5, 7.0f);
  EXPECT_EQ(ixq::TransformKramersKronig(x, y, z, 4, false, 0, 1e6f, 1), Status::kNotFinite);
  for (float v : z) EXPECT_EQ(v, 0.0f);
}

// ---------------------------------------------------------------- physics

// One Lorentz oscillator: strength 1000, centre 500, width 50 (cm-1),
// eps_inf = 1, on 5 .. 6000 cm-1 in steps of 1.25 (a fortieth of the width).
struct Lorentz {
  std::vector<float> w;
  std::vector<optics::Complex> eps;
  Lorentz() {
    w = Grid(5.0f, 1.25f, 4797);
    for (float v : w) {
      std::vector<float> p = {1000.0f, 500.0f, 50.0f, 1.0f};
      eps.push_back(optics::EpsDrudeLorentz(v, p));
    }
  }
};

// Errors of a transform against the analytic partner, relative to the
// largest |partner|: over all points (largest at the resonance, where the
// trapezoid rule and the one-sided slope at x = w limit the accuracy), and
// away from it (more than 250 cm-1 from CENTRE, where the extrapolations
// dominate).
struct Errors {
  double all = 0, far = 0;
};

Errors TransformErrors(int itype, const std::vector<float>& w, const std::vector<float>& in,
                       const std::vector<float>& want, bool fitde, float de, float centre = 500.0f,
                       float wa = 1.0e6f) {
  std::vector<float> z(w.size());
  EXPECT_EQ(ixq::TransformKramersKronig(w, in, z, itype, fitde, 0.0f, wa, de), Status::kOk);
  double eall = 0, efar = 0, amax = 0;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double e = std::fabs(static_cast<double>(z[i]) - want[i]);
    eall = std::max(eall, e);
    if (std::fabs(w[i] - centre) > 250.0f) efar = std::max(efar, e);
    amax = std::max(amax, std::fabs(static_cast<double>(want[i])));
  }
  return {eall / amax, efar / amax};
}

// Measured on this grid (g++ 13, x86-64): over all points 1.4e-3 (eps2 to
// eps1) and 1.5e-3 (sigma1 to sigma2), away from the resonance below 2e-5.
// The error at the resonance falls as the square of the grid step.
constexpr double kLorentzAll = 2e-3;
constexpr double kLorentzFar = 1e-4;

void ExpectWithin(const Errors& e, const char* what, double all = kLorentzAll,
                  double far = kLorentzFar) {
  EXPECT_LT(e.all, all) << what;
  EXPECT_LT(e.far, far) << what;
  std::printf("[ measured ] %-22s all points %.2e, away from the resonance %.2e\n", what, e.all,
              e.far);
}

TEST(IxqPhysics, LorentzEps2ToEps1) {
  Lorentz l;
  std::vector<float> e1, e2;
  for (auto e : l.eps) {
    e1.push_back(e.real());
    e2.push_back(e.imag());
  }
  ExpectWithin(TransformErrors(4, l.w, e2, e1, true, 1.0f), "eps2 -> eps1");
  // The exponent given instead of fitted (the tail here falls as w^-2).
  ExpectWithin(TransformErrors(4, l.w, e2, e1, false, 2.0f), "eps2 -> eps1 (DE = 2)");
}

TEST(IxqPhysics, LorentzSigma1ToSigma2) {
  Lorentz l;
  std::vector<float> s1, s2;
  for (std::size_t i = 0; i < l.w.size(); ++i) {
    const optics::Complex s = optics::SigmaFromEps(l.eps[i], l.w[i]);
    s1.push_back(s.real());
    s2.push_back(s.imag());
  }
  ExpectWithin(TransformErrors(1, l.w, s1, s2, true, 1.0f), "sigma1 -> sigma2");
}

TEST(IxqPhysics, LorentzOtherPairs) {
  Lorentz l;
  std::vector<float> s1, s2, e1, e2, n, k, f1, f2, re, loss, c1, c2;
  for (std::size_t i = 0; i < l.w.size(); ++i) {
    const optics::Complex e = l.eps[i];
    const float w = l.w[i];
    e1.push_back(e.real());
    e2.push_back(e.imag());
    const optics::Complex s = optics::SigmaFromEps(e, w);
    s1.push_back(s.real());
    s2.push_back(s.imag());
    const optics::Complex nk = optics::IndexFromEps(e);
    n.push_back(nk.real());
    k.push_back(nk.imag());
    const optics::Complex inv = 1.0f / e;
    re.push_back(inv.real());
    loss.push_back(-inv.imag());
    c1.push_back(e.real() - 1.0f);
    c2.push_back(e.imag());
    // F = w^2 (eps - 1).
    f1.push_back(w * w * (e.real() - 1.0f));
    f2.push_back(w * w * e.imag());
  }
  struct Case {
    int itype;
    const std::vector<float>& in;
    const std::vector<float>& want;
    bool fitde;
    float de;
    const char* what;
    float centre = 500.0f;
    float wa = 1.0e6f;
    double far = kLorentzFar;
  };
  // The loss function peaks at the longitudinal frequency sqrt(500^2 + 1000^2).
  const float wl = 1118.0f;
  const Case cases[] = {
      {2, s2, s1, true, 1.0f, "sigma2 -> sigma1"},
      // -(eps1 - 1) w^2 tends to the constant S^2 (DE = 0), which the
      // free-electron tail cuts off above WA: an error of about
      // (4/3pi) S^2 / (WA w) in eps2, hence WA = 1E8 here. The result is
      // Z / w, so the sum's own error grows as 1/w at the lowest points.
      {3, e1, e2, false, 0.0f, "eps1 -> eps2", 500.0f, 1.0e8f, 1.5e-3},
      {5, c1, c2, true, 1.0f, "chi1 -> chi2"},
      {6, c2, c1, true, 1.0f, "chi2 -> chi1"},
      {7, f1, f2, true, 1.0f, "F1 -> F2"},
      {8, f2, f1, true, 1.0f, "F2 -> F1"},
      {9, n, k, true, 1.0f, "n -> k"},
      {10, k, n, true, 1.0f, "k -> n"},
      {11, loss, re, true, 1.0f, "loss -> Re(1/eps)", wl},
      {12, re, loss, true, 1.0f, "Re(1/eps) -> loss", wl},
  };
  for (const Case& c : cases)
    ExpectWithin(TransformErrors(c.itype, l.w, c.in, c.want, c.fitde, c.de, c.centre, c.wa), c.what,
                 kLorentzAll, c.far);
}

}  // namespace
