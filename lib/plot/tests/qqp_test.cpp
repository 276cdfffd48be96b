// The quick plot: ranges from data and answers, the frame, curve colours,
// overlays and the A,B rescaling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "graphics.h"
#include "plot/qqp.h"
#include "scripted.h"

namespace {

using graphics::At;
using graphics::Count;

// The ranges of a plot; the tests count the curves and rescale apart.
using Ranges = plot::QuickView;

// x and y are filled in step and must stay equally long, since n() looks at x alone.
struct Data {
  std::vector<float> x, y;
  int n() const { return static_cast<int>(x.size()); }
};

// N points from X0 to X1 (geometric when GEO), Y from F.
template <typename F>
Data Make(int n, float x0, float x1, bool geo, F f) {
  Data d;
  for (int i = 0; i < n; ++i) {
    // t runs from 0 to 1 with both ends included. A single point takes t = 0, which avoids
    // dividing 0 by 0.
    const double t = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
    // The geometric form multiplies by a constant ratio, so x0 must not be 0 and x1 needs the same
    // sign: 3 points from 10 to 1000 give 10, 100, 1000. F receives x before it is rounded to
    // float.
    const double x = geo ? x0 * std::pow(static_cast<double>(x1) / x0, t) : x0 + (x1 - x0) * t;
    d.x.push_back(static_cast<float>(x));
    d.y.push_back(static_cast<float>(f(x)));
  }
  return d;
}

// Options with no questions asked.
plot::PlotOptionsBlock Quiet() {
  plot::PlotOptionsBlock o;
  o.XNotAsked = o.YNotAsked = true;
  return o;
}

// The ranges come in by value, so the caller's copy is untouched and the adjusted ones are
// returned. The curve counter travels back through icurve. The data go by reference, because a
// transform changes them in place.
Ranges Plot(Data& d, Ranges r, int& icurve, bool rescale = true) {
  r.rescale = rescale;
  r.curve = icurve;
  plot::QQP(d.x, d.y, d.n(), r);
  EXPECT_FALSE(r.rescale);
  icurve = r.curve;
  return r;
}

// Seven significant digits suit single precision, so 0.495f prints as 0.495 and the expected texts
// stay short.
std::string Show(const Ranges& r) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%.7g %.7g %.7g %.7g", r.xlo, r.xhi, r.ylo, r.yhi);
  return buf;
}

// Graphics start once per process and are shared by the tests, while the options are set anew for
// each one. Otherwise a flag such as XFixed would carry over into the next test.
class Quick : public ::testing::Test {
 protected:
  void SetUp() override {
    graphics::Ensure();
    plot::Session().options = Quiet();
  }
  const plot::PlotAreaBlock& A() const { return plot::Session().area; }
  // Pixels of any colour strictly inside the frame, clear of the ticks.
  int Inside(int colour) const {
    // One pixel more than a long tick on all four sides keeps ticks and axis lines out of the
    // count, so what remains comes from the curve.
    const int m = plot::Session().ticks.long_tick + 1;
    return Count(A().left + m, A().bottom + m, A().right - m, A().top - m, colour);
  }
};

TEST_F(Quick, AutomaticLogarithmicX) {
  // X from 10 to 5000 with the eleventh point at 100: 5000 / 100 > 33.
  auto spectrum = [](int n) {
    Data d = Make(n, 10.0f, 5000.0f, true, [](double) { return 0.5; });
    d.x[10] = 100.0f;
    // The first ten points become 10, 19 and so on up to 91, all below the 100 that stands at
    // index 10.
    for (int i = 0; i < 10; ++i) d.x[static_cast<std::size_t>(i)] = 10.0f + 9.0f * i;
    return d;
  };
  struct Case {
    int n;
    bool linear, log;
  } cases[] = {{100, false, true}, {100, true, false}, {21, false, true}, {20, false, false}};
  // With the same shape of data, 21 points bring the logarithmic axis and 20 do not, while XLinear
  // holds it off even with 100 points.
  for (const Case& c : cases) {
    plot::Session().options = Quiet();
    plot::Session().options.XLinear = c.linear;
    Data d = spectrum(c.n);
    // The power computed in Make may miss the end by a rounding error, so the last point is set to
    // exactly 5000.
    d.x.back() = 5000.0f;
    int icurve = 0;
    Ranges r = Plot(d, {}, icurve);
    EXPECT_EQ(plot::Session().options.XLog, c.log) << c.n << " " << c.linear;
    EXPECT_LE(r.xlo, 10.0f);
    EXPECT_GE(r.xhi, 5000.0f);
    if (c.log) {
      EXPECT_GT(r.xlo, 0.0f);
    }
  }
}

