// The fitting driver's reusable pieces: the ratio form of the calculated
// grid, the point selection, the standard deviations and their file, the stop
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
#include "fitting/grid.h"
#include "fitting/spectrum.h"
#include "harness.h"

namespace {

// ---------------------------------------------------------------- grid ---

TEST(FrequencyGrid, TheRatioFormOfALogarithmicGrid) {
  // A ratio of 1.1 from 10 to 10000 gives INT(ln 1000 / ln 1.1) + 1 points;
  // a ratio not above 1 is asked again; the default is (Vhi / Vlo)^0.01.
  const std::filesystem::path dir = e2e::ScratchDir("ratio");
  e2e::Result r = e2e::RunInChild(dir, "10,10000\nG\n1\n1.1\n", [] {
    const fit::GridRules rules{.tag = "Brenix", .limit = 16000, .log_floor = 100.0f, .ratio = true};
    fit::FrequencyGrid g;
    std::vector<float> x(16000);
    if (!fit::AskFrequencyGrid(rules, true, 0, 0, 0, g)) return;
    fit::FillGrid(g, x);
    e2e::WriteFile("grid", std::to_string(g.n) + " " + std::to_string(x[0]) + " " +
                               std::to_string(x[static_cast<std::size_t>(g.n - 1)]));
  });
  int n = 0;
  float first = 0, last = 0;
  ASSERT_EQ(std::sscanf(e2e::ReadFile(dir / "grid").c_str(), "%d %f %f", &n, &first, &last), 3)
      << r.out;
  EXPECT_EQ(n, static_cast<int>(std::log(1000.0) / std::log(1.1)) + 1);
  EXPECT_NEAR(first, 10.0f, 1e-4);
  EXPECT_NEAR(last, 10.0f * std::pow(1.1f, n - 1), 1e-2);
  EXPECT_NE(r.out.find("Enter ratio of freqs. (V[i+1]/V[i]): (/ ==>  1.07) "), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\a?-Brenix?-E-The ratio must be above 1!"), std::string::npos);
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

// --------------------------------------------------------- result note ---

TEST(ResultNote, ChiSquareOfAnySizeKeepsItsDigits) {
  struct Case {
    double chisq;
    bool n_chisq;
    const char* note;
  } const cases[] = {
      {.0123, false, "181 pts. Chisq = .0123"},
      {1.234567e-12, false, "181 pts. Chisq = 1.234567E-12"},
      {3.5e17, true, "181 pts. Chisq = 3.5E+17 N*Chisq = 6.195E+19"},
      {2.5, true, "181 pts. Chisq = 2.5 N*Chisq = 442.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(fit::ResultNote(181, c.chisq, 177, c.n_chisq), c.note);
}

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
  e2e::WriteFile(
      dir / "match.sd",
      e2e::DataText(head, {{0, 9}, {100, 1}, {200, 2}, {300, 3}, {400, 4}, {500, 5}, {600, 6}}));
  e2e::WriteFile(dir / "short.sd", e2e::DataText(head, {{200, 2}, {300, 3}, {400, 4}}));
  e2e::WriteFile(dir / "shifted.sd", e2e::DataText(head, {{200, 2}, {300, 3}, {401, 4}, {500, 5}}));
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

// ---------------------------------------------------------- plot step ---

// The plot question of a later cycle: "Y" always starts a new plot, "C"
// unless the question never clears, a blank answer only where it clears
// with one; anything else draws over the plot as it is.
TEST(PlotStep, WhichAnswersStartANewPlot) {
  struct Case {
    fit::PlotClear clear;
    std::string answer;
    bool newplot;
  };
  const Case cases[] = {
      {fit::PlotClear::kCOrBlank, "C", true},  {fit::PlotClear::kCOrBlank, "", true},
      {fit::PlotClear::kCOrBlank, "N", false}, {fit::PlotClear::kC, "c", true},
      {fit::PlotClear::kC, "", false},         {fit::PlotClear::kC, "Y", true},
      {fit::PlotClear::kNever, "C", false},    {fit::PlotClear::kNever, "", false},
      {fit::PlotClear::kNever, "y", true},
  };
  for (const Case& c : cases) {
    const std::filesystem::path dir = e2e::ScratchDir("plotstep");
    const e2e::Result r = e2e::RunInChild(dir, c.answer + "\n", [&] {
      const fit::FitterDef def{.texts = {.name = "Merat"}};
      fit::FitSession s(def);
      s.view.rescale = false;
      fit::PlotStep(s, {.prompt = " Change plot? ", .clear = c.clear});
      e2e::WriteFile("newplot", s.view.rescale ? "1" : "0");
    });
    EXPECT_EQ(e2e::ReadFile(dir / "newplot"), c.newplot ? "1" : "0")
        << static_cast<int>(c.clear) << " '" << c.answer << "' " << r.out;
  }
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
    EXPECT_EQ(fit::StopAfterPass({c.rule, tol, 10}, c.count, worse, c.old,
                                 {c.chisq, c.interrupted, false}),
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
        return fit::PassStep{c, false, false};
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
    fit::PassesDone d = fit::RunPasses(limits, 10.0,
                                       [&] {
                                         return fit::PassStep{11.0 + k++, false, false};
                                       },
                                       {});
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

TEST(RunPasses, HowAFitEndsIsSaidOnceAfterTheLastPass) {
  // Each fit runs a script of chi-squares; STALL_AT is the pass that leaves
  // every free term a step of 0 (0: none does).
  struct Case {
    const char* name;
    fit::PassLimits limits;
    std::vector<double> chisqs;
    int stall_at;
    fit::PassEnd end;
    int passes;
    const char* message;  // the one W-message, or nullptr for none
  };
  const std::vector<Case> cases = {
      {"limit hit, decrease rule",
       {fit::StopRule::kDecrease, 0.002, 3},
       {50, 40, 30, 20, 10},
       0,
       fit::PassEnd::kPassLimit,
       4,
       "\a?-Merat-W-Pass limit 3 reached before the tolerance was met; the fit may not have "
       "converged."},
      {"limit hit, change rule",
       {fit::StopRule::kChange, 0.01, 2},
       {50, 40, 30},
       0,
       fit::PassEnd::kPassLimit,
       2,
       "\a?-Merat-W-Pass limit 2 reached before the tolerance was met; the fit may not have "
       "converged."},
      {"tolerance met on the last allowed pass",
       {fit::StopRule::kDecrease, 0.002, 3},
       {50, 40, 30, 30},
       0,
       fit::PassEnd::kConverged,
       4,
       nullptr},
      {"tolerance met early",
       {fit::StopRule::kChange, 0.01, 20},
       {50, 49.9},
       0,
       fit::PassEnd::kConverged,
       2,
       nullptr},
      {"perfect fit",
       {fit::StopRule::kDecrease, 0.002, 20},
       {50, 0},
       0,
       fit::PassEnd::kPerfect,
       2,
       nullptr},
      {"perfect fit that leaves every step 0",
       {fit::StopRule::kChange, 0.01, 20},
       {50, 0},
       2,
       fit::PassEnd::kPerfect,
       2,
       nullptr},
      // Nothing moved: the chi-square stays and would pass for converged.
      {"every step 0 after the first pass",
       {fit::StopRule::kDecrease, 0.002, 20},
       {100, 100},
       1,
       fit::PassEnd::kStalled,
       1,
       "\a?-Merat-W-Pass 1 left every free term a step of 0; fit ended."},
      {"every step 0 on a worse pass",
       {fit::StopRule::kChange, 0.01, 20},
       {60, 70, 80},
       2,
       fit::PassEnd::kStalled,
       2,
       "\a?-Merat-W-Pass 2 left every free term a step of 0; fit ended."},
  };
  const char* const all[] = {"Pass limit", "left every free term", "Chi-square rose",
                             "Interrupted"};
  for (const Case& c : cases) {
    fit::PassesDone done;
    const e2e::Result r = e2e::RunInChild(e2e::ScratchDir("passend"), "", [&] {
      int k = 0;
      done = fit::RunPasses(c.limits, 100.0,
                            [&] {
                              const double chisq = c.chisqs[static_cast<std::size_t>(
                                  std::min<int>(k, static_cast<int>(c.chisqs.size()) - 1))];
                              ++k;
                              return fit::PassStep{chisq, false, k == c.stall_at};
                            },
                            {});
      fit::ReportPassEnd("Merat", done, c.limits);
      con::Write(" end " + std::to_string(static_cast<int>(done.end)) + " passes " +
                 std::to_string(done.passes));
    });
    EXPECT_TRUE(e2e::Contains(r.out, "\nend " + std::to_string(static_cast<int>(c.end)) +
                                         " passes " + std::to_string(c.passes) + "\n"))
        << c.name << "\n"
        << r.out;
    for (const char* m : all) {
      const int expected =
          c.message != nullptr && std::string(c.message).find(m) != std::string::npos;
      EXPECT_EQ(e2e::Count(r.out, m), expected) << c.name << ": " << m << "\n" << r.out;
    }
    if (c.message != nullptr) {
      EXPECT_TRUE(e2e::Contains(r.out, c.message)) << c.name << r.out;
    }
  }
}

TEST(TallySteps, CountsTheFreeTermsAndTheirZeroSteps) {
  struct Case {
    std::vector<int> iter;
    std::vector<float> steps;
    int free, zero;
    bool stalled;
  } cases[] = {
      {{1, 0, 2}, {0.0f, 5.0f, 0.0f}, 2, 2, true},   // a fixed term's step does not count
      {{1, 2, 3}, {0.0f, 0.1f, 0.0f}, 3, 2, false},  // one term can still move
      {{0, 0}, {0.0f, 0.0f}, 0, 0, false},           // no free term: no stall
      {{1, 7}, {0.0f, 2.0f}, 1, 1, true},            // position 7 of 2 is never reached
  };
  for (const Case& c : cases) {
    fit::StepTally t;
    fit::TallySteps(c.iter, c.steps, t);
    EXPECT_EQ(t.free, c.free);
    EXPECT_EQ(t.zero, c.zero);
    EXPECT_EQ(t.Stalled(), c.stalled);
  }
  // Layers add up: a moving term in the second keeps the first's zeros going.
  fit::StepTally t;
  const std::vector<int> one = {1}, two = {1};
  const std::vector<float> zero = {0.0f}, moving = {3.0f};
  fit::TallySteps(one, zero, t);
  EXPECT_TRUE(t.Stalled());
  fit::TallySteps(two, moving, t);
  EXPECT_FALSE(t.Stalled());
}
