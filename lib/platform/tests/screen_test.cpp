#include "platform/screen.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/mouse.h"

namespace fs = std::filesystem;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An own copy of the pixels, so that an earlier state can be compared with a later one.
std::vector<uint8_t> Copy() {
  auto fb = plat::Framebuffer();
  return {fb.begin(), fb.end()};
}

// The framebuffer holds one byte per pixel, the colour index. The count covers the whole screen,
// whatever the viewport.
int CountColour(int colour) {
  int n = 0;
  for (uint8_t p : plat::Framebuffer()) n += p == colour;
  return n;
}

int CountNonZero() { return plat::kScreenWidth * plat::kScreenHeight - CountColour(0); }

// The directory of the shipped font files: build/bin beside build/tests.
fs::path FontDir() {
  // The error code keeps a failed lookup from throwing: exe is then empty, the font test below
  // fails in the usual case and the system directory is used. Callers look for HELV.FON again to
  // learn which of the two they got.
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  fs::path bin = exe.parent_path().parent_path() / "bin";
  if (fs::exists(bin / "HELV.FON")) return bin;
  return "/usr/share/fonts/truetype/dejavu";
}

// The process id keeps parallel runs apart, and leftovers under the same name are removed first.
// The caller deletes the directory at the end.
fs::path TempDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("ss-screen-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// The directory that makes graphics draw into the framebuffer, removed
// when the tests end.
const fs::path& PixelDir() {
  static const struct Dir {
    fs::path path = TempDir("pixels");
    ~Dir() { fs::remove_all(path); }
  } dir;
  return dir.path;
}

class Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SOLIDSPEC_SNAPSHOTS", PixelDir().c_str(), 1);
    plat::SetGraphicsAvailable(true);
    ASSERT_EQ(plat::SetVideoMode(plat::kMaxResMode), 30);
  }
  void TearDown() override { plat::SetVideoMode(plat::kDefaultMode); }
};

// Expects the process to be in text mode at the start. SetVideoMode returns the text rows of the
// new mode, 30 or 25, and 0 for a mode it does not know.
TEST(VideoModes, StartModeGraphicsAndBack) {
  plat::VideoConfig c = plat::GetVideoConfig();
  EXPECT_EQ(c.mode, plat::kTextMode);
  EXPECT_EQ(c.textcols, 80);
  EXPECT_EQ(c.textrows, 25);
  EXPECT_EQ(c.colours, 16);
  EXPECT_EQ(plat::SetVideoMode(plat::kMaxResMode), 30);
  c = plat::GetVideoConfig();
  EXPECT_EQ(c.mode, plat::kGraphicsMode);
  EXPECT_EQ(c.xpixels, 640);
  EXPECT_EQ(c.ypixels, 480);
  EXPECT_EQ(c.textcols, 80);
  EXPECT_EQ(c.textrows, 30);
  EXPECT_EQ(c.colours, 16);
  EXPECT_TRUE(plat::GraphicsOn());
  EXPECT_EQ(plat::SetVideoMode(plat::kDefaultMode), 25);
  EXPECT_FALSE(plat::GraphicsOn());
  EXPECT_EQ(plat::GetVideoConfig().mode, plat::kTextMode);
  EXPECT_EQ(plat::SetVideoMode(77), 0);
}

TEST(VideoModes, NoGraphicsAdapter) {
  plat::SetGraphicsAvailable(false);
  EXPECT_EQ(plat::SetVideoMode(plat::kMaxResMode), 0);
  EXPECT_FALSE(plat::GraphicsOn());
  // The setting outlives the test, so it is turned on again for those that follow.
  plat::SetGraphicsAvailable(true);
}

TEST_F(Screen, ColourAndWriteModeReturnThePreviousOnes) {
  EXPECT_EQ(plat::SetColor(4), 15);
  EXPECT_EQ(plat::SetColor(9), 4);
  // Valid colours are 0 to 15. A refused value returns -1 and leaves the current colour at 9, as
  // the next line checks; the write mode behaves the same way.
  EXPECT_EQ(plat::SetColor(16), -1);
  EXPECT_EQ(plat::GetColor(), 9);
  EXPECT_EQ(plat::SetWriteMode(plat::kGXor), plat::kGPset);
  EXPECT_EQ(plat::SetWriteMode(plat::kGPset), plat::kGXor);
  EXPECT_EQ(plat::SetWriteMode(99), -1);
  EXPECT_EQ(plat::PaletteRgb(0), 0x000000u);
  EXPECT_EQ(plat::PaletteRgb(14), 0xFFFF55u);
  EXPECT_EQ(plat::PaletteRgb(15), 0xFFFFFFu);
}

