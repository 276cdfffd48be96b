// Merat's switch table: the spellings of every test in order (first match
// wins), and the switches the older build does not know.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/console.h"
#include "fitting/driver.h"
#include "datafiles.h"
#include "harness.h"
#include "merat.h"
#include "plot/qqp.h"

namespace {

// One switch word is tried at a time: Apply puts the word through the driver's switch code on a
// new session and returns that session together with the plot options the word left behind. The
// expectations then read both halves.
struct Seen {
  fit::FitSession s{merat::kMerat};
  plot::PlotOptionsBlock o;
};

// The plot options are shared by the whole process, so they are cleared before the word acts and
// copied out after it. Without the reset, a flag set by an earlier word would still be there and
// could satisfy a later expectation.
std::unique_ptr<Seen> Apply(const std::string& word) {
  plot::Session().options = {};
  auto r = std::make_unique<Seen>();
  fit::ApplySwitch(r->s, word);
  r->o = plot::Session().options;
  return r;
}

TEST(MeratSwitches, EachSpellingDoesWhatItsTestSays) {
  EXPECT_TRUE(Apply("XLOG")->o.XLog);
  EXPECT_TRUE(Apply("XA")->o.XNotAsked);
  auto r = Apply("XR");
  EXPECT_TRUE(r->o.XLinear && !r->o.XLog);
  r = Apply("X100,2000");
  EXPECT_EQ(r->s.view.xlo, 100.0f);
  EXPECT_EQ(r->s.view.xhi, 2000.0f);
  EXPECT_TRUE(r->o.XFixed);
  // A single number is the upper end of the range and the lower end becomes 0, unlike P below,
  // where a single number is the lower end.
  r = Apply("X500");
  EXPECT_EQ(r->s.view.xlo, 0.0f);
  EXPECT_EQ(r->s.view.xhi, 500.0f);
  EXPECT_TRUE(Apply("YL")->o.YLog);
  EXPECT_TRUE(Apply("YA")->o.YNotAsked);
  EXPECT_TRUE(Apply("YR")->o.YLinear);
  r = Apply("Y.2,.9");
  EXPECT_FLOAT_EQ(r->s.view.ylo, 0.2f);
  EXPECT_FLOAT_EQ(r->s.view.yhi, 0.9f);
  EXPECT_TRUE(r->o.YFixed && !r->o.YNotAsked);
  r = Apply("C3,4");
  EXPECT_EQ(r->s.icolx, 3);
  EXPECT_EQ(r->s.icoly, 4);
  r = Apply("QUICK");
  EXPECT_TRUE(r->s.quick && r->o.XNotAsked && r->o.YNotAsked);
  r = Apply("P220,1050");
  EXPECT_TRUE(r->s.partial);
  EXPECT_EQ(r->s.plo, 220.0f);
  EXPECT_EQ(r->s.phi, 1050.0f);
  r = Apply("P220");  // one value: PHI stays 0
  EXPECT_EQ(r->s.phi, 0.0f);
  r = Apply("M-1");
  EXPECT_EQ(r->s.mode, -1);
  EXPECT_FALSE(r->s.ask_mode);
  EXPECT_TRUE(Apply("D")->s.sdfile);
  r = Apply("F.1");
  EXPECT_FLOAT_EQ(r->s.frac, 0.1f);
  EXPECT_FALSE(r->s.ask_frac);
  r = Apply("T.001");
  EXPECT_FLOAT_EQ(r->s.tol, 0.001f);
  EXPECT_FALSE(r->s.ask_tol);
  EXPECT_FALSE(Apply("Z")->s.ask_fixfree);
  // The fraction is cut off, not rounded: 25.7 gives 25 iterations, not 26.
  r = Apply("I25.7");
  EXPECT_EQ(r->s.maxit, 25);
  EXPECT_FALSE(r->s.ask_maxit);
  // This word also begins with R, which sets only the type. The columns 1 and 2 show that the
  // longer spelling was matched first.
  r = Apply("RPH");
  EXPECT_EQ(r->s.icolx, 1);
  EXPECT_EQ(r->s.icoly, 2);
  EXPECT_EQ(r->s.itype, 4);
  struct Type {
    const char* word;
    int itype;
  } types[] = {{"E2", 7}, {"E", 1},     {"EPS", 1}, {"S", 2}, {"L", 3},
               {"R", 4},  {"ROUGH", 4}, {"N", 5},   {"A", 6}};
  // E2 must be tested before E, or it would give type 1 instead of 7. EPS and ROUGH show that
  // letters after the matched prefix are ignored.
  for (const Type& t : types) EXPECT_EQ(Apply(t.word)->s.itype, t.itype) << t.word;
  // The defaults before any switch.
  const fit::FitSession s(merat::kMerat);
  EXPECT_EQ(s.mode, 1);
  EXPECT_EQ(s.maxit, 200);
  EXPECT_FLOAT_EQ(s.frac, 0.033f);
  EXPECT_FLOAT_EQ(s.tol, 0.002f);
}

TEST(MeratSwitches, UnknownOnesAreReportedWithAPause) {
  // The switch runs in a child process so that its output can be captured; the single newline of
  // input answers the pause.
  e2e::Result r = e2e::RunInChild(e2e::ScratchDir("switches"), "\n", [] {
    fit::FitSession now(merat::kMerat);
    fit::ApplySwitch(now, "W5");
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\a?-Merat-W-Ignoring unknown command! /W5"), std::string::npos) << r.out;
  EXPECT_EQ(e2e::Count(r.out, "Pause - Please enter a blank line"), 1);
}

}  // namespace
