// The reflectance phase: the threaded, vectorised sums against the plain
// loop, the analytic cases of the integral, the tail term and the
// conductivity.
#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "phase.h"
#include "trapsum.h"

namespace {

// A reflectance with structure: a Drude edge and a phonon-like dip on a
// roughly logarithmic grid.
struct Spectrum {
  // Parallel arrays: r[i] belongs to w[i], and both grow together.
  std::vector<float> w, r;
};

// Each step is 0.0021 w + 0.3, so the spacing is near 0.3 at the bottom and proportional to w
// higher up. The grid is strictly ascending and positive, as the sums require.
Spectrum MakeSpectrum(int n) {
  Spectrum s;
  float w = 0.5f;
  for (int i = 0; i < n; ++i) {
    w = w * 1.0021f + 0.3f;
    const float x = w / 8000.0f;
    float r = 0.95f / (1.0f + x * x * x * x) + 0.02f;
    // The dip lowers r by at most 0.3, to about 0.67 at w = 1500, so the logarithm stays finite.
    // Only the grids of 2001 and 3000 points reach that far.
    r -= 0.3f * std::exp(-(w - 1500.0f) * (w - 1500.0f) / 20000.0f);
    s.w.push_back(w);
    s.r.push_back(r);
  }
  return s;
}

// Stricter than ==: memcmp tells 0.0 from -0.0.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(PhaseSums, ThreadedVectorisedSumsAreBitIdenticalToThePlainLoop) {
  // Sizes around the lane and block boundaries, and one large enough for
  // several threads.
  for (int n : {3, 4, 17, 18, 19, 33, 250, 2001}) {
    Spectrum s = MakeSpectrum(n);
    std::vector<float> l(n), dw(n);
    for (int i = 0; i < n; ++i) l[i] = std::log(s.r[i]);
    // dw[n - 1] stays 0; the sums read dw only up to n - 2.
    for (int i = 0; i + 1 < n; ++i) dw[i] = s.w[i + 1] - s.w[i];
    // The sums must leave both end points alone. The same fill in both arrays makes a stray write
    // there show up as a difference.
    std::vector<float> plain(n, -7.0f);
    ix::TrapezoidSumsSerial(s.w, l, dw, l[0], plain);
    // With 0 the routine chooses: n = 250 gives 248 * 250 = 62000, below kPoolBreakEven, so one
    // thread; n = 2001 gives 3999999, so the pool is used.
    for (unsigned threads : {1u, 3u, 0u}) {
      std::vector<float> fast(n, -7.0f);
      int last = 0;
      bool monotone = true;
      // Progress is called on this thread only, so the lambda may write plain locals.
      ix::TrapezoidSums(
          s.w, l, dw, l[0], fast,
          [&](int done) {
            monotone = monotone && done >= last;
            last = done;
          },
          threads);
      EXPECT_TRUE(SameBits(plain, fast)) << "n = " << n << ", threads = " << threads;
      EXPECT_TRUE(monotone);
      EXPECT_EQ(last, n - 2);
    }
  }
}

TEST(PhaseSums, ModelFirstValueIsUsedBitIdentically) {
  Spectrum s = MakeSpectrum(700);
  const int n = 700;
  std::vector<float> l(n), dw(n), plain(n), fast(n);
  for (int i = 0; i < n; ++i) l[i] = std::log(s.r[i]);
  for (int i = 0; i + 1 < n; ++i) dw[i] = s.w[i + 1] - s.w[i];
  // l[0] is about -0.03 here, so using it in place of -3.5 would change the first integrand value
  // and with it the sums.
  ix::TrapezoidSumsSerial(s.w, l, dw, -3.5f, plain);
  // An explicit thread count bypasses the break-even test, although 698 * 700 is below it.
  ix::TrapezoidSums(s.w, l, dw, -3.5f, fast, {}, 4);
  EXPECT_TRUE(SameBits(plain, fast));
}

TEST(ReflPhase, WholePhaseIsBitIdenticalToThePlainLoop) {
  const int n = 3000;
  Spectrum s = MakeSpectrum(n);
  std::vector<float> ph1(n), ph2(n), dw(n), l(n);
  ix::ReflPhaseSerial(n, s.r, ph1, s.w, 1e6f, 2.2f, dw, l);
  ix::ReflPhase(n, s.r, ph2, s.w, 1e6f, 2.2f, dw, l);
  EXPECT_TRUE(SameBits(ph1, ph2));
  // The program's routine gives the same phases.
  std::vector<float> ph3(n);
  float wa = 1e6f, de = 2.2f;
  ix::PhaseFromRefl(n, s.r, ph3, s.w, wa, de, dw, l, ix::kTailAdd);
  EXPECT_TRUE(SameBits(ph1, ph3));
}

