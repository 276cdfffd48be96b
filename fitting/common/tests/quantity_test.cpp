// The calculator's quantities: the single-Drude case worked by hand, every
// kind against a reference written apart in double precision, the running
// sums, and the span routine against the point function.
#include "fitting/quantity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <set>
#include <vector>

namespace {

using C = std::complex<double>;

// One Drude term w_p = 10000, gamma = 100, eps_inf = 1, as a table of 152.
std::vector<float> SingleDrude() {
  std::vector<float> p(152, 0.0f);
  p[0] = 10000;
  p[1] = 0;
  p[2] = 100;
  p[3] = 1;
  return p;
}

float At(int itype, float w, std::vector<float> p, int nosc, float wp = 0, float volume = 0) {
  fit::SumRuleBlock sums;
  sums.index = 1;
  sums.wp = wp;
  sums.volume = volume;
  return fit::EvalDrudeLorentzQuantity(w, p, 3 * nosc + 1, {nosc, itype}, sums);
}

TEST(Quantity, OneDrudeTermAtItsWidth) {
  // eps = -4999 + 5000 i at W = 100. With the plasma frequency 10000 the
  // carriers' scattering rate is gamma and their mass 1; the self-energy is
  // -i gamma / 2.
  const std::vector<float> p = SingleDrude();
  struct Case {
    int itype;
    double want, tol;
  };
  const Case cases[] = {
      {fit::kQSigma1, 100.0 * 5000 / 60, 1e-2},
      {fit::kQEps1, -4999, 1e-3},
      {fit::kQEps2, 5000, 1e-3},
      {fit::kQSelfEnergy2, 50, 1e-4},
      {fit::kQSelfEnergy1, 0, 1e-4},
      {fit::kQGamma1, 100, 1e-4},
      {fit::kQGamma2, 0, 1e-4},
      {fit::kQMass, 1, 1e-6},
      {fit::kQTau, 100, 1e-4},
      {fit::kQSigma2, -100.0 * (-5000) / 60, 1e-2},
      {fit::kQInverseSigma1, 60.0 / 500000, 1e-10},
  };
  for (const Case& c : cases) EXPECT_NEAR(At(c.itype, 100, p, 1, 10000), c.want, c.tol) << c.itype;
}

TEST(Quantity, ParametersBecomeNonNegativeInPlace) {
  std::vector<float> p = SingleDrude();
  p[0] = -10000;
  p[2] = -100;
  fit::SumRuleBlock sums;
  const float v = fit::EvalDrudeLorentzQuantity(100, p, 4, {1, fit::kQSigma1}, sums);
  EXPECT_NEAR(v, 100.0 * 5000 / 60, 1e-2);
  EXPECT_EQ(p[0], 10000);
  EXPECT_EQ(p[2], 100);
}

TEST(Quantity, KindTableNamesTagsAndComponents) {
  const auto kinds = fit::QuantityKinds();
  ASSERT_EQ(kinds.size(), 29u);
  std::set<std::string_view> tags;
  int with_components = 0;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(kinds[i].itype, static_cast<int>(i) + 1);
    EXPECT_EQ(fit::QuantityKindOf(kinds[i].itype), &kinds[i]);
    EXPECT_LE(kinds[i].tag.size(), 3u);
    tags.insert(kinds[i].tag);
    if (kinds[i].components) ++with_components;
  }
  EXPECT_EQ(tags.size(), 29u);  // every file its own extension
  EXPECT_EQ(with_components, 15);
  EXPECT_EQ(fit::QuantityKindOf(0), nullptr);
  EXPECT_EQ(fit::QuantityKindOf(30), nullptr);
  // Labels are the names cut to 12 characters.
  EXPECT_EQ(fit::QuantityLabel(*fit::QuantityKindOf(20)), "Superfluid p");
  EXPECT_EQ(fit::QuantityLabel(*fit::QuantityKindOf(21)), "London penet");
  EXPECT_EQ(fit::QuantityLabel(*fit::QuantityKindOf(1)), "Sigma_1");
  EXPECT_EQ(fit::QuantityKindOf(29)->tag, "RPH");
  EXPECT_EQ(fit::QuantityKindOf(8)->tag, "ALP");
}

