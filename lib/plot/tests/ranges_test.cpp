// Round axis bounds, tick plans, tick label texts and the range dialogue.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "console/fixedfmt.h"
#include "plot/axes.h"
#include "plot/qqp.h"
#include "scripted.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The -99 in first and last is a marker that none of these data sets gives as a bound: finding it
// afterwards shows that Scale left the bounds alone. seen holds Scale's return value, the number
// of values it used.
struct Bounds {
  float first = -99.0f, last = -99.0f, vmin = 0.0f, vmax = 0.0f;
  int seen = 0;
};

// Passes the whole vector to Scale: count = its size, start index 0, stride 1. The default A = 1
// and B = 0 leave the values as they are.
Bounds ScaleOf(const std::vector<float>& v, float axlen = 10.0f, float a = 1.0f, float b = 0.0f) {
  Bounds r;
  r.seen = plot::Scale(v, a, b, axlen, static_cast<int>(v.size()), 0, 1, r.first, r.last, r.vmin,
                       r.vmax);
  return r;
}

// True when the step of FIRST..LAST over AXLEN divisions is 1..10 times a
// power of ten (to single-precision accuracy).
bool RoundStep(float first, float last, float axlen) {
  // Widened to double before the subtraction, so the difference of two huge floats of opposite
  // sign cannot overflow.
  double step = (static_cast<double>(last) - first) / axlen;
  // Written as a negation so that a NaN step is refused too; log10 below needs a step above 0.
  if (!(step > 0)) return false;
  double e = std::floor(std::log10(step));
  double j = step / std::pow(10.0, e);
  // Rounding can leave a step just under a power of ten: 99.9999 gives e = 1 and j = 9.99999,
  // which rounds to 10. That is why 10 is accepted as well as 1.
  double nearest = std::round(j);
  return nearest >= 1 && nearest <= 10 && std::fabs(j - nearest) < 1e-4 * nearest;
}

TEST(Scale, RoundBoundsOfSimpleData) {
  Bounds r = ScaleOf({0.0f, 250.0f, 1000.0f});
  EXPECT_EQ(r.seen, 3);
  EXPECT_FLOAT_EQ(r.vmin, 0.0f);
  EXPECT_FLOAT_EQ(r.vmax, 1000.0f);
  EXPECT_FLOAT_EQ(r.first, 0.0f);
  EXPECT_FLOAT_EQ(r.last, 1000.0f);
}

// -3..7 would fit ten steps of 1 exactly, but a negative minimum pushes the start a step lower, so
// the step has to grow to 2.
TEST(Scale, NegativeStartStepsBelowTheMinimum) {
  // step 1 gives -4..6, short of 7; step 2 gives -4..16.
  Bounds r = ScaleOf({-3.0f, 7.0f});
  EXPECT_FLOAT_EQ(r.first, -4.0f);
  EXPECT_FLOAT_EQ(r.last, 16.0f);
}

TEST(Scale, TransformAndStride) {
  std::vector<float> v = {1.0f, 100.0f, 2.0f, 200.0f, 3.0f};
  float f = 0, l = 0, lo = 0, hi = 0;
  // Count 3, start 0, stride 2 picks 1, 2 and 3 and passes over the 100 and 200 between them.
  EXPECT_EQ(plot::Scale(v, 1.0f, 0.0f, 10.0f, 3, 0, 2, f, l, lo, hi), 3);
  EXPECT_FLOAT_EQ(lo, 1.0f);
  EXPECT_FLOAT_EQ(hi, 3.0f);
  // Start 1, stride 2 picks 100 and 200; the extremes are those of the transformed values, 2 * 100
  // + 1 = 201 and 2 * 200 + 1 = 401.
  EXPECT_EQ(plot::Scale(v, 2.0f, 1.0f, 10.0f, 2, 1, 2, f, l, lo, hi), 2);
  EXPECT_FLOAT_EQ(lo, 201.0f);
  EXPECT_FLOAT_EQ(hi, 401.0f);
  // A count reaching past the array stops at its end.
  EXPECT_EQ(plot::Scale(v, 1.0f, 0.0f, 10.0f, 1000, 3, 1, f, l, lo, hi), 2);
  // From index 3 only 200 and 3 remain, so the return value is 2 and not the 1000 asked for.
  EXPECT_FLOAT_EQ(lo, 3.0f);
  EXPECT_FLOAT_EQ(hi, 200.0f);
}

