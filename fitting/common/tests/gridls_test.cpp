// The grid search: its walk traced on small models, the interrupts, the
// flat and non-finite walks, and a fit that recovers a synthetic spectrum.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fitting/chisq.h"
#include "fitting/drude.h"
#include "fitting/gridls.h"
#include "harness.h"

namespace {

constexpr int kEsc = 256 + 27;

// Models over a span, for the traces.
void Constant(std::span<const float> x, std::span<const float> p, const fit::FitModelBlock&,
              std::span<float> y) {
  for (std::size_t i = 0; i < x.size(); ++i) y[i] = p[0];
}
// P(2) has no effect on the values.
void FirstOnly(std::span<const float> x, std::span<const float> p, const fit::FitModelBlock&,
               std::span<float> y) {
  for (std::size_t i = 0; i < x.size(); ++i) y[i] = p[0] * x[i];
}
// Zero below 2, the parameter itself above (two flat first steps from 1).
void Plateau(std::span<const float> x, std::span<const float> p, const fit::FitModelBlock&,
             std::span<float> y) {
  for (std::size_t i = 0; i < x.size(); ++i) y[i] = p[0] <= 2.0f ? 0.0f : p[0];
}
// No finite value beyond 2.2 (a pole in the way of the minimum at 3).
void Wall(std::span<const float> x, std::span<const float> p, const fit::FitModelBlock&,
          std::span<float> y) {
  for (std::size_t i = 0; i < x.size(); ++i) y[i] = p[0] > 2.2f ? std::nanf("") : p[0];
}

// A search over one spectrum, recording the polls and progress lines.
struct Search {
  std::vector<float> x, y, sigmay, yfit;
  optics::ParamTable p{10};
  fit::Model model;
  fit::FitRun run;
  int mode = 0;
  int polls = 0;
  int esc_at = 0;  // the poll that sees ESC (0: none)
  int key_at = 0;  // a poll that sees another key
  std::vector<fit::GridProgress> shown;

