// The fitting driver's reusable pieces: the calculated grid and its dialogue,
// the point selection, the standard deviations and their file, the stop
// test and the loop of passes, the colours of the pass curves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "datafiles.h"
#include "fitting/driver.h"
#include "fitting/passes.h"
#include "fitting/sigma.h"
#include "fitting/spectrum.h"
#include "harness.h"

namespace {

// ---------------------------------------------------------------- grid ---

TEST(GridCount, KeepsTheLastPointOfAWholeNumberOfSteps) {
  // Logarithmic grids of N points: the step is ln(Vhi / Vlo) / (N - 1), and
  // the truncated count often came out N - 1.
  int checked = 0;
  for (float vhi : {1000.0f, 4000.0f, 33333.0f}) {
    for (int n = 2; n <= 400; ++n) {
      const float vlo = std::log(vhi / 1000.0f), top = std::log(vhi);
      const float dv = (top - vlo) / static_cast<float>(n - 1);
      ASSERT_EQ(fit::GridCount(vlo, top, dv, 16000), n) << vhi << " " << n;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 3 * 399);
  struct Case {
    float vlo, vhi, dv;
    int max, n;
  } cases[] = {
      {10, 1000, 10, 16000, 100},   // the linear grid from 0 (Vlo = Dv)
      {0, 1000, 0.01f, 16000, 16000},  // capped
      {0, 1000, 1e-30f, 8000, 8000},   // a count no integer holds
      {500, 1000, 600, 16000, 1},      // one step beyond the range
  };
  for (const Case& c : cases) EXPECT_EQ(fit::GridCount(c.vlo, c.vhi, c.dv, c.max), c.n);
}

struct GridRun {
  int n = 0;
  std::vector<float> x;
  std::string out;
  int status = -1;
};

// Runs the grid dialogue in a child with the typed ANSWERS.
GridRun Grid(const std::string& answers, fit::GridDialogue d = {.tag = "Merat"},
             float xlo = 0, float xhi = 0, int n0 = 0) {
  const std::filesystem::path dir = e2e::ScratchDir("grid");
  e2e::Result r = e2e::RunInChild(dir, answers, [&] {
    std::vector<float> x(16000);
    int n = n0;
    const bool ok = fit::AskFrequencyGrid(d, xlo, xhi, n, x);
    std::ostringstream os;
    os << (ok ? n : -1);
    for (int i = 0; i < std::max(n, 0) && ok; ++i) os << " " << x[static_cast<std::size_t>(i)];
    e2e::WriteFile("grid", os.str());
  });
  GridRun g;
  g.status = r.status;
  g.out = r.out;
  std::istringstream in(e2e::ReadFile(dir / "grid"));
  in >> g.n;
  for (float v; in >> v;) g.x.push_back(v);
  return g;
}

TEST(FrequencyGrid, LinearAndLogarithmicGridsFromZero) {
  // Linear from 0 to 1000 with the default step 10: 100 points from 10.
  GridRun g = Grid("0,1000\nL\n\n");
  ASSERT_EQ(g.n, 100) << g.out;
  EXPECT_FLOAT_EQ(g.x.front(), 10.0f);
  EXPECT_FLOAT_EQ(g.x.back(), 1000.0f);
  EXPECT_NE(g.out.find("Enter frequency steps (Dv) (/ ==>     10.000) "), std::string::npos);
  // "G" from 0 starts at Vhi / 1000 and ends at Vhi with the N points asked.
  g = Grid("0,1000\nG\n37\n");
  ASSERT_EQ(g.n, 37) << g.out;
  EXPECT_NEAR(g.x.front(), 1.0f, 1e-5);
  EXPECT_NEAR(g.x.back(), 1000.0f, 1e-3);
  // The older programs' lower bound Vhi / 100, and the range from a switch.
  g = Grid("g\n5\n", {.tag = "Gostar", .log_zero_divisor = 100.0f}, 0, 500);
  ASSERT_EQ(g.n, 5) << g.out;
  EXPECT_NEAR(g.x.front(), 5.0f, 1e-5);
  EXPECT_EQ(g.out.find("Specify frequency range"), std::string::npos);
  // The ratio grid: 1.1 from 10 to 10000 gives INT(ln 1000 / ln 1.1) + 1 points.
  g = Grid("10,10000\nG\n1.1\n", {.tag = "Brenix", .ratio = true});
  EXPECT_EQ(g.n, static_cast<int>(std::log(1000.0) / std::log(1.1)) + 1) << g.out;
  EXPECT_NE(g.out.find("Enter ratio of freqs. (V[i+1]/V[i]): (/ ==>  1.07) "), std::string::npos);
}

TEST(FrequencyGrid, RefusesWhatMakesNoGridAndAsksAgain) {
  struct Case {
    std::string answers, message;
    int n;
  } cases[] = {
      {"5,5\n1,3\nL\n1\n", "?-Merat?-E-Vlo and Vhi are the same!", 3},
      {"1000,10\n10,30\nL\n10\n", "?-Merat?-E-Vlo is above Vhi!", 3},
      {"-5,10\n2,10\nL\n4\n", "?-Merat?-E-Vlo is below 0!", 3},
      {"0,100\nL\n0\n-2\n50\n", "?-Merat?-E-The step Dv must be above 0!", 2},
      {"1,100\nG\n1\n\n3\n", "?-Merune?-E-Need at least 2 points!", 3},
  };
  for (const Case& c : cases) {
    GridRun g = Grid(c.answers);
    EXPECT_EQ(g.n, c.n) << c.answers << g.out;
    EXPECT_NE(g.out.find(c.message), std::string::npos) << g.out;
  }
  // A refused range from the switch asks for one.
  GridRun g = Grid("10,20\nL\n5\n", {.tag = "Merat"}, 500, 100);
  EXPECT_EQ(g.n, 3) << g.out;
  EXPECT_NE(g.out.find("Vlo is above Vhi!"), std::string::npos);
  // A blank range ends the dialogue.
  EXPECT_EQ(Grid("\n").n, -1);
}

TEST(PointSelection, DropsLeadingPointsAndKeepsTheOpenRange) {
  std::vector<float> x = {-10, 0, 0, 100, 0, 300, 400}, y = {1, 2, 3, 4, 5, 6, 7},
                     z = {11, 12, 13, 14, 15, 16, 17};
  // Only the leading points go: a later zero stays.
  int n = fit::DropLeadingNonPositive(7, x, y, z);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(std::vector<float>(x.begin(), x.begin() + 4), (std::vector<float>{100, 0, 300, 400}));
  EXPECT_EQ(y[0], 4);
  EXPECT_EQ(z[3], 17);
  // Both limits are excluded.
  n = fit::KeepInside(100, 400, n, x, y, z);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(x[0], 300);
  EXPECT_EQ(y[0], 6);
  EXPECT_EQ(z[0], 16);
  std::vector<float> none = {0, -1};
  EXPECT_EQ(fit::DropLeadingNonPositive(2, none, y), 0);
}

// ------------------------------------------------- standard deviations ---

TEST(Sigmas, FromTheDataAreAFractionPlusHalfTheirMean) {
  const std::vector<float> y = {1, 2, 3};
  std::vector<float> s(3);
  fit::SigmasFromData(y, 3, 0.005f, s);
  EXPECT_NEAR(s[0], 0.010f, 1e-7);
  EXPECT_NEAR(s[1], 0.015f, 1e-7);
  EXPECT_NEAR(s[2], 0.020f, 1e-7);
  EXPECT_TRUE(fit::SameFrequencies(std::vector<float>{100.0f, 1234567.0f},
                                   std::vector<float>{100.00004f, 1234567.4f}));
  EXPECT_FALSE(fit::SameFrequencies(std::vector<float>{100.0f}, std::vector<float>{100.0002f}));
}

struct SigmaRun {
  std::vector<float> s;
  bool from_file = false;
  std::string out;
};

// The data of the file questions: the frequencies 200 .. 500 after the
// drop of a leading 0 and a partial range 150 .. 550.
SigmaRun AskSigmas(const std::string& answers, fit::SigmaDefault blank, bool partial) {
  const std::filesystem::path dir = e2e::ScratchDir("sigma");
  const std::string head = "deviations";
  e2e::WriteFile(dir / "match.sd",
                 e2e::DataText(head, {{0, 9}, {100, 1}, {200, 2}, {300, 3}, {400, 4}, {500, 5},
                                      {600, 6}}));
  e2e::WriteFile(dir / "short.sd", e2e::DataText(head, {{200, 2}, {300, 3}, {400, 4}}));
  e2e::WriteFile(dir / "shifted.sd",
                 e2e::DataText(head, {{200, 2}, {300, 3}, {401, 4}, {500, 5}}));
  e2e::Result r = e2e::RunInChild(dir, answers, [&] {
    std::vector<float> x = {200, 300, 400, 500}, y = {10, 20, 30, 40}, s(4);
    float average = 0.5f;
    const fit::SigmaDialogue d{.tag = "Merat",
                               .data_name = "data.dat",
                               .drop_leading = true,
                               .partial = partial,
                               .lo = 150,
                               .hi = 550,
                               .blank = blank};
    const bool file = fit::AskSigmaFile(d, x, y, 4, s, average);
    std::ostringstream os;
    os << file;
    for (float v : s) os << " " << v;
    e2e::WriteFile("sigmas", os.str());
  });
  SigmaRun run;
  run.out = r.out;
  std::istringstream in(e2e::ReadFile(dir / "sigmas"));
  in >> run.from_file;
  for (float v; in >> v;) run.s.push_back(v);
  return run;
}

TEST(Sigmas, AFileMustHoldTheDataFrequenciesAfterTheSameSelection) {
  // The file's leading 0 is dropped and its partial range cut as the data's.
  SigmaRun r = AskSigmas("match.sd\n", fit::SigmaDefault::kFromData, true);
  ASSERT_TRUE(r.from_file) << r.out;
  EXPECT_EQ(r.s, (std::vector<float>{2, 3, 4, 5}));
  EXPECT_NE(r.out.find("File with st. dev. data?  NOTE: freqs (start & spacing)\n"
                       "must be the same as in data.dat(Press <RETURN> if none) "),
            std::string::npos)
      << r.out;
  // Without the partial range the file has two points more: refused, and
  // the question is asked again.
  r = AskSigmas("match.sd\nshort.sd\nshifted.sd\n\n", fit::SigmaDefault::kFromData, false);
  EXPECT_FALSE(r.from_file);
  EXPECT_NE(r.out.find("?-Merat-E-File match.sd holds 6 st. dev. points; the data have 4."),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("File short.sd holds 3"), std::string::npos);
  EXPECT_NE(r.out.find("?-Merat-E-File shifted.sd has point 3 at 401.; the data have it at 400."),
            std::string::npos)
      << r.out;
  // The blank answer at last: 0.01 Y plus half their mean.
  EXPECT_NEAR(r.s[0], 0.1f + 0.125f, 1e-6);
  EXPECT_NEAR(r.s[3], 0.4f + 0.125f, 1e-6);
  // The older form asks for an average; blank keeps the one remembered.
  r = AskSigmas("\n.25\n", fit::SigmaDefault::kTypedAverage, false);
  EXPECT_EQ(r.s, (std::vector<float>(4, 0.25f))) << r.out;
  EXPECT_NE(r.out.find("Enter average std. dev. "), std::string::npos);
  r = AskSigmas("\n\n", fit::SigmaDefault::kTypedAverage, false);
  EXPECT_EQ(r.s, (std::vector<float>(4, 0.5f)));
}

// -------------------------------------------------------------- passes ---

TEST(StopAfterPass, TheTwoRulesAndTheirEdges) {
  using fit::PassEnd;
  using fit::StopRule;
  struct Case {
    StopRule rule;
    int count;
    double old, chisq;
    bool interrupted;
    std::optional<PassEnd> end;
  } cases[] = {
      // TOL 0.002: REL 0.0021 goes on, 0.001 has converged.
      {StopRule::kDecrease, 5, 1.0021, 1.0, false, std::nullopt},
      {StopRule::kDecrease, 5, 1.001, 1.0, false, PassEnd::kConverged},
      // REL = TOL exactly: converged only under the older rule.
      {StopRule::kDecrease, 5, 1.5, 1.0, false, std::nullopt},
      {StopRule::kChange, 5, 1.5, 1.0, false, PassEnd::kConverged},
      // MAXIT 10: pass 10 goes on, 11 ends (the older rule ends at 10).
      {StopRule::kDecrease, 10, 2.0, 1.0, false, std::nullopt},
      {StopRule::kDecrease, 11, 2.0, 1.0, false, PassEnd::kPassLimit},
      {StopRule::kChange, 10, 2.0, 1.0, false, PassEnd::kPassLimit},
      // A perfect fit ends without dividing by 0; ESC ends at once.
      {StopRule::kDecrease, 3, 1.0, 0.0, false, PassEnd::kPerfect},
      {StopRule::kDecrease, 3, 1.0, 2.0, true, PassEnd::kInterrupted},
      // A worse pass skips the tolerance and the pass limit.
      {StopRule::kDecrease, 50, 1.0, 1.0001, false, std::nullopt},
      {StopRule::kChange, 50, 1.0, 1.0001, false, std::nullopt},
  };
  for (const Case& c : cases) {
    const double tol = c.old == 1.5 ? 0.5 : 0.002;
    int worse = 0;
    EXPECT_EQ(fit::StopAfterPass({c.rule, tol, 10}, c.count, worse, c.old, c.chisq,
                                 c.interrupted),
              c.end)
        << c.count << " " << c.old << " " << c.chisq;
  }
}

// Runs the loop over a script of chi-squares (one a pass).
fit::PassesDone Loop(const fit::PassLimits& limits, std::vector<double> chisqs,
                     std::vector<int>* drawn = nullptr) {
  std::size_t k = 0;
  return fit::RunPasses(
      limits, chisqs.empty() ? 1.0 : 100.0,
      [&] {
        const double c = k < chisqs.size() ? chisqs[k] : chisqs.back();
        ++k;
        return fit::PassStep{c, false};
      },
      [&](int count) {
        if (drawn) drawn->push_back(count);
      });
}

TEST(RunPasses, CountsPassesAndEndsEveryFit) {
  // MAXIT 200 without convergence: 201 passes.
  std::vector<double> falling;
  for (int i = 0; i < 300; ++i) falling.push_back(50.0 / (1 + i));
  std::vector<int> drawn;
  fit::PassesDone d = Loop({fit::StopRule::kDecrease, 0.002, 200}, falling, &drawn);
  EXPECT_EQ(d.end, fit::PassEnd::kPassLimit);
  EXPECT_EQ(d.passes, 201);
  EXPECT_EQ(drawn.size(), 201u);
  EXPECT_EQ(Loop({fit::StopRule::kChange, 0.002, 20}, falling).passes, 20);
  // Worse passes skip the pass limit: 3 improving passes, 4 worse ones
  // (fewer than MAXIT 5), then the first improving pass ends the fit at
  // pass 8 (the count goes on through the worse passes).
  d = Loop({fit::StopRule::kDecrease, 0.0, 5}, {90, 80, 70, 71, 72, 73, 74, 60, 50});
  EXPECT_EQ(d.end, fit::PassEnd::kPassLimit);
  EXPECT_EQ(d.passes, 8);
  // A fit that keeps rising ends after MAXIT worse passes in a row.
  std::vector<double> rising;
  for (int i = 0; i < 100; ++i) rising.push_back(101.0 + i);
  d = Loop({fit::StopRule::kDecrease, 0.002, 7}, rising);
  EXPECT_EQ(d.end, fit::PassEnd::kRising);
  EXPECT_EQ(d.passes, 7);
  // An improving pass in between starts the count of worse ones again.
  std::vector<double> again = {101, 102, 50};
  for (int i = 0; i < 60; ++i) again.push_back(51.0 + i);
  d = Loop({fit::StopRule::kDecrease, 0.0, 50}, again);
  EXPECT_EQ(d.end, fit::PassEnd::kRising);
  EXPECT_EQ(d.passes, 3 + 50);
  // The chi-square of the last pass comes back.
  d = Loop({fit::StopRule::kDecrease, 0.002, 200}, {90, 0});
  EXPECT_EQ(d.end, fit::PassEnd::kPerfect);
  EXPECT_EQ(d.chisq, 0.0);
}

TEST(RunPasses, WritesTheIterationLineAndTheEndMessages) {
  e2e::Result r = e2e::RunInChild(e2e::ScratchDir("passlines"), "", [] {
    const fit::PassLimits limits{fit::StopRule::kDecrease, 0.002, 2};
    int k = 0;
    fit::PassesDone d = fit::RunPasses(
        limits, 10.0, [&] { return fit::PassStep{11.0 + k++, false}; }, {});
    fit::ReportPassEnd("Merat", d, limits);
    d.end = fit::PassEnd::kInterrupted;
    fit::ReportPassEnd("Merat", d, limits);
  });
  EXPECT_NE(r.out.find("Iteration no.     2 -- Press <ESC> to interrupt."), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\a?-Merat-W-Chi-square rose in 2 passes in a row; fit ended."),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\a?-Merat-W-Interrupted by user!"), std::string::npos);
}

TEST(PassColours, CountDownAndSkipTheGreyOfTheTrialCurves) {
  // Counter values after the increment: 1..6 give 14..9; 7 gives 8, taken as
  // 7 with the counter at 8; then 9 gives 6 .. 14 gives 1, and 15 gives 15.
  int curve = 0;
  std::vector<int> colours, counters;
  for (int i = 0; i < 15; ++i) {
    colours.push_back(fit::NextPassColour(curve));
    counters.push_back(curve);
  }
  EXPECT_EQ(colours, (std::vector<int>{14, 13, 12, 11, 10, 9, 7, 6, 5, 4, 3, 2, 1, 15, 14}));
  EXPECT_EQ(counters, (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
}

}  // namespace