TEST_F(Quick, LinearLowerBoundsSnapToZero) {
  struct Case {
    bool x;
    float lo, expected;
  } cases[] = {
      {true, 0.2f, 0.0f},  {true, 0.3f, 0.3f},   // X: below a quarter of the top
      {false, 0.2f, 0.0f}, {false, 0.4f, 0.4f},  // Y: below a third
      {false, 0.3f, 0.0f}, {true, 0.25f, 0.25f},
  };
  for (const Case& c : cases) {
    plot::Session().options = Quiet();
    plot::Session().options.XFixed = plot::Session().options.YFixed = true;
    Data d = Make(5, 0.5f, 0.9f, false, [](double x) { return x; });
    int icurve = 0;
    // Both axes start from 0.5 .. 1 and the case replaces one low bound. A low of 0.3 stays on X,
    // being above 0.25, but goes to 0 on Y, being below a third. Exactly 0.25 on X stays, so the
    // limit itself does not snap.
    Ranges in = {0.5f, 1.0f, 0.5f, 1.0f};
    (c.x ? in.xlo : in.ylo) = c.lo;
    Ranges r = Plot(d, in, icurve);
    EXPECT_FLOAT_EQ(c.x ? r.xlo : r.ylo, c.expected) << c.x << " " << c.lo;
    EXPECT_FLOAT_EQ(c.x ? r.xhi : r.yhi, 1.0f);
  }
}

TEST_F(Quick, ConstantYGetsOnePercentEitherSide) {
  struct Case {
    float value, lo, hi;
  } cases[] = {{5.0f, 4.95f, 5.05f}, {0.0f, -0.001f, 0.001f}, {-5.0f, -5.05f, -4.95f}};
  // One percent of 5 is 0.05, hence 4.95 .. 5.05. For -5 the low bound must still be the smaller
  // number, -5.05. A constant 0 has no percentage to take and gets 0.001 on each side.
  for (const Case& c : cases) {
    plot::Session().options = Quiet();
    Data d = Make(30, 100.0f, 400.0f, false, [&](double) { return c.value; });
    int icurve = 0;
    Ranges r = Plot(d, {}, icurve);
    EXPECT_FLOAT_EQ(r.ylo, c.lo) << c.value;
    EXPECT_FLOAT_EQ(r.yhi, c.hi) << c.value;
  }
}

TEST_F(Quick, RoundRangesFromTheData) {
  Data d = Make(50, 0.2f, 1.0f, false, [](double x) { return 0.2 + 0.8 * x; });
  int icurve = 0;
  Ranges r = Plot(d, {}, icurve);
  // 0.2 .. 1.0 rounds to 0 .. 1 (two divisions of 0.5).
  EXPECT_FLOAT_EQ(r.xlo, 0.0f);
  EXPECT_FLOAT_EQ(r.xhi, 1.0f);
  EXPECT_FLOAT_EQ(r.ylo, 0.0f);
  EXPECT_FLOAT_EQ(r.yhi, 1.0f);
  // -3 .. 7: the lowest top of the refinements.
  Data e = Make(11, -3.0f, 7.0f, false, [](double x) { return x; });
  r = Plot(e, {}, icurve);
  EXPECT_FLOAT_EQ(r.xlo, -7.0f);
  EXPECT_FLOAT_EQ(r.xhi, 7.0f);
}