TEST(Scale, NonFiniteValuesAreLeftOut) {
  Bounds r = ScaleOf({kNaN, 1.0f, kInf, 3.0f, -kInf});
  EXPECT_EQ(r.seen, 2);
  EXPECT_FLOAT_EQ(r.vmin, 1.0f);
  EXPECT_FLOAT_EQ(r.vmax, 3.0f);
  EXPECT_LE(r.first, 1.0f);
  EXPECT_GE(r.last, 3.0f);
}

// Without a range between minimum and maximum there is no step to choose, so first and last keep
// their marker. The extremes are equal in each row, so one expected value serves for vmin and
// vmax.
TEST(Scale, NoWidthLeavesTheBoundsAlone) {
  struct Case {
    std::vector<float> values;
    int seen;
    float vmin;
  } cases[] = {
      {{5.0f, 5.0f, 5.0f}, 3, 5.0f},
      {{}, 0, 0.0f},
      {{kNaN, kInf}, 0, 0.0f},
  };
  for (const Case& c : cases) {
    Bounds r = ScaleOf(c.values);
    EXPECT_EQ(r.seen, c.seen);
    EXPECT_FLOAT_EQ(r.vmin, c.vmin);
    EXPECT_FLOAT_EQ(r.vmax, c.vmin);
    EXPECT_FLOAT_EQ(r.first, -99.0f);
    EXPECT_FLOAT_EQ(r.last, -99.0f);
  }
}

// The first two rows have a range above the largest float, so a plain hi - lo would be infinite.
// The others try denormal values, an axis shorter than one division, a range tiny beside its
// values, and a step near 2e30.
TEST(Scale, ExtremeInputsEndWithFiniteBounds) {
  const float big = std::numeric_limits<float>::max();
  struct Case {
    std::vector<float> values;
    float axlen;
  } cases[] = {
      {{-big, big}, 10.0f},  {{-3e38f, 3e38f}, 2.0f},           {{1e-45f, 1e-44f}, 10.0f},
      {{-5.0f, 7.0f}, 0.5f}, {{1e30f, 1e30f * 1.0001f}, 10.0f}, {{-1.0f, 1.0f}, 1e-30f},
  };
  for (const Case& c : cases) {
    Bounds r = ScaleOf(c.values, c.axlen);
    EXPECT_TRUE(std::isfinite(r.first)) << c.values[0];
    EXPECT_TRUE(std::isfinite(r.last)) << c.values[0];
    EXPECT_LE(r.first, r.vmin);
    EXPECT_GE(r.last, r.vmax);
  }
}

// Only the bounds depend on the axis length; the data maximum is still reported. The NaN row
// matters because a test such as axlen <= 0 is false for NaN.
TEST(Scale, ZeroOrNegativeAxisLengthChangesNothing) {
  for (float axlen : {0.0f, -10.0f, kNaN}) {
    Bounds r = ScaleOf({1.0f, 2.0f}, axlen);
    EXPECT_FLOAT_EQ(r.first, -99.0f);
    EXPECT_FLOAT_EQ(r.vmax, 2.0f);
  }
}

// Runs in a child process so that the warning can be read from its standard output. It is only a
// warning: the bounds are still worked out, as one step of 3.
TEST(Scale, AxisLengthOfOneIsWarnedAbout) {
  scripted::Outcome o = scripted::Run("", [] {
    Bounds r = ScaleOf({0.0f, 3.0f}, 1.0f);
    return std::to_string(r.first) + " " + std::to_string(r.last);
  });
  EXPECT_EQ(o.status, 0);
  // An empty line, then the warning.
  EXPECT_EQ(o.out, "\n\a?-Scale-W-Axis length of 1. is illegal.\n");
  EXPECT_EQ(o.report, "0.000000 3.000000");
}

