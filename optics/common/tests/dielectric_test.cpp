/*
 * Checks the formulas beneath the converters: the Drude-Lorentz eps of a parameter table, and the
 * steps between reflectance with phase, N, eps, sigma and the loss function. The table is a flat
 * vector of triples (strength S, frequency W0, damping g) with eps_inf as the last entry in use,
 * and EpsDrudeLorentz may change the vector it is given. The conversions work on single complex
 * values, and the results chain, so that a reflectance can go to N and back. An impossible input
 * gives a value that is not finite, which the caller finds with IsFinite. Some tests compare with
 * EXPECT_EQ and so fix the order of the float operations, not only the formula.
 */
#include "optics/dielectric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using optics::Complex;

// A table of one entry has no triple, so the sum is empty and eps is the same real number at every
// W.
TEST(EpsDrudeLorentz, EpsInfAlone) {
  std::vector<float> p{2.5f};
  for (float w : {1.0f, 100.0f, 1e5f}) {
    const Complex eps = optics::EpsDrudeLorentz(w, p);
    EXPECT_FLOAT_EQ(eps.real(), 2.5f);
    EXPECT_FLOAT_EQ(eps.imag(), 0.0f);
  }
}

TEST(EpsDrudeLorentz, DrudeTerm) {
  // 1 + 1e8 / (-1e4 - 1e4 i) = -4999 + 5000 i
  std::vector<float> p{10000.0f, 0.0f, 100.0f, 1.0f};
  const Complex eps = optics::EpsDrudeLorentz(100.0f, p);
  // Floats near 5000 are about 0.0005 apart, so this tolerance allows two steps of rounding.
  EXPECT_NEAR(eps.real(), -4999.0f, 1e-3f);
  EXPECT_NEAR(eps.imag(), 5000.0f, 1e-3f);
}

// Each term is S^2 times the conjugate of D over |D|^2 and the sum is rounded
// after each term, all in single precision: the digits written to files
// follow from that arithmetic.
TEST(EpsDrudeLorentz, SinglePrecisionArithmetic) {
  struct Case {
    float s, w0, g, w;
  };
  const Case cases[] = {
      {2085.11f, 4985.92f, 360.162f, 4663.79f},
      {1983.84f, 4677.7f, 269.408f, 4232.55f},
      {8000.0f, 0.0f, 120.0f, 333.3f},
  };
  for (const Case& c : cases) {
    std::vector<float> p{c.s, c.w0, c.g, 1000.0f, 300.0f, 30.0f, 2.5f};
    // The sum starts from eps_inf. Adding it at the end would round differently, and the
    // comparison below is exact.
    float re = 2.5f, im = 0.0f;
    for (int j = 0; j < 2; ++j) {
      const float s2 = p[3 * j] * p[3 * j];
      const float dr = p[3 * j + 1] * p[3 * j + 1] - c.w * c.w;
      const float di = -(p[3 * j + 2] * c.w);
      const float dd = dr * dr + di * di;
      // Evaluated from left to right, product first and then the quotient; s2 * (dr / dd) can
      // differ in the last bit.
      re += s2 * dr / dd;
      // di is negative for positive g and W, so the minus sign makes the absorption positive.
      im += -(s2 * di) / dd;
    }
    const Complex eps = optics::EpsDrudeLorentz(c.w, p);
    EXPECT_EQ(eps.real(), re) << c.s;
    EXPECT_EQ(eps.imag(), im) << c.s;
  }
}

TEST(EpsDrudeLorentz, LorentzTermAbsorbsPositive) {
  std::vector<float> p{1000.0f, 500.0f, 50.0f, 3.0f};
  const Complex eps = optics::EpsDrudeLorentz(500.0f, p);
  // At resonance: S^2 / (-i g W) = i S^2 / (g W)
  EXPECT_NEAR(eps.real(), 3.0f, 1e-4f);
  // With W = W0 the real part of D vanishes, so the term is purely imaginary: 1e6 / 25000 = 40,
  // and the real part is left at eps_inf.
  EXPECT_NEAR(eps.imag(), 1e6f / (50.0f * 500.0f), 1e-4f);
}

// The number of triples is (npar - 1) / 3 rounded down, which is 1 for 4, 5 and 6 entries, and
// eps_inf is the last entry wherever that falls. The 77 and 88 in between have no effect.
TEST(EpsDrudeLorentz, TermsBetweenLastTripleAndEpsInfIgnored) {
  std::vector<float> p4{1000.0f, 500.0f, 50.0f, 2.0f};
  std::vector<float> p5{1000.0f, 500.0f, 50.0f, 77.0f, 2.0f};
  std::vector<float> p6{1000.0f, 500.0f, 50.0f, 77.0f, 88.0f, 2.0f};
  const Complex e4 = optics::EpsDrudeLorentz(300.0f, p4);
  EXPECT_EQ(optics::EpsDrudeLorentz(300.0f, p5), e4);
  EXPECT_EQ(optics::EpsDrudeLorentz(300.0f, p6), e4);
}