// ---------------------------------------------------------------- reference

// A metal with two interband oscillators: a Drude term, a narrow Lorentz
// term and a broad one, eps_inf = 2.5.
const float kModel[] = {8000, 0, 300, 2000, 500, 50, 15000, 4000, 1500, 2.5f};
constexpr int kOsc = 3;
constexpr double kWp = 9000, kVolume = 50;

C RefEps(double w) {
  C eps = kModel[3 * kOsc];
  for (int j = 0; j < kOsc; ++j) {
    const double s = kModel[3 * j], w0 = kModel[3 * j + 1], g = kModel[3 * j + 2];
    eps += s * s / C(w0 * w0 - w * w, -g * w);
  }
  return eps;
}

// The value of kind ITYPE at W from its definition; the sums from the
// points before (in X) by the trapezoid, with the current W at both ends of
// the loss sums and a rectangle of the current value for the first
// interval.
double Reference(int itype, const std::vector<double>& x, std::size_t i) {
  const double pi = 3.141592;
  const double w = x[i];
  const C eps = RefEps(w);
  const C chi = eps - C(kModel[3 * kOsc]);
  const C n = std::sqrt(eps);
  const C r = (n - 1.0) / (n + 1.0);
  const double s1 = w * eps.imag() / 60, s2 = -w * (eps.real() - 1) / 60;
  const auto loss = [](C e) { return e.imag() / std::norm(e); };
  const auto sloss = [](C e) { return e.imag() / std::norm(e - 1.0); };
  const C self = w / 2 + kWp * kWp / (2 * w * chi);
  const C mem = -kWp * kWp / (w * chi) - w;
  const auto sum = [&](auto value, bool conductivity) {
    double total = 0;
    for (std::size_t k = 1; k <= i; ++k) {
      const double dw = x[k] - x[k - 1];
      const double a = value(x[k - 1]), b = value(x[k]);
      if (k == 1) total = conductivity ? 60 * b * dw : x[k] * dw * b;
      else total += conductivity ? 30 * dw * (a + b) : 0.5 * x[k] * dw * (a + b);
    }
    return 7.1e-12 * kVolume * total;
  };
  switch (itype) {
    case 1:
      return s1;
    case 2:
      return s2;
    case 3:
    case 23:
      return eps.real();
    case 4:
      return eps.imag();
    case 5:
      return std::norm(r);
    case 6:
      return n.real();
    case 7:
      return n.imag();
    case 8:
      return 4 * pi * n.imag() * w;
    case 9:
      return loss(eps);
    case 10:
      return sloss(eps);
    case 11:
      return -self.imag();
    case 12:
      return self.real();
    case 13:
      return mem.imag();
    case 14:
      return -mem.real();
    case 15:
      return -(kWp * kWp / (w * w)) * (1.0 / chi).real();
    case 16:
      return -w * chi.imag() / chi.real();
    case 17:
      return sum([](double v) { return v * RefEps(v).imag() / 60; }, true);
    case 18:
      return sum([&](double v) { return loss(RefEps(v)); }, false);
    case 19:
      return sum([&](double v) { return sloss(RefEps(v)); }, false);
    case 20:
      return w * std::sqrt(std::fabs(chi.real()));
    case 21:
      return 1e8 / (2 * pi * w * std::sqrt(std::fabs(chi.real())));
    case 22:
      return 1e8 / (2 * pi * n.imag() * w);
    case 24:
      return 1 / s1;
    case 25:
      return std::abs(eps);
    case 26:
      return std::hypot(s1, s2);
    case 27:
      return eps.imag() / eps.real();
    case 28:
      return std::fabs(eps.imag() / eps.real());
    case 29:
      return std::arg(r);
  }
  return NAN;
}

// Frequencies through the Drude region, both resonances, the plasma edge
// and beyond, unevenly spaced.
std::vector<float> Frequencies() {
  std::vector<float> x;
  for (float w = 20; w < 12000; w *= 1.07f) x.push_back(w);
  return x;
}