  Search(std::vector<float> data, fit::ModelValues values, std::vector<float> a,
         std::vector<float> da)
      : y(std::move(data)), model{values, {}, true} {
    for (std::size_t i = 0; i < y.size(); ++i) x.push_back(static_cast<float>(i + 1));
    yfit.assign(y.size(), -1.0f);
    for (std::size_t i = 0; i < a.size(); ++i) {
      p.parm[i] = a[i];
      p.dparm[i] = da[i];
      p.sigma[i] = 0.25f;
      p.iter[i] = static_cast<int>(i) + 1;
    }
    p.npar = static_cast<int>(a.size());
  }
  double Pass() {
    fit::GridOptions o;
    o.poll = [this] {
      ++polls;
      if (polls == esc_at) return kEsc;
      if (polls == key_at) return 256 + 'x';
      return 0;
    };
    o.progress = [this](const fit::GridProgress& g) { shown.push_back(g); };
    return fit::GRIDLS({x, y, sigmay, mode}, p.npar, p, yfit, model, run, o);
  }
};

TEST(Gridls, ConstantModelTrace) {
  // chi(A) = sum (Y - A)^2 / 3: 10, 7.67 (first step), 6, 5, 4.67 (walk),
  // then 5 at A = 3.5; the parabola through 5, 4.67, 5 is centred on 3.
  Search s({1, 2, 3, 6}, Constant, {1.0f}, {0.5f});
  const double chisq = s.Pass();
  EXPECT_FLOAT_EQ(s.p.parm[0], 3.0f);
  EXPECT_FLOAT_EQ(s.p.dparm[0], 0.5f * 4.0f / 3.0f);  // four walk steps
  EXPECT_FLOAT_EQ(s.p.sigma[0], 0.5f);                // 0.5 sqrt(2 / (3 (5 - 2 * 14/3 + 5)))
  EXPECT_DOUBLE_EQ(chisq, 14.0 / 3.0);
  EXPECT_EQ(s.yfit, std::vector<float>(4, 3.0f));
  EXPECT_EQ(s.polls, 6);  // first step, four walk steps, after the progress line
  EXPECT_FALSE(s.run.keys.interrupted);
  ASSERT_EQ(s.shown.size(), 1u);
  EXPECT_EQ(s.shown[0].j, 1);
  EXPECT_FLOAT_EQ(s.shown[0].a, 3.0f);
  EXPECT_FLOAT_EQ(s.shown[0].aold, 1.0f);
  EXPECT_NEAR(s.shown[0].chisq, 5.0, 1e-12);  // the last walk point, not the new A
}

TEST(Gridls, WalkShapes) {
  // Reversed at once, minimum after one walk step: the step becomes a third.
  Search back({1, 1, 1, 1}, Constant, {0.8f}, {0.5f});
  back.Pass();
  EXPECT_NEAR(back.p.parm[0], 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(back.p.dparm[0], 0.5f / 3.0f);

  // Two equal first steps, then the walk without a third first step.
  Search flat({5, 5, 5, 5}, Plateau, {1.0f}, {0.5f});
  flat.Pass();
  EXPECT_NEAR(flat.p.parm[0], 5.0f, 1e-5f);
  EXPECT_FLOAT_EQ(flat.p.dparm[0], 0.5f * 7.0f / 3.0f);  // walk 2.5 .. 5.5
  EXPECT_EQ(flat.polls, 2 + 7 + 1);
}

TEST(Gridls, SearchOrder) {
  // Iter 2 twice: only the later parameter is searched; Iter 0 and Iter
  // beyond NTERMS never.
  Search s({2, 4, 6, 8, 10}, FirstOnly, {1.0f, 7.0f, 7.0f}, {0.5f, 1.0f, 1.0f});
  s.p.iter = {0, 2, 2, 0, 0, 0, 0, 0, 0, 0};
  s.Pass();
  EXPECT_EQ(s.p.parm[0], 1.0f);
  EXPECT_EQ(s.p.parm[1], 7.0f);
  ASSERT_EQ(s.shown.size(), 1u);
  EXPECT_EQ(s.shown[0].j, 3);

  Search none({2, 4, 6, 8}, FirstOnly, {1.5f, 7.0f}, {0.5f, 1.0f});
  none.p.iter = {0, 3, 0, 0, 0, 0, 0, 0, 0, 0};
  const double chisq = none.Pass();
  EXPECT_EQ(none.p.parm[0], 1.5f);
  EXPECT_TRUE(none.shown.empty());
  EXPECT_EQ(none.polls, 0);
  EXPECT_EQ(none.yfit, (std::vector<float>{1.5f, 3.0f, 4.5f, 6.0f}));
  EXPECT_DOUBLE_EQ(chisq, (0.25 + 1.0 + 2.25 + 4.0) / 2.0);

  // Too few points for the parameters: nothing changes, CHISQR = 0.
  Search few({2, 4}, FirstOnly, {1.5f, 7.0f}, {0.5f, 1.0f});
  EXPECT_EQ(few.Pass(), 0.0);
  EXPECT_EQ(few.p.parm[0], 1.5f);
  EXPECT_EQ(few.yfit, (std::vector<float>{-1.0f, -1.0f}));
}

TEST(Gridls, FlatWalkLeavesTheParameterAlone) {
  // P(2) does not change the model; P(1) is searched after it as usual.
  Search s({2, 4, 6, 8}, FirstOnly, {1.0f, 7.0f}, {0.5f, 1.0f});
  s.p.iter = {2, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  s.Pass();
  EXPECT_EQ(s.p.parm[1], 7.0f);
  EXPECT_EQ(s.p.dparm[1], 1.0f);
  EXPECT_EQ(s.p.sigma[1], 0.25f);
  EXPECT_NEAR(s.p.parm[0], 2.0f, 1e-5f);
  ASSERT_EQ(s.shown.size(), 2u);  // the flat parameter still shows its line
  EXPECT_EQ(s.shown[0].j, 2);
  EXPECT_EQ(s.shown[0].a, 7.0f);
}

TEST(Gridls, ZeroStepOfADrudeCentreFrequency) {
  // w_0 = 0 read from a file gets the step 0 / 10 = 0: a warning, a flat
  // walk, and no NaN anywhere.
  std::vector<float> x, y;
  for (int i = 1; i <= 20; ++i) x.push_back(50.0f * static_cast<float>(i));
  const auto dir = e2e::ScratchDir("gridls_zero_step");
  const e2e::Result r = e2e::RunInChild(dir, "", [&] {
    fit::Model m = fit::DrudeLorentzModel({1, fit::kSigma1, 0.0f});
    optics::ParamTable p(4);
    p.parm = {8000.0f, 0.0f, 300.0f, 1.0f};
    p.dparm = {800.0f, 0.0f, 30.0f, 0.1f};
    p.sigma = {80.0f, 0.0f, 3.0f, 0.01f};
    p.iter = {0, 1, 0, 0};
    p.npar = 4;
    std::vector<float> data(x.size()), yfit(x.size());
    fit::Evaluate(m, x, p.parm, 4, data);
    fit::FitRun run;
    fit::GridOptions o;
    o.poll = [] { return 0; };
    const double chisq = fit::GRIDLS({x, data, {}, 0}, 4, p, yfit, m, run, o);
    if (p.parm[1] != 0.0f || p.dparm[1] != 0.0f || p.sigma[1] != 0.0f || chisq != 0.0 ||
        !std::isfinite(yfit[0]))
      std::abort();
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("GRIDLS-W-Delta is 0 for parameter  2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Parm  2."), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("NaN"), std::string::npos) << r.out;
}

TEST(Gridls, NonFiniteValuesCountAsWorse) {
  Search s({3, 3, 3, 3}, Wall, {1.0f}, {0.5f});
  const double chisq = s.Pass();
  // 1.5 and 2 improve, 2.5 has no finite value: the walk ends on 2.
  EXPECT_EQ(s.p.parm[0], 2.0f);
  EXPECT_FLOAT_EQ(s.p.dparm[0], 0.5f * 2.0f / 3.0f);
  EXPECT_EQ(s.p.sigma[0], 0.25f);
  EXPECT_DOUBLE_EQ(chisq, 4.0 / 3.0);
  EXPECT_EQ(s.yfit, std::vector<float>(4, 2.0f));
  EXPECT_TRUE(std::isinf(s.shown.at(0).chisq));
}

TEST(Gridls, EscapeReturnsParametersWithTheirModel) {
  struct Case {
    int esc_at;
    float a, delta, sigma;  // what the pass returns
  };
  // Polls of the constant-model trace: 1 first step (A = 1.5), 2 .. 5 the
  // walk (2, 2.5, 3, 3.5), 6 after the progress line (A = 3).
  const Case cases[] = {
      {1, 1.0f, 0.5f, 0.25f},
      {3, 2.0f, 0.5f, 0.25f},
      {5, 3.0f, 0.5f, 0.25f},
      {6, 3.0f, 0.5f * 4.0f / 3.0f, 0.5f},
  };
  for (const Case& c : cases) {
    Search s({1, 2, 3, 6}, Constant, {1.0f}, {0.5f});
    s.esc_at = c.esc_at;
    EXPECT_EQ(s.Pass(), 0.0) << c.esc_at;
    EXPECT_TRUE(s.run.keys.interrupted) << c.esc_at;
    EXPECT_EQ(s.run.keys.key, kEsc);
    EXPECT_EQ(s.polls, c.esc_at);
    EXPECT_FLOAT_EQ(s.p.parm[0], c.a) << c.esc_at;
    EXPECT_FLOAT_EQ(s.p.dparm[0], c.delta) << c.esc_at;
    EXPECT_FLOAT_EQ(s.p.sigma[0], c.sigma) << c.esc_at;
    EXPECT_EQ(s.yfit, std::vector<float>(4, c.a)) << c.esc_at;
  }
  // Another key is stored and changes nothing.
  Search k({1, 2, 3, 6}, Constant, {1.0f}, {0.5f});
  k.key_at = 6;
  EXPECT_DOUBLE_EQ(k.Pass(), 14.0 / 3.0);
  EXPECT_FALSE(k.run.keys.interrupted);
  EXPECT_EQ(k.run.keys.key, 256 + 'x');
  EXPECT_FLOAT_EQ(k.p.parm[0], 3.0f);
}

TEST(Gridls, ZeroSigmaWarnedOncePerFit) {
  const auto dir = e2e::ScratchDir("gridls_zero_sigma");
  const e2e::Result r = e2e::RunInChild(dir, "", [] {
    Search s({1, 2, 3, 6}, Constant, {1.0f}, {0.5f});
    s.mode = 1;
    s.sigmay = {1.0f, 0.0f, 1.0f, 0.0f};
    s.Pass();
    s.Pass();
    // Weight 1 at the zero points: the same walk as without weights.
    if (std::fabs(s.p.parm[0] - 3.0f) > 0.05f) std::abort();
    fit::FitRun next;
    s.run = next;
    s.Pass();
  });
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string warning = "?-GRIDLS-W-Standard deviation 0 at 2 points: they get weight 1.";
  std::size_t count = 0;
  for (std::size_t at = r.out.find(warning); at != std::string::npos;
       at = r.out.find(warning, at + 1))
    ++count;
  EXPECT_EQ(count, 2u) << r.out;
}

TEST(Gridls, ProgressRecords) {
  const auto dir = e2e::ScratchDir("gridls_progress");
  const e2e::Result r = e2e::RunInChild(dir, "", [] {
    fit::ShowGridProgress({7, 3.0f, 1.0f, 0.6666667f, 4.6666667});
    fit::ShowGridProgress({12, -1234567.0f, 1.0e-7f, 0.0f, 1.0e-5});
  });
  // The first record overwrites row 2, the second is the row below it; in
  // the transcript the next parameter's line starts a line of its own
  // rather than overwrite the chi-square.
  EXPECT_EQ(r.out,
            "Parm  7.      3.00000     <==     1.00000    . Delta =      .666667    \n"
            "CHISQ =    4.667    \n"
            "Parm 12.     -.123457E+07 <==     .100000E-06. Delta =      .000000E+00\n"
            "CHISQ =   1.0000E-05\n");
}

TEST(ChiSq, WeightsAndReduction) {
  struct Case {
    int mode;
    float y, sigma;
    double weight;
  };
  const Case cases[] = {
      {1, 5.0f, 0.5f, 4.0}, {7, 5.0f, 2.0f, 0.25},   {1, 5.0f, 0.0f, 1.0},
      {0, 5.0f, 0.5f, 1.0}, {-1, -4.0f, 9.0f, 0.25}, {-1, 0.0f, 9.0f, 1.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(fit::ChiSqWeight(c.mode, c.y, c.sigma), c.weight) << c.mode << " " << c.y;

  const std::vector<float> y = {2.0f, 0.0f, -4.0f}, yfit = {1.0f, 1.0f, -2.0f};
  // MODE -1: 1/2 * 1 + 1 * 1 + 1/4 * 4 = 2.5 over NFREE 2.
  EXPECT_DOUBLE_EQ(fit::CalcReducedChiSq(y, {}, 2, -1, yfit), 1.25);
  std::vector<float> bad = yfit;
  bad[1] = std::nanf("");
  EXPECT_TRUE(std::isinf(fit::CalcReducedChiSq(y, {}, 2, 0, bad)));

  const auto dir = e2e::ScratchDir("chisq_nfree");
  const e2e::Result r = e2e::RunInChild(dir, "", [&] {
    if (fit::CalcReducedChiSq(y, {}, 0, 0, yfit) != 0.0) std::abort();
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Nfree =      0 Not enough data points!\n");
}

TEST(Gridls, RecoversASyntheticSpectrum) {
  // The conductivity of a Drude term and a phonon, fitted from starting
  // values 5 to 10 % off by passes until the chi-square settles, as a driver
  // runs them (eps_inf fixed: sigma1 does not depend on it).
  const std::vector<float> truth = {9000, 0, 250, 4000, 320, 30, 1};
  std::vector<float> x;
  for (float w = 20.0f; w <= 1000.0f; w += 10.0f) x.push_back(w);
  fit::Model m = fit::DrudeLorentzModel({2, fit::kSigma1, 0.0f});
  std::vector<float> y(x.size()), sigmay(x.size()), yfit(x.size());
  std::vector<float> t = truth;
  fit::Evaluate(m, x, t, 7, y);
  for (std::size_t i = 0; i < y.size(); ++i) sigmay[i] = 0.01f * y[i];

  optics::ParamTable p(152);
  const float start[] = {1.1f, 1, 0.9f, 0.92f, 1.05f, 1.1f, 1};
  const int iter[] = {1, 0, 2, 3, 4, 5, 0};
  for (std::size_t i = 0; i < 7; ++i) {
    p.parm[i] = truth[i] * start[i];
    p.dparm[i] = 0.033f * p.parm[i];
    p.iter[i] = iter[i];
  }
  p.npar = 7;
  fit::FitRun run;
  fit::GridOptions o;
  o.poll = [] { return 0; };
  o.progress = [](const fit::GridProgress&) {};
  double chisq = 1e30, old = 0.0;
  int passes = 0;
  do {
    old = chisq;
    chisq = fit::GRIDLS({x, y, sigmay, 1}, 7, p, yfit, m, run, o);
    ++passes;
  } while (passes < 2000 && (chisq > old || (old - chisq) / chisq > 1e-3));
  EXPECT_LT(chisq, 1e-6) << passes;
  for (std::size_t i = 0; i < 7; ++i)
    EXPECT_NEAR(p.parm[i], truth[i], 1e-3f * truth[i]) << i << " after " << passes;
}

}  // namespace
