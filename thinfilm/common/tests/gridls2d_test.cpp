// The two-dimensional grid search: a traced pass on a bulk reflector, the
// visit order and its edge cases, the flat term and its zero step, the
// interrupts, the weights, and a film whose thickness and eps_inf are
// recovered from its spectrum.
#include "thinfilm/gridls2d.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"
#include "stack_fixture.h"
#include "thinfilm/stack.h"

namespace {

using thintest::Tables;

constexpr int kEsc = 256 + 27;

// A search on a spectrum made by a model, recording polls and progress.
struct Search {
  std::vector<float> x, y, sigmay, yfit;
  thin::LayerTables t;
  thin::StackFit stack;
  fit::FitRun run;
  int mode = 0;
  int polls = 0;
  int esc_at = 0;
  std::vector<thin::GridProgress2d> shown;

  Search(const thin::LayerTables& truth, thin::LayerTables start, int nl, int npts)
      : t(std::move(start)) {
    stack.nl = nl;
    for (int i = 0; i < npts; ++i) x.push_back(200.0f + 37.0f * static_cast<float>(i));
    y.resize(x.size());
    yfit.assign(x.size(), -1.0f);
    thin::StackResponsesSerial(x, truth, nl, stack.sample, stack.substrate, {}, {}, y);
  }
  double Pass() {
    thin::GridOptions2d o;
    o.poll = [this] {
      ++polls;
      return polls == esc_at ? kEsc : 0;
    };
    o.progress = [this](const thin::GridProgress2d& g) { shown.push_back(g); };
    return thin::GRIDLS2d({x, y, sigmay, mode}, stack, t, yfit, run, o);
  }
  double Chi(const thin::LayerTables& tables) const {
    std::vector<float> m(x.size());
    thin::StackResponsesSerial(x, tables, stack.nl, stack.sample, stack.substrate, {}, {}, m);
    int nterms = 0;
    for (int l = 0; l < stack.nl; ++l) nterms += tables.nt[static_cast<std::size_t>(l)];
    return thin::CalcChiSq(y, sigmay, static_cast<int>(x.size()) - nterms, mode, m);
  }
};

TEST(Gridls2d, TracedPassOnABulkReflector) {
  // One semi-infinite layer: R depends on eps_inf alone, the thickness has
  // no influence. eps_inf walks from 2.5 by 0.25 to 4.25 (first step and six
  // scan steps), the parabola puts it at the data's 4; the thickness finds
  // two equal chi-squares and stops two steps on with step 0.
  Search s(Tables({{4.0f, 1000.0f}}), Tables({{2.5f, 1000.0f}}), 1, 12);
  s.t.dp[0][0] = 0.25f;
  s.t.dp[0][1] = 100.0f;
  s.t.sigmap[0][1] = 7.0f;
  const double chisq = s.Pass();
  // The parabola through the chi-squares of the scan's last three points.
  auto chi_at = [&](float eps) {
    thin::LayerTables u = Tables({{eps, 1000.0f}});
    return s.Chi(u);
  };
  const float parabola = static_cast<float>(
      4.25f - fit::ParabolaStep(0.25, chi_at(3.75f), chi_at(4.0f), chi_at(4.25f)));
  EXPECT_EQ(s.t.p[0][0], parabola);
  EXPECT_NEAR(s.t.p[0][0], 4.0f, 5e-3f);
  EXPECT_FLOAT_EQ(s.t.dp[0][0], 0.25f * 6.0f / 2.114f);
  EXPECT_GT(s.t.sigmap[0][0], 0.0f);
  EXPECT_EQ(s.t.p[0][1], 1200.0f);
  EXPECT_EQ(s.t.dp[0][1], 0.0f);
  EXPECT_EQ(s.t.sigmap[0][1], 7.0f);
  EXPECT_EQ(s.polls, (1 + 6 + 1) + (2 + 1));
  ASSERT_EQ(s.shown.size(), 2u);
  EXPECT_EQ(s.shown[0].layer, 1);
  EXPECT_EQ(s.shown[0].term, 1);
  EXPECT_EQ(s.shown[0].save, 2.5f);
  EXPECT_EQ(s.shown[1].term, 2);
  // After the flat search the line shows the last scan's chi-square.
  EXPECT_EQ(s.shown[1].chisq, s.shown[0].chisq);
  EXPECT_DOUBLE_EQ(chisq, s.Chi(s.t));
  std::vector<float> m(s.x.size());
  thin::StackResponsesSerial(s.x, s.t, 1, {}, {}, {}, {}, m);
  EXPECT_EQ(s.yfit, m);
}

TEST(Gridls2d, VisitOrder) {
  // Layer by layer, by IORD within a layer; of two terms with one order
  // number the higher; order numbers beyond NT and 0 never.
  Search s(Tables({{3.0f, 500.0f}, {6.0f, 1e6f}}), Tables({{2.0f, 500.0f}, {5.0f, 1e6f}}), 2, 20);
  s.t.iord[0] = {0, 0};
  s.t.iord[1] = {1, 1};  // term 2 of layer 2 only
  s.t.iord[0][0] = 3;    // beyond NT = 2
  s.Pass();
  ASSERT_EQ(s.shown.size(), 1u);
  EXPECT_EQ(s.shown[0].layer, 2);
  EXPECT_EQ(s.shown[0].term, 2);
  EXPECT_EQ(s.t.p[0][0], 2.0f);
  EXPECT_EQ(s.t.p[1][0], 5.0f);

  // Second layer's order 2 before 1 within the layer: visited 1 then 2.
  Search o(Tables({{3.0f, 500.0f}}), Tables({{2.0f, 500.0f}}), 1, 10);
  o.t.iord[0] = {2, 1};
  o.Pass();
  ASSERT_EQ(o.shown.size(), 2u);
  EXPECT_EQ(o.shown[0].term, 2);
  EXPECT_EQ(o.shown[1].term, 1);
}

TEST(Gridls2d, NothingFreeOrTooFewPoints) {
  // All IORD 0: no progress lines, the chi-square of the tables as they are.
  Search s(Tables({{4.0f, 1000.0f}}), Tables({{2.5f, 1000.0f}}), 1, 12);
  s.t.iord[0] = {};
  const thin::LayerTables before = s.t;
  EXPECT_DOUBLE_EQ(s.Pass(), s.Chi(before));
  EXPECT_TRUE(s.shown.empty());
  EXPECT_EQ(s.t.p, before.p);
  // NPTS equal to the terms of all layers: NFREE = 0, nothing at all.
  Search z(Tables({{4.0f, 1000.0f}, {2.0f, 1e6f}}), Tables({{2.5f, 1000.0f}, {2.0f, 1e6f}}), 2, 4);
  EXPECT_EQ(z.Pass(), 0.0);
  EXPECT_EQ(z.polls, 0);
  EXPECT_EQ(z.yfit, std::vector<float>(4, -1.0f));
}

TEST(Gridls2d, FlatTermWarnsOnTheNextPass) {
  const e2e::Result r = e2e::RunInChild(e2e::ScratchDir("gridls2d-flat"), "", [] {
    Search s(Tables({{4.0f, 1000.0f}}), Tables({{2.5f, 1000.0f}}), 1, 12);
    s.t.iord[0] = {0, 1};
    s.Pass();
    EXPECT_EQ(s.t.dp[0][1], 0.0f);
    s.Pass();
    EXPECT_EQ(s.t.p[0][1], 1200.0f);  // a zero step does not move it
  });
  EXPECT_EQ(r.out, "GRIDLS2d-W-Delta is 0 for parameter  2, Layer  1\n");
}

TEST(Gridls2d, EscapeReturnsEvaluatedTerms) {
  // ESC at each poll of the first term's walk (polls 1 .. 7: first step and
  // scan) leaves the term at its last evaluated value, YFIT its model and
  // the chi-square its own; ESC after the term's progress line (poll 8)
  // keeps the search's result.
  for (int esc = 1; esc <= 9; ++esc) {
    Search s(Tables({{4.0f, 1000.0f}}), Tables({{2.5f, 1000.0f}}), 1, 12);
    s.t.dp[0][0] = 0.25f;
    s.esc_at = esc;
    const double chisq = s.Pass();
    EXPECT_TRUE(s.run.keys.interrupted) << esc;
    EXPECT_EQ(s.polls, esc);
    const float want = esc <= 7 ? 2.5f + 0.25f * static_cast<float>(esc - 1) : s.t.p[0][0];
    EXPECT_FLOAT_EQ(s.t.p[0][0], want) << esc;
    if (esc == 8) {
      EXPECT_NEAR(s.t.p[0][0], 4.0f, 5e-3f);
    }
    EXPECT_DOUBLE_EQ(chisq, s.Chi(s.t)) << esc;
    std::vector<float> m(s.x.size());
    thin::StackResponsesSerial(s.x, s.t, 1, {}, {}, {}, {}, m);
    EXPECT_EQ(s.yfit, m) << esc;
  }
}

TEST(Gridls2d, EqualScanEndTakesTheMidpoint) {
  // A metal film on glass at 1000 cm-1: from about 9000 Angstrom on it is
  // opaque and R no longer changes in single precision. The thickness
  // steps from 3000 to 9000 (chi-square 0, the data's own value) and 15000
  // (0 again): the scan ends on two equal chi-squares and the term goes
  // back half a step, to 12000, without a division by their difference.
  const thintest::Osc drude{30000.0f, 0.0f, 300.0f};
  const thin::LayerTables truth = Tables({{1.0f, 1e5f, {drude}}, {2.25f, 1e6f}});
  Search s(truth, Tables({{1.0f, 3000.0f, {drude}}, {2.25f, 1e6f}}), 2, 10);
  s.x.assign(10, 1000.0f);
  thin::StackResponsesSerial(s.x, truth, 2, s.stack.sample, {}, {}, {}, s.y);
  s.t.iord[0] = {0, 0, 0, 0, 1};
  s.t.iord[1] = {};
  s.t.dp[0][4] = 6000.0f;
  const double c1 = s.Chi(s.t);
  ASSERT_GT(c1, 0.0);
  s.Pass();
  ASSERT_EQ(s.shown.size(), 1u);
  EXPECT_EQ(s.shown[0].chisq, 0.0);
  EXPECT_EQ(s.t.p[0][4], 12000.0f);
  EXPECT_FLOAT_EQ(s.t.dp[0][4], 6000.0f * 1.0f / 2.114f);
  EXPECT_FLOAT_EQ(s.t.sigmap[0][4], 6000.0f * std::sqrt(static_cast<float>(2.0 / (3.0 * c1))));
}

TEST(Gridls2d, Weights) {
  // MODE -1 with a zero data value weighs that point 1; MODE 1 with zero
  // standard deviations weighs them 1, with one warning per fit.
  const std::vector<float> y{0.0f, 2.0f, 4.0f}, fit{1.0f, 1.0f, 1.0f}, sig{0.5f, 0.0f, 2.0f};
  EXPECT_DOUBLE_EQ(thin::CalcChiSq(y, {}, 1, -1, fit), 1.0 + 1.0 / 2.0 + 9.0 / 4.0);
  EXPECT_DOUBLE_EQ(thin::CalcChiSq(y, sig, 2, 1, fit), (4.0 + 1.0 + 9.0 / 4.0) / 2.0);
  EXPECT_EQ(thin::CalcChiSq(y, sig, 0, 1, fit), 0.0);
  const e2e::Result r = e2e::RunInChild(e2e::ScratchDir("gridls2d-sigma"), "", [] {
    Search s(Tables({{4.0f, 1000.0f}}), Tables({{2.5f, 1000.0f}}), 1, 12);
    s.mode = 1;
    s.sigmay.assign(s.x.size(), 0.01f);
    s.sigmay[3] = s.sigmay[5] = 0.0f;
    s.t.iord[0] = {1, 0};
    s.Pass();
    s.Pass();
    EXPECT_NEAR(s.t.p[0][0], 4.0f, 0.05f);
  });
  EXPECT_EQ(r.out, "\a?-GRIDLS2d-W-Standard deviation 0 at 2 points: they get weight 1.\n");
}

TEST(Gridls2d, RecoversAFilm) {
  // A phonon film on a substrate in transmittance: thickness and eps_inf
  // from 20% off (strongly coupled through the optical thickness); the
  // passes go on while the chi-square falls (some hundred).
  const thintest::Osc phonon{600.0f, 450.0f, 15.0f};
  const thin::LayerTables truth = Tables({{3.2f, 8000.0f, {phonon}}, {2.25f, 5e5f}});
  thin::LayerTables start = truth;
  start.p[0][3] = 2.6f;
  start.p[0][4] = 9600.0f;
  start.iord[0] = {0, 0, 0, 1, 2};
  start.iord[1] = {};
  start.dp[0][3] = 0.26f;
  start.dp[0][4] = 960.0f;
  Search s(truth, start, 2, 400);
  s.stack.sample.type = 2;
  thin::StackResponsesSerial(s.x, truth, 2, s.stack.sample, {}, {}, {}, s.y);
  double chisq = s.Pass();
  for (int passes = 1; passes < 200; ++passes) {
    const double next = s.Pass();
    if (!(next < chisq)) break;
    chisq = next;
  }
  EXPECT_NEAR(s.t.p[0][3], 3.2f, 0.01f);
  EXPECT_NEAR(s.t.p[0][4], 8000.0f, 20.0f);
  EXPECT_LT(chisq, 1e-8);
}

}  // namespace