TEST_F(Quick, FrameAndCurveOnTheScreen) {
  Data d = Make(200, 0.0f, 10.0f, false, [](double x) { return x; });
  int icurve = 0;
  plot::Session().options.XFixed = plot::Session().options.YFixed = true;
  Plot(d, {0.0f, 10.0f, 0.0f, 10.0f}, icurve);
  EXPECT_EQ(icurve, 1);
  // Four axis lines in colour 15 (ticks stand on them in colour 12).
  const int midx = A().left + 3, midy = A().bottom + 3;
  // The samples lie 3 pixels from a corner, before the first tick, where the colour of a tick
  // cannot cover that of the axis.
  EXPECT_EQ(At(midx, A().bottom), 15);
  EXPECT_EQ(At(midx, A().top), 15);
  EXPECT_EQ(At(A().left, midy), 15);
  EXPECT_EQ(At(A().right, midy), 15);
  EXPECT_GT(Count(A().left, A().bottom, A().right, A().top, 12), 0);
  // Labels (14) outside the frame: under the bottom axis and left of the
  // left one, none above or to the right.
  EXPECT_GT(Count(A().left - 10, A().bottom - 1, A().right + 10, A().bottom - 30, 14), 0);
  EXPECT_GT(Count(0, A().bottom, A().left - 1, A().top, 14), 0);
  // (the label at the top of the Y axis stands half its height above it)
  EXPECT_EQ(Count(0, A().top + 6, 639, A().top + 40, 14), 0);
  EXPECT_EQ(Count(A().right + 1, A().bottom, 639, A().top, 14), 0);
  // The diagonal: points in colour 14 over grey lines.
  EXPECT_GT(Inside(14), 100);
  const int cx = (A().left + A().right) / 2, cy = (A().bottom + A().top) / 2;
  // With equal ranges on both axes, y = x passes through the middle of the frame. The 5 by 5
  // square allows for rounding, and any colour will do since a point or a line may lie there.
  EXPECT_GT(Count(cx - 2, cy - 2, cx + 2, cy + 2, -1), 0);
}

TEST_F(Quick, CurveColoursCountDown) {
  plot::Session().options.XFixed = plot::Session().options.YFixed = true;
  const int expected[] = {14, 13, 12, 11, 10, 9, 7, 6};
  // The view outlives the loop so that curve and rescale carry on from call to call. Only the
  // bounds are written again for each curve.
  plot::QuickView v;
  for (int k = 0; k < 8; ++k) {
    const float level = 1.0f + static_cast<float>(k);
    Data d = Make(101, 0.0f, 10.0f, false, [&](double) { return level; });
    v.xlo = 0.0f, v.xhi = 10.0f, v.ylo = 0.0f, v.yhi = 10.0f;
    plot::QQP(d.x, d.y, d.n(), v);
    const int y =
        A().bottom + static_cast<int>(std::lround(level / 10.0f * (A().top - A().bottom)));
    const int x = (A().left + A().right) / 2 + 1;
    // The frame is less than 640 pixels wide, so 101 points lie under 6.4 pixels apart and a
    // stretch of 7 pixels must meet one. Three rows allow for rounding of the height.
    int found = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -3; dx <= 3; ++dx)
        if (At(x + dx, y + dy) == expected[k]) ++found;
    EXPECT_GT(found, 0) << k;
  }
  EXPECT_EQ(v.curve, 9);  // colour 8 skipped once
  // A negative counter draws in grey and stays.
  Data d = Make(101, 0.0f, 10.0f, false, [](double) { return 9.5; });
  // The last two values are rescale and curve. rescale is false after the earlier calls, so this
  // curve is laid over the same plot.
  plot::QuickView grey{0.0f, 10.0f, 0.0f, 10.0f, v.rescale, -1};
  plot::QQP(d.x, d.y, d.n(), grey);
  EXPECT_EQ(grey.curve, -1);
}

