// Curves and symbols, read back from the framebuffer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "graphics.h"
#include "plot/curves.h"

namespace {

using graphics::At;
using graphics::Count;

// Draws curves through PlotCurve and symbols through DrawSymbol, then reads pixels back to see
// where they landed. The plot rectangle comes from the session, with rows growing upward from its
// bottom, so a data value is checked at the pixel its range maps it to. Lines, points and markers
// have colours of their own where they must be told apart. A count with colour -1 takes in drawn
// pixels of whatever colour, which shows that nothing else appeared.
constexpr int kLine = 8, kDots = 14, kMark = 11;

class Curves : public ::testing::Test {
 protected:
  void SetUp() override {
    graphics::Ensure();
    graphics::Clear();
  }
  const plot::PlotAreaBlock& A() const { return plot::Session().area; }
  // A positive mode draws the line, 0 the points and a negative one both. Only a positive mode
  // gets kLine, so with -1 the line is drawn in kDots as well.
  static void Draw(const std::vector<float>& x, const std::vector<float>& y, float xlo, float xhi,
                   float ylo, float yhi, int mode, bool xlog = false, bool ylog = false,
                   int symtype = 0, int symstep = 1) {
    plot::PlotCurve({xlo, xhi, ylo, yhi, xlog, ylog}, x, y, static_cast<int>(x.size()),
                    {.mode = mode,
                     .color = mode > 0 ? kLine : kDots,
                     .symtype = symtype,
                     .symcolor = kMark,
                     .symstep = symstep});
  }
  // Whether a pixel of COLOUR lies within a pixel of (x, y).
  static bool Near(int x, int y, int colour) {
    return Count(x - 1, y - 1, x + 1, y + 1, colour) > 0;
  }
};

TEST_F(Curves, LineFromCornerToCorner) {
  Draw({0.0f, 1.0f}, {0.0f, 1.0f}, 0.0f, 1.0f, 0.0f, 1.0f, 1);
  EXPECT_EQ(At(A().left, A().bottom), kLine);
  EXPECT_EQ(At(A().right, A().top), kLine);
  EXPECT_TRUE(Near((A().left + A().right) / 2, (A().bottom + A().top) / 2, kLine));
  EXPECT_EQ(At(A().right, A().bottom), 0);
  // Nothing outside the plot rectangle.
  EXPECT_EQ(Count(0, 0, A().left - 1, 479, -1), 0);
  EXPECT_EQ(Count(A().right + 1, 0, 639, 479, -1), 0);
}

TEST_F(Curves, ViewportAndColourAreRestored) {
  plat::SetColor(5);
  // Mode -1 with symbols exercises line, points and markers in one call, so the colour and the
  // viewport have to survive all of them.
  Draw({0.0f, 1.0f}, {0.0f, 1.0f}, 0.0f, 1.0f, 0.0f, 1.0f, -1, false, false, 2, 1);
  EXPECT_EQ(plat::GetColor(), 5);
  plat::Rect v = plat::GetViewport();
  EXPECT_EQ(v.x1, 0);
  EXPECT_EQ(v.y1, 0);
  EXPECT_EQ(v.x2, 639);
  EXPECT_EQ(v.y2, 479);
}

TEST_F(Curves, MirroredXKeepsXloAtTheLeftEdge) {
  // XLO = 1000, XHI = 100: 1000 at the left edge, 100 at the right.
  Draw({1000.0f, 100.0f}, {0.0f, 1.0f}, 1000.0f, 100.0f, 0.0f, 1.0f, 0);
  EXPECT_TRUE(Near(A().left, A().bottom, kDots));
  EXPECT_TRUE(Near(A().right, A().top, kDots));
  EXPECT_EQ(Count(A().left, A().bottom, A().right, A().top, kDots), 2);
}

TEST_F(Curves, DownwardYWhenYloAboveYhi) {
  Draw({0.0f}, {0.0f}, 0.0f, 1.0f, 1.0f, 0.0f, 0);
  EXPECT_TRUE(Near(A().left, A().top, kDots));
}

TEST_F(Curves, LogYSkipsZeroAndJoinsTheNeighbours) {
  // Zero has no logarithm, so the second point is left out and the line runs straight from 1 to
  // 100. At x = 2 it passes 10, which is the middle row on this scale.
  Draw({1.0f, 2.0f, 3.0f}, {1.0f, 0.0f, 100.0f}, 1.0f, 3.0f, 1.0f, 100.0f, 1, false, true);
  EXPECT_EQ(At(A().left, A().bottom), kLine);
  EXPECT_EQ(At(A().right, A().top), kLine);
  EXPECT_TRUE(Near((A().left + A().right) / 2, (A().bottom + A().top) / 2, kLine));
  // No drop towards the bottom at x = 2.
  EXPECT_EQ(Count((A().left + A().right) / 2 - 2, A().bottom, (A().left + A().right) / 2 + 2,
                  A().bottom + 100, kLine),
            0);
}

TEST_F(Curves, LogXPlacesDecades) {
  Draw({10.0f, 100.0f, 1000.0f}, {0.5f, 0.5f, 0.5f}, 10.0f, 1000.0f, 0.0f, 1.0f, 0, true);
  const int mid = (A().bottom + A().top) / 2;
  EXPECT_TRUE(Near(A().left, mid, kDots));
  // 100 is halfway between 10 and 1000 in decades; on a linear axis it would stand at 90 / 990,
  // about 9% of the width.
  EXPECT_TRUE(Near((A().left + A().right) / 2, mid, kDots));
  EXPECT_TRUE(Near(A().right, mid, kDots));
}

TEST_F(Curves, NonFinitePointsAreSkipped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The second point has no usable x, the third no usable y. The remaining ones lie on the
  // diagonal, so the joined line still crosses the centre.
  Draw({0.0f, nan, 0.5f, 0.7f, 1.0f}, {0.0f, 0.5f, inf, 0.7f, 1.0f}, 0.0f, 1.0f, 0.0f, 1.0f, 1);
  EXPECT_EQ(At(A().left, A().bottom), kLine);
  EXPECT_EQ(At(A().right, A().top), kLine);
  EXPECT_TRUE(Near((A().left + A().right) / 2, (A().bottom + A().top) / 2, kLine));
}

TEST_F(Curves, Modes) {
  struct Case {
    int mode;
    bool line, dots;
  } cases[] = {{1, true, false}, {0, false, true}, {-1, true, true}};
  for (const Case& c : cases) {
    graphics::Clear();
    plot::PlotCurve({0.0f, 1.0f, 0.0f, 1.0f}, std::vector<float>{0.0f, 1.0f},
                    std::vector<float>{0.5f, 0.5f}, 2, {.mode = c.mode, .color = kDots});
    const int mid = (A().bottom + A().top) / 2;
    const int n = Count(A().left, mid - 1, A().right, mid + 1, kDots);
    // Two points alone leave two pixels, so more than two in this band mean a line. In mode -1
    // both share one colour and the points cannot be told from the line.
    EXPECT_EQ(n > 2, c.line) << c.mode;
    EXPECT_EQ(n >= 2, c.line || c.dots) << c.mode;
  }
}

TEST_F(Curves, ScaleAndOffsetApply) {
  // The offset is added after scaling: 0 * 2 + 10 = 10 is the upper bound. Adding it first would
  // give (0 + 10) * 2 = 20, outside the range.
  plot::PlotCurve({0.0f, 10.0f, 0.0f, 10.0f}, std::vector<float>{0.0f}, std::vector<float>{0.0f}, 1,
                  {.mode = 0, .color = kDots, .scale = {2.0f, 3.0f}, .offset = {10.0f, 10.0f}});
  EXPECT_TRUE(Near(A().right, A().top, kDots));
}

TEST_F(Curves, MarkersEveryThirdPoint) {
  std::vector<float> x, y;
  for (int i = 0; i < 10; ++i) {
    x.push_back(static_cast<float>(i));
    y.push_back(5.0f);
  }
  // The range -1 to 10 is 11 units wide, so point i stands at (i + 1) / 11 of the width, and no
  // marker is centred on an edge.
  Draw(x, y, -1.0f, 10.0f, 0.0f, 10.0f, 1, false, false, 2, 3);
  const int w = A().right - A().left;
  const int mid = (A().bottom + A().top) / 2;
  for (int i = 0; i < 10; ++i) {
    const int px = A().left + static_cast<int>((i + 1) * w / 11.0);
    const bool marked = i % 3 == 0;  // points 1, 4, 7, 10
    EXPECT_EQ(Count(px - 2, mid - 2, px + 2, mid + 2, kMark) > 0, marked) << i;
  }
  graphics::Clear();
  Draw(x, y, -1.0f, 10.0f, 0.0f, 10.0f, 1, false, false, 2, 1);
  for (int i = 0; i < 10; ++i) {
    const int px = A().left + static_cast<int>((i + 1) * w / 11.0);
    EXPECT_GT(Count(px - 2, mid - 2, px + 2, mid + 2, kMark), 0) << i;
  }
}

// DrawSymbol works in view coordinates (y downward); with the whole screen
// as the viewport they are screen pixels.
int Screen(int x, int y) { return plat::PhysPixel(x, y); }

TEST_F(Curves, SymbolShapes) {
  struct Case {
    int type;
    bool centre;
    int px, py;  // a pixel that must be set (offset from the centre)
    int qx, qy;  // one that must stay clear
  } cases[] = {
      {2, true, 3, 3, 0, 5},      // filled square, corners at 45 degrees
      {12, false, 3, 3, 0, 5},    // its outline
      {3, true, 0, 5, 3, 3},      // filled diamond, corners straight up and down
      {14, false, 0, 5, 0, 0},    // outlined hexagon, a corner straight down
      {14, false, -1, -5, 5, 0},  // ... and one up (cos 270 degrees truncates to -1)
      {1, true, 0, -5, 0, 4},     // triangle, apex up
      {11, false, 0, -5, 0, 0},
  };
  // With radius 5 a corner at 45 degrees lies at 5 * 0.707 = 3.5, cut to 3, hence the pixel (3, 3)
  // of the square. Types 11, 12 and 14 are outlines, so their centre stays clear.
  for (const Case& c : cases) {
    graphics::Clear();
    plot::DrawSymbol(c.type, kMark, 300, 300, 5.0f);
    EXPECT_EQ(Screen(300, 300) == kMark, c.centre) << c.type;
    EXPECT_EQ(Screen(300 + c.px, 300 + c.py), kMark) << c.type;
    EXPECT_EQ(Screen(300 + c.qx, 300 + c.qy), 0) << c.type;
    EXPECT_EQ(Count(0, 0, 639, 479, -1), Count(0, 0, 639, 479, kMark));
  }
}

TEST_F(Curves, UnusableRangesDrawNothing) {
  struct Case {
    float xlo, xhi, ylo, yhi;
    bool xlog, ylog;
  } cases[] = {
      {0.0f, 1.0f, 0.0f, 1.0f, false, true},    // log of 0
      {-1.0f, 1.0f, 1.0f, 10.0f, true, false},  // log of a negative bound
      {1.0f, 1.0f, 0.0f, 1.0f, false, false},   // no width
      {0.0f, std::numeric_limits<float>::infinity(), 0.0f, 1.0f, false, false},
  };
  for (const Case& c : cases) {
    graphics::Clear();
    // Each case has at least one point within its bounds, so an empty screen shows that the range
    // itself was refused. The viewport must have its full width after this way out too.
    Draw({0.5f, 1.0f, 2.0f}, {0.5f, 1.0f, 2.0f}, c.xlo, c.xhi, c.ylo, c.yhi, -1, c.xlog, c.ylog, 2,
         1);
    EXPECT_EQ(Count(0, 0, 639, 479, -1), 0);
    EXPECT_EQ(plat::GetViewport().x2, 639);
  }
}

TEST_F(Curves, CountIsLimitedToTheArrays) {
  std::vector<float> x = {0.0f, 1.0f}, y = {0.0f, 1.0f};
  // The count of 1000 is cut to the two points present, and a symbol step of 0 still marks both of
  // them.
  plot::PlotCurve({0.0f, 1.0f, 0.0f, 1.0f}, x, y, 1000,
                  {.mode = -1, .color = kDots, .symtype = 2, .symcolor = kMark, .symstep = 0});
  EXPECT_TRUE(Near(A().right, A().top, kMark));
  EXPECT_TRUE(Near(A().left, A().bottom, kMark));
}

}  // namespace