TEST(EpsDrudeLorentz, NegativeEntriesMadeNonNegative) {
  std::vector<float> pos{1000.0f, 500.0f, 50.0f, 2.0f};
  std::vector<float> neg{-1000.0f, -500.0f, -50.0f, -2.0f};
  EXPECT_EQ(optics::EpsDrudeLorentz(300.0f, neg), optics::EpsDrudeLorentz(300.0f, pos));
  // The call writes the absolute values back into the caller's vector, so a table passed in can
  // come out changed.
  EXPECT_EQ(neg, pos);
}

TEST(EpsDrudeLorentz, NparLimitsTheTable) {
  std::vector<float> table(50, 0.0f);
  table[0] = 1000.0f;
  table[1] = 500.0f;
  table[2] = 50.0f;
  table[3] = 2.0f;
  std::vector<float> p4{1000.0f, 500.0f, 50.0f, 2.0f};
  // NPAR = 4 makes entry 3 eps_inf. With all 50 entries in use the same 2 becomes the strength of
  // a second oscillator and eps_inf is the last entry, 0, so the count passed in decides what an
  // entry means.
  EXPECT_EQ(optics::EpsDrudeLorentz(300.0f, table, 4), optics::EpsDrudeLorentz(300.0f, p4));
  // An NPAR beyond the table is limited to it; zero or less gives 0.
  EXPECT_TRUE(optics::IsFinite(optics::EpsDrudeLorentz(300.0f, table, 500)));
  EXPECT_EQ(optics::EpsDrudeLorentz(300.0f, table, 0), Complex(0.0f, 0.0f));
}

// N = 2 + i, the point every conversion is checked against.
TEST(Conversions, OnePointAllQuantities) {
  // The amplitude is sqrt(0.2) at this angle, that is 0.4 + 0.2i, and N = (1.4 + 0.2i) / (0.6 -
  // 0.2i) = 2 + i.
  const Complex n = optics::IndexFromReflectance(0.2f, 0.4636476f);
  EXPECT_NEAR(n.real(), 2.0f, 2e-6f);
  EXPECT_NEAR(n.imag(), 1.0f, 2e-6f);

  const Complex eps = optics::EpsFromIndex(Complex(2.0f, 1.0f));
  EXPECT_FLOAT_EQ(eps.real(), 3.0f);
  EXPECT_FLOAT_EQ(eps.imag(), 4.0f);

  const Complex sigma = optics::SigmaFromEps(eps, 1000.0f);
  EXPECT_NEAR(sigma.real(), 66.6667f, 1e-3f);
  EXPECT_NEAR(sigma.imag(), -33.3333f, 1e-3f);

  const Complex loss = optics::LossFromEps(eps);
  EXPECT_NEAR(loss.real(), 0.12f, 1e-7f);
  EXPECT_NEAR(loss.imag(), -0.16f, 1e-7f);

  const Complex back = optics::EpsFromLoss(Complex(0.12f, -0.16f));
  EXPECT_NEAR(back.real(), 3.0f, 1e-5f);
  EXPECT_NEAR(back.imag(), 4.0f, 1e-5f);

  // Inverts the step above: eps_1 = 1 + 60 * 33.333 / 1000 and eps_2 = 60 * 66.667 / 1000. The
  // inputs are rounded to three decimals, so the result is off by about 2e-5 and the tolerance is
  // wider.
  const Complex fromsig = optics::EpsFromSigma(Complex(66.667f, -33.333f), 1000.0f, 1.0f);
  EXPECT_NEAR(fromsig.real(), 3.0f, 1e-4f);
  EXPECT_NEAR(fromsig.imag(), 4.0f, 1e-4f);

  // -2 - i squares to 3 + 4i as well; the root with positive n and k is the one wanted.
  const Complex idx = optics::IndexFromEps(Complex(3.0f, 4.0f));
  EXPECT_NEAR(idx.real(), 2.0f, 1e-6f);
  EXPECT_NEAR(idx.imag(), 1.0f, 1e-6f);

  const optics::RPhase rp = optics::ReflectanceFromIndex(Complex(2.0f, 1.0f));
  EXPECT_NEAR(rp.r, 0.2f, 1e-7f);
  EXPECT_NEAR(rp.phase, 0.4636476f, 1e-6f);
}

TEST(Conversions, SmallAngleForm) {
  const Complex n = optics::IndexFromReflectance(0.999f, 0.05f);
  EXPECT_NEAR(n.real(), 0.40016f, 2e-5f);
  EXPECT_NEAR(n.imag(), 39.996f, 2e-3f);
  // A negative phase takes the small-angle form too.
  const Complex m = optics::IndexFromReflectance(0.999f, -0.05f);
  EXPECT_NEAR(m.real(), 0.40016f, 2e-5f);
  EXPECT_NEAR(m.imag(), -39.996f, 2e-3f);
}

