// End-to-end runs of ravo: switches, the origin rule, the window, the curve
// range, the header lines, the refusals, the plot and the dialogues.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "datafiles.h"
#include "harness.h"
#include "ravo.h"

namespace {

using e2e::Contains;
using e2e::HeadOf;
using e2e::Numbers;

using e2e::Sampled;

// A data file of the rows under the header HEAD.
std::string Points(const std::vector<std::vector<double>>& rows, const std::string& head = "Data") {
  return e2e::DataText(head, rows);
}

e2e::Result Ravo(std::vector<std::string> args, const std::string& data, std::string input = "") {
  e2e::Run r;
  r.program = "ravo";
  r.args = std::move(args);
  r.input = std::move(input);
  r.files = {{"in.dat", data}};
  r.env["FONTS"] = e2e::BuiltFonts();
  return e2e::Execute(r);
}

// The values of the "Coeff k = v" lines of a written file, in order.
std::vector<double> Coefficients(const std::string& file) {
  std::vector<double> c;
  for (const std::string& l : HeadOf(file)) {
    int k = 0;
    double v = 0;
    if (std::sscanf(l.c_str(), "Coeff %d = %lf", &k, &v) == 2) c.push_back(v);
  }
  return c;
}

TEST(IntToStr, KeepsTheLeadingDigits) {
  struct Case {
    int n, ndig;
    const char* text;
  };
  for (const Case& c :
       {Case{12345, 2, "12000"}, Case{-12345, 2, "-12000"}, Case{7, 2, "7"}, Case{0, 2, "0"},
        Case{-5, 1, "-5"}, Case{99, 2, "99"}, Case{123, 0, "000"}, Case{-32768, 3, "-32700"}})
    EXPECT_EQ(ravo::IntToStr(c.n, c.ndig), c.text) << c.n << " " << c.ndig;
}

TEST(Ravo, CubicFromChosenColumnsQuietlyToTheNamedFile) {
  // Columns 3 (x) and 1 (y) of osc.str; y = x^3 - 2x + 1.
  std::vector<std::vector<double>> rows;
  for (int i = 0; i < 20; ++i) {
    const double x = 0.5 * i;
    rows.push_back({x * x * x - 2 * x + 1, 99, x});
  }
  e2e::Run run;
  run.program = "ravo";
  run.args = {"osc.str", "osc.fit", "/col3,1", "/q", "/o3"};
  run.files = {{"osc.str", Points(rows, "Oscillator strength")}};
  const e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_FALSE(Contains(r.out, "Output filespec")) << r.out;
  EXPECT_FALSE(Contains(r.out, "Column no.")) << r.out;
  const std::string f = r.File("osc.fit");
  const std::vector<std::string> head = HeadOf(f);
  ASSERT_GE(head.size(), 6u) << f;
  EXPECT_EQ(head[0], "Oscillator strength");
  EXPECT_EQ(head[1], "Ravo output osc.str");
  const std::vector<double> c = Coefficients(f);
  ASSERT_EQ(c.size(), 4u);
  const double want[] = {1, -2, 0, 1};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(c[k], want[k], 1e-4) << k;
  const auto pts = Numbers(f);
  ASSERT_EQ(pts.size(), 400u);
  // One point spacing beyond each end of the data: -0.5 to 10.
  EXPECT_FLOAT_EQ(pts.front()[0], -0.5f);
  EXPECT_NEAR(pts.back()[0], 10.0, 1e-4);
  for (const auto& p : pts) EXPECT_NEAR(p[1], p[0] * p[0] * p[0] - 2 * p[0] + 1, 2e-3) << p[0];
}

TEST(Ravo, OrderSwitchSetsTheNumberOfCoefficients) {
  // y = 1 + x + x^2 + x^3 + x^4 sampled at 0.5 .. 5.
  const auto rows =
      Sampled(10, 0.5, 0.5, [](double x) { return 1 + x + x * x + x * x * x + x * x * x * x; });
  const std::string data = Points(rows);
  double mean = 0;
  for (const auto& p : rows) mean += p[1] / 10;
  struct Case {
    const char* sw;
    std::size_t ncoef;
  };
  for (const Case& c :
       {Case{"/O9", 5}, Case{"/O0", 1}, Case{"/O2.5", 3}, Case{"/O-1", 1}, Case{"/Q", 2}}) {
    const e2e::Result r = Ravo({"in.dat", "out.fit", c.sw, "/q"}, data);
    ASSERT_EQ(r.status, 0) << c.sw << r.out << r.err;
    const std::vector<double> k = Coefficients(r.File("out.fit"));
    ASSERT_EQ(k.size(), c.ncoef) << c.sw;
    if (c.ncoef == 1) {
      EXPECT_NEAR(k[0], mean, 1e-4 * mean) << c.sw;
    } else if (c.ncoef == 5) {
      for (double v : k) EXPECT_NEAR(v, 1.0, 1e-3) << c.sw;
    }
  }
}

TEST(Ravo, TwoOriginPointsForceTheSeriesThroughZeroUnlessWindowedOut) {
  // y = 5 + 2 x with two (0, 0) points in front: through the origin the
  // intercept is 0; with the window 10..100 the origin points are dropped
  // and the intercept is the data's own.
  std::vector<std::vector<double>> rows = {{0, 0}, {0, 0}};
  for (const auto& p : Sampled(10, 10, 10, [](double x) { return 5 + 2 * x; })) rows.push_back(p);
  const std::string data = Points(rows);

  e2e::Result r = Ravo({"in.dat", "out.fit", "/q"}, data);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<double> c = Coefficients(r.File("out.fit"));
  ASSERT_EQ(c.size(), 2u);
  EXPECT_NEAR(c[0], 0.0, 1e-6);
  EXPECT_GT(c[1], 2.0);

  r = Ravo({"in.dat", "out.fit", "/q", "/X10,100"}, data);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  c = Coefficients(r.File("out.fit"));
  ASSERT_EQ(c.size(), 2u);
  EXPECT_NEAR(c[0], 5.0, 1e-3);
  EXPECT_NEAR(c[1], 2.0, 1e-4);
  // The curve runs over the window.
  const auto pts = Numbers(r.File("out.fit"));
  EXPECT_FLOAT_EQ(pts.front()[0], 10.0f);
  EXPECT_FLOAT_EQ(pts.back()[0], 100.0f);
}

TEST(Ravo, WindowWithoutCommaStartsAtZeroAndStopsAtTheFirstPointBeyond) {
  // Points 5, 15, 25, 200, 20: /X30 keeps 5, 15, 25 (on y = 0.5 + 0.2 x)
  // and stops at 200, so the later 20 is dropped although it lies inside.
  const std::string data = Points({{5, 1.5}, {15, 3.5}, {25, 5.5}, {200, 1000}, {20, -100}});
  const e2e::Result r = Ravo({"in.dat", "out.fit", "/q", "/x30"}, data);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<double> c = Coefficients(r.File("out.fit"));
  ASSERT_EQ(c.size(), 2u);
  EXPECT_NEAR(c[0], 0.5, 1e-4);
  EXPECT_NEAR(c[1], 0.2, 1e-5);
  const auto pts = Numbers(r.File("out.fit"));
  EXPECT_FLOAT_EQ(pts.front()[0], 0.0f);
  EXPECT_FLOAT_EQ(pts.back()[0], 30.0f);
}

TEST(Ravo, CurveRunsOneSpacingBeyondTheData) {
  const e2e::Result r = Ravo({"in.dat", "/q"}, Points({{0, 1}, {1, 3}, {2, 5}, {3, 7}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // No second file word: the default name, written without a question.
  const auto pts = Numbers(r.File("in.PWR"));
  ASSERT_EQ(pts.size(), 400u);
  EXPECT_FLOAT_EQ(pts.front()[0], -1.0f);
  EXPECT_NEAR(pts[1][0], -1 + 5.0 / 399, 1e-6);
  EXPECT_NEAR(pts.back()[0], 4.0, 1e-5);
  EXPECT_NEAR(pts.back()[1], 9.0, 1e-4);
}

TEST(Ravo, EqualFrequenciesKeptOrAveragedWithOM) {
  // x = 0, 0, 1, 2: kept, the curve starts at 2 X(1) - X(2) = 0; averaged
  // by /OM, at -1.
  const std::string data = Points({{0, 1}, {0, 3}, {1, 4}, {2, 6}});
  for (const auto& [sw, start] : {std::pair{"/E", 0.0f}, std::pair{"/OM", -1.0f}}) {
    const e2e::Result r = Ravo({"in.dat", "out.fit", "/q", sw}, data);
    ASSERT_EQ(r.status, 0) << sw << r.out << r.err;
    const auto pts = Numbers(r.File("out.fit"));
    ASSERT_FALSE(pts.empty()) << sw;
    EXPECT_FLOAT_EQ(pts.front()[0], start) << sw;
  }
}

TEST(Ravo, HeaderLinesStopAtSixty) {
  // 57 header lines leave room for the title and two of three coefficient
  // lines; 60 leave room for none.
  auto head = [](int n) {
    std::string h;
    for (int i = 1; i <= n; ++i)
      h += (i > 1 ? "\n" : "") + std::string("Header line ") + std::to_string(i);
    return h;
  };
  const auto rows = Sampled(5, 1, 1, [](double x) { return x * x; });
  e2e::Result r = Ravo({"in.dat", "out.fit", "/q", "/o2"}, Points(rows, head(57)));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<std::string> h = HeadOf(r.File("out.fit"));
  ASSERT_EQ(h.size(), 61u);  // 60 header lines and the count line
  EXPECT_EQ(h[57], "Ravo output in.dat");
  EXPECT_EQ(h[58].rfind("Coeff 0 = ", 0), 0u) << h[58];
  EXPECT_EQ(h[59].rfind("Coeff 1 = ", 0), 0u) << h[59];

  r = Ravo({"in.dat", "out.fit", "/q", "/o2"}, Points(rows, head(60)));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  h = HeadOf(r.File("out.fit"));
  ASSERT_EQ(h.size(), 61u);
  EXPECT_EQ(h[59], "Header line 60");
  EXPECT_TRUE(Coefficients(r.File("out.fit")).empty());
}

TEST(Ravo, OrderTwoCoefficientLinesWithSixDigits) {
  // y = 1/3 + x / 7 + x^2 / 9.
  const e2e::Result r =
      Ravo({"in.dat", "out.fit", "/q", "/o2"},
           Points(Sampled(8, 1, 1, [](double x) { return 1.0 / 3 + x / 7 + x * x / 9; })));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<std::string> h = HeadOf(r.File("out.fit"));
  ASSERT_GE(h.size(), 5u);
  EXPECT_EQ(h[2], "Coeff 0 = .333333");
  EXPECT_EQ(h[3], "Coeff 1 = .142857");
  EXPECT_EQ(h[4], "Coeff 2 = .111111");
}

// A coefficient too small for the short form keeps its six digits in
// E-notation, so that the series written gives back the curve: the cubic
// term below is worth 1.2 at the last point.
TEST(Ravo, SmallCoefficientsKeepTheirDigits) {
  const auto y = [](double x) { return 0.07 + 2.34567e-15 * x * x * x; };
  const e2e::Result r = Ravo({"in.dat", "out.fit", "/q", "/o3"}, Points(Sampled(8, 1e4, 1e4, y)));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<std::string> h = HeadOf(r.File("out.fit"));
  ASSERT_GE(h.size(), 6u);
  EXPECT_EQ(h[5], "Coeff 3 = 2.34567E-15");
  const std::vector<double> c = Coefficients(r.File("out.fit"));
  ASSERT_EQ(c.size(), 4u);
  for (double x = 1e4; x <= 8e4; x += 1e4)
    EXPECT_NEAR(c[0] + x * (c[1] + x * (c[2] + x * c[3])), y(x), 1e-4) << x;
}

TEST(Ravo, ZeroMeanStillFits) {
  const e2e::Result r = Ravo({"in.dat", "out.fit", "/q"}, Points({{0, -1}, {1, 0}, {2, 1}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<double> c = Coefficients(r.File("out.fit"));
  ASSERT_EQ(c.size(), 2u);
  EXPECT_NEAR(c[0], -1.0, 1e-6);
  EXPECT_NEAR(c[1], 1.0, 1e-6);
}

TEST(Ravo, PointsAtOneXAreASingularMatrixHoweverMany) {
  // A quick run reads nothing: stdin is empty, so a wait would end the run
  // with the end-of-input report instead.
  for (int n : {3, 10, 100, 1000}) {
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < n; ++i) rows.push_back({500, 0.5 + (i % 5) * 0.1});
    const e2e::Result r = Ravo({"in.dat", "out.pwr", "/q"}, Points(rows));
    EXPECT_EQ(r.status, 1) << n << r.out << r.err;
    EXPECT_TRUE(Contains(r.out, "Singular matrix.\n\a?-Ravo-E-No fit: singular matrix."))
        << n << r.out;
    EXPECT_TRUE(Contains(r.out, "No output written.")) << n;
    EXPECT_FALSE(Contains(r.err, "end of input")) << n << r.err;
    EXPECT_FALSE(r.Exists("out.pwr")) << n;
    EXPECT_FALSE(r.Exists("in.PWR")) << n;
  }
}

TEST(Ravo, RefusedInputsWriteNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string data, input, message;
  };
  const std::vector<Case> cases = {
      {"decreasing data, window",
       {"/X100,500"},
       Points({{900, 1}, {400, 2}, {300, 3}, {200, 4}}),
       "",
       "?-Ravo-E-No point lies in the x range 100. - 500."},
      {"fewer points than coefficients",
       {"/O3"},
       Points({{1, 1}, {2, 2}, {3, 5}}),
       "",
       "?-Ravo-E-Too few points: 3 for 4 coefficients."},
      {"one point",
       {"/O0"},
       Points({{1, 1}}),
       "",
       "?-Ravo-E-Too few points: 1; the curve needs at least two."},
      {"equal x, three coefficients",
       {"/O2"},
       Points({{1, 1}, {1, 2}, {2, 3}}),
       "\n",
       "?-Ravo-E-No fit: singular matrix."},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"in.dat", "out.fit", "/q"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const e2e::Result r = Ravo(args, c.data, c.input);
    EXPECT_EQ(r.status, 1) << c.name << r.out << r.err;
    EXPECT_TRUE(Contains(r.out, c.message)) << c.name << "\n" << r.out;
    EXPECT_TRUE(Contains(r.out, "No output written.")) << c.name;
    EXPECT_FALSE(r.Exists("out.fit")) << c.name;
  }
}

TEST(Ravo, TypedNamesPlotAndAskForTheOutput) {
  // No file words: "/" pauses and asks again; the typed answer's words are
  // file words, and with a single one the output name is asked with its
  // default. The data and the curve are plotted (the range questions are
  // answered with blank lines).
  const std::string data = Points(Sampled(6, 1, 1, [](double x) { return 2 * x; }));
  const e2e::Result r = Ravo({}, data, "/\n\nin.dat\n\nin.dat\n" + std::string(12, '\n'));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "Enter ? or /h for help.")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Enter \"DIR <filespec>\" for directory, <cr> to retry.")) << r.out;
  // The pointer has moved past the first typed word: the reader asks.
  EXPECT_TRUE(Contains(r.out, "Name of input data file? <cr> to skip.")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Enter Xlo,Xhi")) << r.out;
  EXPECT_TRUE(Contains(r.out, "\nOutput filespec? (<cr> => in.PWR)  ")) << r.out;
  EXPECT_EQ(Numbers(r.File("in.PWR")).size(), 400u) << r.out;
}

TEST(Ravo, HelpAndUnknownSwitch) {
  e2e::Result r = Ravo({"/h"}, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Contains(r.out, "Power series fit")) << r.out;
  EXPECT_TRUE(Contains(r.out, " To omit intercept, put *two* 0,0 entries at start of file."))
      << r.out;
  EXPECT_FALSE(Contains(r.out, "Ravo -- Version 1a")) << r.out;

  r = Ravo({"in.dat", "out.fit", "/q", "/Z"}, Points({{1, 1}, {2, 2}}), "\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "?-Ravo-W-Ignoring unknown command! /Z")) << r.out;
  EXPECT_TRUE(r.Exists("out.fit"));
}

}  // namespace
