// MERGEit on the screen, driven by scripted keys and answers: overlaps and
// their absence, rejections that restore every value, QUICK, CUMUL, typed
// factors and the refusals of regions and factors that cannot merge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "combine/mergeit.h"
#include "datafiles.h"
#include "harness.h"
#include "pickkeys.h"
#include "platform/screen.h"
#include "scripted.h"

namespace {

using Vec = std::vector<float>;

using namespace pickkeys;

// Points X0, X0 + DX, ... up to X1 with values F(x).
template <typename F>
void Fill(Vec& x, Vec& y, float x0, float x1, float dx, F f) {
  x.clear();
  y.clear();
  for (int i = 0; x0 + i * dx <= x1 + 1e-3f; ++i) {
    x.push_back(x0 + i * dx);
    y.push_back(static_cast<float>(f(x.back())));
  }
}

struct Input {
  Vec xm, ym, xn, yn;
  float gain = 1.0f;
  bool quick = false, cumul = false;
  int maxm = 16000, maxt = 6000;
};

struct Output {
  int status = -1;
  std::string out;
  bool merged = false;
  float xl = 0, xr = 0, gain = 0;
  Vec xm, ym, yn;
};

// Floats in the report are written exactly (hexadecimal).
void Put(std::ostringstream& os, const Vec& v) {
  os << v.size();
  char buf[40];
  for (float f : v) {
    std::snprintf(buf, sizeof buf, " %a", static_cast<double>(f));
    os << buf;
  }
  os << "\n";
}
Vec Get(std::istringstream& is) {
  std::size_t n = 0;
  is >> n;
  Vec v(n);
  for (float& f : v) {
    std::string w;
    is >> w;
    f = std::strtof(w.c_str(), nullptr);
  }
  return v;
}

Output Merge(const Input& in, const std::string& answers) {
  scripted::Outcome o = scripted::Run(answers, [&] {
    ::setenv("FONTS", e2e::BuiltFonts().c_str(), 1);
    Vec xm = in.xm, ym = in.ym, xn = in.xn, yn = in.yn;
    xm.resize(static_cast<std::size_t>(in.maxm) + 10);
    ym.resize(xm.size());
    Vec wx(static_cast<std::size_t>(in.maxt)), wy(wx.size());
    combine::MergeSets sets{.xn = xn,
                            .yn = yn,
                            .nn = static_cast<int>(xn.size()),
                            .xm = xm,
                            .ym = ym,
                            .nm = static_cast<int>(in.xm.size()),
                            .maxm = in.maxm,
                            .wx = wx,
                            .wy = wy,
                            .maxt = in.maxt};
    combine::MergeChoice choice{
        .xl = -1, .xr = -1, .gain = in.gain, .quick = in.quick, .cumul = in.cumul};
    const combine::MergeOutcome r = combine::MERGEit(sets, choice);
    const int nm = sets.nm;
    const float xl = choice.xl, xr = choice.xr, gain = choice.gain;
    xm.resize(static_cast<std::size_t>(nm));
    ym.resize(xm.size());
    std::ostringstream os;
    char buf[120];
    std::snprintf(buf, sizeof buf, "%d %a %a %a\n", r == combine::MergeOutcome::kMerged,
                  static_cast<double>(xl), static_cast<double>(xr), static_cast<double>(gain));
    os << buf;
    Put(os, xm);
    Put(os, ym);
    Put(os, yn);
    return os.str();
  });
  Output out;
  out.status = o.status;
  out.out = o.out + o.err;
  std::istringstream is(o.report);
  int merged = 0;
  std::string a, b, c;
  if (!(is >> merged >> a >> b >> c)) return out;
  out.merged = merged != 0;
  out.xl = std::strtof(a.c_str(), nullptr);
  out.xr = std::strtof(b.c_str(), nullptr);
  out.gain = std::strtof(c.c_str(), nullptr);
  out.xm = Get(is);
  out.ym = Get(is);
  out.yn = Get(is);
  return out;
}

using e2e::Contains;

// A smooth spectrum on 100 .. 600 and a second piece on 400 .. 1000, scaled.
Input Overlapping(float scale) {
  Input in;
  auto f = [](float x) { return 1.0 + 0.5 * std::sin(x / 90.0) + x / 1000.0; };
  Fill(in.xm, in.ym, 100, 600, 10, f);
  Fill(in.xn, in.yn, 400, 1000, 10, [&](float x) { return scale * f(x); });
  return in;
}

TEST(MERGEit, ASpectrumSplitAndScaledComesBack) {
  const Input in = Overlapping(2.0f);
  const Output r = Merge(in, kRegion + "\n");
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_TRUE(r.merged);
  EXPECT_NEAR(r.gain, 0.5f, 1e-5f);
  EXPECT_LT(r.xl, r.xr);
  EXPECT_GT(r.xl, 400.0f);
  EXPECT_LT(r.xr, 600.0f);
  Input whole;
  Fill(whole.xm, whole.ym, 100, 1000, 10,
       [](float x) { return 1.0 + 0.5 * std::sin(x / 90.0) + x / 1000.0; });
  ASSERT_EQ(r.xm.size(), whole.xm.size());
  for (std::size_t i = 0; i < r.xm.size(); ++i) {
    EXPECT_FLOAT_EQ(r.xm[i], whole.xm[i]) << i;
    EXPECT_NEAR(r.ym[i], whole.ym[i], 2e-6f * whole.ym[i]) << i;
  }
  for (std::size_t i = 0; i < r.yn.size(); ++i) EXPECT_EQ(r.yn[i], r.gain * in.yn[i]) << i;
  EXPECT_TRUE(Contains(r.out, "Overlap region between    400.000 -    600.000"));
  EXPECT_TRUE(Contains(r.out, "No. of  low-freq. points in overlap region =   20"));
  EXPECT_TRUE(Contains(r.out, "No. of high-freq. points in overlap region =   21"));
  EXPECT_TRUE(Contains(r.out, "Is this acceptable? (Y) "));
}

TEST(MERGEit, ARejectionRestoresEveryValue) {
  const Input in = Overlapping(3.7f);
  const Output once = Merge(in, kRegion + "y\n");
  ASSERT_TRUE(once.merged) << once.out;
  // Taken back, then the same region with the factor left to the areas ("/"
  // or a blank answer): the same result, bit for bit.
  for (const std::string keep : {"/", ""}) {
    const Output again = Merge(in, kRegion + "N\n" + kRegion + keep + "\n\n");
    ASSERT_TRUE(again.merged) << again.out;
    EXPECT_TRUE(Contains(again.out,
                         "I used scalefactor    .27027. You may enter scalefactor and/or "
                         "try new limits:\nEnter new scalefactor, or a / (& I will do it) "))
        << again.out;
    EXPECT_EQ(again.gain, once.gain) << keep;
    EXPECT_EQ(again.xm, once.xm) << keep;
    EXPECT_EQ(again.ym, once.ym) << keep;
    EXPECT_EQ(again.yn, once.yn) << keep;
  }
  // A typed factor scales the new set exactly as it came in: dividing by the
  // rejected factor would have left some values a unit off in the last place.
  const Output typed = Merge(in, kRegion + "n\n" + kRegion + "0.25\n\n");
  ASSERT_TRUE(typed.merged) << typed.out;
  EXPECT_EQ(typed.gain, 0.25f);
  ASSERT_EQ(typed.yn.size(), in.yn.size());
  for (std::size_t i = 0; i < in.yn.size(); ++i) EXPECT_EQ(typed.yn[i], 0.25f * in.yn[i]) << i;
  // Below the region the merged set is untouched; above it is the new set.
  EXPECT_EQ(typed.ym[0], in.ym[0]);
  EXPECT_EQ(typed.ym.back(), 0.25f * in.yn.back());
}

TEST(MERGEit, NoOverlapStartingAtTheMergedEnd) {
  Input in;
  Fill(in.xm, in.ym, 100, 500, 10, [](float x) { return x / 100; });
  Fill(in.xn, in.yn, 500, 900, 10, [](float x) { return x / 50; });
  const Output r = Merge(in, "\n");
  ASSERT_TRUE(r.merged) << r.out;
  EXPECT_TRUE(Contains(r.out, "\a?-MERGEit-W-No overlap")) << r.out;
  EXPECT_EQ(r.gain, 0.5f);  // 5 / 10: the end values matched
  EXPECT_EQ(r.xl, 500.0f);
  EXPECT_EQ(r.xr, 500.0f);
  ASSERT_EQ(r.xm.size(), in.xm.size() + in.xn.size() - 1);
  EXPECT_EQ(r.ym[in.xm.size() - 1], 5.0f);  // the mean of 5 and 0.5 * 10
  EXPECT_EQ(r.xm[in.xm.size()], 510.0f);    // then the new set from its second point
  EXPECT_EQ(r.ym[in.xm.size()], 0.5f * 510.0f / 50.0f);
}

TEST(MERGEit, NoOverlapStartingAboveIsAppendedWhole) {
  Input in;
  Fill(in.xm, in.ym, 100, 500, 10, [](float) { return 4.0; });
  Fill(in.xn, in.yn, 600, 900, 10, [](float x) { return x / 300; });
  const Output r = Merge(in, "\n");
  ASSERT_TRUE(r.merged) << r.out;
  EXPECT_EQ(r.gain, 2.0f);
  ASSERT_EQ(r.xm.size(), in.xm.size() + in.xn.size());
  for (std::size_t i = 0; i < in.xm.size(); ++i) EXPECT_EQ(r.ym[i], 4.0f);
  EXPECT_EQ(r.xm[in.xm.size()], 600.0f);
  EXPECT_EQ(r.ym[in.xm.size()], 4.0f);
  EXPECT_EQ(r.ym.back(), 6.0f);
}

TEST(MERGEit, NoOverlapWithANewSetStartingAtZero) {
  Input in;
  Fill(in.xm, in.ym, 100, 500, 10, [](float) { return 4.0; });
  Fill(in.xn, in.yn, 600, 900, 10, [](float x) { return x - 600; });
  const Output r = Merge(in, "\n");
  ASSERT_TRUE(r.merged) << r.out;
  EXPECT_TRUE(Contains(r.out, "?-MERGEit-W-End values give no scale factor; using 1."));
  EXPECT_EQ(r.gain, 1.0f);
  EXPECT_EQ(r.ym.back(), 300.0f);
}

TEST(MERGEit, NoOverlapKeepingTheFactorAsksAgain) {
  // After a rejection, keeping the factor asks for it from the areas: with the
  // new set starting at the merged end the region has no width, starting
  // above it the region lies outside both sets. Either is refused and the
  // dialogue comes again until a factor is typed.
  struct Case {
    float start;
    std::string message;
  } cases[] = {{500, "?-MERGEit-W-No scalefactor from the areas; enter one."},
               {600, "GFACT-F-Data out of range"}};
  for (const Case& c : cases) {
    Input in;
    Fill(in.xm, in.ym, 100, 500, 10, [](float) { return 4.0; });
    Fill(in.xn, in.yn, c.start, c.start + 400, 10, [](float) { return 2.0; });
    const Output r = Merge(in, "n\n/\n\n3\n\n");
    ASSERT_TRUE(r.merged) << r.out;
    EXPECT_EQ(r.gain, 3.0f);
    EXPECT_EQ(e2e::Count(r.out, c.message), 2) << r.out;
    EXPECT_EQ(e2e::Count(r.out, "Enter new scalefactor"), 3) << r.out;
    for (float v : r.yn) EXPECT_EQ(v, 6.0f);
  }
}

TEST(MERGEit, QuickAsksNothingButTheRegion) {
  Input in = Overlapping(2.0f);
  in.quick = true;
  in.gain = 4.0f;
  const Output r = Merge(in, kRegion);
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_TRUE(r.merged);
  EXPECT_FALSE(Contains(r.out, "acceptable"));
  EXPECT_FALSE(Contains(r.out, "scalefactor"));
  // The new set was first multiplied by 4, then by the factor found (1/8):
  // the factor returned includes both.
  EXPECT_NEAR(r.gain, 0.5f, 1e-5f);
}

TEST(MERGEit, CumulativeFactorsMultiply) {
  Input in;
  Fill(in.xm, in.ym, 100, 600, 10, [](float) { return 3.0; });
  Fill(in.xn, in.yn, 400, 1000, 10, [](float) { return 1.0; });
  in.cumul = true;
  in.gain = 2.0f;
  const Output r = Merge(in, kRegion + "\n");
  ASSERT_TRUE(r.merged) << r.out;
  EXPECT_FLOAT_EQ(r.gain, 3.0f);
  for (float v : r.yn) EXPECT_FLOAT_EQ(v, 3.0f);
}

TEST(MERGEit, RegionsThatCannotGiveAFactorAreChosenAgain) {
  const Input in = Overlapping(2.0f);
  // The same place twice (no width), then a left end below the new set's
  // start (far left of the overlap), then a good region.
  const std::string answers =
      "1\n2\n" + Times(25, kLeft) + "1\n" + Times(25, kRight) + "2\n" + kRegion + "\n";
  const Output r = Merge(in, answers);
  ASSERT_TRUE(r.merged) << r.out;
  EXPECT_TRUE(Contains(r.out, "?-MERGEit-W-No scalefactor from this region; choose another."));
  EXPECT_EQ(e2e::Count(r.out, "GFACT-F-Data out of range"), 1) << r.out;
  EXPECT_EQ(e2e::Count(r.out, "Use arrow keys"), 3);
  EXPECT_NEAR(r.gain, 0.5f, 1e-5f);
}

TEST(MERGEit, ARegionOutsideTheSetsIsRefusedAlsoWithATypedFactor) {
  const Input in = Overlapping(2.0f);
  const std::string outside = Times(25, kLeft) + "1\n" + "2\n";
  const Output r = Merge(in, kRegion + "n\n" + outside + kRegion + "0.4\n\n");
  ASSERT_TRUE(r.merged) << r.out;
  EXPECT_EQ(e2e::Count(r.out, "GFACT-F-Data out of range"), 1) << r.out;
  EXPECT_EQ(r.gain, 0.4f);
}

TEST(MERGEit, FlatDataStillPickInDataUnits) {
  Input in;
  Fill(in.xm, in.ym, 100, 600, 10, [](float) { return 2.0; });
  Fill(in.xn, in.yn, 400, 1000, 10, [](float) { return 2.0; });
  const Output r = Merge(in, kRegion + "\n");
  ASSERT_TRUE(r.merged) << r.out;
  EXPECT_GT(r.xl, 400.0f);
  EXPECT_LT(r.xr, 600.0f);
  EXPECT_EQ(r.gain, 1.0f);
}

TEST(MERGEit, TooLargeARegionOrResultIsTakenBack) {
  // The undo store holds 10 points: the first region is too large; the
  // region chosen again close to the merged end fits.
  Input in = Overlapping(2.0f);
  in.maxt = 10;
  const std::string near_end = Times(7, kRight) + "1\n" + "\x1b[6~\n" + Times(5, kRight) + "2\n";
  Output r = Merge(in, kRegion + near_end + "\n");
  ASSERT_TRUE(r.merged) << r.out;
  EXPECT_TRUE(Contains(r.out,
                       "\a?-MERGEit-W-Region chosen too large for temp. storage:\n"
                       "Choose smaller region."))
      << r.out;
  EXPECT_NEAR(r.gain, 0.5f, 1e-5f);

  // Without an overlap a result beyond MAXM is given up, the merged set as
  // it was.
  Input far;
  Fill(far.xm, far.ym, 100, 500, 10, [](float) { return 4.0; });
  Fill(far.xn, far.yn, 600, 900, 10, [](float) { return 2.0; });
  far.maxm = 50;
  far.gain = 1.5f;
  r = Merge(far, "");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(r.merged);
  EXPECT_TRUE(Contains(r.out, "?-MERGEit-W-Resulting array too large:\nexceeds    72 points."))
      << r.out;
  EXPECT_EQ(r.xm, far.xm);
  EXPECT_EQ(r.ym, far.ym);
  EXPECT_EQ(r.yn, far.yn);
  EXPECT_EQ(r.gain, 1.5f);
}

TEST(MERGEit, EndOfInputDuringAPickEnds) {
  const Output r = Merge(Overlapping(2.0f), Times(3, kLeft));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.out, "run-time error")) << r.out;
}

