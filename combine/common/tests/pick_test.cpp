// Region picking: the keyboard and mouse cursors, and PickRegion on a plot,
// each leaving the screen exactly as it found it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "combine/pick.h"
#include "graphics.h"
#include "pickkeys.h"
#include "platform/screen.h"
#include "plot/gfxsetup.h"
#include "plot/qqp.h"
#include "scripted.h"

namespace {

using namespace pickkeys;

// Returns a copy, so that drawing done later cannot change a picture taken earlier.
std::vector<uint8_t> Screen() {
  std::span<const uint8_t> fb = plat::Framebuffer();
  return {fb.begin(), fb.end()};
}

// The screen below the text window, where the plot is.
std::vector<uint8_t> Graphics() {
  const std::vector<uint8_t> all = Screen();
  // The window's last text row times the cell height gives the pixel rows to skip, and each row is
  // one screen width of bytes. Text printed in the window therefore does not count as a change to
  // the plot.
  const std::size_t rows = static_cast<std::size_t>(plat::GetTextWindow().y2) * plat::kCellHeight;
  return {all.begin() + static_cast<long>(rows * plat::kScreenWidth), all.end()};
}

// A plot to pick on: a quick plot of a curve, its ranges kept.
using Shown = plot::QuickView;
Shown ShowPlot() {
  graphics::Ensure();
  plot::Session().options.XNotAsked = plot::Session().options.YNotAsked = true;
  std::vector<float> x, y;
  for (int i = 0; i < 50; ++i) {
    x.push_back(100.0f + 10.0f * i);
    y.push_back(std::sin(0.2f * i));
  }
  Shown s;
  plot::QQP(x, y, 50, s);
  return s;
}

// An arrow moves the cursor 10 pixels, or 1 after PgDn until PgUp is pressed, and Y grows
// downwards. Up, up, left from 100, 100 thus ends at 90, 80. Moves stop at the screen's edge:
// three steps left from 15 go to 5, then 0, and stay there.
TEST(PickWithKeys, StepsIncrementsEdgesAndTheEndingKey) {
  struct Case {
    int x, y;
    std::string keys;
    int xe, ye;
    int key;
  } cases[] = {
      {100, 100, kRight + "5\n", 110, 100, '5'},
      {100, 100, kUp + kUp + kLeft + "1\n", 90, 80, '1'},
      {100, 100, kDown + "\n", 100, 110, 13},  // Enter ends like any key
      {100, 100, kPgDn + kRight + kDown + "2\n", 101, 101, '2'},
      {100, 100, kPgDn + kPgUp + kRight + "2\n", 110, 100, '2'},
      {100, 100, kF1 + kRight + "3\n", 110, 100, '3'},  // other keys do nothing
      {15, 4, Times(3, kLeft) + Times(2, kUp) + "4\n", 0, 0, '4'},
      {630, 470, Times(2, kRight) + Times(2, kDown) + "4\n", 639, 479, '4'},
      {-20, 900, "x\n", 0, 479, 'x'},  // a start off the screen is clamped
  };
  // The picks read one shared input, so each must take exactly its own keys. A newline left behind
  // after "5" would end the next pick at once as Enter.
  std::string input;
  for (const Case& c : cases) input += c.keys;
  scripted::Outcome o = scripted::Run(input, [&] {
    graphics::Ensure();
    std::string report;
    for (const Case& c : cases) {
      // Taken anew for each pick, to show that the cursor is wiped off again wherever it ended.
      const std::vector<uint8_t> before = Screen();
      int x = c.x, y = c.y;
      char key = 0;
      combine::PickWithKeys(x, y, key);
      char line[80];
      // The key is written as a number because Enter has no visible form, and the cast keeps codes
      // above 127 from turning negative.
      std::snprintf(line, sizeof line, "%d %d %d %d %d\n", x, y, static_cast<unsigned char>(key),
                    Screen() == before, plat::GetWriteMode());
      report += line;
    }
    return report;
  });
  ASSERT_EQ(o.status, 0) << o.err;
  std::vector<std::string> lines;
  for (std::size_t p = 0, q; (q = o.report.find('\n', p)) != std::string::npos; p = q + 1)
    lines.push_back(o.report.substr(p, q - p));
  // The lines are matched to the cases by index below, so the counts must agree first.
  ASSERT_EQ(lines.size(), std::size(cases)) << o.report;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Case& c = cases[i];
    char expected[80];
    // The fixed 1 stands for an unchanged screen, and the last number for the write mode being
    // back to its normal setting.
    std::snprintf(expected, sizeof expected, "%d %d %d 1 %d", c.xe, c.ye, c.key, plat::kGPset);
    EXPECT_EQ(lines[i], expected) << "case " << i;
  }
}

// Two moves arrive but no key that ends the pick. The program then stops with status 1, so the
// body never returns and its report stays empty.
TEST(PickWithKeys, EndOfInputIsTheRunTimeError) {
  scripted::Outcome o = scripted::Run(kRight + kRight, [&] {
    graphics::Ensure();
    int x = 100, y = 100;
    char key = 0;
    combine::PickWithKeys(x, y, key);
    return std::string("returned");
  });
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("run-time error"), std::string::npos) << o.err;
  EXPECT_EQ(o.report, "");
}

