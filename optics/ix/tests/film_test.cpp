// Transmittance phase, Muller's method and the film-to-bulk conversion.
#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include <gtest/gtest.h>

#include "film.h"
#include "optics/dielectric.h"
#include "phase.h"

namespace {

using ix::Complex;

TEST(TransPhase, UnitTransmittanceGivesZeroPhase) {
  const int n = 60;
  std::vector<float> w(n), t(n, 1.0f), ph(n), dw(n), l(n);
  for (int i = 0; i < n; ++i) w[i] = 5.0f + 11.0f * static_cast<float>(i);
  ix::TransPhase(n, t, ph, w, 1e6f, 1.0f, 0.0f, false, 0.0f, dw, l);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(ph[i], 0.0f, 1e-6f) << i;
}

TEST(TransPhase, KeyboardCoefficientReplacesTheFirstValue) {
  const int n = 80;
  std::vector<float> w(n), t(n), ph1(n), ph2(n), ph3(n), dw(n), l(n);
  for (int i = 0; i < n; ++i) {
    w[i] = 20.0f + 5.0f * static_cast<float>(i);
    t[i] = 0.2f + 0.5f * static_cast<float>(i) / n;
  }
  // No keyboard coefficient: ln T(1).
  ix::TransPhase(n, t, ph1, w, 1e6f, 1.0f, -2.0f, false, 0.0f, dw, l);
  // A with A W(1)^2 = T(1) gives the same first value.
  const float a = t[0] / (w[0] * w[0]);
  ix::TransPhase(n, t, ph2, w, 1e6f, 1.0f, -2.0f, true, a, dw, l);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(ph1[i], ph2[i], 1e-5f) << i;
  // A = 1E-6 takes ln(1E-6 W(1)^2) and changes the phase.
  ix::TransPhase(n, t, ph3, w, 1e6f, 1.0f, -2.0f, true, 1e-6f, dw, l);
  EXPECT_GT(std::fabs(ph3[5] - ph1[5]), 1e-3f);
  // A = 0 would be ln 0: floored, still finite.
  ix::TransPhase(n, t, ph3, w, 1e6f, 1.0f, -2.0f, true, 0.0f, dw, l);
  for (int i = 0; i < n; ++i) EXPECT_TRUE(std::isfinite(ph3[i])) << i;
}

TEST(Muller, FindsComplexRoots) {
  Complex zeros[1] = {Complex(1.0f, 1.0f)};
  int niter[1] = {0};
  ix::SolveMuller(
      0, 1, zeros, 50, 1e-6f, 1e-12f, [](Complex z) { return z * z + Complex(1.0f, 0.0f); }, false,
      niter);
  EXPECT_NEAR(zeros[0].real(), 0.0f, 1e-5f);
  EXPECT_NEAR(zeros[0].imag(), 1.0f, 1e-5f);
  EXPECT_GT(niter[0], 3);
  EXPECT_LE(niter[0], 50);
}

TEST(Muller, DeflationFindsDistinctRoots) {
  Complex zeros[3] = {Complex(0.5f, 0.1f), Complex(0.5f, 0.1f), Complex(0.5f, 0.1f)};
  int niter[3] = {};
  auto cubic = [](Complex z) {
    return (z - Complex(1.0f, 0.0f)) * (z - Complex(2.0f, 0.0f)) * (z - Complex(3.0f, 0.0f));
  };
  ix::SolveMuller(0, 3, zeros, 100, 1e-6f, 1e-12f, cubic, false, niter);
  std::vector<float> re = {zeros[0].real(), zeros[1].real(), zeros[2].real()};
  std::sort(re.begin(), re.end());
  EXPECT_NEAR(re[0], 1.0f, 1e-3f);
  EXPECT_NEAR(re[1], 2.0f, 1e-3f);
  EXPECT_NEAR(re[2], 3.0f, 1e-3f);
}

TEST(Muller, EndsOnFunctionsWithoutFiniteValues) {
  // Tolerances below the floors act as the floors; a function that gives
  // no number still ends within the evaluation limits.
  Complex zeros[1] = {Complex(2.0f, 0.0f)};
  int niter[1] = {0};
  ix::SolveMuller(
      0, 1, zeros, 50, 0.0f, 0.0f, [](Complex) { return Complex(INFINITY, 0.0f); }, false, niter);
  EXPECT_LE(niter[0], 300);
  Complex z2[1] = {Complex(0.0f, 0.0f)};
  ix::SolveMuller(
      0, 1, z2, 50, 0.0f, 0.0f, [](Complex z) { return z - Complex(1.0f, 0.0f); }, false, niter);
  EXPECT_LE(niter[0], 300);
}

// The exact amplitude of a free-standing slab of index N and thickness d (cm).
std::complex<double> SlabAmplitude(std::complex<double> n, double w, double d) {
  const std::complex<double> e =
      std::exp(std::complex<double>(0, 1) * 2.0 * static_cast<double>(ix::kPi) * n * w * d);
  return 4.0 * n * e / ((n + 1.0) * (n + 1.0) - (n - 1.0) * (n - 1.0) * e * e);
}

// A Lorentz oscillator's index.
std::complex<double> Index(double w) {
  const std::complex<double> eps =
      3.0 + 500.0 * 500.0 / (1000.0 * 1000.0 - w * w - std::complex<double>(0, 1) * 50.0 * w);
  return std::sqrt(eps);
}

TEST(FilmToRefl, RecoversTheBulkReflectanceOfAKnownFilm) {
  const int n = 120;
  const float thick = 5000.0f;  // Angstrom
  const double d = thick * 1e-8;
  std::vector<float> w(n), t(n), ph(n);
  for (int i = 0; i < n; ++i) {
    w[i] = 400.0f + 10.0f * static_cast<float>(i);
    const std::complex<double> amp = SlabAmplitude(Index(w[i]), w[i], d);
    t[i] = static_cast<float>(std::norm(amp));
    // The program's phase excludes the vacuum path over the thickness.
    ph[i] = static_cast<float>(std::arg(amp) - 2.0 * ix::kPi * w[i] * d);
  }
  ix::FilmSettings settings;
  settings.rel_tol = 1e-6f;
  settings.fn_tol = 1e-7f;
  settings.start = 0.0f;  // Muller from the second point on
  ix::FilmToReflWith(n, t, ph, w, thick, settings);
  double worst_r = 0.0, worst_ph = 0.0;
  for (int i = 1; i < n; ++i) {
    const std::complex<double> nn = Index(w[i]);
    const std::complex<double> r = (nn - 1.0) / (nn + 1.0);
    worst_r = std::max(worst_r, std::fabs(t[i] - std::norm(r)));
    worst_ph = std::max(worst_ph, std::fabs(ph[i] - std::arg(r)));
  }
  EXPECT_LT(worst_r, 2e-3) << worst_r;
  EXPECT_LT(worst_ph, 2e-3) << worst_ph;
}

TEST(FilmToRefl, NegativeExtinctionGivesTheTrueArgumentOfR) {
  // A film with k < 0 (gain, or noise in a nearly transparent film): the
  // phase is the argument of r, negative, not shifted into [0, pi).
  const int n = 40;
  const float thick = 5000.0f;
  const double d = thick * 1e-8;
  const std::complex<double> index(2.0, -0.05);
  std::vector<float> w(n), t(n), ph(n);
  for (int i = 0; i < n; ++i) {
    w[i] = 400.0f + 10.0f * static_cast<float>(i);
    const std::complex<double> amp = SlabAmplitude(index, w[i], d);
    t[i] = static_cast<float>(std::norm(amp));
    ph[i] = static_cast<float>(std::arg(amp) - 2.0 * ix::kPi * w[i] * d);
  }
  ix::FilmSettings settings;
  settings.rel_tol = 1e-6f;
  settings.fn_tol = 1e-7f;
  settings.start = 0.0f;
  ix::FilmToReflWith(n, t, ph, w, thick, settings);
  const std::complex<double> r = (index - 1.0) / (index + 1.0);
  ASSERT_LT(std::arg(r), 0.0);
  for (int i = 1; i < n; ++i) {
    EXPECT_NEAR(t[i], std::norm(r), 2e-3) << i;
    EXPECT_NEAR(ph[i], std::arg(r), 2e-3) << i;
  }
}

TEST(FilmToRefl, StartAboveTheDataUsesTheThinFilmFormulaEverywhere) {
  const int n = 10;
  std::vector<float> w(n), t(n, 0.8f), ph(n, 0.01f), t2, ph2;
  for (int i = 0; i < n; ++i) w[i] = 100.0f * static_cast<float>(i + 1);
  t2 = t;
  ph2 = ph;
  ix::FilmSettings s;
  s.start = 1e9f;
  ix::FilmToReflWith(n, t, ph, w, 100.0f, s);
  // Each point converted on its own: the same as a one-point call.
  for (int i = 0; i < n; ++i) {
    std::vector<float> tw = {t2[i]}, pw = {ph2[i]}, ww = {w[i]};
    ix::FilmToReflWith(1, tw, pw, ww, 100.0f, s);
    EXPECT_FLOAT_EQ(t[i], tw[0]) << i;
    EXPECT_FLOAT_EQ(ph[i], pw[0]) << i;
    EXPECT_TRUE(std::isfinite(t[i]) && t[i] > 0.0f && t[i] < 1.0f);
  }
}

TEST(FilmMismatch, ZeroAtTheSlabAmplitude) {
  ix::FilmMatchBlock& m = ix::FilmMatch();
  const Complex nn(2.0f, 0.3f);
  m.frequency = 800.0f;
  m.thickness = 2e-5f;
  const std::complex<double> amp = SlabAmplitude({2.0, 0.3}, 800.0, 2e-5);
  m.t = Complex(static_cast<float>(amp.real()), static_cast<float>(amp.imag()));
  EXPECT_LT(std::abs(ix::FilmTransMismatch(nn)), 1e-6f);
}

}  // namespace
