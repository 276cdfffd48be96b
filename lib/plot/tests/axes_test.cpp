// Axes, ticks, labels and titles, read back from the framebuffer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics.h"
#include "plot/axes.h"

namespace {

using graphics::At;
using graphics::Count;

// Draws axes, ticks, labels and titles through the plot functions into a framebuffer, then judges
// them by the colour of single pixels or by counts in small boxes. Line, ticks, title and labels
// have four different colours, so a count of one colour isolates one part. Rows grow upward: ticks
// of a bottom axis at row 100 stand above it, its labels at 99 and below. The picture is cleared
// before a test, while tick lengths and the last label's offset are read from the session.
constexpr int kAxis = 15, kTick = 12, kTitle = 13, kLabel = 14;
constexpr plot::AxisColours kColours{kAxis, kTick, kTitle, kLabel};

class Axes : public ::testing::Test {
 protected:
  void SetUp() override {
    graphics::Ensure();
    graphics::Clear();
  }
  int Long() const { return plot::Session().ticks.long_tick; }
  int Short() const { return plot::Session().ticks.short_tick; }
  // Whether a tick of colour kTick stands in column x (within a pixel) at
  // height h above (or, h < 0, below) the row y.
  static bool TickAt(int x, int y, int h) {
    // Tick positions are computed in floating point and cut to whole pixels, so the neighbouring
    // columns count as well. The closest ticks asked for, 9 and 10 on the axis from 3 to 2000, are
    // about 6 pixels apart.
    for (int dx = -1; dx <= 1; ++dx)
      if (At(x + dx, y + h) == kTick) return true;
    return false;
  }
};

TEST_F(Axes, BottomAxisLineTicksAndLabels) {
  const int nlab = plot::DrawAxis({100, 100, 400, 1, 0, " "}, 0.0f, 1000.0f, {10, 2, 0}, kColours);
  EXPECT_EQ(nlab, 2);
  // Ticks paint over the line at their foot, so the whole length is only tested for being drawn.
  // Column 120 lies halfway to the first tick at 140 and must show the line's own colour.
  for (int x = 100; x <= 500; ++x) EXPECT_GT(At(x, 100), 0) << x;
  EXPECT_EQ(At(120, 100), kAxis);
  EXPECT_EQ(At(99, 100), 0);
  EXPECT_EQ(At(501, 100), 0);
  for (int i = 1; i <= 9; ++i) {
    const int x = 100 + 40 * i;
    const bool major = i % 2 == 0;
    EXPECT_TRUE(TickAt(x, 100, Short())) << i;
    EXPECT_EQ(TickAt(x, 100, Long()), major) << i;
    EXPECT_FALSE(TickAt(x, 100, Long() + 1)) << i;
    // Labels under the long ticks only (and at both ends).
    EXPECT_EQ(Count(x - 4, 99, x + 4, 70, kLabel) > 0, major) << i;
  }
  // No tick at the ends; labels "0." and "1000." there.
  EXPECT_EQ(Count(99, 101, 101, 100 + Long(), kTick), 0);
  EXPECT_EQ(Count(499, 101, 501, 100 + Long(), kTick), 0);
  EXPECT_GT(Count(95, 99, 105, 70, kLabel), 0);
  EXPECT_GT(Count(495, 99, 505, 70, kLabel), 0);
  // Labels hang from one font height under the axis.
  EXPECT_EQ(Count(60, 99, 540, 100 - plot::Session().ticks.short_tick + 5, kLabel), 0);
  EXPECT_EQ(plot::Session().label_offset.offset, -21);
}

TEST_F(Axes, ZeroGetsALabelWhenTheRangeCrossesIt) {
  int ndiv = 0, nstep = 0, nlab = 0, offset = 0;
  plot::PlanTicks(-3.0f, 7.0f, ndiv, nstep, nlab, offset);
  // Divisions are one unit wide, so zero falls on division 3. With a label at every second
  // division only an offset of 1 reaches it; offset 0 would label -3, -1, 1 and so on.
  ASSERT_EQ(offset, 1);
  plot::DrawAxis({100, 100, 400, 1, 0, " "}, -3.0f, 7.0f, {ndiv, nstep, offset}, kColours);
  // Labels at divisions 1, 3, 5, 7, 9: -2, 0, 2, 4, 6.
  for (int i = 0; i <= 10; ++i) {
    const int x = 100 + 40 * i;
    const bool labelled = i % 2 == 1;
    EXPECT_EQ(Count(x - 4, 99, x + 4, 70, kLabel) > 0, labelled) << i;
    if (i > 0 && i < 10) {
      EXPECT_EQ(TickAt(x, 100, Long()), labelled) << i;
    }
  }
}

TEST_F(Axes, LeftAxisTicksInwardLabelsLeftAndTitleBeyondThem) {
  plot::DrawAxis({200, 100, 200, 0, 1, "Reflectance"}, 0.0f, 10.0f, {-10, -2, 0}, kColours);
  for (int i = 1; i <= 9; ++i) {
    const int y = 100 + 20 * i;
    bool major = i % 2 == 0;
    bool inward = false, longer = false;
    for (int dy = -1; dy <= 1; ++dy) {
      inward = inward || At(200 + Short(), y + dy) == kTick;
      longer = longer || At(200 + Long(), y + dy) == kTick;
    }
    EXPECT_TRUE(inward) << i;
    EXPECT_EQ(longer, major) << i;
    EXPECT_EQ(Count(200 - Long(), y - 1, 199, y + 1, kTick), 0) << i;
  }
  // Labels left of the axis, none right of it.
  EXPECT_GT(Count(150, 95, 199, 130, kLabel), 0);
  EXPECT_EQ(Count(201, 90, 260, 310, kLabel), 0);
  // The far edge of the last label ("10.") and the title beyond it.
  const int off = plot::Session().label_offset.offset;
  EXPECT_GT(off, 0);
  EXPECT_GT(Count(200 - off - 30, 100, 200 - off, 300, kTitle), 0);
  EXPECT_EQ(Count(200 - off + 1, 100, 199, 300, kTitle), 0);
  EXPECT_EQ(Count(0, 280, 639, 479, kTitle), 0);
}

TEST_F(Axes, TickValueNearZeroIsShownAsZero) {
  // The middle division of this axis computes to a tiny non-zero value.
  const float vlo = -1.0f, vhi = 1.0000002f;
  const float h = (vhi - vlo) / 20.0f, v = vlo + 10.0f * h;
  // Both conditions guard the set-up: v comes out near 1e-7 and v / h near 1e-6. Were v exactly 0,
  // the comparison below would pass without testing how a tiny value is shown.
  ASSERT_NE(v, 0.0f);
  ASSERT_LT(std::fabs(v / h), 1e-5f);
  plot::DrawAxis({100, 300, 400, 1, 0, " "}, vlo, vhi, {20, 5, 5}, kColours);
  // Truncation gives 299 here, not 300, as 1 / 2.0000002 * 400 falls just short of 200. The boxes
  // are compared pixel for pixel, so a reference label one column off would fail.
  const int x = static_cast<int>(100.0f + ((0.0f - vlo) / (vhi - vlo)) * 400.0f);
  std::vector<int> drawn, expected;
  for (int px = x - 20; px <= x + 20; ++px)
    for (int py = 299; py >= 260; --py) drawn.push_back(At(px, py) == kLabel);
  graphics::Clear();
  plot::DrawTickLabel(x, 300, 1, 0, 0.0f, {1, 1, 1}, kLabel);
  for (int px = x - 20; px <= x + 20; ++px)
    for (int py = 299; py >= 260; --py) expected.push_back(At(px, py) == kLabel);
  EXPECT_EQ(drawn, expected);
  // Two empty boxes would compare equal too, so a label must be present.
  EXPECT_GT(Count(x - 20, 299, x + 20, 260, kLabel), 0);
}

TEST_F(Axes, ExponentLabelTakesTwoLines) {
  plot::DrawTickLabel(300, 300, 1, 0, 150000.0f, {1, 1, 1}, kLabel);
  const int ph = 10;
  EXPECT_GT(Count(280, 300 - ph, 320, 300 - 2 * ph + 1, kLabel), 0);
  EXPECT_GT(Count(280, 300 - 2 * ph, 320, 300 - 3 * ph + 1, kLabel), 0);
  EXPECT_EQ(Count(270, 301, 330, 330, kLabel), 0);
  EXPECT_EQ(plot::Session().label_offset.offset, -31);
}

TEST_F(Axes, LabelOffsetsOfEachSide) {
  struct Case {
    int dx, dy;
    plot::Sides side;
    float value;
    int offset;  // -1000: positive, depends on the text width
  } cases[] = {
      {1, 0, {1, 1, 1}, 5.0f, -21}, {1, 0, {1, -1, 1}, 5.0f, 31},     {1, 0, {1, -1, 1}, 2e5f, 41},
      {1, 0, {1, 1, 1}, 2e5f, -31}, {0, 1, {1, -1, -1}, 5.0f, -1000},
  };
  // The second line of an exponent label adds 10 to the distance: -21 becomes -31 below a
  // horizontal axis, 31 becomes 41 above it. Beside a vertical axis the distance follows the text
  // width, which is measured here after selecting the annotation font, since the extent depends on
  // the current font.
  for (const Case& c : cases) {
    plot::DrawTickLabel(300, 300, c.dx, c.dy, c.value, c.side, kLabel);
    if (c.offset == -1000) {
      plat::SetFont(plot::Session().fonts.annotation);
      const int w = plat::GetGTextExtent(plot::TickLabel(c.value).mantissa);
      EXPECT_EQ(plot::Session().label_offset.offset, 3 * 6 + w);
    } else {
      EXPECT_EQ(plot::Session().label_offset.offset, c.offset) << c.value;
    }
  }
}

TEST_F(Axes, LogAxisFrom3To2000) {
  plot::DrawLogAxis({100, 100, 400, 1, 0, " "}, 3.0f, 2000.0f, 1, 9, kColours);
  const double lmin = std::log10(3.0), lmax = std::log10(2000.0);
  auto xof = [&](double v) {
    return static_cast<int>(100.0 + (std::log10(v) - lmin) / (lmax - lmin) * 400.0);
  };
  // The minor ticks above 3 are 4 to 9, 20 to 90 and 200 to 900: 6 + 8 + 8 = 22, which with the
  // three decades makes the 25 expected below.
  std::vector<double> minors, majors = {10, 100, 1000};
  for (double d : {1.0, 10.0, 100.0})
    for (int m = 2; m <= 9; ++m)
      if (m * d > 3.0) minors.push_back(m * d);
  for (double v : majors) {
    EXPECT_TRUE(TickAt(xof(v), 100, Long())) << v;
    EXPECT_GT(Count(xof(v) - 4, 99, xof(v) + 4, 70, kLabel), 0) << v;
  }
  for (double v : minors) {
    EXPECT_TRUE(TickAt(xof(v), 100, Short())) << v;
    EXPECT_FALSE(TickAt(xof(v), 100, Short() + 2)) << v;
  }
  // 25 ticks in all, 3 of them long; none and no label at 3 and at 2000.
  int columns = 0, tall = 0;
  for (int x = 101; x < 500; ++x) {
    columns += At(x, 100 + Short()) == kTick;
    tall += At(x, 100 + Long()) == kTick;
  }
  EXPECT_EQ(columns, 25);
  EXPECT_EQ(tall, 3);
  EXPECT_EQ(Count(99, 101, 101, 100 + Long(), kTick), 0);
  EXPECT_EQ(Count(499, 101, 501, 100 + Long(), kTick), 0);
  EXPECT_EQ(Count(90, 99, 110, 70, kLabel), 0);
  EXPECT_EQ(Count(470, 99, 510, 70, kLabel), 0);
}

TEST_F(Axes, MirroredLogAxisRunsFromTheRight) {
  plot::DrawLogAxis({100, 100, 400, 1, 0, " "}, 2000.0f, 3.0f, 1, 9, kColours);
  const double lmin = std::log10(3.0), lmax = std::log10(2000.0);
  for (double v : {10.0, 100.0, 1000.0}) {
    // The lower value stands at the right end, so distances are taken back from column 500: 1000
    // gives 500 - 357.4, cut to 142.
    const int x = static_cast<int>(500.0 - (std::log10(v) - lmin) / (lmax - lmin) * 400.0);
    EXPECT_TRUE(TickAt(x, 100, Long())) << v;
  }
  int tall = 0;
  for (int x = 101; x < 500; ++x) tall += At(x, 100 + Long()) == kTick;
  EXPECT_EQ(tall, 3);
}

TEST_F(Axes, LogAxisWithoutPositiveBoundsDrawsOnlyTheLine) {
  struct Case {
    float lo, hi;
  } cases[] = {{0.0f, 100.0f}, {-5.0f, 100.0f}, {10.0f, 0.0f}, {5.0f, 5.0f}, {-1.0f, -10.0f}};
  // Each pair has a bound without a logarithm or, for 5 and 5, no width. The line still has to
  // appear, with no ticks or labels placed from such bounds.
  for (const Case& c : cases) {
    graphics::Clear();
    plot::DrawLogAxis({100, 100, 400, 1, 0, "Title"}, c.lo, c.hi, 1, 9, kColours);
    EXPECT_EQ(At(300, 100), kAxis) << c.lo;
    EXPECT_EQ(Count(90, 60, 510, 140, kTick), 0) << c.lo;
    EXPECT_EQ(Count(90, 60, 510, 140, kLabel), 0) << c.lo;
  }
}

TEST_F(Axes, TickDirections) {
  struct Case {
    int dx, dy, side, ex, ey;  // end point offset of a long tick
  } cases[] = {
      {1, 0, 1, 0, 1},
      {1, 0, -1, 0, -1},
      {0, 1, 1, -1, 0},
      {0, 1, -1, 1, 0},
  };
  for (const Case& c : cases) {
    graphics::Clear();
    // The end point is side * (-dy, dx) * length: side 1 is up from a rightward axis and left of
    // an upward one. The fifth argument picks the length, 0 long and 1 short. The pixel on the
    // axis counts too, hence l + 1.
    plot::DrawTick(300, 300, c.dx, c.dy, 0, c.side, kTick);
    const int l = Long();
    EXPECT_EQ(At(300, 300), kTick);
    EXPECT_EQ(At(300 + c.ex * l, 300 + c.ey * l), kTick);
    EXPECT_EQ(At(300 + c.ex * (l + 1), 300 + c.ey * (l + 1)), 0);
    EXPECT_EQ(At(300 - c.ex, 300 - c.ey), 0);
    EXPECT_EQ(Count(0, 0, 639, 479, kTick), l + 1);
  }
  graphics::Clear();
  plot::DrawTick(300, 300, 1, 0, 1, 1, kTick);
  EXPECT_EQ(Count(0, 0, 639, 479, kTick), Short() + 1);
}

TEST_F(Axes, TitlesOfOneCharacterAreNotDrawn) {
  const plot::Sides side = {1, 1, 1};
  plot::DrawAxisTitle(300, 300, 1, 0, "X", side, kTitle);
  plot::DrawAxisTitle(300, 300, 1, 0, "Y   ", side, kTitle);
  plot::DrawAxisTitle(300, 300, 1, 0, " ", side, kTitle);
  EXPECT_EQ(Count(0, 0, 639, 479, -1), 0);
  plot::DrawAxisTitle(300, 300, 1, 0, "cm-1", side, kTitle);
  EXPECT_GT(Count(250, 300 + plot::Session().label_offset.offset, 350, 250, kTitle), 0);
}

TEST_F(Axes, ColourIsRestored) {
  plat::SetColor(3);
  plot::DrawAxis({100, 100, 400, 1, 0, "Title"}, 0.0f, 1.0f, {10, 2, 0}, kColours);
  plot::DrawLogAxis({100, 200, 400, 1, 0, "Title"}, 1.0f, 1000.0f, 1, 9, kColours);
  plot::DrawTick(10, 10, 1, 0, 0, 1, kTick);
  // One check serves all three calls: a colour left changed by an earlier call would be what the
  // later ones find and restore, so it would still show here.
  EXPECT_EQ(plat::GetColor(), 3);
}

TEST_F(Axes, AxisOfNoWidthEnds) {
  // A range of no width and a division count of zero leave no step to advance by. The calls must
  // return all the same, with the line drawn.
  plot::DrawAxis({100, 100, 400, 1, 0, " "}, 5.0f, 5.0f, {10, 2, 0}, kColours);
  plot::DrawAxis({100, 200, 400, 1, 0, " "}, 0.0f, 1.0f, {0, 0, 0}, kColours);
  EXPECT_EQ(At(120, 100), kAxis);
  EXPECT_EQ(At(120, 200), kAxis);
  EXPECT_GT(Count(90, 99, 510, 70, kLabel), 0);
}

}  // namespace
