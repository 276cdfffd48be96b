// The coupled-oscillator model: its limits (equal factors cancel, one
// undamped group), the formula in double precision, the static limit of
// Lyddane, Sachs and Teller, and the span form's bits.
#include <cmath>
#include <complex>
#include <vector>

#include <gtest/gtest.h>

#include "coupled.h"
#include "exact.h"
#include "fitting/drude.h"
#include "modelbits.h"

namespace {

using exact::C;

// Two phonons, TO at 200 and 450 cm-1, LO at 300 and 500; eps_inf 5.
const std::vector<float> kSet = {300, 10, 200, 5, 500, 20, 450, 8, 5};

float Coupled(float w, std::vector<float> p, int nosc, int npar, int itype) {
  return wosek::EvalCoupledOscillatorModel(w, p, npar, {nosc, itype, 0.0f, 0});
}

TEST(CoupledOscillatorModel, TheFormulaInDoublePrecision) {
  const std::vector<double> p(kSet.begin(), kSet.end());
  for (float w : {3.0f, 150.0f, 200.0f, 260.0f, 300.0f, 470.0f, 800.0f, 20000.0f}) {
    const C eps = exact::CoupledEps(w, p, 2);
    const C n = std::sqrt(eps);
    const double tol = 2e-5;
    EXPECT_NEAR(Coupled(w, kSet, 2, 9, fit::kEps1), eps.real(), tol * std::abs(eps)) << w;
    EXPECT_NEAR(Coupled(w, kSet, 2, 9, fit::kSigma1), w * eps.imag() / 60,
                tol * w * std::abs(eps) / 60)
        << w;
    EXPECT_NEAR(Coupled(w, kSet, 2, 9, fit::kLoss), (-1.0 / eps).imag(), tol / std::abs(eps)) << w;
    EXPECT_NEAR(Coupled(w, kSet, 2, 9, fit::kReflectance), exact::Reflectance(eps), 1e-5) << w;
    EXPECT_NEAR(Coupled(w, kSet, 2, 9, fit::kIndexN), n.real(), tol * std::abs(n)) << w;
    EXPECT_NEAR(Coupled(w, kSet, 2, 9, fit::kAlpha), w * n.imag() * 12.56636,
                tol * w * std::abs(n) * 12.56636)
        << w;
    // Outside the table (eps2's 7 included): eps1.
    EXPECT_EQ(Coupled(w, kSet, 2, 9, 7), Coupled(w, kSet, 2, 9, fit::kEps1));
  }
}

TEST(CoupledOscillatorModel, Limits) {
  // Equal longitudinal and transverse factors: eps_inf exactly, as with no
  // group at all.
  const std::vector<float> same = {300, 10, 300, 10, 450, 8, 450, 8, 5};
  for (float w : {1.0f, 299.0f, 300.0f, 1000.0f}) {
    EXPECT_EQ(Coupled(w, same, 2, 9, fit::kEps1), 5.0f) << w;
    EXPECT_EQ(Coupled(w, same, 2, 9, fit::kSigma1), 0.0f) << w;
    EXPECT_EQ(Coupled(w, {5}, 0, 1, fit::kEps1), 5.0f);
  }
  // One undamped group: eps_inf (W_l^2 - W^2) / (W_t^2 - W^2), 0 at W_l.
  const std::vector<float> bare = {300, 0, 200, 0, 5};
  for (float w : {50.0f, 250.0f, 1000.0f}) {
    const double want = 5.0 * (9e4 - double(w) * w) / (4e4 - double(w) * w);
    EXPECT_NEAR(Coupled(w, bare, 1, 5, fit::kEps1), want, 1e-6 * std::fabs(want)) << w;
  }
  EXPECT_EQ(Coupled(300, bare, 1, 5, fit::kEps1), 0.0f);
  // At W_t without damping the model has no value.
  EXPECT_FALSE(std::isfinite(Coupled(200, bare, 1, 5, fit::kReflectance)));
}

TEST(CoupledOscillatorModel, StaticLimitOfLyddaneSachsTeller) {
  // eps(0) / eps_inf is the product of (W_l / W_t)^2 over the phonons.
  const double lst = 5.0 * (300.0 * 300 / (200.0 * 200)) * (500.0 * 500 / (450.0 * 450));
  EXPECT_NEAR(Coupled(0.01f, kSet, 2, 9, fit::kEps1), lst, 1e-6 * lst);
}

TEST(CoupledOscillatorModel, SpanFormGivesThePlainBits) {
  std::vector<float> p = kSet;
  p.resize(100, 1.0f);
  EXPECT_TRUE(modelbits::SpanGivesPlainBits(wosek::CoupledOscillatorModel({2, 0, 0.0f, 0}),
                                            wosek::CoupledOscillatorPlainModel({2, 0, 0.0f, 0}), p,
                                            9, {0, 1, 2, 3, 4, 5, 6, 7}, 3.0f, 7.0f));
}

}  // namespace
