// The arithmetic of merging: brackets, areas, value ranges, the overlap and
// its plot window, the fade and the appended points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "combine/merge.h"

namespace {

using combine::FindBracket;
using Vec = std::vector<float>;

int N(const Vec& v) { return static_cast<int>(v.size()); }

// Indices count from 1, and an exact hit gives the same index twice. Below the data both are 0,
// above it both are one past the count, so 9 in five points gives 6 and 6. An empty set and a NaN
// give 0 and 0.
TEST(FindBracket, BelowAboveBetweenAndExactHits) {
  const Vec xa = {1, 2, 3, 5, 8};
  struct Case {
    Vec xa;
    float x;
    int jlo, jhi;
  } cases[] = {
      {xa, 0.5f, 0, 0},
      {xa, 9.0f, 6, 6},
      {xa, 1.0f, 1, 1},
      {xa, 3.0f, 3, 3},
      {xa, 5.0f, 4, 4},
      {xa, 8.0f, 5, 5},
      {xa, 2.5f, 2, 3},
      {xa, 6.0f, 4, 5},
      {xa, 1.5f, 1, 2},
      {xa, 7.9f, 4, 5},
      {{4}, 4.0f, 1, 1},
      {{4}, 3.0f, 0, 0},
      {{4}, 5.0f, 2, 2},
      {{1, 2}, 1.5f, 1, 2},
      {{1, 2}, 2.0f, 2, 2},
      {{}, 1.0f, 0, 0},
      {xa, std::numeric_limits<float>::quiet_NaN(), 0, 0},
  };
  for (const Case& c : cases) {
    // No case expects -7, so an output that was not written shows up.
    int jlo = -7, jhi = -7;
    FindBracket(c.xa, N(c.xa), c.x, jlo, jhi);
    EXPECT_EQ(jlo, c.jlo) << c.x << " in " << c.xa.size();
    EXPECT_EQ(jhi, c.jhi) << c.x << " in " << c.xa.size();
  }
}

// Values at the region's ends are interpolated linearly between the points, not taken from the
// curve. For the squares from 1.5 to 1.75 the line from 1 to 4 gives 2.5 and 3.25, so the area is
// 0.25 * 2.875 = 0.71875.
TEST(RegionArea, TrapezoidsWithInterpolatedEnds) {
  const Vec x = {0, 1, 2, 3, 4};
  const Vec lin = {0, 1, 2, 3, 4}, sq = {0, 1, 4, 9, 16};
  struct Case {
    const Vec* y;
    float xl, xr;
    bool ok;
    float area;
  } cases[] = {
      {&lin, 1.25f, 1.75f, true, 0.75f},   // both ends in one interval
      {&sq, 1.5f, 1.75f, true, 0.71875f},  // the same, values not on a line
      {&lin, 1.0f, 3.0f, true, 4.0f},      // exact hits
      {&sq, 0.5f, 2.5f, true, 5.5f},       // partial intervals at both ends
      {&sq, 1.0f, 2.5f, true, 5.125f},     // an exact hit and a partial interval
      {&lin, 0.0f, 4.0f, true, 8.0f},      // the whole set
      {&lin, 2.0f, 2.0f, true, 0.0f},      // no width, on a point
      {&lin, 1.5f, 1.5f, true, 0.0f},      // no width, inside an interval
      {&lin, -1.0f, 2.0f, false, 0.0f},    // left end below the data
      {&lin, 1.0f, 4.5f, false, 0.0f},     // right end above the data
      {&lin, 5.0f, 6.0f, false, 0.0f},
  };
  for (const Case& c : cases) {
    // A region reaching outside the data must return false and leave this value alone.
    float area = -99.0f;
    EXPECT_EQ(combine::RegionArea(x, *c.y, 5, c.xl, c.xr, area), c.ok) << c.xl << " " << c.xr;
    EXPECT_FLOAT_EQ(area, c.ok ? c.area : -99.0f) << c.xl << " " << c.xr;
  }
}

TEST(FindYRange, BothSlicesFirstValueFirst) {
  float lo = -1, hi = -1;
  EXPECT_TRUE(combine::FindYRange(Vec{3, -2, 5}, Vec{4, 7}, lo, hi));
  EXPECT_EQ(lo, -2.0f);
  EXPECT_EQ(hi, 7.0f);
  // LO and HI still hold -2 and 7 from the call before. The expected maximum of 4 shows that old
  // outputs do not take part in the search.
  EXPECT_TRUE(combine::FindYRange(Vec{}, Vec{4, -7}, lo, hi));
  EXPECT_EQ(lo, -7.0f);
  EXPECT_EQ(hi, 4.0f);
  EXPECT_TRUE(combine::FindYRange(Vec{2}, Vec{}, lo, hi));
  EXPECT_EQ(lo, 2.0f);
  EXPECT_EQ(hi, 2.0f);
  // With no values at all the outputs must stay as the caller set them.
  lo = hi = 9;
  EXPECT_FALSE(combine::FindYRange(Vec{}, Vec{}, lo, hi));
  EXPECT_EQ(lo, 9.0f);
}

TEST(Ascending, StrictRiseOnly) {
  EXPECT_TRUE(combine::Ascending(Vec{1, 2, 3}, 3));
  EXPECT_TRUE(combine::Ascending(Vec{1}, 1));
  EXPECT_FALSE(combine::Ascending(Vec{1, 2, 2}, 3));
  EXPECT_FALSE(combine::Ascending(Vec{1, 3, 2}, 3));
  // Only the first two elements count here, so the fall from 3 to 2 behind them does not matter.
  EXPECT_TRUE(combine::Ascending(Vec{1, 3, 2}, 2));
}

// I0 is the last merged point at or below the start of the new set, I1 the last new point within
// the merged range. In the first row these are 2 and 4.5, so W = 4.5 - 2 = 2.5. Without an overlap
// the rows expect the last merged point, I1 = 1 and W = 1.
TEST(FindOverlap, OverlapStartAtTheEndAndAbove) {
  const Vec xm = {1, 2, 3, 4, 5};
  struct Case {
    Vec xn;
    bool overlap;
    int i0, nlow, i1;
    float w;
  } cases[] = {
      {{2.5f, 3.5f, 4.5f, 5.5f, 6.5f}, true, 2, 3, 3, 2.5f},  // XM(2) .. XN(3)
      {{3, 4, 6}, true, 3, 2, 2, 1.0f},                       // starts on a merged point
      {{5, 6, 7, 8}, false, 5, 0, 1, 1.0f},                   // starts at the merged end
      {{7, 8, 10}, false, 5, -1, 1, 1.0f},                    // starts above it
  };
  for (const Case& c : cases) {
    const combine::Overlap ov = combine::FindOverlap(xm, 5, c.xn, N(c.xn));
    EXPECT_EQ(ov.overlap, c.overlap) << c.xn[0];
    EXPECT_EQ(ov.i0, c.i0) << c.xn[0];
    EXPECT_EQ(ov.i1, c.i1) << c.xn[0];
    // NLOW is compared only where the sets overlap; its entries in the other two rows are not
    // checked.
    if (c.overlap) {
      EXPECT_EQ(ov.nlow, c.nlow) << c.xn[0];
    }
    EXPECT_FLOAT_EQ(ov.w, c.w) << c.xn[0];
  }
}

TEST(MergePlotWindow, AroundTheOverlapWithinBothSets) {
  const Vec xm = {1, 2, 3, 4, 5}, ym = {1, 2, 3, 4, 5};
  // The last point lies far outside the window and has the largest value. If its 50 were counted,
  // the upper limit would be 52.45 instead of 41.95.
  const Vec xn = {3.5f, 4.5f, 5.5f, 6.5f, 20}, yn = {10, 30, 20, 40, 50};
  const combine::Overlap ov = combine::FindOverlap(xm, 5, xn, 5);
  ASSERT_TRUE(ov.overlap);
  const combine::PlotWindow pw = combine::MergePlotWindow(xm, ym, 5, xn, yn, 5, ov);
  // Overlap 3 .. 4.5, so 1.5 either side; Y from YM(1..5) (j0 = 1) and
  // YN(1..4) (up to the point at or above 6), then 5% of 1 .. 40 added.
  EXPECT_FLOAT_EQ(pw.xlo, 1.5f);
  EXPECT_FLOAT_EQ(pw.xhi, 6.0f);
  EXPECT_FLOAT_EQ(pw.ylo, 1.0f - 0.05f * 39.0f);
  EXPECT_FLOAT_EQ(pw.yhi, 40.0f + 0.05f * 39.0f);
}

// The weight of the new set rises from 0 at the region's first merged point to 1 at its last. In
// the first case the points at 2, 3 and 4 get weights 0, 0.5 and 1, which gives 10, 15 and 20. In
// the third, the new set interpolated at 3 is 23.33, and its mean with 10 is 50/3.
TEST(FadeAndAppend, Cases) {
  const Vec xm = {1, 2, 3, 4, 5}, ym(5, 10.0f);
  struct Case {
    const char* what;
    Vec xn, yn;
    float xl, xr;
    bool overlap;
    Vec xout, yout;
  } cases[] = {
      {"linear fade",
       {2.5f, 3.5f, 4.5f, 5.5f, 6.5f},
       Vec(5, 20.0f),
       2.2f,
       4.2f,
       true,
       {1, 2, 3, 4, 4.5f, 5.5f, 6.5f},
       {10, 10, 15, 20, 20, 20, 20}},
      {"one merged point in the region keeps its value",
       {2.5f, 3.5f, 4.5f, 5.5f},
       Vec(4, 20.0f),
       3.2f,
       3.8f,
       true,
       {1, 2, 3, 3.5f, 4.5f, 5.5f},
       {10, 10, 10, 20, 20, 20}},
      {"exact hit at the region's last merged point",
       {2.5f, 4, 6},
       {20, 30, 40},
       2.5f,
       4.5f,
       true,
       {1, 2, 3, 4, 6},
       {10, 10, 50.0f / 3.0f, 30, 40}},
      {"start at the merged end: the mean, then from the second point",
       {5, 6, 7},
       {30, 30, 30},
       5,
       5,
       false,
       {1, 2, 3, 4, 5, 6, 7},
       {10, 10, 10, 10, 20, 30, 30}},
      {"start above the merged end: appended whole",
       {6, 7},
       {40, 50},
       6,
       5,
       false,
       {1, 2, 3, 4, 5, 6, 7},
       {10, 10, 10, 10, 10, 40, 50}},
      {"new set ending inside the region",
       {3.5f, 4.5f},
       {20, 20},
       3.5f,
       4.5f,
       true,
       {1, 2, 3, 4, 4.5f},
       {10, 10, 10, 20, 20}},
  };
  for (const Case& c : cases) {
    Vec x = xm, y = ym;
    // Appending writes past the five merged points, so the arrays need room before the calls.
    x.resize(20);
    y.resize(20);
    int a, b, unused;
    // Only the lower indices are used. XL = 2.2 and XR = 4.2 give 2 and 4, the merged points that
    // bound the fade.
    FindBracket(xm, 5, c.xl, a, unused);
    FindBracket(xm, 5, c.xr, b, unused);
    const int nn = N(c.xn);
    // Returns the number, from 1, of the first new point to append. The index A is raised to at
    // least 1 because FindBracket gives 0 for a position below the data.
    const int s = combine::FadeRegion(x, y, std::max(a, 1), b, c.xn, c.yn, nn, c.overlap);
    // The B merged points kept plus the new ones from S on: in the first case 4 + (5 - 3 + 1) = 7.
    const int nm = combine::MergedCount(b, nn, s);
    // This has to stop the test on a mismatch, since the loop below reads NM expected values.
    ASSERT_EQ(nm, N(c.xout)) << c.what;
    // The new points go in directly after merged point B and replace what stood there: in the
    // first case 4.5 takes the place of the merged point at 5.
    combine::AppendNew(x, y, b, c.xn, c.yn, nn, s);
    for (int i = 0; i < nm; ++i) {
      EXPECT_FLOAT_EQ(x[i], c.xout[i]) << c.what << " point " << i + 1;
      EXPECT_FLOAT_EQ(y[i], c.yout[i]) << c.what << " point " << i + 1;
    }
  }
}

}  // namespace