TEST(PickRegion, LeavesTheScreenAsItWasAndReturnsAscendingFrequencies) {
  // Right end first: 30 pixels right of the centre, then 50 to the left.
  const std::string keys = Times(3, kRight) + "1\n" + Times(5, kLeft) + "2\n";
  scripted::Outcome o = scripted::Run(keys, [&] {
    const Shown s = ShowPlot();
    const std::vector<uint8_t> before = Graphics();
    const int colour = plat::GetColor();
    float xl = 0, xr = 0;
    combine::PickRegion(xl, xr, false, false, s.xlo, s.xhi, s.ylo, s.yhi);
    const plat::Rect vp = plat::GetViewport();
    char buf[200];
    std::snprintf(buf, sizeof buf, "%.6g %.6g %.6g %.6g %d %d %d %d %d %d", xl, xr, s.xlo, s.xhi,
                  Graphics() == before, plat::GetColor() == colour,
                  plat::GetWriteMode() == plat::kGPset, vp.x1 == 0 && vp.y1 == 0,
                  vp.x2 == plot::Session().screen.xmax, vp.y2 == plot::Session().screen.ymax);
    const plot::PlotAreaBlock& area = plot::Session().area;
    return std::string(buf) + " " + std::to_string(area.right - area.left);
  });
  ASSERT_EQ(o.status, 0) << o.err;
  float xl, xr, xlo, xhi;
  int same, colour, mode, vp0, vpx, vpy, w;
  ASSERT_EQ(std::sscanf(o.report.c_str(), "%g %g %g %g %d %d %d %d %d %d %d", &xl, &xr, &xlo, &xhi,
                        &same, &colour, &mode, &vp0, &vpx, &vpy, &w),
            11)
      << o.report;
  EXPECT_EQ(same, 1);
  EXPECT_EQ(colour, 1);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(vp0 + vpx + vpy, 3);
  // 50 pixels apart, either side of the centre of the window 0.999 XLO ..
  // 1.001 XHI.
  const double per_pixel = (1.001 * xhi - 0.999 * xlo) / w;
  const double centre = 0.5 * (0.999 * xlo + 1.001 * xhi);
  EXPECT_LT(xl, xr);
  EXPECT_NEAR(xr - xl, 50 * per_pixel, 1.5 * per_pixel);
  EXPECT_NEAR(xl, centre - 20 * per_pixel, 1.5 * per_pixel);
  EXPECT_NEAR(xr, centre + 30 * per_pixel, 1.5 * per_pixel);
  EXPECT_NE(o.out.find("Use arrow keys to move cursor PgUp and PgDn to change increment;\n"
                       "Press any number when ready"),
            std::string::npos)
      << o.out;
}

// The readout of a pick by keys: before every key the cursor's frequency on
// the prompt line, written over in the text window and a line each in the
// transcript; the last of each pick is the frequency it returns.
TEST(PickRegion, KeysWithoutAWindowShowTheCursorsFrequencyAtEachStep) {
  const std::string keys = Times(3, kRight) + "1\n" + "\x1b[D\x1b[D2\n";
  scripted::Outcome o = scripted::Run(keys, [&] {
    ::setenv("SOLIDSPEC_SNAPSHOTS", ".", 1);
    const Shown s = ShowPlot();
    float xl = 0, xr = 0;
    combine::PickRegion(xl, xr, false, false, s.xlo, s.xhi, s.ylo, s.yhi);
    char buf[200];
    std::snprintf(buf, sizeof buf, "%.7g %.7g %.7g %.7g %d\n", xl, xr, s.xlo, s.xhi,
                  plot::Session().area.right - plot::Session().area.left);
    std::string report = buf;
    for (int row = 1; row <= plat::TextWindowRows(); ++row)
      report += "[" + plat::TextWindowRow(row) + "]\n";
    return report;
  });
  ASSERT_EQ(o.status, 0) << o.err;
  float xl = 0, xr = 0, xlo = 0, xhi = 0;
  int w = 0;
  ASSERT_EQ(std::sscanf(o.report.c_str(), "%g %g %g %g %d", &xl, &xr, &xlo, &xhi, &w), 5);
  const std::string prefix = "Press any number when ready   X = ";
  std::vector<double> shown;
  std::string last;
  for (std::size_t p = 0, q; (q = o.out.find('\n', p)) != std::string::npos; p = q + 1) {
    const std::string line = o.out.substr(p, q - p);
    if (line.rfind(prefix, 0) != 0) continue;
    shown.push_back(std::stod(line.substr(prefix.size())));
    last = line;
  }
  // Four keys for the first end, three for the second.
  ASSERT_EQ(shown.size(), 7u) << o.out;
  const double step = 10 * (1.001 * xhi - 0.999 * xlo) / w;
  const double want[] = {0, 1, 2, 3, 3, 2, 1};
  for (std::size_t i = 0; i < shown.size(); ++i)
    EXPECT_NEAR(shown[i] - shown[0], want[i] * step, 0.15 * step) << i;
  EXPECT_NEAR(shown[3], xr, 1e-5 * xr);
  EXPECT_NEAR(shown[6], xl, 1e-5 * xl);
  // The text window: the instruction, and the readout written over in place.
  const std::string rows =
      "\n[Use arrow keys to move cursor PgUp and PgDn to change increment;]\n"
      "[" +
      last.substr(0, last.size() - 1) + "]\n[]\n";
  EXPECT_NE(o.report.find(rows), std::string::npos) << o.report << o.out;
}

