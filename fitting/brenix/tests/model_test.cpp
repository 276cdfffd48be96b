// The marginal-Fermi-liquid model: its limits (no coupling is a free
// carrier, the self-energy frozen above the cutoff), the formula and the
// self-energy's two regimes in double precision, and the span form's bits.
#include <cmath>
#include <complex>
#include <vector>

#include <gtest/gtest.h>

#include "exact.h"
#include "fitting/drude.h"
#include "mfl.h"
#include "modelbits.h"

namespace {

using exact::C;

// Carriers wp 8000, lambda 0.4, wc 3000; oscillators at 500 and 1200;
// eps_inf 4 (NOSC 3). T = 300 K is 208.5 cm-1.
const std::vector<float> kSet = {8000, 0.4f, 3000, 600, 500, 30, 900, 1200, 80, 4};
constexpr float kT = 208.5f;

float Mfl(float w, std::vector<float> p, int nosc, int npar, int itype, float t = kT) {
  return brenix::EvalMarginalFermiModel(w, p, npar, {nosc, itype, t, 0});
}

TEST(MarginalFermiModel, TheFormulaInDoublePrecision) {
  const std::vector<double> p(kSet.begin(), kSet.end());
  for (float w : {5.0f, 100.0f, 499.0f, 900.0f, 2999.0f, 3000.0f, 3001.0f, 12000.0f}) {
    const C eps = exact::MflEps(w, p, 3, kT);
    const C sigma = exact::SelfEnergy(w, 0.4, 3000, kT);
    const double tol = 2e-5;
    EXPECT_NEAR(Mfl(w, kSet, 3, 10, brenix::kEps1), eps.real(), tol * std::abs(eps)) << w;
    EXPECT_NEAR(Mfl(w, kSet, 3, 10, brenix::kSigma1), w * eps.imag() / 60,
                tol * w * std::abs(eps) / 60)
        << w;
    EXPECT_NEAR(Mfl(w, kSet, 3, 10, brenix::kReflectance), exact::Reflectance(eps), 1e-5) << w;
    EXPECT_NEAR(Mfl(w, kSet, 3, 10, brenix::kReSigma), sigma.real(), tol * std::abs(sigma)) << w;
    EXPECT_NEAR(Mfl(w, kSet, 3, 10, brenix::kMinusImSigma), -sigma.imag(), tol * std::abs(sigma));
    EXPECT_NEAR(Mfl(w, kSet, 3, 10, brenix::kMass), 1 - sigma.real() / w,
                tol * (1 + std::abs(sigma) / w))
        << w;
    EXPECT_EQ(Mfl(w, kSet, 3, 10, 0), Mfl(w, kSet, 3, 10, brenix::kEps1));
  }
}

TEST(MarginalFermiModel, Limits) {
  // No coupling: the free-carrier term -wp^2 / W^2.
  std::vector<float> free = {8000, 0, 3000, 4};
  for (float w : {50.0f, 700.0f, 5000.0f})
    EXPECT_NEAR(Mfl(w, free, 1, 4, brenix::kEps1), 4 - 6.4e7 / (double(w) * w),
                2e-6 * 6.4e7 / (double(w) * w))
        << w;
  // Above the cutoff x stays at wc / (2 pi T): Sigma no longer depends on W.
  for (int itype : {brenix::kReSigma, brenix::kMinusImSigma}) {
    EXPECT_EQ(Mfl(3000, kSet, 3, 10, itype), Mfl(4500, kSet, 3, 10, itype));
    EXPECT_NE(Mfl(2000, kSet, 3, 10, itype), Mfl(2500, kSet, 3, 10, itype));
  }
  // The self-energy quantities depend neither on the oscillators nor on
  // eps_inf; NOSC 1 has no oscillator.
  const std::vector<float> alone = {8000, 0.4f, 3000, 7};
  for (int itype : {brenix::kReSigma, brenix::kMinusImSigma, brenix::kMass})
    EXPECT_EQ(Mfl(640, kSet, 3, 10, itype), Mfl(640, alone, 1, 4, itype));
  const C eps = 7.0 - 6.4e7 / (640.0 * (640.0 - 2.0 * exact::SelfEnergy(640, 0.4, 3000, kT)));
  EXPECT_NEAR(Mfl(640, alone, 1, 4, brenix::kEps1), eps.real(), 2e-5 * std::abs(eps));
  // Negative parameters are used as their size and left so in the table.
  std::vector<float> neg = kSet;
  neg[1] = -0.4f;
  EXPECT_EQ(Mfl(640, neg, 3, 10, brenix::kEps1), Mfl(640, kSet, 3, 10, brenix::kEps1));
}

TEST(MarginalFermiModel, ScatteringRateOfTheTwoRegimes) {
  // -Im Sigma = lambda pi T (pi + 2x atan x), the carriers' scattering
  // rate: lambda pi^2 T at frequencies well below pi T, and pi lambda W / 2
  // + lambda pi T (pi - 2) well above it (up to the cutoff): linear in T,
  // then in W.
  const std::vector<float> p = {8000, 0.4f, 1.0e6f, 4};
  const double low = Mfl(0.5f, p, 1, 4, brenix::kMinusImSigma);
  EXPECT_NEAR(low, 0.4 * M_PI * M_PI * kT, 1e-5 * low);
  for (float w : {2.0e4f, 1.0e5f}) {
    const double high = Mfl(w, p, 1, 4, brenix::kMinusImSigma);
    EXPECT_NEAR(high, M_PI * 0.4 * w / 2 + 0.4 * M_PI * kT * (M_PI - 2), 1e-4 * high) << w;
  }
}

TEST(MarginalFermiModel, SpanFormGivesThePlainBits) {
  std::vector<float> p = kSet;
  p.resize(100, 1.0f);
  EXPECT_TRUE(modelbits::SpanGivesPlainBits(brenix::MarginalFermiModel({3, 0, kT, 0}),
                                            brenix::MarginalFermiPlainModel({3, 0, kT, 0}), p, 10,
                                            {0, 1, 2, 3, 4, 5, 6, 7}, 3.0f, 37.0f));
}

}  // namespace