TEST_F(Quick, OverlayKeepsTheScreen) {
  plot::Session().options.XFixed = plot::Session().options.YFixed = true;
  Data d = Make(20, 0.0f, 10.0f, false, [](double x) { return x; });
  int icurve = 0;
  Plot(d, {0.0f, 10.0f, 0.0f, 10.0f}, icurve);
  plat::SetColor(3);
  // SetPixel takes a row counted from the top, while At counts upward, hence the subtraction. The
  // pixel lies near the top, far from the new curve at 2, so it disappears only if the plot is
  // cleared.
  plat::SetPixel(A().left + 100, plot::Session().screen.ymax - (A().top - 20));
  // A copy is needed because the framebuffer itself changes with the next plot.
  const std::vector<uint8_t> before(plat::Framebuffer().begin(), plat::Framebuffer().end());
  Data e = Make(20, 0.0f, 10.0f, false, [](double) { return 2.0; });
  Ranges r = Plot(e, {0.0f, 10.0f, 0.0f, 10.0f}, icurve, false);
  EXPECT_EQ(Show(r), "0 10 0 10");
  const std::vector<uint8_t> after(plat::Framebuffer().begin(), plat::Framebuffer().end());
  int changed = 0, outside = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    ++changed;
    // One byte per pixel, 640 to a row: index 1290 is x = 10 in row 2, counted from the top.
    const int x = static_cast<int>(i % 640), row = static_cast<int>(i / 640);
    const int y = plot::Session().screen.ymax - row;
    if (x < A().left || x > A().right || y < A().bottom || y > A().top) ++outside;
  }
  EXPECT_GT(changed, 0);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(At(A().left + 100, A().top - 20), 3);
}

TEST_F(Quick, NoPointsDrawsTheFrameOnly) {
  // The second case has neither data nor a usable range, yet the frame must still get a low bound
  // below the high one on both axes.
  struct Case {
    Ranges in;
  } cases[] = {{{0.0f, 10.0f, 0.0f, 1.0f}}, {{0.0f, 0.0f, 0.0f, 0.0f}}};
  for (const Case& c : cases) {
    scripted::Outcome o = scripted::Run("", [&] {
      plot::Session().options = Quiet();
      Data d;
      int icurve = 0;
      Ranges r = Plot(d, c.in, icurve);
      return Show(r) + " " + std::to_string(Inside(-1)) + " " +
             std::to_string(At(A().left + 3, A().bottom));
    });
    EXPECT_EQ(o.status, 0);
    float v[4];
    int inside = -1, axis = -1;
    // ASSERT, not EXPECT: with fewer than six values read, parts of v would be used without having
    // been set.
    ASSERT_EQ(std::sscanf(o.report.c_str(), "%g %g %g %g %d %d", &v[0], &v[1], &v[2], &v[3],
                          &inside, &axis),
              6)
        << o.report;
    EXPECT_LT(v[0], v[1]);
    EXPECT_LT(v[2], v[3]);
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(axis, 15);
  }
}

TEST_F(Quick, ZeroWidthRangesAreDeterminedAgainFromTheData) {
  struct Case {
    bool x_axis, autorange, fixed;
    Ranges in;
  } cases[] = {
      {true, false, false, {7.0f, 7.0f, 0.0f, 1.0f}},
      {true, false, true, {7.0f, 7.0f, 0.0f, 1.0f}},
      {true, true, true, {7.0f, 7.0f, 0.0f, 1.0f}},
      {false, false, false, {0.0f, 10.0f, 3.0f, 3.0f}},
      {false, false, true, {0.0f, 10.0f, 3.0f, 3.0f}},
  };
  for (const Case& c : cases) {
    scripted::Outcome o = scripted::Run("", [&] {
      plot::Session().options = Quiet();
      plot::Session().options.AutoRange = c.autorange;
      (c.x_axis ? plot::Session().options.XFixed : plot::Session().options.YFixed) = c.fixed;
      // All X equal to 7 (the X case), Y from 0.5 to 0.8.
      Data d = c.x_axis ? Make(10, 7.0f, 7.0f, false, [](double) { return 0.5; })
                        : Make(10, 1.0f, 9.0f, false, [](double x) { return 0.4 + 0.05 * x; });
      int icurve = 0;
      Ranges r = Plot(d, c.in, icurve);
      // This o is the options block and hides the outcome of the same name outside, which has no
      // value until the run returns.
      const plot::PlotOptionsBlock& o = plot::Session().options;
      return Show(r) + " " + std::to_string(c.x_axis ? o.XFixed : o.YFixed);
    });
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("\a?-QQP-E-Need finite range! "), std::string::npos) << o.out;
    float v[4];
    int fixed = -1;
    ASSERT_EQ(std::sscanf(o.report.c_str(), "%g %g %g %g %d", &v[0], &v[1], &v[2], &v[3], &fixed),
              5);
    // The fixed flag is cleared in every case, even where it was set, because the range it
    // protected had no width.
    EXPECT_EQ(fixed, 0);
    if (c.x_axis) {
      // The X values are all 7, so the new range is one percent to either side: 7 - 0.07 and 7 +
      // 0.07.
      EXPECT_FLOAT_EQ(v[0], 6.93f);
      EXPECT_FLOAT_EQ(v[1], 7.07f);
    } else {
      // Y is 0.4 + 0.05 * x, which gives 0.45 at x = 1 and 0.85 at x = 9. The new range has to
      // enclose both.
      EXPECT_LE(v[2], 0.45f);
      EXPECT_GE(v[3], 0.85f);
      EXPECT_LT(v[2], v[3]);
    }
  }
}