// No plot is drawn first, and the ranges are simply passed in. Neither cursor moves, so both ends
// come out near 100, the middle on a logarithmic axis. A linear reading of the same pixel would
// give about 505.
TEST(PickRegion, OnALogarithmicAxisReturnsFrequencies) {
  scripted::Outcome o = scripted::Run("1\n2\n", [&] {
    graphics::Ensure();
    float xl = 0, xr = 0;
    combine::PickRegion(xl, xr, true, false, 10.0f, 1000.0f, 0.0f, 1.0f);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%.6g %.6g", xl, xr);
    return std::string(buf);
  });
  ASSERT_EQ(o.status, 0) << o.err;
  float xl = 0, xr = 0;
  ASSERT_EQ(std::sscanf(o.report.c_str(), "%g %g", &xl, &xr), 2);
  // Both at the centre: the geometric middle of 9.99 .. 1001.
  EXPECT_EQ(xl, xr);
  EXPECT_NEAR(xl, std::sqrt(9.99 * 1001.0), 1.5);
}

// A scripted mouse: one state per read, the last one repeated.
struct FakeMouse {
  // Needs at least one state, because the read below takes the last one when the list runs out.
  std::vector<plat::MouseState> states;
  std::size_t next = 0;
  int set_x = -1, set_y = -1;
  // The three functions keep a pointer to this object, so it must outlive the source made from it
  // and stay in place.
  combine::MouseSource Source() {
    combine::MouseSource m;
    m.read = [this] {
      const plat::MouseState s = states[std::min(next, states.size() - 1)];
      ++next;
      return s;
    };
    m.set_position = [this](int x, int y) {
      set_x = x;
      set_y = y;
    };
    // The mouse counts as gone after 1000 reads. This bounds a pick whose button is never
    // released, which would otherwise wait forever on the repeated last state.
    m.present = [this] { return next < 1000; };
    return m;
  }
};

// The pick lasts until the release, and the position at the release is the one returned. In the
// second case the button goes down at 300, 120 but the result is 305, 121. The button reported is
// the one that was held, not the 0 of the final state.
TEST(PickWithMouse, PressAndReleaseEndThePick) {
  struct Case {
    std::vector<plat::MouseState> states;
    int x, y, button;
  } cases[] = {
      // A click without moving: the start position (the plot's centre).
      {{{0, 270, 150}, {1, 270, 150}, {0, 270, 150}}, 270, 150, 1},
      // Moved, then the right button.
      {{{0, 280, 150}, {0, 300, 120}, {2, 300, 120}, {2, 305, 120}, {0, 305, 121}}, 305, 121, 2},
      // Both buttons down together.
      {{{3, 270, 150}, {0, 270, 150}}, 270, 150, 3},
  };
  for (const Case& c : cases) {
    scripted::Outcome o = scripted::Run("", [&] {
      ShowPlot();
      const std::vector<uint8_t> before = Screen();
      FakeMouse mouse{c.states};
      // The button starts at -1 so that a pick that never sets it is noticed.
      int x = 270, y = 150, button = -1;
      combine::PickWithMouse(x, y, button, mouse.Source());
      char buf[120];
      std::snprintf(buf, sizeof buf, "%d %d %d %d %d %d %d", x, y, button, mouse.set_x, mouse.set_y,
                    Screen() == before, plat::GetWriteMode() == plat::kGPset);
      return std::string(buf);
    });
    ASSERT_EQ(o.status, 0) << o.err;
    char expected[120];
    // The 270 150 is the start position, which the pick must hand to the mouse so that pointer and
    // cursor begin together.
    std::snprintf(expected, sizeof expected, "%d %d %d 270 150 1 1", c.x, c.y, c.button);
    EXPECT_EQ(o.report, expected);
  }
}

TEST(PickWithMouse, AMouseThatGoesAwayEndsThePick) {
  scripted::Outcome o = scripted::Run("", [&] {
    graphics::Ensure();
    const std::vector<uint8_t> before = Screen();
    FakeMouse mouse{{{1, 20, 30}}};  // pressed and never released
    int x = 10, y = 10, button = -1;
    combine::PickWithMouse(x, y, button, mouse.Source());
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(Screen() == before);
  });
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.report, "20 30 1");
}

}  // namespace
