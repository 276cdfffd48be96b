// The Rice model: its limits (no phonon is the Drude-Lorentz model, a phonon
// without coupling changes nothing), the formula in double precision, the
// f-sum rule, and the span form's bits.
#include <cmath>
#include <complex>
#include <vector>

#include <gtest/gtest.h>

#include "exact.h"
#include "fitting/drude.h"
#include "modelbits.h"
#include "rice.h"

namespace {

using C = std::complex<double>;

// A band at 300 cm-1 coupled to phonons at 150 and 420, two oscillators at
// 800 and 1500, eps_inf 2.5 (NOSC 3, NPH 2).
const std::vector<float> kSet = {2000, 300, 80,  0.3f, 150, 8,    0.12f, 420,
                                 15,   900, 800, 40,   600, 1500, 60,    2.5f};

C Eps(double w, const std::vector<float>& p, int nosc, int nph) {
  return exact::RiceEps(w, std::vector<double>(p.begin(), p.end()), nosc, nph);
}

float Rice(float w, std::vector<float> p, int nosc, int npar, int itype) {
  return gostar::EvalRiceModel(w, p, npar, {nosc, itype, 0.0f, 0});
}

TEST(RiceModel, WithoutPhononsItIsTheDrudeLorentzModel) {
  // The same bits, oscillator for oscillator, in every quantity.
  const std::vector<float> p = {2000, 300, 80, 900, 800, 40, 600, 1500, 60, 2.5f};
  for (int itype = 0; itype <= 7; ++itype) {
    for (float w : {1.0f, 150.0f, 299.0f, 300.0f, 777.7f, 1500.0f, 40000.0f}) {
      std::vector<float> q = p;
      const float dl = fit::EvalDrudeLorentz(w, q, 10, {3, itype == 7 ? 1 : itype, 0.0f, 0});
      EXPECT_EQ(Rice(w, p, 3, 10, itype), dl) << w << " type " << itype;
    }
  }
  // NOSC 1: eps_inf + wp^2 / (w0^2 - W^2 - i g W).
  const std::vector<float> one = {2000, 300, 80, 2.5f};
  const C want = 2.5 + 4.0e6 / C(9.0e4 - 250.0 * 250.0, -80.0 * 250.0);
  EXPECT_NEAR(Rice(250, one, 1, 4, fit::kEps1), want.real(), 1e-5 * std::abs(want));
  EXPECT_NEAR(Rice(250, one, 1, 4, fit::kSigma1), 250 * want.imag() / 60, 1e-3);
}

TEST(RiceModel, APhononWithoutCouplingChangesNothing) {
  std::vector<float> with = kSet;
  with[3] = 0.0f;  // lambda_1 = 0
  std::vector<float> without = kSet;
  without.erase(without.begin() + 3, without.begin() + 6);
  for (int itype = 1; itype <= 6; ++itype)
    for (float w : {10.0f, 150.0f, 420.0f, 1000.0f})
      EXPECT_EQ(Rice(w, with, 3, 16, itype), Rice(w, without, 3, 13, itype)) << w;
}

TEST(RiceModel, TheFormulaInDoublePrecision) {
  for (float w : {5.0f, 149.0f, 151.0f, 300.0f, 419.0f, 640.0f, 1500.0f, 9000.0f}) {
    const C eps = Eps(w, kSet, 3, 2);
    const C n = std::sqrt(eps);
    const double tol = 2e-5;
    EXPECT_NEAR(Rice(w, kSet, 3, 16, fit::kEps1), eps.real(), tol * std::abs(eps)) << w;
    EXPECT_NEAR(Rice(w, kSet, 3, 16, fit::kSigma1), w * eps.imag() / 60,
                tol * w * std::abs(eps) / 60)
        << w;
    EXPECT_NEAR(Rice(w, kSet, 3, 16, fit::kLoss), (-1.0 / eps).imag(), tol * std::abs(1.0 / eps))
        << w;
    EXPECT_NEAR(Rice(w, kSet, 3, 16, fit::kReflectance), std::norm((n - 1.0) / (n + 1.0)), 1e-5)
        << w;
    EXPECT_NEAR(Rice(w, kSet, 3, 16, fit::kIndexN), n.real(), tol * std::abs(n)) << w;
    EXPECT_NEAR(Rice(w, kSet, 3, 16, fit::kAlpha), 4 * M_PI * w * n.imag(),
                tol * 4 * M_PI * w * std::abs(n))
        << w;
  }
  // NPH from NPAR / 3 - NOSC: the same with and without eps_inf; any type
  // outside the table is eps1; negative parameters are used as their size.
  std::vector<float> neg = kSet;
  neg[4] = -150.0f;
  EXPECT_EQ(Rice(333, neg, 3, 15, 9), Rice(333, kSet, 3, 16, fit::kEps1));
  const float eps1 = Rice(333, kSet, 3, 16, fit::kEps1);
  std::vector<float> q = neg;
  gostar::EvalRiceModel(333, q, 16, {3, 1, 0.0f, 0});
  EXPECT_EQ(q[4], 150.0f);
  EXPECT_EQ(eps1, Rice(333, kSet, 3, 16, 7));
}

TEST(RiceModel, KeepsTheSumRuleOfItsOscillatorStrengths) {
  // 60 times the integral of sigma1 over W is pi/2 times the sum of the
  // squared strengths: the phonons move the band's weight, they add none.
  // Trapezoids on a logarithmic grid from 0.01 to 2E7 cm-1 in double, with
  // the tail W eps2 ~ sum wp^2 g / W^2 added beyond.
  const int n = 400000;
  const double lo = std::log(0.01), hi = std::log(2.0e7);
  double sum = 0, prev_w = 0, prev = 0;
  std::vector<float> x(n), y(n);
  for (int i = 0; i < n; ++i) x[i] = static_cast<float>(std::exp(lo + (hi - lo) * i / (n - 1)));
  gostar::RiceValues(x, kSet, {3, fit::kSigma1, 0.0f, 2}, y);
  for (int i = 0; i < n; ++i) {
    sum += 0.5 * (x[i] - prev_w) * (y[i] + prev);
    prev_w = x[i];
    prev = y[i];
  }
  const double weight = 2000.0 * 2000 + 900.0 * 900 + 600.0 * 600;
  const double tail = (2000.0 * 2000 * 80 + 900.0 * 900 * 40 + 600.0 * 600 * 60) / x[n - 1];
  // Measured: 6E-10 relative; a phonon term of its own would add 1.3E-3.
  EXPECT_NEAR((60 * sum + tail) / (M_PI / 2 * weight), 1.0, 1e-6);
}

TEST(RiceModel, SpanFormGivesThePlainBits) {
  std::vector<float> p = kSet;
  p.resize(100, 1.0f);
  EXPECT_TRUE(modelbits::SpanGivesPlainBits(gostar::RiceModel({3, 0, 0.0f, 2}),
                                            gostar::RicePlainModel({3, 0, 0.0f, 2}), p, 16,
                                            {0, 1, 2, 3, 4, 5, 6, 7}, 3.0f, 7.0f));
  // A set read for sigma1 (no eps_inf) and the table's edge: never beyond it.
  std::vector<float> small(kSet.begin(), kSet.end() - 1);
  std::vector<float> y(4, -1.0f);
  gostar::RiceValues(std::vector<float>{10, 20, 30, 40}, small, {3, 1, 0.0f, 2}, y);
  for (float v : y) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