TEST_F(Quick, DataOfNoWidthKeepAUsableRangeAsPassed) {
  scripted::Outcome o = scripted::Run("", [&] {
    plot::Session().options = Quiet();
    Data d = Make(10, 7.0f, 7.0f, false, [](double) { return 0.5; });
    int icurve = 0;
    Ranges r = Plot(d, {5.0f, 10.0f, 0.0f, 1.0f}, icurve);
    return Show(r);
  });
  EXPECT_EQ(o.status, 0);
  // X keeps 5 .. 10, since that range has a width although the data do not. Y is taken from the
  // data despite the 0 .. 1 passed in: 0.5 with one percent on each side.
  EXPECT_EQ(o.report, "5 10 0.495 0.505");
  EXPECT_EQ(o.out.find("Need finite range"), std::string::npos);
}

TEST_F(Quick, LogarithmicBoundsOfZeroOrBelowAreRepaired) {
  struct Case {
    bool x_axis;
    Ranges in;
    float dlo, dhi;  // data range (X or Y)
    // A low bound of 0 or less is taken from the data: a minimum of 10 gives 10, a minimum of 30
    // gives 20. Data with nothing above 0 give 1e-6 on X, 1e-4 on Y, and 1 as the high bound. In
    // the last case the repaired low bound ends above the high one, which keeps its 1e-4.
    float lo, hi;    // expected bounds
  } cases[] = {
      {true, {-5.0f, 1000.0f, 0.5f, 1.0f}, 10.0f, 1000.0f, 10.0f, 1000.0f},
      {true, {0.0f, 1000.0f, 0.5f, 1.0f}, 30.0f, 1000.0f, 20.0f, 1000.0f},
      {true, {-5.0f, 0.0f, 0.5f, 1.0f}, 10.0f, 1000.0f, 10.0f, 1000.0f},
      {true, {-5.0f, -1.0f, 0.5f, 1.0f}, -100.0f, -1.0f, 1e-6f, 1.0f},
      {false, {1.0f, 100.0f, 0.0f, 50.0f}, 2.0f, 40.0f, 2.0f, 50.0f},
      {false, {1.0f, 100.0f, -1.0f, -0.5f}, -9.0f, -1.0f, 1e-4f, 1.0f},
      // Data near the top of single precision: the doubling stops before it
      // overflows (at 1e-5 * 2^144), never at infinity.
      {true, {-5.0f, 1e-4f, 0.5f, 1.0f}, 3e38f, 3e38f, std::ldexp(1e-5f, 144), 1e-4f},
  };
  for (const Case& c : cases) {
    plot::Session().options = Quiet();
    // With both axes fixed, bounds above 0 stay as passed, so a changed bound comes from the
    // repair.
    plot::Session().options.XFixed = plot::Session().options.YFixed = true;
    (c.x_axis ? plot::Session().options.XLog : plot::Session().options.YLog) = true;
    Data d = c.x_axis ? Make(10, c.dlo, c.dhi, false, [](double) { return 0.7; })
                      : Make(10, 1.0f, 100.0f, false, [](double) { return 0.0; });
    // Make computes Y from x alone, so the Y cases are filled by index instead: dlo at i = 0, dhi
    // at i = 9.
    if (!c.x_axis)
      for (int i = 0; i < 10; ++i)
        d.y[static_cast<std::size_t>(i)] = c.dlo + (c.dhi - c.dlo) * i / 9.0f;
    int icurve = 0;
    Ranges r = Plot(d, c.in, icurve);
    const float lo = c.x_axis ? r.xlo : r.ylo, hi = c.x_axis ? r.xhi : r.yhi;
    EXPECT_FLOAT_EQ(lo, c.lo) << Show(r);
    EXPECT_FLOAT_EQ(hi, c.hi) << Show(r);
  }
}

