// The calculated frequency grid: the point count, the points, and the
// dialogue with its refusals.
#include "fitting/grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "datafiles.h"
#include "harness.h"

namespace {

// The count is the number of whole steps plus one. The division may round to just below a whole
// number, and the last point must not be lost by that.
TEST(GridCount, AWholeNumberOfStepsGetsItsLastPoint) {
  struct Case {
    float vlo, vhi, dv;
    int n;
  };
  // From 10 to 1000 in steps of 10 there are 99 steps and so 100 points; 6.93 steps count as 6 and
  // give 7 points. The width 1 at 1e-5 would need about 100000 points and stops at 12000.
  const Case cases[] = {
      {10, 1000, 10, 100},        // the plain case
      {0.1f, 1000, 0.1f, 10000},  // a step that single precision cannot hold
      {1, 2, 0.001f, 1001},
      {1, 20, 0.19f, 101},
      {10, 1000, 15, 67},          // 990 / 15 = 66: the remainder is dropped
      {10, 1000, 1000.0f / 7, 7},  // 6.93 steps
      {0, 1, 1e-5f, 12000},        // held to the limit
      {5, 5, 0, 1},                // no number of steps
      {10, 5, 1, 1},               // a range the wrong way round
  };
  for (const Case& c : cases)
    EXPECT_EQ(fit::GridCount(c.vlo, c.vhi, c.dv, 12000), c.n)
        << c.vlo << " " << c.vhi << " " << c.dv;
}

TEST(GridCount, AStepMadeFromACountGivesThatCount) {
  // The X-range and logarithmic grids make the step from N; the count of the
  // step must be N again at every size up to the limit.
  for (int n : {2, 3, 999, 1000, 1001, 1700, 4097, 11999, 12000}) {
    // Several upper bounds, so that the step is rounded differently for the same count.
    for (float hi : {1000.0f, 7777.7f, 3.3e4f}) {
      const float lo = 13.0f;
      // N points have N - 1 gaps between them; with N = 2 the step is the whole width.
      const float dv = (hi - lo) / static_cast<float>(n - 1);
      EXPECT_EQ(fit::GridCount(lo, hi, dv, 12000), n) << n << " " << hi;
      // The bounds are two separately rounded logarithms, while the step comes from the logarithm
      // of the ratio, so the count has to bear a small mismatch between them.
      const float llo = std::log(lo), lhi = std::log(hi);
      EXPECT_EQ(fit::GridCount(llo, lhi, std::log(hi / lo) / static_cast<float>(n - 1), 12000), n)
          << "log " << n << " " << hi;
    }
  }
}

TEST(FillGrid, LinearAndLogarithmicPoints) {
  // The -1 marks points that were not written.
  std::vector<float> x(5, -1.0f);
  fit::FillGrid({10.0f, 50.0f, 10.0f, 5, false}, x);
  EXPECT_EQ(x, (std::vector<float>{10, 20, 30, 40, 50}));
  // A logarithmic grid holds its start and step as natural logarithms: ln(1000) / 3 is ln(10), so
  // each point is ten times the one before.
  fit::FrequencyGrid g{std::log(1.0f), std::log(1000.0f), std::log(1000.0f) / 3.0f, 4, true};
  std::vector<float> y(6, -1.0f);
  fit::FillGrid(g, y);
  const float want[] = {1, 10, 100, 1000};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(y[i], want[i], want[i] * 1e-5f) << i;
  EXPECT_EQ(y[4], -1.0f);  // only N points are written
  // A count beyond the array writes the array only.
  std::vector<float> z(2);
  fit::FillGrid({1.0f, 2.0f, 1.0f, 10, false}, z);
  EXPECT_EQ(z, (std::vector<float>{1, 2}));
}

// The dialogue run with ANSWERS; the grid as "n vlo dv log" in "result"
// (six digits),
// or "ended" for a blank range.
e2e::Result Dialogue(const std::string& answers, bool ask_range = true, float vlo = 0,
                     float vhi = 0, int n = 1000) {
  // The answers are fed to the dialogue as console input, and the grid comes back through a file
  // that ResultOf reads.
  const auto dir = e2e::ScratchDir("grid");
  return e2e::RunInChild(dir, answers, [=] {
    // Default rules: the tag in the messages and the limit of 12000 points expected below depend
    // on them.
    fit::GridRules rules;
    fit::FrequencyGrid g;
    // Stays as it is when AskFrequencyGrid returns false.
    std::string text = "ended";
    if (fit::AskFrequencyGrid(rules, ask_range, vlo, vhi, n, g)) {
      char buf[160];
      std::snprintf(buf, sizeof buf, "%d %.6g %.6g %d", g.n, g.vlo, g.dv, g.logarithmic ? 1 : 0);
      text = buf;
    }
    e2e::WriteFile("result", text);
  });
}

std::string ResultOf(const e2e::Result& r) { return e2e::Unix(r.File("result")); }

TEST(AskFrequencyGrid, LinearAndLogarithmicAnswers) {
  struct Case {
    const char* what;
    std::string answers;
    std::string result;
  };
  // With the range 0 to 1000 and N = 1000 the default step is 1; Vlo 0 moves up to 1, which leaves
  // 999 steps and 1000 points. In the logarithmic case Vlo becomes 1, so vlo prints as ln(1) = 0
  // and four points give the step ln(1000) / 3 = 2.30259.
  const Case cases[] = {
      {"linear, the default step from the width", "0,1000\nL\n\n", "1000 1 1 0"},
      {"linear, a typed step; Vlo 0 becomes the step", "0 1000\n\n10\n", "100 10 10 0"},
      {"linear from Vlo", "10,1000\nl\n10\n", "100 10 10 0"},
      {"log, Vlo 0 becomes Vhi / 1000", "0,1000\ng\n4\n", "4 0 2.30259 1"},
      {"log with the default count", "1,1000\nG\n/\n", "1000 0 0.00691467 1"},
      {"blank range ends", "\n", "ended"},
  };
  for (const Case& c : cases) {
    const e2e::Result r = Dialogue(c.answers);
    ASSERT_EQ(r.status, 0) << c.what << r.out << r.err;
    EXPECT_EQ(ResultOf(r), c.result) << c.what << "\n" << r.out;
  }
  // Blank answers to the last two questions, to check the prompts and the defaults they show.
  const e2e::Result r = Dialogue("0,1000\n\n\n");
  EXPECT_TRUE(e2e::Contains(r.out, "Specify frequency range (Vlo,Vhi): 0,1000")) << r.out;
  EXPECT_TRUE(e2e::Contains(r.out, "Type L for Linear, G for loG spacing: (L) ")) << r.out;
  EXPECT_TRUE(e2e::Contains(r.out, "Enter frequency steps (Dv) (/ ==>      1.000) ")) << r.out;
}

TEST(AskFrequencyGrid, RefusedAnswersAreAskedAgain) {
  struct Case {
    const char* what;
    std::string answers;
    const char* message;
    std::string result;
  };
  const Case cases[] = {
      {"equal bounds", "5,5\n1,2\nL\n1\n", "?-Merune?-E-Vlo and Vhi are the same!", "2 1 1 0"},
      {"bounds the wrong way", "100,10\n10,100\nL\n10\n", "?-Merune?-E-Vlo is above Vhi!",
       "10 10 10 0"},
      {"a negative Vlo", "-10,100\n10,100\nL\n10\n", "?-Merune?-E-Vlo must not be below 0!",
       "10 10 10 0"},
      {"one value only (Vhi stays 0)", "100\n10,100\nL\n10\n", "?-Merune?-E-Vlo is above Vhi!",
       "10 10 10 0"},
      {"a zero step", "10,100\nL\n0\n10\n", "?-Merune?-E-Dv must be above 0 and at most Vhi - Vlo!",
       "10 10 10 0"},
      {"a negative step", "10,100\nL\n-5\n10\n", "?-Merune?-E-Dv must be above 0", "10 10 10 0"},
      {"a step wider than the range", "10,100\nL\n200\n10\n", "?-Merune?-E-Dv must be above 0",
       "10 10 10 0"},
      {"fewer than two log points", "1,1000\nG\n1\n4\n", "?-Merune?-E-Need at least 2 points!",
       "4 0 2.30259 1"},
      {"more log points than the limit", "1,1000\nG\n50000\n",
       "?-Merune-W-At most 12000 points; 12000 used.", "12000 0 0.000575694 1"},
      // A linear grid is cut at the limit (it ends at 12009, short of Vhi).
      {"more linear points than the limit", "10,20000\nL\n1\n",
       "?-Merune-W-At most 12000 points; 12000 used.", "12000 10 1 0"},
  };
  for (const Case& c : cases) {
    const e2e::Result r = Dialogue(c.answers);
    ASSERT_EQ(r.status, 0) << c.what << r.out << r.err;
    EXPECT_TRUE(e2e::Contains(r.out, c.message)) << c.what << "\n" << r.out;
    EXPECT_EQ(ResultOf(r), c.result) << c.what << "\n" << r.out;
  }
}

TEST(AskFrequencyGrid, TheLimitWarnsOnlyWhenAGridPassesIt) {
  // Grids of exactly 12000 points, and one of 12001 cut to 12000.
  struct Case {
    const char* what;
    std::string answers;
    bool warned;
    std::string result;
  };
  const Case cases[] = {
      {"linear, at the limit", "1,12000\nL\n1\n", false, "12000 1 1 0"},
      {"linear, one point past it", "1,12001\nL\n1\n", true, "12000 1 1 0"},
      {"log, at the limit", "1,1000\nG\n12000\n", false, "12000 0 0.000575694 1"},
  };
  for (const Case& c : cases) {
    const e2e::Result r = Dialogue(c.answers);
    ASSERT_EQ(r.status, 0) << c.what << r.out << r.err;
    EXPECT_EQ(e2e::Count(r.out, "At most 12000 points; 12000 used."), c.warned ? 1 : 0)
        << c.what << "\n"
        << r.out;
    EXPECT_EQ(ResultOf(r), c.result) << c.what << "\n" << r.out;
  }
}

TEST(AskFrequencyGrid, AGivenRangeSkipsTheRangeQuestionUnlessItIsRefused) {
  // The answers begin with the spacing, because the range 10 to 100 is passed in.
  e2e::Result r = Dialogue("L\n10\n", false, 10, 100);
  EXPECT_EQ(ResultOf(r), "10 10 10 0") << r.out;
  EXPECT_FALSE(e2e::Contains(r.out, "Specify frequency range")) << r.out;
  // The range passed in is the wrong way round, so the question appears after all and the answers
  // must start with a new range.
  r = Dialogue("10,100\nL\n10\n", false, 100, 10);
  EXPECT_TRUE(e2e::Contains(r.out, "?-Merune?-E-Vlo is above Vhi!")) << r.out;
  EXPECT_EQ(ResultOf(r), "10 10 10 0") << r.out;
}

}  // namespace
