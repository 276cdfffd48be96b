// The interpolation grids and the switches of Marovelle.
#include "grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "marovelle.h"

namespace {

using marovelle::GridStatus;
using marovelle::kMaxPoints;

using Builder = GridStatus (*)(float, float, float, float, float, int, std::vector<float>&);

// The grid BUILD makes, which must end with the status WANT.
std::vector<float> Grid(Builder build, float xlo, float xhi, float step, float dlo, float dhi,
                        GridStatus want) {
  std::vector<float> g{-1.0f};
  EXPECT_EQ(build(xlo, xhi, step, dlo, dhi, kMaxPoints, g), want)
      << xlo << " " << xhi << " " << step;
  return g;
}

std::vector<float> Linear(float xlo, float xhi, float delta, float dlo, float dhi,
                          GridStatus want = GridStatus::kOk) {
  return Grid(marovelle::LinearGrid, xlo, xhi, delta, dlo, dhi, want);
}

std::vector<float> Log(float xlo, float xhi, float ratio, float dlo, float dhi,
                       GridStatus want = GridStatus::kOk) {
  return Grid(marovelle::LogGrid, xlo, xhi, ratio, dlo, dhi, want);
}

// What V = V + DELTA (or V * RATIO) in single precision gives, kept inside
// the data's range.
std::vector<float> Accumulated(float xlo, float xhi, float step, float dlo, float dhi, bool log) {
  std::vector<float> g;
  for (float v = xlo; v <= xhi; v = log ? v * step : v + step)
    if (dlo <= v && v <= dhi) g.push_back(v);
  return g;
}

TEST(Grid, ExactStepsGiveTheAccumulatedGrid) {
  EXPECT_EQ(Linear(100, 200, 10, 50, 300),
            (std::vector<float>{100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200}));
  // Data from 150: the grid starts there.
  EXPECT_EQ(Linear(100, 200, 10, 150, 300), (std::vector<float>{150, 160, 170, 180, 190, 200}));
  EXPECT_EQ(Log(1, 100, 2, 1, 1000), (std::vector<float>{1, 2, 4, 8, 16, 32, 64}));
  EXPECT_EQ(Linear(100, 200, 10, 50, 300), Accumulated(100, 200, 10, 50, 300, false));
  EXPECT_EQ(Log(1, 100, 2, 1, 1000), Accumulated(1, 100, 2, 1, 1000, true));
}

TEST(Grid, LongGridsCarryNoRoundingOfRepeatedSteps) {
  // Steps of 0.7 from 10 to 10000: every value is 10 + 0.7 k rounded once,
  // and the grid runs to the last value below 10000.
  const std::vector<float> g = Linear(10, 10000, 0.7f, 10, 10000);
  ASSERT_EQ(g.size(), 14272u);
  for (std::size_t k = 0; k < g.size(); k += 997)
    EXPECT_EQ(g[k], static_cast<float>(10.0 + static_cast<double>(k) * 0.7f)) << k;
  EXPECT_EQ(g.back(), static_cast<float>(10.0 + 14271.0 * static_cast<double>(0.7f)));
  // Repeated addition ends two points short and more than a step away.
  const std::vector<float> acc = Accumulated(10, 10000, 0.7f, 10, 10000, false);
  EXPECT_EQ(acc.size(), g.size() - 2);
  EXPECT_GT(std::abs(acc.back() - g[acc.size() - 1]), 1.0f);
  // The logarithmic grid likewise: XLO RATIO^k.
  const std::vector<float> lg = Log(1, 1.0e6f, 1.001f, 1, 1.0e6f);
  for (std::size_t k = 0; k < lg.size(); k += 1000)
    EXPECT_FLOAT_EQ(lg[k], static_cast<float>(std::pow(static_cast<double>(1.001f), k)));
}

TEST(Grid, GridsThatCannotBeBuilt) {
  // An interval that does not move the value in single precision.
  Linear(10000, 10001, 1.0e-4f, 0, 20000, GridStatus::kTooFine);
  Linear(1.0e8f, 1.0e8f + 1000, 1, 0, 2.0e8f, GridStatus::kTooFine);
  // Logarithmic grids from 0 or below never grow.
  Log(0, 100, 2, 0, 1000, GridStatus::kBadStart);
  Log(-5, 100, 2, -10, 1000, GridStatus::kBadStart);
  // More than 25000 values inside the data.
  Linear(0, 25000, 1, 0, 25000, GridStatus::kTooMany);
  Linear(0, 1.0e30f, 1.0e-30f, -1.0e30f, 1.0e30f, GridStatus::kTooMany);
  Log(1, 1.0e30f, 1.0001f, 1, 1.0e30f, GridStatus::kTooMany);
  // Not a step at all.
  Linear(0, 10, 0, 0, 10, GridStatus::kTooFine);
}

TEST(Grid, OnlyTheValuesInsideTheDataCount) {
  EXPECT_EQ(Linear(1, 25000, 1, 1, 25000).size(), 25000u);
  // A long grid of which little lies inside the data.
  EXPECT_EQ(Linear(0, 1.0e6f, 1, 100, 200).size(), 101u);
  EXPECT_EQ(Linear(-1.0e7f, 1.0e7f, 0.5f, 0, 1).size(), 3u);
  // Nothing inside: bounds beyond the data, or reversed bounds.
  EXPECT_TRUE(Linear(1000, 2000, 10, 50, 300).empty());
  EXPECT_TRUE(Linear(200, 100, 10, 50, 300).empty());
  EXPECT_TRUE(Log(1000, 2000, 2, 50, 300).empty());
  // Bounds at the edge of single precision.
  EXPECT_EQ(Linear(-3.0e38f, 3.0e38f, 1.0e38f, -3.0e38f, 3.0e38f).size(), 7u);
  EXPECT_EQ(Log(1.0e30f, 3.0e38f, 1.0e4f, 0, 3.0e38f).size(), 3u);
}

TEST(Grid, WithinKeepsTheOrder) {
  const std::vector<float> xs = {5, 1, 3, 9, 2};
  EXPECT_EQ(marovelle::Within(xs, 2, 5), (std::vector<float>{5, 3, 2}));
  EXPECT_TRUE(marovelle::Within(xs, 6, 8).empty());
}

TEST(MarovelleSwitches, EachSwitchAndItsOrder) {
  struct SwitchCase {
    std::string sw;
    bool known;
    marovelle::Settings want;
  };
  auto with = [](auto change) {
    marovelle::Settings s;
    change(s);
    return s;
  };
  const std::vector<SwitchCase> cases = {
      {"XL", true, with([](auto& s) { s.log = s.quiet = true; })},
      {"XLOG", true, with([](auto& s) { s.log = s.quiet = true; })},
      {"X100,200", true, with([](auto& s) { s.xlo = 100, s.xhi = 200; })},
      {"X-5,5", true, with([](auto& s) { s.xlo = -5, s.xhi = 5; })},
      {"X200", true, with([](auto& s) { s.xhi = 200; })},
      {"Y1,2", true, {}},
      {"D20", true, with([](auto& s) { s.delta = s.ratio = 20; })},
      {"G", true, with([](auto& s) { s.log = true; })},
      {"C2,3", true, with([](auto& s) { s.ix = 2, s.iy = 3; })},
      {"Q", true, with([](auto& s) { s.quiet = true, s.ask_rescale = false; })},
      {"SX", true, with([](auto& s) { s.scale_x = s.rescale = true, s.ask_rescale = false; })},
      {"LOG", false, {}},
      {"Z", false, {}},
  };
  for (const SwitchCase& c : cases) {
    marovelle::Settings s;
    EXPECT_EQ(marovelle::ApplySwitch(c.sw, s), c.known) << c.sw;
    EXPECT_EQ(s.xlo, c.want.xlo) << c.sw;
    EXPECT_EQ(s.xhi, c.want.xhi) << c.sw;
    EXPECT_EQ(s.delta, c.want.delta) << c.sw;
    EXPECT_EQ(s.ratio, c.want.ratio) << c.sw;
    EXPECT_EQ(s.log, c.want.log) << c.sw;
    EXPECT_EQ(s.ix, c.want.ix) << c.sw;
    EXPECT_EQ(s.iy, c.want.iy) << c.sw;
    EXPECT_EQ(s.quiet, c.want.quiet) << c.sw;
    EXPECT_EQ(s.ask_rescale, c.want.ask_rescale) << c.sw;
    EXPECT_EQ(s.rescale, c.want.rescale) << c.sw;
    EXPECT_EQ(s.scale_x, c.want.scale_x) << c.sw;
  }
}

}  // namespace