TEST_F(Screen, LineDrawsBothEndPoints) {
  plat::SetColor(5);
  plat::MoveTo(10, 20);
  EXPECT_NE(plat::LineTo(20, 20), 0);
  for (int x = 10; x <= 20; ++x) EXPECT_EQ(plat::PhysPixel(x, 20), 5) << x;
  EXPECT_EQ(plat::PhysPixel(9, 20), 0);
  EXPECT_EQ(plat::PhysPixel(21, 20), 0);
  // Both ends count: columns 10 to 20 make 11 pixels.
  EXPECT_EQ(CountColour(5), 11);
  plat::XYCoord p = plat::GetCurrentPosition();
  EXPECT_EQ(p.x, 20);
  EXPECT_EQ(p.y, 20);
  // A diagonal has one pixel per column.
  plat::ClearScreen(plat::kGClearScreen);
  plat::MoveTo(0, 0);
  plat::LineTo(30, 10);
  // The line is wider than high, so it has one pixel in each of the columns 0 to 30, which makes
  // 31.
  EXPECT_EQ(CountNonZero(), 31);
  EXPECT_NE(plat::PhysPixel(0, 0), 0);
  EXPECT_NE(plat::PhysPixel(30, 10), 0);
}

TEST_F(Screen, XorTwiceLeavesTheFramebufferUnchanged) {
  // A background with several colours.
  for (int y = 0; y < 480; y += 3) {
    plat::SetColor(y % 16);
    plat::MoveTo(0, y);
    plat::LineTo(639, y);
  }
  std::vector<uint8_t> before = Copy();
  plat::SetWriteMode(plat::kGXor);
  plat::SetColor(15);
  auto draw = [] {
    plat::MoveTo(100, 100);
    plat::LineTo(400, 300);
    plat::LineTo(100, 300);
    plat::LineTo(100, 100);  // the corners are shared between lines
    plat::XYCoord tri[] = {{200, 50}, {260, 150}, {140, 150}};
    plat::Polygon(plat::kGFillInterior, tri);
    plat::XYCoord sq[] = {{300, 300}, {340, 300}, {340, 340}, {300, 340}};
    plat::Polygon(plat::kGBorder, sq);
    plat::SetPixel(5, 5);
  };
  draw();
  EXPECT_NE(Copy(), before);
  draw();
  EXPECT_EQ(Copy(), before);
  plat::SetWriteMode(plat::kGPset);
}

TEST_F(Screen, ViewportClipsAndMovesTheOrigin) {
  // The corners are inclusive, so the viewport is 100 pixels wide and high. From here on, drawing
  // coordinates count from its upper left corner.
  plat::SetViewport(100, 50, 199, 149);
  plat::Rect vp = plat::GetViewport();
  EXPECT_EQ(vp.x1, 100);
  EXPECT_EQ(vp.y2, 149);
  plat::SetColor(3);
  plat::MoveTo(-50, 10);
  // Row 10 of the viewport is screen row 60. The line would run from screen column 50 to 600 and
  // is cut to 100 to 199, which leaves 100 pixels.
  EXPECT_NE(plat::LineTo(500, 10), 0);
  EXPECT_EQ(plat::PhysPixel(99, 60), 0);
  EXPECT_EQ(plat::PhysPixel(100, 60), 3);
  EXPECT_EQ(plat::PhysPixel(199, 60), 3);
  EXPECT_EQ(plat::PhysPixel(200, 60), 0);
  EXPECT_EQ(CountColour(3), 100);
  EXPECT_EQ(plat::GetPixel(0, 10), 3);
  // Column 100 is one past the right edge, and pixels outside the viewport read as -1 even though
  // they are on the screen.
  EXPECT_EQ(plat::GetPixel(100, 10), -1);
  EXPECT_EQ(plat::SetPixel(-1, 0), -1);
  plat::XYCoord v = plat::GetViewCoord(150, 60);
  EXPECT_EQ(v.x, 50);
  EXPECT_EQ(v.y, 10);
  plat::XYCoord p = plat::GetPhysCoord(50, 10);
  EXPECT_EQ(p.x, 150);
  EXPECT_EQ(p.y, 60);
  // A line wholly outside draws nothing.
  plat::MoveTo(-10, -10);
  EXPECT_EQ(plat::LineTo(-10, 90), 0);
  // Clearing the viewport leaves the rest.
  plat::SetViewport(0, 0, 639, 479);
  plat::SetColor(2);
  plat::MoveTo(0, 0);
  plat::LineTo(639, 0);
  plat::SetViewport(100, 50, 199, 149);
  plat::ClearScreen(plat::kGViewport);
  EXPECT_EQ(CountColour(3), 0);
  EXPECT_EQ(CountColour(2), 640);
}