// With constant R every difference L(x) - L(wj) is zero, and so is the central difference, leaving
// no integral.
TEST(ReflPhase, ConstantReflectanceGivesTheTailAlone) {
  const int n = 50;
  std::vector<float> w(n), r(n, 0.4f), ph(n), dw(n), l(n);
  for (int i = 0; i < n; ++i) w[i] = 10.0f + 7.0f * static_cast<float>(i);
  const float wa = 5000.0f, de = 1.5f;
  ix::ReflPhaseSerial(n, r, ph, w, wa, de, dw, l);
  const ix::TailTerms t = ix::TailConstants(w[n - 1], wa, de);
  for (int j = 1; j < n - 1; ++j) {
    const float expect = (t.tail3 * w[j] * w[j] + t.tail1) * w[j];
    EXPECT_NEAR(ph[j], expect, 1e-6f * std::fabs(expect) + 1e-9f) << j;
  }
  // Exact equality, since the end points have no sum of their own and take the neighbour's phase.
  EXPECT_EQ(ph[0], ph[1]);
  EXPECT_EQ(ph[n - 1], ph[n - 2]);
  // Without the tail the phase is zero.
  ix::ReflPhaseSerial(n, r, ph, w, wa, de, dw, l, false);
  for (int j = 0; j < n; ++j) EXPECT_EQ(ph[j], 0.0f) << j;
}

// The only interior point is also the singular one. Its central difference is (ln 0.5 - ln 0.3) /
// (20 * 2 * 20), about 6.4e-4, where the general formula would be 0/0.
TEST(ReflPhase, ThreePointsHaveOneInteriorPoint) {
  std::vector<float> w = {10.0f, 20.0f, 30.0f}, r = {0.5f, 0.4f, 0.3f}, ph(3), dw(3), l(3);
  ix::ReflPhaseSerial(3, r, ph, w, 1e6f, 1.0f, dw, l);
  EXPECT_TRUE(std::isfinite(ph[1]));
  EXPECT_EQ(ph[0], ph[1]);
  EXPECT_EQ(ph[2], ph[1]);
}

TEST(ReflPhase, TailConstants) {
  // DE = 4 and WA = WN: TAIL1 = 4/(pi WN).
  const ix::TailTerms t = ix::TailConstants(1000.0f, 1000.0f, 4.0f);
  EXPECT_FLOAT_EQ(t.tail1, 4.0f / (ix::kPi * 1000.0f));
  // 1e9 is WN cubed.
  EXPECT_FLOAT_EQ(t.tail3, 4.0f * ix::kNinth / 1e9f / ix::kPi);
}

TEST(ReflPhase, AddHighTailAddsTheTermAndTakesItOff) {
  const int n = 40;
  std::vector<float> w(n), ph(n, 0.25f);
  for (int i = 0; i < n; ++i) w[i] = 100.0f * static_cast<float>(i + 1);
  ix::AddHighTail(n, w, ph, 1.0f, 1e5f, 2.0f);
  const float wn = w[n - 1];
  for (int j = 1; j < n - 1; ++j) {
    const float x = w[j];
    const float t =
        (x * (2.0f / 1e5f + 2.0f / wn) + 2.0f * std::pow(x / wn, 3.0f) / 9.0f) / ix::kPi;
    // At j = 1, x = 200 and wn = 4000, so t is about 0.0331 and the phase about 0.2831.
    EXPECT_NEAR(ph[j], 0.25f + t, 1e-6f) << j;
  }
  EXPECT_EQ(ph[0], ph[1]);
  EXPECT_EQ(ph[n - 1], ph[n - 2]);
  ix::AddHighTail(n, w, ph, -1.0f, 1e5f, 2.0f);
  for (int j = 0; j < n; ++j) EXPECT_NEAR(ph[j], 0.25f, 1e-6f);
}

TEST(ReflPhase, TailTermMatchesTheConstantsAtSmallFrequency) {
  // AddHighTail and the constants of the integral are the same term.
  std::vector<float> w = {1.0f, 50.0f, 100.0f, 2000.0f}, ph(4, 0.0f);
  ix::AddHighTail(4, w, ph, 1.0f, 30000.0f, 1.3f);
  const ix::TailTerms t = ix::TailConstants(2000.0f, 30000.0f, 1.3f);
  // 2500 is 50 squared: the constants give the term as a cubic in w without a constant part.
  EXPECT_NEAR(ph[1], (t.tail3 * 2500.0f + t.tail1) * 50.0f, 1e-6f);
  EXPECT_NEAR(ph[2], (t.tail3 * 10000.0f + t.tail1) * 100.0f, 1e-6f);
}

TEST(Sigma1, BothForms) {
  struct Case {
    float w, r, phase;
  };
  // The complex form at R = 0.5, phase 1; the small-angle form at R = 0.999,
  // phase 0.05 (n = 0.40016, k = 39.996).
  const Case cases[] = {{100.0f, 0.5f, 1.0f}, {100.0f, 0.999f, 0.05f}};
  {
    const Case& c = cases[0];
    // R is an intensity, so the amplitude is its square root. The result is n = 0.679, k = 1.617
    // and a conductivity near 3.66.
    const std::complex<double> rr = std::polar(std::sqrt(0.5), 1.0);
    const std::complex<double> nn = (1.0 + rr) / (1.0 - rr);
    EXPECT_NEAR(ix::Sigma1FromRPhase(c.w, c.r, c.phase), 100.0 * nn.real() * nn.imag() / 30.0,
                1e-3);
  }
  {
    const Case& c = cases[1];
    // The expected value is about 53.35; the wider tolerance allows for the rounded n and k and
    // the small-angle approximation.
    EXPECT_NEAR(ix::Sigma1FromRPhase(c.w, c.r, c.phase), 100.0 * 0.40016 * 39.996 / 30.0, 0.05);
  }
}

}  // namespace