// Any finite data set gets bounds that contain it, with a round step.
TEST(Scale, PropertyBoundsContainEveryFiniteDataSet) {
  // The fixed seed repeats the same data on each run, so the trial number in a failure message
  // leads back to its data set.
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_int_distribution<int> expo(-30, 30), count(1, 50);
  const float axlens[] = {10.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 8.0f};
  for (int trial = 0; trial < 3000; ++trial) {
    std::vector<float> v(static_cast<std::size_t>(count(rng)));
    const float mag = std::pow(10.0f, static_cast<float>(expo(rng)));
    // Two trials in three are shifted by up to ten times their spread, which gives ranges that are
    // narrow beside the values and lie well away from zero.
    const float shift = (trial % 3 == 0) ? 0.0f : unit(rng) * mag * 10.0f;
    for (float& x : v) x = unit(rng) * mag + shift;
    // 7 and 3 have no common factor, so each length meets both shifted and unshifted data.
    const float axlen = axlens[trial % 7];
    Bounds r = ScaleOf(v, axlen);
    // A set of one value, or values that round to the same float, has no width; its bounds are
    // still the marker and would fail the checks below.
    if (r.vmin == r.vmax) continue;
    ASSERT_LE(r.first, r.vmin) << trial;
    ASSERT_GE(r.last, r.vmax) << trial;
    ASSERT_TRUE(RoundStep(r.first, r.last, axlen)) << trial << " " << r.first << " " << r.last;
  }
}