TEST(GFACT, AreaThenFactorAndTheRangeError) {
  scripted::Outcome o = scripted::Run("", [&] {
    const Vec x = {0, 1, 2, 3, 4}, y = {0, 1, 2, 3, 4}, y3 = {0, 3, 6, 9, 12};
    float area = -1, gain = -1;
    bool err = true;
    std::ostringstream os;
    combine::GFACT(x, y, 5, 0.5f, 3.5f, true, area, gain, err);
    os << area << " " << gain << " " << err << "\n";
    combine::GFACT(x, y3, 5, 0.5f, 3.5f, false, area, gain, err);
    os << area << " " << gain << " " << err << "\n";
    combine::GFACT(x, y3, 5, 0.5f, 4.5f, false, area, gain, err);
    os << area << " " << gain << " " << err << "\n";
    return os.str();
  });
  EXPECT_EQ(o.report, "6 -1 0\n6 0.333333 0\n6 0.333333 1\n");
  EXPECT_EQ(e2e::Count(o.out,
                       "\a"
                       "GFACT-F-Data out of range"),
            1)
      << o.out;
}

TEST(RescaleData, AnswersGiveAAndB) {
  struct Case {
    std::string answer;
    float a, b;
  } cases[] = {{"2\n", 2, 0}, {"\n", 1, 0}, {"/\n", 1, 0}, {"2,1\n", 2, 1}, {",3\n", 1, 3}};
  for (const Case& c : cases) {
    scripted::Outcome o = scripted::Run(c.answer, [&] {
      Vec y = {1, -2, 4};
      float a = 0, b = 0;
      combine::RescaleData(y, 3, a, b);
      char buf[120];
      std::snprintf(buf, sizeof buf, "%g %g %g %g %g", a, b, y[0], y[1], y[2]);
      return std::string(buf);
    });
    char expected[120];
    std::snprintf(expected, sizeof expected, "%g %g %g %g %g", c.a, c.b, c.a * 1 + c.b,
                  c.a * -2 + c.b, c.a * 4 + c.b);
    EXPECT_EQ(o.report, expected) << c.answer;
    EXPECT_TRUE(Contains(o.out, "Enter A,B: (Data <== A*Data + B)   "));
  }
}

}  // namespace
