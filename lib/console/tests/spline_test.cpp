// Spline resampling.
#include "console/spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "forkrun.h"

namespace {

// Resamples (X, Y) at XNEW and returns the new values.
std::vector<float> Resample(const std::vector<float>& x, std::vector<float> y,
                            const std::vector<float>& xnew) {
  std::size_t m = std::max(x.size(), xnew.size());
  y.resize(m);
  std::vector<float> y2(x.size()), work(m);
  con::ResampleBySpline(x, static_cast<int>(x.size()), xnew, static_cast<int>(xnew.size()), y, y2,
                        work);
  y.resize(xnew.size());
  return y;
}

TEST(Spline, EndsAreConstant) {
  std::vector<float> x = {1, 2, 4, 8}, y = {3, 1, 4, 1};
  auto v = Resample(x, y, {-5, 0, 1, 8, 9, 1e30f});
  EXPECT_EQ(v, (std::vector<float>{3, 3, 3, 1, 1, 1}));
}

TEST(Spline, StraightLinesAreReproduced) {
  std::vector<float> x = {0, 1, 3, 4, 10}, y;
  for (float t : x) y.push_back(2 * t - 1);
  std::vector<float> xnew = {0.5f, 2, 3.7f, 9.99f};
  auto v = Resample(x, y, xnew);
  for (std::size_t i = 0; i < xnew.size(); ++i) EXPECT_NEAR(v[i], 2 * xnew[i] - 1, 1e-5) << i;
  // Two points: the straight line between them.
  v = Resample({1, 3}, {10, 20}, {1.5f, 2, 2.5f});
  EXPECT_NEAR(v[0], 12.5f, 1e-5);
  EXPECT_NEAR(v[1], 15.0f, 1e-5);
  EXPECT_NEAR(v[2], 17.5f, 1e-5);
}

TEST(Spline, SameAbscissasGiveTheValuesBack) {
  std::vector<float> x, y;
  for (int i = 0; i < 50; ++i) {
    x.push_back(100.0f + 7.5f * static_cast<float>(i));
    y.push_back(std::sin(0.3f * static_cast<float>(i)));
  }
  auto v = Resample(x, y, x);
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(v[i], y[i], 1e-5) << i;
}

TEST(Spline, SmoothDataAreInterpolatedClosely) {
  std::vector<float> x, y, xnew;
  for (int i = 0; i <= 200; ++i) {
    x.push_back(0.05f * static_cast<float>(i));
    y.push_back(std::sin(x.back()));
  }
  for (int i = 0; i < 333; ++i) xnew.push_back(0.5f + 0.027f * static_cast<float>(i));
  auto v = Resample(x, y, xnew);  // fewer old points than new: Y grows
  for (std::size_t i = 0; i < xnew.size(); ++i) EXPECT_NEAR(v[i], std::sin(xnew[i]), 2e-5) << i;
}

TEST(Spline, DegenerateInputsGiveDefinedValues) {
  // One point: a constant; none: zeros.
  EXPECT_EQ(Resample({5}, {7}, {1, 5, 9}), (std::vector<float>{7, 7, 7}));
  EXPECT_EQ(Resample({}, {}, {1, 2}), (std::vector<float>{0, 0}));
  // Equal abscissas are merged, their values averaged; no NaN.
  auto v = Resample({1, 2, 2, 3}, {0, 1, 3, 4}, {1.5f, 2, 2.5f});
  for (float f : v) EXPECT_TRUE(std::isfinite(f));
  EXPECT_NEAR(v[1], 2.0f, 1e-6);
  // All equal: the mean.
  EXPECT_EQ(Resample({4, 4, 4}, {1, 2, 6}, {0, 4, 5}), (std::vector<float>{3, 3, 3}));
  // Counts beyond the arrays are bounded.
  std::vector<float> x = {1, 2}, y = {1, 2}, y2(2), work(2), xnew = {1.5f};
  con::ResampleBySpline(x, 1000, xnew, 1000, y, y2, work);
  EXPECT_NEAR(y[0], 1.5f, 1e-6);
}

TEST(Spline, ValuesAtTheLimitsOfSinglePrecisionStayFinite) {
  // Second derivatives that overflow, and a cubic that overshoots beyond the
  // largest single-precision value, give finite values inside the data range.
  const float big = 3.0e38f;
  struct Case {
    std::vector<float> x, y, xnew;
  } cases[] = {
      {{0, 1, 2, 3}, {big, -big, big, -big}, {0.5f, 1.5f, 2.5f}},
      {{0, 1e-30f, 2e-30f, 1}, {big, -big, big, -big}, {0.5e-30f, 1.5e-30f, 0.5f}},
      {{0, 1, 2, 3}, {big, big, big, big}, {0.25f, 1.5f, 2.75f}},
      {{0, 1, 2}, {-big, big, -big}, {0.5f, 1.5f}},
  };
  for (const Case& c : cases) {
    auto v = Resample(c.x, c.y, c.xnew);
    for (float f : v) EXPECT_TRUE(std::isfinite(f)) << c.x[1];
  }
  EXPECT_EQ(Resample({0, 1, 2, 3}, {big, big, big, big}, {1.5f}), (std::vector<float>{big}));
}

TEST(Spline, SetupWithZeroWidthIntervalsStaysFinite) {
  std::vector<float> x = {1, 1, 2, 2, 3}, y = {1, 2, 3, 4, 5}, y2(5), u(5);
  con::SplineSetup(x, y, 5, 1e30f, 1e30f, y2, u);
  for (float f : y2) EXPECT_TRUE(std::isfinite(f));
  // Given end slopes: a clamped spline through a parabola's points.
  std::vector<float> px = {0, 1, 2, 3}, py = {0, 1, 4, 9}, q2(4), qu(4);
  con::SplineSetup(px, py, 4, 0.0f, 6.0f, q2, qu);
  for (float f : q2) EXPECT_NEAR(f, 2.0f, 1e-5);
}

TEST(Spline, EvalOutsideTheTableUsesTheEndInterval) {
  std::vector<float> x = {0, 1, 2}, y = {0, 1, 2}, y2(3), u(3);
  con::SplineSetup(x, y, 3, 1e30f, 1e30f, y2, u);
  float v = 0;
  int klo = 77;  // out of range on entry
  con::SplineEval(x, y, y2, 3, 5.0f, v, klo);
  EXPECT_NEAR(v, 5.0f, 1e-5);
  EXPECT_EQ(klo, 3);
  con::SplineEval(x, y, y2, 3, -1.0f, v, klo);
  EXPECT_NEAR(v, -1.0f, 1e-5);
  EXPECT_EQ(klo, 0);
  con::SplineEval(x, y, y2, 1, 0.5f, v, klo);
  EXPECT_EQ(v, 0.0f);
}

TEST(Spline, EvalOnEqualAbscissasPausesAndGivesTheMean) {
  auto dir = forkrun::ScratchDir("spline-bad");
  auto r = forkrun::Run(dir, "\n", [] {
    std::vector<float> x = {0, 1, 1, 2}, y = {0, 2, 4, 6}, y2(4, 0.0f);
    float v = -1;
    int klo = 1;
    con::SplineEval(x, y, y2, 4, 1.0f, v, klo);  // hunts up into the empty interval 2..3
    con::Write(" v=" + std::to_string(v) + " klo=" + std::to_string(klo));
  });
  EXPECT_EQ(r.out, "Bad XA input.\n\nv=3.000000 klo=2\n");
}

TEST(Spline, HuntIntervalTable) {
  std::vector<float> up = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<float> down(up.rbegin(), up.rend());
  struct Case {
    bool ascending;
    float x;
    int start;
    int want;
  } cases[] = {
      // A value equal to a table entry goes to the interval the search
      // ends in: below it after a bisection, above it after an upward hunt.
      {true, 0.5f, 5, 0},    {true, 1.0f, 5, 0},  {true, 1.5f, 0, 1},   {true, 5.5f, 1, 5},
      {true, 5.5f, 9, 5},    {true, 9.5f, 1, 9},  {true, 10.0f, 3, 10}, {true, 11.0f, 3, 10},
      {true, 11.0f, -4, 10}, {true, 2.0f, 10, 1}, {true, 7.0f, 7, 7},   {false, 11.0f, 5, 0},
      {false, 9.5f, 1, 1},   {false, 5.5f, 9, 5}, {false, 1.5f, 2, 9},  {false, 0.5f, 5, 10},
  };
  for (const Case& c : cases) {
    int jlo = c.start;
    con::HuntInterval(c.ascending ? up : down, 10, c.x, jlo);
    EXPECT_EQ(jlo, c.want) << c.ascending << " " << c.x << " from " << c.start;
  }
  int jlo = 3;
  con::HuntInterval(up, 0, 1.0f, jlo);
  EXPECT_EQ(jlo, 0);
  jlo = 1;
  con::HuntInterval(up, 1, 5.0f, jlo);
  EXPECT_TRUE(jlo == 0 || jlo == 1);
  jlo = 1;
  con::HuntInterval(up, 10, std::nanf(""), jlo);  // ends, somewhere in range
  EXPECT_GE(jlo, 0);
  EXPECT_LE(jlo, 10);
}

}  // namespace