// The result is hi / 10^k with k at least 1. For 1000 and 5, k = 2 gives 10, which is too high, so
// k = 3 gives 1. For 2 and 2 the bound is 0.2, since hi itself is not a candidate.
TEST(LogLowerBound, LargestDecadeStepNotAboveTheMinimum) {
  struct Case {
    float hi, dmin, lo;
  } cases[] = {
      {1000.0f, 5.0f, 1.0f},
      {1000.0f, 0.5f, 0.1f},
      {5.0f, 10.0f, 0.5f},  // at least one division
      {2.0f, 2.0f, 0.2f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(plot::LogLowerBound(c.hi, c.dmin), c.lo) << c.hi;
  // Near the bottom of the single-precision range the result stays above 0.
  float lo = plot::LogLowerBound(1.0f, std::numeric_limits<float>::denorm_min());
  // A bound of 0 has no logarithm, so the division by tens must not run down to zero.
  EXPECT_GT(lo, 0.0f);
}

TEST(PlanTicks, TableOfPlans) {
  struct Case {
    float lo, hi;
    int ndiv, nstep, offset_in, offset_out;
  } cases[] = {
      {0.0f, 1000.0f, 10, 2, 7, 7},  // 1000 -> 100 -> 10; offset unchanged
      {-3.0f, 7.0f, 10, 2, 0, 1},    // k = 3, m = 4: labels at -2, 0, 2, 4, 6
      {0.5f, 2.5f, 20, 5, 0, 0},     // 2 -> 20
      {0.0f, 14.0f, 14, 2, 0, 0},    {0.0f, 15.0f, 15, 5, 0, 0}, {0.0f, 34.0f, 34, 5, 0, 0},
      {0.0f, 40.0f, 40, 10, 3, 3},   {-1.0f, 1.0f, 20, 5, 0, 5},  // k = 10: a label on zero
      {1000.0f, 100.0f, 9, 2, 4, 4},                              // mirrored
      {-10.0f, 0.0f, 10, 2, 0, 2},                                // zero at the top end
      {5.0f, 5.0f, 10, 2, 4, 4},  // no width: ends with a plain plan
      {kNaN, 1.0f, 10, 2, 0, 0},     {0.0f, kInf, 10, 2, 0, 0},
  };
  for (const Case& c : cases) {
    // -1 is expected in no row, so a result that PlanTicks fails to set shows up.
    int ndiv = -1, nstep = -1, nlab = -1, offset = c.offset_in;
    plot::PlanTicks(c.lo, c.hi, ndiv, nstep, nlab, offset);
    EXPECT_EQ(ndiv, c.ndiv) << c.lo << ".." << c.hi;
    EXPECT_EQ(nstep, c.nstep) << c.lo << ".." << c.hi;
    EXPECT_EQ(nlab, c.nstep) << c.lo << ".." << c.hi;
    EXPECT_EQ(offset, c.offset_out) << c.lo << ".." << c.hi;
  }
}

// Plain form runs from 0.0001 to just under 1e5; beyond that the exponent is split off. A negative
// fraction drops its leading zero ("-.25"), and a positive mantissa in exponent form has a blank
// where the minus sign would stand.
TEST(TickLabel, TableOfTexts) {
  struct Case {
    float value;
    const char* mantissa;
    const char* exponent;
  } cases[] = {
      {0.5f, "0.5", ""},         {1000.0f, "1000.", ""},    {0.0f, "0.", ""},
      {150000.0f, " 1.5", "E5"}, {250000.0f, " 2.5", "E5"}, {0.00002f, " 2.", "E-5"},
      {-0.25f, "-.25", ""},      {-300000.0f, "-3.", "E5"}, {1e5f, " 1.", "E5"},
      {99999.0f, "99999.", ""},  {0.0001f, "0.0001", ""},   {1e-7f, " 1.", "E-7"},
      {-2.5f, "-2.5", ""},       {12.0f, "12.", ""},        {1.25e-20f, " 1.25", "E-20"},
  };
  for (const Case& c : cases) {
    plot::TickLabelText t = plot::TickLabel(c.value);
    EXPECT_EQ(t.mantissa, c.mantissa) << c.value;
    EXPECT_EQ(t.exponent, c.exponent) << c.value;
    EXPECT_EQ(t.exponent_form, *c.exponent != '\0') << c.value;
  }
  EXPECT_EQ(plot::TickLabel(kNaN).mantissa, "");
}

// The labels of whole axes whose ends (and so whose tick values) are not
// exact in single precision: every label is the round value of its tick,
// a value just below 1 included ("1.", never "01.").
TEST(TickLabel, LabelsOfAxesWithInexactEnds) {
  struct Case {
    float lo, hi;
    bool log;
    std::vector<std::string> labels;
  } cases[] = {
      // The three stacked bands of a thin-film display: its tick at 1 is
      // computed as 0.99999997.
      {0.0f, 3.1f, false, {"0.", "0.5", "1.", "1.5", "2.", "2.5", "3."}},
      {0.0f, 0.7f, false, {"0.", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7"}},
      {-0.7f, 0.7f, false, {"-.6", "-.4", "-.2", "0.", "0.2", "0.4", "0.6"}},
      {1.1f, 2.3f, false, {"1.1", "1.3", "1.5", "1.7", "1.9", "2.1", "2.3"}},
      {0.3f, 1.1f, false, {"0.3", "0.5", "0.7", "0.9", "1.1"}},
      {0.2f, 1.4f, false, {"0.2", "0.4", "0.6", "0.8", "1.", "1.2", "1.4"}},
      {0.0013f, 0.93f, true, {"0.01", "0.1"}},
      {1.3e-6f, 0.93f, true, {" 1.E-5", "0.0001", "0.001", "0.01", "0.1"}},
      {30.0f, 0.03f, true, {"0.1", "1.", "10."}},
  };
  for (const Case& c : cases) {
    std::vector<plot::AxisTick> ticks;
    if (c.log) {
      // Only whole decades inside the range are labelled, and they come in ascending order even
      // when the axis runs downwards, as in 30..0.03.
      ticks = plot::LogTicks(c.lo, c.hi, 9);
    } else {
      int ndiv = 0, nstep = 0, nlab = 0, offset = 0;
      // The plan has to come first, as LinearTicks draws on its results. For 1.1..2.3 the width
      // 1.2 becomes 12 divisions with a label on every second one: 1.1, 1.3 and so on. offset
      // starts at 0 because PlanTicks leaves it alone unless lo is below zero.
      plot::PlanTicks(c.lo, c.hi, ndiv, nstep, nlab, offset);
      ticks = plot::LinearTicks(c.lo, c.hi, ndiv, nstep, offset);
    }
    std::vector<std::string> labels;
    for (const plot::AxisTick& t : ticks) {
      if (!t.major) continue;
      const plot::TickLabelText text = plot::TickLabel(t.value);
      labels.push_back(text.mantissa + text.exponent);
    }
    EXPECT_EQ(labels, c.labels) << c.lo << ".." << c.hi;
  }
}

// ------------------------------------------------------- range dialogue ---

struct RangeResult {
  // The values GetRange takes as defaults and changes in place. The data maximum is input only, so
  // Dialogue takes it separately.
  float lo, hi, dmin;
  bool logsc;
};

// Seven digits print 0.1f as 0.1 without single-precision noise. The log flag comes last, as one
// digit, so a test can read it from the final character.
std::string Report(const RangeResult& r) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.7g %.7g %.7g %d", r.lo, r.hi, r.dmin, r.logsc ? 1 : 0);
  return buf;
}

// The result returns as text because the child's memory is its own. If GetRange ends the program,
// no report is written and only the status tells.
scripted::Outcome Dialogue(const std::string& input, char axis, RangeResult start, float dmax,
                           bool asklog) {
  return scripted::Run(input, [=] {
    RangeResult r = start;
    plot::GetRange(axis, r.lo, r.hi, r.dmin, dmax, r.logsc, asklog);
    return Report(r);
  });
}

// The header shows the data extremes, while RangePrompt shows the current axis bounds, which a
// blank answer keeps.
std::string Header(char a, float dmin, float dmax) {
  return std::string(1, a) + "min,  " + a + "max:         " + con::FmtG(dmin, 13, 7) + "," +
         con::FmtG(dmax, 13, 7) + "\n";
}

std::string RangePrompt(char a, float lo, float hi) {
  return std::string("Enter ") + a + "lo," + a + "hi: (/ ==>" + con::FmtG(lo, 13, 7) + "," +
         con::FmtG(hi, 13, 7) + ") ";
}

TEST(GetRange, BlankKeepsAndTwoValuesReplace) {
  scripted::Outcome o = Dialogue("\n", 'X', {10.0f, 5000.0f, 10.0f, false}, 5000.0f, false);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.report, "10 5000 10 0");
  // The transcript includes the answers as typed, so the blank one appears as the closing newline.
  EXPECT_EQ(o.out, Header('X', 10.0f, 5000.0f) + RangePrompt('X', 10.0f, 5000.0f) + "\n");

  o = Dialogue("100,2000\n", 'Y', {0.0f, 1.0f, 0.1f, false}, 0.9f, false);
  EXPECT_EQ(o.report, "100 2000 0.1 0");
  // An empty field keeps its default, so only hi changes; a lone slash, below, keeps both.
  o = Dialogue(",3\n", 'Y', {0.0f, 1.0f, 0.1f, false}, 0.9f, false);
  EXPECT_EQ(o.report, "0 3 0.1 0");
  o = Dialogue("/\n", 'Y', {0.0f, 1.0f, 0.1f, false}, 0.9f, false);
  EXPECT_EQ(o.report, "0 1 0.1 0");
}

// A blank answer keeps the current setting. Any other answer here counts as yes only if it is Y or
// y, so "x" turns the log scale off even where the default is yes.
TEST(GetRange, LogQuestionDefaults) {
  struct Case {
    bool logsc;
    const char* answer;
    bool result;
  } cases[] = {
      {true, "", true},   {true, "y", true},  {true, "N", false}, {true, "x", false},
      {false, "", false}, {false, "Y", true}, {false, "y", true}, {false, "n", false},
  };
  for (const Case& c : cases) {
    // The second newline answers the range prompt that follows the log question.
    scripted::Outcome o = Dialogue(std::string(c.answer) + "\n\n", 'X',
                                   {10.0f, 1000.0f, 10.0f, c.logsc}, 1000.0f, true);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.report.back(), c.result ? '1' : '0') << c.logsc << " '" << c.answer << "'";
    const std::string q = std::string("Log scale for X Axis? ") + (c.logsc ? "(Y) " : "(N) ");
    EXPECT_NE(o.out.find(q), std::string::npos);
  }
}

TEST(GetRange, EqualBoundsAreRefusedAndAskedAgain) {
  scripted::Outcome o = Dialogue("5,5\n1,2\n", 'Y', {0.0f, 10.0f, 0.0f, false}, 10.0f, false);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.report, "1 2 0 0");
  // The second prompt offers the original 0 and 10 again, not the refused 5 and 5, and the header
  // is not repeated.
  const std::string again = RangePrompt('Y', 0.0f, 10.0f);
  EXPECT_EQ(o.out, Header('Y', 0.0f, 10.0f) + again +
                       "5,5\n\a?-GetRange-E-Min and Max are the same!\n" + again + "1,2\n");
}