TEST_F(Quick, MirroredXRangeKeepsTheYRange) {
  plot::Session().options.XFixed = true;
  Data d = Make(50, 100.0f, 1000.0f, false, [](double x) { return x / 1000.0; });
  int icurve = 0;
  // The X bounds must come back in the reversed order in which they went in. The Y pair of two
  // zeros has no width and is determined from the data, 0.1 to 1.
  Ranges r = Plot(d, {1000.0f, 100.0f, 0.0f, 0.0f}, icurve);
  EXPECT_FLOAT_EQ(r.xlo, 1000.0f);
  EXPECT_FLOAT_EQ(r.xhi, 100.0f);
  EXPECT_LE(r.ylo, 0.1f);
  EXPECT_GE(r.yhi, 1.0f);
  // Keeps the Y range close to the data; without this check a far too wide one would pass as well.
  EXPECT_LT(r.yhi, 1.5f);
  // 1000 on the left edge: the curve descends from left to right.
  EXPECT_GT(Count(A().left, A().top - 40, A().left + 30, A().top, 14), 0);
}

TEST_F(Quick, NoDataInsideTheXRange) {
  scripted::Outcome o = scripted::Run("", [&] {
    plot::Session().options = Quiet();
    plot::Session().options.XFixed = true;
    Data d = Make(50, 100.0f, 1000.0f, false, [](double) { return 0.5; });
    int icurve = 0;
    return Show(Plot(d, {2000.0f, 3000.0f, 0.0f, 0.0f}, icurve));
  });
  EXPECT_EQ(o.status, 0);
  // No point lies between 2000 and 3000, so Y gets the range of a constant 0, not one around the
  // 0.5 of the data.
  EXPECT_EQ(o.report, "2000 3000 -0.001 0.001");
  EXPECT_NE(o.out.find("\a?-QQP-W-No data in X-range."), std::string::npos);
}

TEST_F(Quick, PropertyEveryFiniteDataSetFitsItsRange) {
  // A fixed seed repeats the same data sets in each run, so the trial number in a failure message
  // leads back to its data.
  std::mt19937 rng(2024);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_int_distribution<int> expo(-20, 20), count(1, 60);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int trial = 0; trial < 250; ++trial) {
    plot::Session().options = Quiet();
    Data d;
    const int n = count(rng);
    const float mx = std::pow(10.0f, static_cast<float>(expo(rng)));
    const float my = std::pow(10.0f, static_cast<float>(expo(rng)));
    // Odd trials shift the X values by up to five times their scale, so that ranges far from 0
    // occur. In every fourth trial the X values are all equal.
    const float sx = trial % 2 ? unit(rng) * 5.0f * mx : 0.0f;
    for (int i = 0; i < n; ++i) {
      d.x.push_back(trial % 4 == 3 ? mx : unit(rng) * mx + sx);
      d.y.push_back(unit(rng) * my);
    }
    // With a single point this leaves no Y value at all, and the range must still be finite with
    // its low bound below the high one.
    if (trial % 5 == 0) d.y[0] = nan;  // a stray value is left out
    int icurve = 0;
    Ranges r = Plot(d, {}, icurve);
    ASSERT_TRUE(std::isfinite(r.xlo) && std::isfinite(r.xhi) && std::isfinite(r.ylo) &&
                std::isfinite(r.yhi));
    ASSERT_LT(r.xlo, r.xhi) << trial;
    ASSERT_LT(r.ylo, r.yhi) << trial;
    for (int i = 0; i < n; ++i) {
      ASSERT_LE(r.xlo, d.x[i]) << trial;
      ASSERT_GE(r.xhi, d.x[i]) << trial;
      // Comparisons with NaN are false, so the two checks below would fail for a value that no
      // range can hold.
      if (std::isnan(d.y[i])) continue;
      ASSERT_LE(r.ylo, d.y[i]) << trial << " " << Show(r);
      ASSERT_GE(r.yhi, d.y[i]) << trial << " " << Show(r);
    }
    if (plot::Session().options.XLog) {
      ASSERT_GT(r.xlo, 0.0f);
    }
    if (plot::Session().options.YLog) {
      ASSERT_GT(r.ylo, 0.0f);
    }
  }
}