TEST_F(Screen, WindowMappingBothWays) {
  plat::SetViewport(100, 100, 300, 200);  // 201 x 101 pixels
  ASSERT_TRUE(plat::SetWindow(true, 0.0, 0.0, 100.0, 10.0));
  plat::XYCoord a = plat::GetViewCoordW(0.0, 0.0);
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.y, 100);  // y up: the lowest value is the bottom row
  plat::XYCoord b = plat::GetViewCoordW(100.0, 10.0);
  EXPECT_EQ(b.x, 200);
  EXPECT_EQ(b.y, 0);
  plat::XYCoord c = plat::GetViewCoordW(50.0, 5.0);
  EXPECT_EQ(c.x, 100);
  EXPECT_EQ(c.y, 50);
  plat::WXY w = plat::GetWindowCoord(100, 50);
  EXPECT_DOUBLE_EQ(w.x, 50.0);
  EXPECT_DOUBLE_EQ(w.y, 5.0);
  plat::WXY e = plat::WindowToViewExact(25.0, 2.5);
  EXPECT_DOUBLE_EQ(e.x, 50.0);
  EXPECT_DOUBLE_EQ(e.y, 75.0);
  plat::WXY back = plat::ViewToWindowExact(e.x, e.y);
  EXPECT_NEAR(back.x, 25.0, 1e-12);
  EXPECT_NEAR(back.y, 2.5, 1e-12);
  // y down.
  ASSERT_TRUE(plat::SetWindow(false, 0.0, 0.0, 100.0, 10.0));
  EXPECT_EQ(plat::GetViewCoordW(0.0, 0.0).y, 0);
  EXPECT_EQ(plat::GetViewCoordW(0.0, 10.0).y, 100);
  // Degenerate or non-finite windows are refused and the old one kept.
  EXPECT_FALSE(plat::SetWindow(true, 1.0, 0.0, 1.0, 1.0));
  EXPECT_FALSE(plat::SetWindow(true, 0.0, kNaN, 1.0, 1.0));
  EXPECT_FALSE(plat::SetWindow(true, 0.0, 0.0, kInf, 1.0));
  EXPECT_FALSE(plat::SetWindow(true, -1e308, 0.0, 1e308, 1.0));
  EXPECT_EQ(plat::GetViewCoordW(0.0, 10.0).y, 100);
}

TEST_F(Screen, MirroredWindowCornersGiveTheSameMap) {
  plat::SetViewport(0, 0, 99, 99);
  // Corners in any order span the same rectangle, the smaller x at the left
  // and, with y up, the smaller y at the bottom.
  struct Corners {
    double x1, y1, x2, y2;
  } cases[] = {{1000, 0, 100, 1}, {100, 1, 1000, 0}, {1000, 1, 100, 0}, {100, 0, 1000, 1}};
  for (const Corners& k : cases) {
    // The corners have to be sorted by SetWindow. In each of the four orders x from 100 to 1000
    // maps to columns 0 to 99, and y from 0 to 1 maps to rows 99 to 0.
    ASSERT_TRUE(plat::SetWindow(true, k.x1, k.y1, k.x2, k.y2));
    EXPECT_EQ(plat::GetViewCoordW(100, 0).x, 0);
    EXPECT_EQ(plat::GetViewCoordW(1000, 0).x, 99);
    EXPECT_EQ(plat::GetViewCoordW(100, 0).y, 99);
    EXPECT_EQ(plat::GetViewCoordW(100, 1).y, 0);
    // The caller mirrors by x -> x1 + x2 - x: 1000 lands on the left edge.
    EXPECT_EQ(plat::GetViewCoordW(100 + 1000 - 1000, 0).x, 0);
  }
}

TEST_F(Screen, ClippingFarOutAndNonFinitePoints) {
  plat::SetViewport(200, 200, 299, 299);
  ASSERT_TRUE(plat::SetWindow(true, 0.0, 0.0, 1.0, 1.0));
  plat::SetColor(7);
  struct Seg {
    double x0, y0, x1, y1;
    bool drawn;
  } cases[] = {
      {0.5, 0.5, 1e30, 0.5, true},      // far out to the right: clipped
      {-1e300, 0.5, 1e300, 0.5, true},  // across, both ends far out
      {-1e308, -1e308, 1e308, 1e308, true}, {0.5, 0.5, kInf, 0.5, false},
      {0.5, 0.5, 0.5, -kInf, false},        {kNaN, 0.5, 0.5, 0.5, false},
      {0.5, 0.5, 0.5, kNaN, false},         {5.0, 5.0, 9.0, 9.0, false},  // wholly outside
      {-1e30, 2.0, 1e30, 2.0, false},                                     // passes above
      {0.0, 0.0, 1.0, 1.0, true},
  };
  for (const Seg& s : cases) {
    plat::ClearScreen(plat::kGClearScreen);
    plat::MoveToW(s.x0, s.y0);
    int r = plat::LineToW(s.x1, s.y1);
    EXPECT_EQ(r != 0, s.drawn) << s.x0 << "," << s.y0 << " -> " << s.x1 << "," << s.y1;
    // Nothing outside the viewport.
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (x < 200 || x > 299 || y < 200 || y > 299) {
          ASSERT_EQ(plat::PhysPixel(x, y), 0);
        }
    EXPECT_EQ(CountNonZero() > 0, s.drawn);
  }
  // A horizontal line clipped from far out fills the row exactly.
  plat::ClearScreen(plat::kGClearScreen);
  plat::MoveToW(-1e30, 0.5);
  plat::LineToW(1e30, 0.5);
  EXPECT_EQ(CountColour(7), 100);
  // A non-finite position makes the next line fail too; a move repairs it.
  plat::MoveToW(kNaN, kNaN);
  EXPECT_EQ(plat::LineToW(0.5, 0.5), 0);
  EXPECT_EQ(plat::LineToW(0.6, 0.6), 1);
  // Pixels and polygons in window coordinates.
  EXPECT_EQ(plat::SetPixelW(kNaN, 0.5), -1);
  EXPECT_EQ(plat::SetPixelW(1e300, 0.5), -1);
  EXPECT_GE(plat::SetPixelW(0.5, 0.5), 0);
  plat::WXY bad[] = {{0.1, 0.1}, {kInf, 0.2}, {0.3, 0.9}};
  EXPECT_EQ(plat::PolygonW(plat::kGFillInterior, bad), 0);
  plat::WXY huge[] = {{-1e300, -1e300}, {1e300, -1e300}, {0.5, 1e300}};
  plat::ClearScreen(plat::kGClearScreen);
  plat::PolygonW(plat::kGFillInterior, huge);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (x < 200 || x > 299 || y < 200 || y > 299) {
        ASSERT_EQ(plat::PhysPixel(x, y), 0);
      }
  // The view conversion limits what a 16-bit coordinate cannot hold.
  plat::XYCoord v = plat::GetViewCoordW(1e30, -1e30);
  EXPECT_EQ(v.x, 32767);
  EXPECT_EQ(v.y, 32767);
}

