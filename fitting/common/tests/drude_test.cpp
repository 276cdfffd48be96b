// The Drude-Lorentz model of the fitters: the seven quantities, where it
// finds eps_inf, and its agreement with the Kramers-Kronig programs' sum.
#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "fitting/drude.h"
#include "optics/dielectric.h"

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(EvalDrudeLorentz, DrudeTermInAllSevenQuantities) {
  // w_p = 10000, gamma = 100, eps_inf = 1 at W = 100: eps = -4999 + 5000 i.
  const std::complex<double> eps(-4999.0, 5000.0);
  const std::complex<double> n = std::sqrt(eps);
  const double r = std::norm((n - 1.0) / (n + 1.0));
  struct Case {
    int itype;
    double want;
  };
  const Case cases[] = {
      {fit::kEps1, -4999.0},
      {fit::kSigma1, 100.0 * 5000.0 / 60.0},
      {fit::kLoss, -std::imag(1.0 / eps)},
      {fit::kReflectance, r},
      {fit::kIndexN, n.real()},
      {fit::kAlpha, 100.0 * 3.141592 * n.imag() * 4.0},
      {fit::kEps2, 5000.0},
      {0, -4999.0},  // not chosen yet: eps1
      {9, -4999.0},
  };
  for (const Case& c : cases) {
    std::vector<float> p = {10000.0f, 0.0f, 100.0f, 1.0f};
    const float got = fit::EvalDrudeLorentz(100.0f, p, 4, {1, c.itype, 0.0f});
    EXPECT_NEAR(got, c.want, 2e-6 * std::fabs(c.want)) << c.itype;
  }
}

TEST(EvalDrudeLorentz, EpsInfAfterTheOscillatorsAndAbsoluteValues) {
  // NOSC = 0: eps_inf alone, at P(1).
  std::vector<float> p = {2.25f, 99.0f};
  EXPECT_EQ(fit::EvalDrudeLorentz(500.0f, p, 2, {0, fit::kEps1, 0.0f}), 2.25f);
  EXPECT_FLOAT_EQ(fit::EvalDrudeLorentz(500.0f, p, 2, {0, fit::kIndexN, 0.0f}), 1.5f);
  // eps_inf = 1 and no oscillators: R = 0, n = 1.
  std::vector<float> one = {1.0f};
  EXPECT_EQ(fit::EvalDrudeLorentz(10.0f, one, 1, {0, fit::kReflectance, 0.0f}), 0.0f);
  EXPECT_EQ(fit::EvalDrudeLorentz(10.0f, one, 1, {0, fit::kIndexN, 0.0f}), 1.0f);

  // A sigma1 set without eps_inf (NPAR = 3 NOSC): eps_inf is read from the
  // table's next slot, which only the entries up to NPAR are made
  // non-negative in.
  std::vector<float> neg = {-3000.0f, 400.0f, -50.0f, -4.0f};
  std::vector<float> pos = {3000.0f, 400.0f, 50.0f, -4.0f};
  const fit::FitModelBlock b{1, fit::kEps1, 0.0f};
  EXPECT_EQ(fit::EvalDrudeLorentz(350.0f, neg, 3, b), fit::EvalDrudeLorentz(350.0f, pos, 3, b));
  EXPECT_EQ(neg, pos);
  EXPECT_EQ(neg[3], -4.0f);
}

TEST(EvalDrudeLorentz, OneSumWithTheKramersKronigPrograms) {
  // With eps_inf last (NPAR = 3 NOSC + 1) both routines give the same bits,
  // and the span form gives the bits of the point form.
  std::vector<float> p = {9000, 0, 250, 400, 320, 12, 800, 610, 25, 2.8f};
  std::vector<float> x;
  for (float w = 1.0f; w < 3000.0f; w *= 1.07f) x.push_back(w);
  for (int itype = 0; itype <= 7; ++itype) {
    const fit::FitModelBlock b{3, itype, 0.0f};
    std::vector<float> y(x.size());
    fit::DrudeLorentzValues(x, p, b, y);
    for (std::size_t i = 0; i < x.size(); ++i) {
      std::vector<float> q = p;
      ASSERT_TRUE(SameBits(y[i], fit::EvalDrudeLorentz(x[i], q, 10, b))) << itype << " " << x[i];
      if (itype == fit::kEps1 || itype == fit::kEps2) {
        const optics::Complex eps = optics::EpsDrudeLorentz(x[i], q, 10);
        ASSERT_TRUE(SameBits(y[i], itype == fit::kEps1 ? eps.real() : eps.imag()));
      }
    }
  }
}

TEST(EvalDrudeLorentz, NeverReadsPastTheTable) {
  // NOSC larger than the table holds: the oscillators that fit, eps_inf
  // after them.
  std::vector<float> p = {10000.0f, 0.0f, 100.0f, 1.0f};
  EXPECT_EQ(fit::EvalDrudeLorentz(100.0f, p, 4, {40, fit::kEps1, 0.0f}), -4999.0f);
  std::vector<float> empty;
  EXPECT_EQ(fit::EvalDrudeLorentz(100.0f, empty, 0, {2, fit::kEps1, 0.0f}), 0.0f);
}

TEST(PrincipalSqrt, BranchAndRange) {
  struct Case {
    float re, im, n, k;
  };
  const Case cases[] = {
      {4.0f, 0.0f, 2.0f, 0.0f},    {-4.0f, 0.0f, 0.0f, 2.0f}, {-4.0f, -0.0f, 0.0f, 2.0f},
      {3.0f, 4.0f, 2.0f, 1.0f},    {-3.0f, 4.0f, 1.0f, 2.0f}, {0.0f, 0.0f, 0.0f, 0.0f},
      {-3.0f, -4.0f, 1.0f, -2.0f},
  };
  for (const Case& c : cases) {
    const optics::Complex n = optics::PrincipalSqrt({c.re, c.im});
    EXPECT_FLOAT_EQ(n.real(), c.n) << c.re << " " << c.im;
    EXPECT_FLOAT_EQ(n.imag(), c.k) << c.re << " " << c.im;
  }
  // No overflow where the square of |eps| leaves single precision.
  const optics::Complex big = optics::PrincipalSqrt({-1e38f, 1e38f});
  EXPECT_TRUE(std::isfinite(big.real()) && std::isfinite(big.imag()));
  EXPECT_NEAR(std::norm(std::complex<double>(big.real(), big.imag())), std::sqrt(2.0) * 1e38, 1e32);
}

}  // namespace