// ----------------------------------------------------- scripted sessions ---

TEST_F(Quick, ScriptedSessionWithRangeAnswers) {
  // Log question for X answered with the default (Y), X range typed, Y kept
  // linear and its range typed after a refused equal pair.
  const std::string input = "\n20,4000\nn\n0.5,0.5\n0,1\n";
  scripted::Outcome o = scripted::Run(input, [&] {
    // The default options replace the quiet ones of the fixture, so the questions are asked.
    plot::Session().options = plot::PlotOptionsBlock{};
    Data d = Make(100, 10.0f, 5000.0f, true, [](double x) { return 0.1 + 0.8 * x / 5000.0; });
    // 100 points with the eleventh at 100 and the last at 5000 make a logarithmic X axis the
    // default, which is why the empty first answer means Y.
    d.x[10] = 100.0f;
    int icurve = 0;
    Ranges r = Plot(d, {}, icurve);
    const plot::PlotOptionsBlock& opt = plot::Session().options;
    return Show(r) + " " + std::to_string(opt.XLog) + std::to_string(opt.YLog) +
           std::to_string(opt.AutoRange) + " " + std::to_string(icurve) + " " +
           std::to_string(Inside(14) > 0) + " " + plat::TextWindowRow(1) + "|";
  });
  EXPECT_EQ(o.status, 0) << o.err;
  // After the ranges, 101 stands for XLog on, YLog off and AutoRange on. Then come the counter at
  // 1, a 1 for curve pixels inside the frame, and the text of window row 1, which is empty.
  EXPECT_EQ(o.report, "20 4000 0 1 101 1 1 |");
  const char* expected[] = {
      "Xmin,  Xmax:          10.00000    , 5000.000    \n",
      "Log scale for X Axis? (Y) \n",
      "Enter Xlo,Xhi: (/ ==> ",
      ") 20,4000\n",
      "Ymin,  Ymax:  ",
      "Log scale for Y Axis? (N) n\n",
      "Enter Ylo,Yhi: (/ ==> ",
      ") 0.5,0.5\n\a?-GetRange-E-Min and Max are the same!\nEnter Ylo,Yhi: (/ ==> ",
      ") 0,1\n",
  };
  std::size_t pos = 0;
  for (const char* e : expected) {
    // The search starts behind the previous match, so the pieces must appear in this order. The
    // text between them, such as the suggested range, is left open.
    std::size_t at = o.out.find(e, pos);
    ASSERT_NE(at, std::string::npos) << e << "\n--- in ---\n" << o.out;
    pos = at + std::strlen(e);
  }
  // The prompts were drawn in the text window, which is cleared for the plot.
  EXPECT_EQ(plat::TextWindowRows(), 5);
}

TEST_F(Quick, TransformIsTriedOnACopyUntilAccepted) {
  // Values whose 3x / 3 is not x in single precision.
  std::vector<float> xs;
  for (float v = 0.1f; xs.size() < 5 && v < 100.0f; v += 0.0137f) {
    // volatile makes the product a stored float, rounded to single precision, before it is
    // divided. With extra precision kept, the loop could miss values that 3x / 3 changes.
    volatile float t = 3.0f * v;
    if (t / 3.0f != v) xs.push_back(v);
  }
  // The Y values below are five, so the run needs exactly as many X values.
  ASSERT_EQ(xs.size(), 5u);
  const std::string input =
      "0,3\n"  // A = 0 takes B as A: 3X
      "N\n"    // not accepted: the data come back exactly
      "0\n"    // A = 0 and B = 0: refused
      "2,1\n"  // 2X + 1
      "Y\n";
  scripted::Outcome o = scripted::Run(input, [&] {
    plot::Session().options = Quiet();
    plot::Session().options.XTransform = true;
    Data d;
    d.x = xs;
    d.y = {1, 2, 3, 4, 5};
    int icurve = 0;
    Plot(d, {}, icurve);
    std::string rep;
    for (std::size_t i = 0; i < xs.size(); ++i) {
      // Exact equality is intended: 2X + 1 must be applied to the original values. Values
      // recovered by dividing 3X by 3 would differ here.
      rep += (d.x[i] == 2.0f * xs[i] + 1.0f) ? "=" : "x";
      rep += (d.y[i] == static_cast<float>(i + 1)) ? "=" : "y";
    }
    return rep;
  });
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.report, "==========");
  const std::string prompt = "Enter A,B for X <= A*X + B (/ => ( 1.00,     .00)) ";
  EXPECT_NE(o.out.find(prompt + "0,3\nOK? (Y) N\n"), std::string::npos) << o.out;
  // A lone 0 leaves B at 0 as well, so there is nothing to take as A. The message appears and the
  // same question comes again, without an "OK?" in between.
  EXPECT_NE(o.out.find(prompt + "0\n\a?-QQP-E-A may not be 0!\n\r" + prompt + "2,1\nOK? (Y) Y\n"),
            std::string::npos)
      << o.out;
  EXPECT_EQ(o.out.find("Enter A,B for Y"), std::string::npos);
}