TEST_F(Screen, RandomWildCoordinatesStayInsideTheViewport) {
  std::mt19937 rng(12345);
  const double specials[] = {kNaN, kInf, -kInf, 1e308, -1e308, 1e30, -1e30, 3.4e38, 0.0, 0.5};
  auto value = [&]() -> double {
    switch (rng() % 3) {
      case 0:
        return specials[rng() % 10];
      case 1:
        return std::uniform_real_distribution<double>(-2.0, 3.0)(rng);
      default:
        return std::uniform_real_distribution<double>(-1e6, 1e6)(rng);
    }
  };
  plat::SetViewport(300, 100, 399, 179);
  for (int round = 0; round < 400; ++round) {
    bool y_up = rng() % 2;
    if (!plat::SetWindow(y_up, value(), value(), value(), value()))
      plat::SetWindow(y_up, 0.0, 0.0, 1.0, 1.0);
    plat::SetColor(static_cast<int>(rng() % 16));
    plat::SetWriteMode(rng() % 2 ? plat::kGXor : plat::kGPset);
    plat::MoveToW(value(), value());
    plat::LineToW(value(), value());
    plat::SetPixelW(value(), value());
    plat::WXY pts[] = {{value(), value()}, {value(), value()}, {value(), value()}};
    plat::PolygonW(rng() % 2 ? plat::kGBorder : plat::kGFillInterior, pts);
    plat::GetViewCoordW(value(), value());
  }
  plat::SetWriteMode(plat::kGPset);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (x < 300 || x > 399 || y < 100 || y > 179) {
        ASSERT_EQ(plat::PhysPixel(x, y), 0) << x << "," << y;
      }
  EXPECT_GT(CountNonZero(), 0);
}

TEST_F(Screen, PolygonFillAndOutline) {
  plat::SetColor(12);
  plat::XYCoord sq[] = {{10, 10}, {19, 10}, {19, 19}, {10, 19}};
  EXPECT_NE(plat::Polygon(plat::kGFillInterior, sq), 0);
  // The fill includes the edge: columns and rows 10 to 19 make 10 * 10 = 100 pixels.
  EXPECT_EQ(CountColour(12), 100);
  EXPECT_EQ(plat::PhysPixel(15, 15), 12);
  EXPECT_EQ(plat::PhysPixel(20, 15), 0);
  plat::ClearScreen(plat::kGClearScreen);
  EXPECT_NE(plat::Polygon(plat::kGBorder, sq), 0);
  // The outline has four sides of 10 pixels with the four corners shared: 4 * 10 - 4 = 36.
  EXPECT_EQ(CountColour(12), 36);
  EXPECT_EQ(plat::PhysPixel(15, 15), 0);
  EXPECT_EQ(plat::PhysPixel(10, 15), 12);
  // A triangle: the inside is filled, the outside not.
  plat::ClearScreen(plat::kGClearScreen);
  plat::XYCoord tri[] = {{100, 100}, {200, 100}, {150, 50}};
  plat::Polygon(plat::kGFillInterior, tri);
  EXPECT_EQ(plat::PhysPixel(150, 90), 12);
  // Ten rows below the tip the triangle reaches 10 pixels to either side, from 140 to 160, so 150
  // is inside and 110 outside.
  EXPECT_EQ(plat::PhysPixel(150, 60), 12);
  EXPECT_EQ(plat::PhysPixel(110, 60), 0);
  EXPECT_EQ(plat::PhysPixel(150, 101), 0);
  // A polygon partly off the screen.
  plat::ClearScreen(plat::kGClearScreen);
  // The corners use the full 16-bit range. Their distance of 65535 does not fit in 16 bits, so the
  // edge arithmetic needs a wider type.
  plat::XYCoord off[] = {{-32768, -32768}, {32767, -32768}, {32767, 32767}, {-32768, 32767}};
  plat::Polygon(plat::kGFillInterior, off);
  EXPECT_EQ(CountColour(12), 640 * 480);
  // Nothing for an empty list or an unknown mode.
  EXPECT_EQ(plat::Polygon(plat::kGBorder, std::span<const plat::XYCoord>()), 0);
  EXPECT_EQ(plat::Polygon(7, sq), 0);
}