TEST(Quantity, EveryKindAgainstTheReference) {
  const std::vector<float> x = Frequencies();
  const std::vector<double> xd(x.begin(), x.end());
  std::vector<float> p(kModel, kModel + 10);
  // Single-precision eps against double: the largest relative difference
  // measured is 1.9E-5 for kinds 12 and 14 (two terms that cancel), below
  // 8E-6 for every other kind; the bound is 5E-5.
  for (int itype = 1; itype <= 29; ++itype) {
    fit::SumRuleBlock sums;
    sums.wp = kWp;
    sums.volume = kVolume;
    std::vector<float> y(x.size());
    fit::DrudeLorentzQuantityValues(x, p, 10, {kOsc, itype}, sums, y);
    double worst = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double want = Reference(itype, xd, i);
      ASSERT_TRUE(std::isfinite(y[i])) << itype << " at " << x[i];
      if (itype >= 17 && itype <= 19 && i == 0) {
        EXPECT_EQ(y[i], 0.0f) << itype;
        continue;
      }
      worst = std::max(worst, std::fabs(y[i] - want) / std::fabs(want));
    }
    EXPECT_LT(worst, 5e-5) << "kind " << itype;
  }
}

TEST(Quantity, TheSpanRoutineGivesThePointFunctionsBits) {
  // Evaluated as the calculator does, all points at once, and one point at a
  // time with the point index set by hand: the same bits, sums included.
  const std::vector<float> x = Frequencies();
  for (int itype = 1; itype <= 29; ++itype) {
    std::vector<float> p(kModel, kModel + 10), q = p;
    fit::SumRuleBlock a, b;
    a.wp = b.wp = kWp;
    a.volume = b.volume = kVolume;
    std::vector<float> y(x.size());
    fit::DrudeLorentzQuantityValues(x, p, 10, {kOsc, itype}, a, y);
    for (std::size_t i = 0; i < x.size(); ++i) {
      b.index = static_cast<int>(i) + 1;
      const float v = fit::EvalDrudeLorentzQuantity(x[i], q, 10, {kOsc, itype}, b);
      ASSERT_EQ(std::memcmp(&v, &y[i], sizeof v), 0) << itype << " at " << i;
    }
  }
}

TEST(Quantity, SumRulesStartAgainAtPointOne) {
  // A second spectrum in the same block starts from 0, whatever the first
  // left behind.
  const std::vector<float> x = {100, 200, 300};
  std::vector<float> p(kModel, kModel + 10);
  fit::SumRuleBlock sums;
  sums.volume = 100;
  for (int itype : {17, 18, 19}) {
    std::vector<float> y(3), z(3);
    fit::DrudeLorentzQuantityValues(x, p, 10, {kOsc, itype}, sums, y);
    fit::DrudeLorentzQuantityValues(x, p, 10, {kOsc, itype}, sums, z);
    EXPECT_EQ(y, z) << itype;
    EXPECT_EQ(y[0], 0.0f);
    EXPECT_GT(y[2], y[1]);
  }
}

TEST(Quantity, ZeroSigma1AndDivisionsByZero) {
  // No oscillator: eps = eps_inf, sigma1 = 0 gives 1E-11 for kind 24, and
  // the kinds that divide by chi, chi1, k or eps1 have no finite value.
  std::vector<float> p(152, 0.0f);
  p[0] = 3;
  EXPECT_EQ(At(fit::kQInverseSigma1, 100, p, 0), 1e-11f);
  for (int itype : {11, 12, 13, 14, 15, 16, 21, 22})
    EXPECT_FALSE(std::isfinite(At(itype, 100, p, 0, 10000))) << itype;
  p[0] = 0;  // eps = 0
  for (int itype : {27, 28}) EXPECT_FALSE(std::isfinite(At(itype, 100, p, 0))) << itype;
  // A Drude term at W = 0.
  for (int itype : {1, 3, 5, 9})
    EXPECT_FALSE(std::isfinite(At(itype, 0, SingleDrude(), 1))) << itype;
}

}  // namespace