TEST(GetRange, LogScaleRepairsTheDefaultLowerBound) {
  // LO = 0 on a log scale: HI / 10^k, the largest not above the data minimum.
  scripted::Outcome o = Dialogue("\n", 'X', {0.0f, 1000.0f, 3.0f, true}, 900.0f, false);
  // 1000 / 10^2 = 10 is still above the data minimum of 3; 1000 / 10^3 = 1 is not.
  EXPECT_EQ(o.report, "1 1000 3 1");
  // A data minimum of 0: it becomes DMAX / 10^6.
  o = Dialogue("\n", 'X', {0.0f, 1000.0f, 0.0f, true}, 1000.0f, false);
  float lo = 0, hi = 0, dmin = 0;
  int logsc = 0;
  // Read back as numbers, since rounding in the divisions may change the last digits. The checks
  // below then place lo within one decade under dmin.
  ASSERT_EQ(std::sscanf(o.report.c_str(), "%g %g %g %d", &lo, &hi, &dmin, &logsc), 4);
  EXPECT_FLOAT_EQ(dmin, 1000.0f / 1.0e6f);
  EXPECT_GT(lo, 0.0f);
  EXPECT_LE(lo, dmin);
  EXPECT_GT(lo, dmin / 10.0f);
}

// The three refused answers have a zero lower bound, a negative lower bound and a negative upper
// bound; the fourth is accepted.
TEST(GetRange, LogScaleRefusesBoundsOfZeroOrBelow) {
  scripted::Outcome o =
      Dialogue("0,100\n-5,100\n10,-1\n2,100\n", 'Y', {1.0f, 10.0f, 1.0f, true}, 10.0f, false);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.report, "2 100 1 1");
  std::size_t count = 0, pos = 0;
  const std::string msg = "\a?-GetRange-E-Log scale needs limits above 0!";
  while ((pos = o.out.find(msg, pos)) != std::string::npos) {
    ++count;
    // Moves past the match; otherwise find would return the same place for ever.
    pos += msg.size();
  }
  EXPECT_EQ(count, 3u);
}

TEST(GetRange, LogScaleWithNoPositiveDataStillOffersPositiveBounds) {
  // All data negative and the top at zero: the defaults shown are positive
  // and a blank answer is accepted.
  scripted::Outcome o = Dialogue("\n", 'Y', {-5.0f, 0.0f, -5.0f, true}, -1.0f, false);
  // Status 0 also shows that the blank was accepted at once: a refusal would ask again, meet the
  // end of the input and end with status 1.
  EXPECT_EQ(o.status, 0);
  float lo = 0, hi = 0, dmin = 0;
  int logsc = 0;
  ASSERT_EQ(std::sscanf(o.report.c_str(), "%g %g %g %d", &lo, &hi, &dmin, &logsc), 4);
  EXPECT_GT(lo, 0.0f);
  EXPECT_GT(hi, lo);
}

// The equal bounds are refused and the next prompt finds no more input; the program must then end
// with status 1 instead of asking for ever.
TEST(GetRange, EndOfInputEndsTheProgram) {
  scripted::Outcome o = Dialogue("5,5\n", 'X', {5.0f, 5.0f, 5.0f, false}, 5.0f, false);
  EXPECT_EQ(o.status, 1);
}

}  // namespace