TEST_F(Screen, TextWindowWrapsAndScrolls) {
  // The arguments are first row, first column, last row, last column, counted from 1. A cell is 8
  // by 16 pixels, so five rows cover pixel rows 0 to 79, and the scans below start at 80.
  plat::SetTextWindow(1, 1, 5, 80);
  EXPECT_EQ(plat::TextWindowRows(), 5);
  plat::OutText("hello\nworld");
  EXPECT_EQ(plat::TextWindowRow(1), "hello");
  EXPECT_EQ(plat::TextWindowRow(2), "world");
  // The carriage return goes back to the start of the row without clearing it, so only the first
  // letter changes.
  plat::OutText("\rW");
  EXPECT_EQ(plat::TextWindowRow(2), "World");
  // Glyphs are drawn in the cells: something lit in row 1, nothing below
  // the window.
  int lit = 0;
  // The size of the five cells of "hello": 5 * 8 = 40 pixels wide and 16 high.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 40; ++x) lit += plat::PhysPixel(x, y) != 0;
  EXPECT_GT(lit, 10);
  for (int y = 80; y < 480; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(plat::PhysPixel(x, y), 0);
  // Wrapping at column 80; exactly 80 characters then a line end make one row.
  plat::ClearScreen(plat::kGWindow);
  // After the 80th character the cursor stays on its row until another one arrives. The line end
  // therefore moves down only once, and the 85 letters split into 80 and 5.
  plat::OutText(std::string(80, 'a') + "\n" + std::string(85, 'b'));
  EXPECT_EQ(plat::TextWindowRow(1), std::string(80, 'a'));
  EXPECT_EQ(plat::TextWindowRow(2), std::string(80, 'b'));
  EXPECT_EQ(plat::TextWindowRow(3), "bbbbb");
  // "\b \b" takes back the last character typed, also one in the last
  // column, but never goes up a row.
  plat::OutText("\b \b\b \bc");
  EXPECT_EQ(plat::TextWindowRow(3), "bbbc");
  // Six steps back from column 5 stop at column 1, so 'd' replaces the first letter and the row
  // above stays as it was.
  plat::OutText("\b\b\b\b\b\bd");
  EXPECT_EQ(plat::TextWindowRow(3), "dbbc");
  plat::SetTextPosition(1, 80);
  // Here 'z' fills the last column with the wrap still pending. The backspace must return to
  // column 80 and not to 79, and 'y' then goes there without touching row 2.
  plat::OutText("z\b \b");
  EXPECT_EQ(plat::TextWindowRow(1), std::string(79, 'a'));
  plat::OutText("y");
  EXPECT_EQ(plat::TextWindowRow(1), std::string(79, 'a') + "y");
  EXPECT_EQ(plat::TextWindowRow(2), std::string(80, 'b'));
  // Scrolling inside the window.
  plat::ClearScreen(plat::kGWindow);
  // Seven lines in five rows scroll twice, so "3" is at the top and "7" at the bottom.
  plat::OutText("1\n2\n3\n4\n5\n6\n7");
  EXPECT_EQ(plat::TextWindowRow(1), "3");
  EXPECT_EQ(plat::TextWindowRow(5), "7");
  for (int y = 80; y < 480; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(plat::PhysPixel(x, y), 0);
  // Text position is relative to the window.
  plat::SetTextPosition(2, 3);
  plat::OutText("xy");
  EXPECT_EQ(plat::TextWindowRow(2), "4 xy");
  plat::XYCoord tp = plat::GetTextPosition();
  EXPECT_EQ(tp.y, 2);
  EXPECT_EQ(tp.x, 5);
  // Clearing the text window keeps the graphics below it.
  plat::SetColor(9);
  plat::MoveTo(0, 300);
  plat::LineTo(639, 300);
  plat::ClearScreen(plat::kGWindow);
  EXPECT_EQ(plat::TextWindowRow(2), "");
  EXPECT_EQ(CountColour(9), 640);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(plat::PhysPixel(x, y), 0);
  // UTF-8 text is decoded into cells.
  plat::OutText("\xe2\x95\x94=");
  EXPECT_EQ(plat::TextWindowRow(1), "\xe2\x95\x94=");
}

// Without a snapshot directory (or a live window) nothing can show the
// screen: nothing is rasterised, while the graphics position and the text
// window's text and cursor go on as they would; the choice is made as
// graphics begin and holds until they end.
TEST(ScreenUnseen, NothingIsDrawnButTheStateGoesOn) {
  plat::SetGraphicsAvailable(true);
  for (const char* dir : {"", "/nonexistent-dir/pictures"}) {
    SCOPED_TRACE(dir);
    setenv("SOLIDSPEC_SNAPSHOTS", dir, 1);
    ASSERT_EQ(plat::SetVideoMode(plat::kMaxResMode), 30);
    setenv("SOLIDSPEC_SNAPSHOTS", PixelDir().c_str(), 1);  // too late for these graphics
    EXPECT_FALSE(plat::Rasterising());
    plat::SetColor(14);
    plat::MoveTo(10, 10);
    EXPECT_NE(plat::LineTo(600, 400), 0);
    EXPECT_EQ(plat::GetCurrentPosition().x, 600);
    EXPECT_EQ(plat::GetCurrentPosition().y, 400);
    EXPECT_EQ(plat::SetPixel(5, 5), 0);
    EXPECT_EQ(plat::SetPixel(-1, 5), -1);
    const plat::XYCoord tri[] = {{100, 100}, {200, 100}, {150, 200}};
    plat::Polygon(plat::kGFillInterior, tri);
    plat::SetTextWindow(1, 1, 3, 80);
    plat::OutText("first\nsecond\nthird\nfourth");
    EXPECT_EQ(plat::TextWindowRow(1), "second");
    EXPECT_EQ(plat::TextWindowRow(3), "fourth");
    EXPECT_EQ(plat::GetTextPosition().x, 7);
    const auto fb = plat::Framebuffer();
    EXPECT_EQ(std::count(fb.begin(), fb.end(), 0), static_cast<long>(fb.size()));
    plat::SetVideoMode(plat::kDefaultMode);
    EXPECT_TRUE(plat::Rasterising());
  }
  // With the directory there as graphics begin, the same calls draw.
  ASSERT_EQ(plat::SetVideoMode(plat::kMaxResMode), 30);
  EXPECT_TRUE(plat::Rasterising());
  plat::SetColor(14);
  plat::MoveTo(10, 10);
  plat::LineTo(600, 400);
  EXPECT_EQ(plat::PhysPixel(10, 10), 14);
  EXPECT_EQ(plat::PhysPixel(600, 400), 14);
  plat::SetVideoMode(plat::kDefaultMode);
}

TEST_F(Screen, SnapshotIsA640x480Png) {
  fs::path dir = TempDir("snap");
  // Snapshot writes into the directory named by this variable and returns the path, or an empty
  // string when it writes nothing.
  setenv("SOLIDSPEC_SNAPSHOTS", dir.c_str(), 1);
  plat::SetColor(14);
  plat::MoveTo(0, 0);
  plat::LineTo(639, 479);
  std::string path = plat::Snapshot();
  ASSERT_FALSE(path.empty());
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_read_info(png, info);
  EXPECT_EQ(png_get_image_width(png, info), 640u);
  EXPECT_EQ(png_get_image_height(png, info), 480u);
  EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_PALETTE);
  // The first row's first pixel is the line's colour (4 bits a pixel).
  std::vector<png_byte> row(png_get_rowbytes(png, info));
  png_read_row(png, row.data(), nullptr);
  // Two pixels share a byte, with the left one in the upper four bits, so the shift isolates pixel
  // (0, 0), where the line began.
  EXPECT_EQ(row[0] >> 4, 14);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  // Numbered on; leaving graphics writes one more.
  std::string second = plat::Snapshot();
  EXPECT_NE(second, path);
  plat::SetVideoMode(plat::kDefaultMode);
  int count = 0;
  for (const auto& e : fs::directory_iterator(dir)) count += e.path().extension() == ".png";
  // Two calls and the switch back to text mode give three pictures.
  EXPECT_EQ(count, 3);
  // In text mode nothing is written.
  EXPECT_EQ(plat::Snapshot(), "");
  // Must be unset before graphics are entered again, or leaving them in TearDown would write one
  // more picture.
  unsetenv("SOLIDSPEC_SNAPSHOTS");
  // Without the variable nothing is written either.
  plat::SetVideoMode(plat::kMaxResMode);
  EXPECT_EQ(plat::Snapshot(), "");
  // WritePng takes a full path and does not need the variable, but it does not create a missing
  // directory.
  EXPECT_FALSE(plat::WritePng((dir / "no-such-dir" / "x.png").string()));
  fs::remove_all(dir);
}

TEST_F(Screen, SnapshotsNeverWriteThroughALinkOrIntoASpecialFile) {
  fs::path dir = TempDir("snaplink");
  { std::ofstream(dir / "victim") << "keep"; }
  // A link planted where a temporary of the picture could be looked for.
  fs::create_symlink(dir / "victim", dir / "x.png.part");
  ASSERT_TRUE(plat::WritePng((dir / "x.png").string()));
  std::ifstream in(dir / "victim");
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "keep");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "x.png")));
  // A FIFO of the picture's name is not replaced (and nothing waits on it).
  ASSERT_EQ(::mkfifo((dir / "f.png").c_str(), 0644), 0);
  EXPECT_FALSE(plat::WritePng((dir / "f.png").string()));
  EXPECT_TRUE(fs::is_fifo(dir / "f.png"));
  // No temporary is left behind.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"f.png", "victim", "x.png", "x.png.part"}));
  fs::remove_all(dir);
}