TEST_F(Quick, RejectedTransformRestoresTheDataExactly) {
  // Undoing the arithmetic could not restore these values: 3.7 * 1e-20 - 0.2 is just -0.2 in
  // single precision, and the way back gives 0.
  std::vector<float> xs = {0.1f, 1.0f / 3.0f, 123.456f, 1e-20f, 7.77e10f};
  std::vector<float> ys = {0.7f, 1.0f / 7.0f, 3.3f, 1e-3f, 9.9e9f};
  // The answers are A,B for X, A,B for Y and a refusal, then "/" twice to keep 1 and 0, and an
  // empty line that accepts. The accepted transform changes nothing, so the data must equal the
  // originals.
  scripted::Outcome o = scripted::Run("3.7,-0.2\n0.3,11\nn\n/\n/\n\n", [&] {
    plot::Session().options = Quiet();
    plot::Session().options.XTransform = plot::Session().options.YTransform = true;
    Data d;
    d.x = xs;
    d.y = ys;
    int icurve = 0;
    Plot(d, {}, icurve);
    // memcmp compares the bytes, so even a difference in the last bit shows.
    return std::string(std::memcmp(d.x.data(), xs.data(), xs.size() * sizeof(float)) == 0 ? "x"
                                                                                          : "-") +
           (std::memcmp(d.y.data(), ys.data(), ys.size() * sizeof(float)) == 0 ? "y" : "-");
  });
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.report, "xy");
  EXPECT_NE(o.out.find("Enter A,B for Y <= A*Y + B (/ => ( 1.00,     .00)) 0.3,11\n"),
            std::string::npos)
      << o.out;
}

TEST_F(Quick, SecondFormTagsItsMessagesAndTitlesTheLeftAxis) {
  scripted::Outcome o = scripted::Run("", [&] {
    plot::Session().options = Quiet();
    plot::Session().options.XFixed = true;
    Data d = Make(50, 100.0f, 1000.0f, false, [](double) { return 0.5; });
    // The X range lies beyond the data on purpose, because the warning this brings carries the tag
    // of the function called.
    plot::QuickView v{2000.0f, 3000.0f, 0.0f, 0.0f};
    plot::QQP2(d.x, d.y, d.n(), v);
    const int title = Count(0, A().bottom, A().left - 1, A().top, 13);
    plot::Session().options.XFixed = false;
    // QQP cleared this flag in the first call. Setting it again makes the second plot start
    // afresh, so a title left by the first would not be counted.
    v.rescale = true;
    plot::QQP(d.x, d.y, d.n(), v);
    const int none = Count(0, A().bottom, A().left - 1, A().top, 13);
    return std::to_string(title > 20) + std::to_string(none);
  });
  EXPECT_EQ(o.status, 0);
  // The 1 says that more than 20 pixels of colour 13 stood left of the axis after QQP2, the 0 that
  // there were none after QQP.
  EXPECT_EQ(o.report, "10");
  EXPECT_NE(o.out.find("\a?-QQP2-W-No data in X-range."), std::string::npos);
}

}  // namespace