// The approximation needs both r above 0.995 and a phase below 0.1 in size. Each case puts one
// value on its threshold and the other well inside, so each comparison is tested alone.
TEST(Conversions, SmallAngleThresholdsAreStrict) {
  // At the thresholds the exact form is used.
  struct Case {
    float r, theta;
  };
  for (const Case c : {Case{0.995f, 0.05f}, Case{0.999f, 0.1f}}) {
    // Has to repeat the library's operations one for one, because the result is compared for
    // equality.
    const float rho = std::sqrt(c.r);
    const Complex amp(rho * std::cos(c.theta), rho * std::sin(c.theta));
    const Complex exact = (1.0f + amp) / (1.0f - amp);
    EXPECT_EQ(optics::IndexFromReflectance(c.r, c.theta), exact) << c.r << " " << c.theta;
  }
  // Just inside, the small-angle value differs from the exact one.
  const Complex exact999 = [] {
    const float rho = std::sqrt(0.999f);
    const Complex amp(rho * std::cos(0.05f), rho * std::sin(0.05f));
    return (1.0f + amp) / (1.0f - amp);
  }();
  // The exact n differs from the 0.40016 of SmallAngleForm by 8e-5, four times that test's
  // tolerance, so that test would notice if the exact form were used.
  EXPECT_NEAR(exact999.real(), 0.40024f, 1e-4f);  // single precision loses digits here
  EXPECT_NEAR(exact999.imag(), 39.988f, 3e-3f);
}

TEST(Conversions, PhaseOfIndexTable) {
  struct Case {
    float n, k, r, phase;
  };
  // For a real n below 1 the amplitude is negative, (0.5 - 1) / (0.5 + 1) = -1/3, and the phase is
  // pi. With k = -0 a plain atan2 would give -pi, which is why the sign of a zero must be dropped.
  const Case cases[] = {
      {2.0f, 1.0f, 0.2f, 0.4636476f},
      {0.5f, 0.1f, 0.1150442f, 2.8776289f},    // atan -0.2639637 plus pi
      {0.5f, 0.0f, 1.0f / 9.0f, 3.1415927f},   // k = 0, n < 1: r is negative
      {0.5f, -0.0f, 1.0f / 9.0f, 3.1415927f},  // a negative zero is zero
      {3.0f, 0.0f, 0.25f, 0.0f},
      {0.6f, 0.8f, 0.25f, 1.5707964f},  // n^2 + k^2 = 1: pi/2
      {1.0f, 0.0f, 0.0f, 0.0f},         // no reflection at all
  };
  for (const Case& c : cases) {
    const optics::RPhase rp = optics::ReflectanceFromIndex(Complex(c.n, c.k));
    EXPECT_NEAR(rp.r, c.r, 1e-6f) << c.n << " " << c.k;
    EXPECT_NEAR(rp.phase, c.phase, 2e-6f) << c.n << " " << c.k;
    EXPECT_TRUE(std::isfinite(rp.phase));
  }
}

TEST(Conversions, RoundTripReflectancePhase) {
  for (float r : {0.01f, 0.2f, 0.5f, 0.9f, 0.99f, 0.9999f}) {
    for (float theta : {0.02f, 0.3f, 1.0f, 2.0f, 3.0f}) {
      if (theta < 0.1f && r > 0.995f) continue;  // the small-angle form is approximate
      const optics::RPhase rp =
          optics::ReflectanceFromIndex(optics::IndexFromReflectance(r, theta));
      // Near R = 1 the denominator 1 - amplitude is small and rounding errors grow. The tolerance
      // stays at 2e-5 up to about r = 0.99 and rises to 100 times that, 2e-3, at 0.9999.
      EXPECT_NEAR(rp.r, r, 2e-5f * std::max(1.0f, 1.0f / (1.0f - r) * 1e-2f)) << r << " " << theta;
      EXPECT_NEAR(rp.phase, theta, 2e-4f) << r << " " << theta;
    }
  }
}

// The four failures are a zero denominator 1 - amplitude, the root of a negative R, a division by
// W = 0 and the reciprocal of zero. They come back as values, so callers have to test each result.
TEST(Conversions, NoFiniteValue) {
  EXPECT_FALSE(optics::IsFinite(optics::IndexFromReflectance(1.0f, 0.0f)));
  EXPECT_FALSE(optics::IsFinite(optics::IndexFromReflectance(-0.1f, 0.5f)));
  EXPECT_FALSE(optics::IsFinite(optics::EpsFromSigma(Complex(1.0f, 1.0f), 0.0f)));
  EXPECT_FALSE(optics::IsFinite(optics::EpsFromLoss(Complex(0.0f, 0.0f))));
  EXPECT_TRUE(optics::IsFinite(Complex(1.0f, -2.0f)));
}

}  // namespace