TEST_F(Screen, NoMouseWithoutTheWindow) {
  EXPECT_FALSE(plat::WindowOpen());
  int buttons = 9;
  EXPECT_EQ(plat::MouseReset(&buttons), 0);
  EXPECT_EQ(buttons, 0);
  plat::MouseState m = plat::MouseRead();
  EXPECT_EQ(m.buttons, 0);
  plat::MouseSetPosition(10, 10);  // harmless
}

// ---------------------------------------------------------------- fonts ---

class Fonts : public Screen {
 protected:
  // Graphics come first, then the font list is emptied, so that each test starts with no fonts.
  // TearDown undoes this in the reverse order.
  void SetUp() override {
    Screen::SetUp();
    plat::UnregisterFonts();
  }
  void TearDown() override {
    plat::UnregisterFonts();
    Screen::TearDown();
  }
};

TEST_F(Fonts, RegisterResultCodes) {
  fs::path fonts = FontDir();
  fs::path empty = TempDir("empty");
  EXPECT_EQ(plat::RegisterFonts((empty / "*.FON").string()), -1);
  EXPECT_EQ(plat::RegisterFonts((empty / "nosuchdir" / "*.FON").string()), -1);
  EXPECT_EQ(plat::RegisterFonts(""), -1);

  fs::path junk = TempDir("junk");
  std::ofstream(junk / "BAD.FON") << "this is not a font at all\n";
  EXPECT_EQ(plat::RegisterFonts((junk / "*.FON").string()), -2);
  std::ofstream(junk / "EMPTY.FON");
  EXPECT_EQ(plat::RegisterFonts((junk / "*.FON").string()), -2);

  // A font file cut short, and one with its tables overwritten.
  fs::path src = fonts / (fs::exists(fonts / "HELV.FON") ? "HELV.FON" : "DejaVuSans.ttf");
  std::string bytes;
  {
    std::ifstream in(src, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(bytes.size(), 10000u);
  fs::path cut = TempDir("cut");
  { std::ofstream(cut / "CUT.FON", std::ios::binary) << bytes.substr(0, 3000); }
  EXPECT_EQ(plat::RegisterFonts((cut / "*.FON").string()), -3);
  fs::path garbled = TempDir("garbled");
  {
    std::string g = bytes;
    for (std::size_t i = 12; i < g.size(); ++i) g[i] = static_cast<char>(i * 7);
    std::ofstream(garbled / "G.FON", std::ios::binary) << g;
  }
  int r = plat::RegisterFonts((garbled / "*.FON").string());
  EXPECT_TRUE(r == -3 || r == -2) << r;

  // The shipped fonts; the extension matched without regard to case and
  // "\" taken as "/".
  std::string pattern = fonts.string() + (fs::exists(fonts / "HELV.FON") ? "\\*.fon" : "/*.ttf");
  EXPECT_GE(plat::RegisterFonts(pattern), 3);
  fs::remove_all(empty);
  fs::remove_all(junk);
  fs::remove_all(cut);
  fs::remove_all(garbled);
}

TEST_F(Fonts, SelectionAndMetrics) {
  fs::path fonts = FontDir();
  if (!fs::exists(fonts / "HELV.FON")) GTEST_SKIP() << "no shipped fonts";
  EXPECT_LT(plat::SetFont("t'helv'h10w8b"), 0);  // nothing registered yet
  ASSERT_EQ(plat::RegisterFonts((fonts / "*.FON").string()), 3);
  EXPECT_GE(plat::SetFont("t'helv'h10w8b"), 0);
  plat::FontInfo info;
  ASSERT_TRUE(plat::GetFontInfo(info));
  EXPECT_EQ(info.pixheight, 10);
  EXPECT_GT(info.ascent, 5);
  EXPECT_LE(info.ascent, 10);
  EXPECT_GE(info.avgwidth, 3);
  EXPECT_LE(info.avgwidth, 8);
  EXPECT_EQ(info.facename, "DejaVu Sans");
  int w10 = info.avgwidth;
  EXPECT_GE(plat::SetFont("t'helv'h15w10b"), 0);
  ASSERT_TRUE(plat::GetFontInfo(info));
  EXPECT_EQ(info.pixheight, 15);
  EXPECT_GT(info.avgwidth, w10);
  // Faces by file name or family, blanks and case ignored.
  EXPECT_GE(plat::SetFont("t'Tms Rmn'h12"), 0);
  ASSERT_TRUE(plat::GetFontInfo(info));
  EXPECT_EQ(info.facename, "DejaVu Serif");
  EXPECT_GE(plat::SetFont("t'courier'h16"), 0);
  ASSERT_TRUE(plat::GetFontInfo(info));
  EXPECT_GT(info.pixwidth, 0);  // fixed pitch
  // An unknown face: a failure, unless best fit is asked for.
  EXPECT_LT(plat::SetFont("t'nosuch'h10"), 0);
  EXPECT_GE(plat::SetFont("t'nosuch'h10b"), 0);
  // Odd strings do not break anything.
  for (const char* s : {"", "t'", "h", "h99999999999w0", "zzz", "n9", "t'helv", "n0h0"})
    plat::SetFont(s);
  EXPECT_LT(plat::SetFont("n9"), 0);
}

TEST_F(Fonts, ExtentAndDirectionOfGraphicText) {
  fs::path fonts = FontDir();
  if (!fs::exists(fonts / "HELV.FON")) GTEST_SKIP() << "no shipped fonts";
  ASSERT_EQ(plat::RegisterFonts((fonts / "*.FON").string()), 3);
  ASSERT_GE(plat::SetFont("t'helv'h15w10b"), 0);
  plat::FontInfo info;
  ASSERT_TRUE(plat::GetFontInfo(info));
  int w1 = plat::GetGTextExtent("1000.");
  int w2 = plat::GetGTextExtent("1000.1000.");
  EXPECT_GT(w1, 10);
  // Widths add up without rounding drift, so text twice as long is exactly twice as wide.
  EXPECT_EQ(w2, 2 * w1);
  EXPECT_EQ(plat::GetGTextExtent(""), 0);

  // Left to right: the text lies right of and below the position.
  plat::SetColor(13);
  plat::MoveTo(100, 100);
  plat::OutGText("1000.");
  int xmin = 640, xmax = -1, ymin = 480, ymax = -1;
  // Finds the smallest box around colour 13, starting afresh on each call. With no such pixel,
  // xmax stays below xmin and the size checks fail.
  auto box = [&] {
    xmin = 640, xmax = -1, ymin = 480, ymax = -1;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (plat::PhysPixel(x, y) == 13) {
          xmin = std::min(xmin, x), xmax = std::max(xmax, x);
          ymin = std::min(ymin, y), ymax = std::max(ymax, y);
        }
  };
  box();
  EXPECT_GE(xmin, 100);
  EXPECT_LE(xmax, 100 + w1);
  EXPECT_GE(ymin, 100);
  EXPECT_LT(ymax, 100 + info.pixheight);
  EXPECT_GT(xmax - xmin, w1 / 2);
  // Drawing moves the position by the full extent, so a following text would continue there.
  EXPECT_EQ(plat::GetCurrentPosition().x, 100 + w1);

  // Reading upward: the text lies above and right of the position.
  plat::ClearScreen(plat::kGClearScreen);
  // Returns the previous direction, here the default (1, 0). In this vector y points up, although
  // screen rows count downward.
  plat::XYCoord old = plat::SetGTextVector(0, 1);
  EXPECT_EQ(old.x, 1);
  EXPECT_EQ(old.y, 0);
  plat::MoveTo(300, 300);
  plat::OutGText("1000.");
  box();
  EXPECT_GE(xmin, 300);
  // Turned upward, the font's height runs to the right of the position and the text's length runs
  // up from row 300, so the two limits change places.
  EXPECT_LT(xmax, 300 + info.pixheight);
  EXPECT_LE(ymax, 300);
  EXPECT_GE(ymin, 300 - w1);
  EXPECT_GT(ymax - ymin, w1 / 2);
  // Set back because the direction is not tied to one drawing call.
  plat::SetGTextVector(1, 0);

  // XOR text twice restores the screen; text far off draws nothing.
  plat::ClearScreen(plat::kGClearScreen);
  plat::SetWriteMode(plat::kGXor);
  for (int k = 0; k < 2; ++k) {
    plat::MoveTo(50, 50);
    plat::OutGText("XOR text");
  }
  plat::SetWriteMode(plat::kGPset);
  EXPECT_EQ(CountNonZero(), 0);
  // A finite position far off the screen and a non-finite one must both leave the framebuffer
  // empty.
  plat::MoveTo(32000, -32000);
  plat::OutGText("far away");
  plat::MoveToW(kNaN, kNaN);
  plat::OutGText("nowhere");
  EXPECT_EQ(CountNonZero(), 0);
}

}  // namespace
