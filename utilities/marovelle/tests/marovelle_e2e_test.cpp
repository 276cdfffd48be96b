// End-to-end runs of marovelle: grids, the x values of another file,
// rescaling, the header lines and the VK file.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datafiles.h"
#include "harness.h"

namespace {

using e2e::Contains;
using e2e::Count;
using Rows = std::vector<std::vector<double>>;

// Points from X0 to X1 in steps of DX on the line y = 0.01 x.
std::string LineFile(const std::string& title, int x0, int x1, int dx) {
  std::string s = title + "\r\nFreq  Refl\r\n/*\r\n";
  for (int x = x0; x <= x1; x += dx)
    s += std::to_string(x) + " " + std::to_string(x / 100.0) + "\r\n";
  return s;
}

const std::map<std::string, std::string> kFiles = {
    {"A.DAT", LineFile("Sample A", 50, 300, 10)},
    {"A150.DAT", LineFile("Sample A", 150, 300, 10)},
    {"L.DAT", LineFile("Log data", 1, 1000, 1)},
    // Two points: the spline is the straight line through them.
    {"W.DAT", "Wide\n/*\n10 0\n20000 1\n"},
    {"B.DAT", "X values\n/*\n40 0\n120 0\n135.5 0\n310 0\n"},
    {"E.DAT", "Empty\n/*\n"},
};

e2e::Run Marovelle(std::vector<std::string> args, std::string input,
                   std::map<std::string, std::string> files = {}) {
  e2e::Run r;
  r.program = "marovelle";
  r.args = std::move(args);
  r.input = std::move(input);
  r.files = kFiles;
  for (auto& [k, v] : files) r.files[k] = v;
  return r;
}

Rows Line(std::initializer_list<double> xs) {
  Rows rows;
  for (double x : xs) rows.push_back({x, x / 100.0});
  return rows;
}

void ExpectRows(const Rows& got, const Rows& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].size(), 2u) << what;
    EXPECT_NEAR(got[i][0], want[i][0], 1e-6 * std::abs(want[i][0]) + 1e-9) << what << " " << i;
    EXPECT_NEAR(got[i][1], want[i][1], 1e-6 * std::abs(want[i][1]) + 1e-9) << what << " " << i;
  }
}

TEST(Marovelle, LinearGridFromTheSwitches) {
  e2e::Result r = e2e::Execute(Marovelle({"A.DAT", "/D10", "/X100,200"}, "\n\n"));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out,
                       "Marovelle -- Version 1.0\nProgram to interpolate a data file. \n"
                       "Program will handle up to  25000 data points.\n\nSample A\n"))
      << r.out;
  EXPECT_FALSE(Contains(r.out, "Enter filespec"));
  EXPECT_TRUE(Contains(r.out, "Rescale data? (N) \nOutput filespec? (<cr> => A.VK)  \n"));
  EXPECT_EQ(r.File("A.VK"),
            "Sample A\nInterpolation of A.DAT\n   11 data points\nFreq      Refl     \n/*\n"
            "100.    1.\n110.    1.1\n120.    1.2\n130.    1.3\n140.    1.4\n150.    1.5\n"
            "160.    1.6\n170.    1.7\n180.    1.8\n190.    1.9\n200.    2.\n");
  // The grid starts where the data start.
  r = e2e::Execute(Marovelle({"A150.DAT", "/D10", "/X100,200"}, "\n\n"));
  ExpectRows(e2e::Numbers(r.File("A150.VK")), Line({150, 160, 170, 180, 190, 200}), "A150");
}

TEST(Marovelle, LogarithmicGrid) {
  e2e::Result r = e2e::Execute(Marovelle({"L.DAT", "/G", "/D2", "/X1,100", "/Q"}, ""));
  ASSERT_EQ(r.status, 0) << r.out;
  ExpectRows(e2e::Numbers(r.File("L.VK")), Line({1, 2, 4, 8, 16, 32, 64}), "log");
  // /G without bounds still asks; a blank answer there is the linear grid.
  r = e2e::Execute(Marovelle({"A.DAT", "/G"}, "\n100,200\n50\n\n\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Contains(r.out,
                       "Enter filespec containing X-values at which you wish to "
                       "interpolate; or \"G\" for loGarithmic interpolation or <Enter> "
                       "for linear interpolation: \nInput starting and ending X-values: "
                       "100,200\nInput desired X-interval: 50\n"))
      << r.out;
  ExpectRows(e2e::Numbers(r.File("A.VK")), Line({100, 150, 200}), "/G, blank answer");
}

TEST(Marovelle, XValuesOfAnotherFile) {
  // The x values of B.DAT, beyond the data too (end values there); C.DAT is
  // written without the name question.
  e2e::Result r = e2e::Execute(Marovelle({"A.DAT", "B.DAT", "C.DAT"}, "\n\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Count(r.out, "Output filespec?"), 0);
  EXPECT_TRUE(Contains(r.File("C.DAT"), "Interpolation of A.DAT to x-axis of B.DAT\n"));
  ExpectRows(e2e::Numbers(r.File("C.DAT")), {{40, 0.5}, {120, 1.2}, {135.5, 1.355}, {310, 3}},
             "x values");
  // Bounds typed at the question keep the values between them.
  r = e2e::Execute(Marovelle({"A.DAT", "B.DAT", "C.DAT"}, "100,200\n\n"));
  ExpectRows(e2e::Numbers(r.File("C.DAT")), {{120, 1.2}, {135.5, 1.355}}, "bounds");
  // The same names typed at the first question.
  r = e2e::Execute(Marovelle({}, "A.DAT,B.DAT,C.DAT\n\n\n"));
  ExpectRows(e2e::Numbers(r.File("C.DAT")), {{40, 0.5}, {120, 1.2}, {135.5, 1.355}, {310, 3}},
             "typed");
  // An x-values file without points, or bounds that keep none: no file.
  r = e2e::Execute(Marovelle({"A.DAT", "E.DAT", "C.DAT"}, ""));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.out, "\a?-READIN-E-No readable data point in file E.DAT.")) << r.out;
  EXPECT_FALSE(r.Exists("C.DAT"));
  r = e2e::Execute(Marovelle({"A.DAT", "B.DAT", "C.DAT"}, "500,600\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(r.Exists("C.DAT"));
}

TEST(Marovelle, RescalingAndItsHeaderLines) {
  // /S: no "Rescale data?" question, both factor questions; A = 0 takes B.
  e2e::Result r = e2e::Execute(Marovelle({"A.DAT", "/D50", "/X100,200", "/S"}, "2,0\n0,5\n\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(Contains(r.out, "Rescale data?"));
  EXPECT_TRUE(Contains(r.out,
                       "Enter A,B for X <= A*X + B (/ => ( 1.00, 0.00)) 2,0\n"
                       "Enter A,B for Y <= A*Y + B (/ => ( 1.00, 0.00)) 0,5\n"))
      << r.out;
  const std::string vk = r.File("A.VK");
  EXPECT_TRUE(Contains(vk,
                       "Interpolation of A.DAT\nData scaled as: Y <== 5.*Y + 0.\n"
                       "X values scaled as: X <== 2.*X + 0.\n"))
      << vk;
  ExpectRows(e2e::Numbers(vk), {{200, 5}, {300, 7.5}, {400, 10}}, "/S");
  // An X factor of 0 would put every point at one abscissa: asked again.
  r = e2e::Execute(Marovelle({"A.DAT", "/D50", "/X100,200", "/S"}, "0,0\n1,10\n\n\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Contains(r.out, "\a?-Tovra-E-A must not be 0 for X\n")) << r.out;
  EXPECT_EQ(Count(r.out, "Enter A,B for X"), 2);
  EXPECT_TRUE(Contains(r.File("A.VK"), "X values scaled as: X <== 1.*X + 10.\n"));
  EXPECT_FALSE(Contains(r.File("A.VK"), "Data scaled"));
  // "Y" at the rescale question asks the y factors only.
  r = e2e::Execute(Marovelle({"A.DAT", "/D50", "/X100,200"}, "y\n-1,0\n\n"));
  EXPECT_EQ(Count(r.out, "Enter A,B for"), 1);
  ExpectRows(e2e::Numbers(r.File("A.VK")), {{100, -1}, {150, -1.5}, {200, -2}}, "y only");
}

TEST(Marovelle, QuietAndTheSwitchEdges) {
  // /Q: no rescale question, the default name without asking.
  e2e::Result r = e2e::Execute(Marovelle({"A.DAT", "/D10", "/X100,200", "/Q"}, ""));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Count(r.out, "Rescale data?"), 0);
  EXPECT_EQ(Count(r.out, "Output filespec?"), 0);
  EXPECT_TRUE(r.Exists("A.VK"));
  // The overwrite question still comes.
  r = e2e::Execute(Marovelle({"A.DAT", "/D10", "/X100,200", "/Q"}, "Y\n", {{"A.VK", "old"}}));
  EXPECT_TRUE(Contains(r.out, "?-Putout-W-File A.VK exists. Overwrite? (N) Y"));
  EXPECT_NE(r.File("A.VK"), "old");
  // /Y is accepted without effect; /LOG is unknown (its warning, then the pause).
  r = e2e::Execute(Marovelle({"A.DAT", "/Y1,2", "/D10", "/X100,200", "/Q"}, ""));
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(Contains(r.out, "Ignoring"));
  r = e2e::Execute(Marovelle({"A.DAT", "/LOG", "/D10", "/X100,200", "/Q"}, "\n"));
  EXPECT_TRUE(Contains(r.out, "\a?-Tovra-W-Ignoring unknown command! /LOG Pause")) << r.out;
  EXPECT_TRUE(r.Exists("A.VK"));
  // /XL: logarithmic and quiet.
  r = e2e::Execute(Marovelle({"L.DAT", "/XL", "/D10", "/X1,1000"}, "\n"));
  ExpectRows(e2e::Numbers(r.File("L.VK")), Line({1, 10, 100, 1000}), "/XL");
}

TEST(Marovelle, HelpPages) {
  for (const auto& [args, input] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"?"}, "\n"}, {{"/H"}, "\n"}, {{}, "/h\n\n"}, {{}, "?\n\n"}}) {
    e2e::Result r = e2e::Execute(Marovelle(args, input));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Count(r.out, "Marovelle -- Help"), 2) << input;
    EXPECT_TRUE(Contains(r.out, "\n\nEnter <cr> for more help."));
    EXPECT_TRUE(Contains(r.out, "Tovra f1006.s1 f1006c.s1 /log"));
    EXPECT_TRUE(Contains(r.out, "/Xnnn,mmm           --- x-data interpolate over nnn--mmm"));
    EXPECT_TRUE(Contains(r.out, "First file name on command line is input; second is output."));
  }
}

// The natural cubic spline through (X, Y) at T, from the moments M of the
// textbook system h(i-1) M(i-1) + 2 (h(i-1) + h(i)) M(i) + h(i) M(i+1) = 6 (...).
double NaturalSpline(const std::vector<double>& x, const std::vector<double>& y, double t) {
  const std::size_t n = x.size();
  std::vector<double> h(n - 1), m(n, 0.0), diag(n, 1.0), rhs(n, 0.0), up(n, 0.0), low(n, 0.0);
  for (std::size_t i = 0; i + 1 < n; ++i) h[i] = x[i + 1] - x[i];
  for (std::size_t i = 1; i + 1 < n; ++i) {
    low[i] = h[i - 1];
    diag[i] = 2.0 * (h[i - 1] + h[i]);
    up[i] = h[i];
    rhs[i] = 6.0 * ((y[i + 1] - y[i]) / h[i] - (y[i] - y[i - 1]) / h[i - 1]);
  }
  for (std::size_t i = 1; i < n; ++i) {  // elimination, then back substitution
    const double f = low[i] / diag[i - 1];
    diag[i] -= f * up[i - 1];
    rhs[i] -= f * rhs[i - 1];
  }
  for (std::size_t i = n; i-- > 0;)
    m[i] = (rhs[i] - (i + 1 < n ? up[i] * m[i + 1] : 0.0)) / diag[i];
  std::size_t i = 0;
  while (i + 2 < n && t > x[i + 1]) ++i;
  const double a = x[i + 1] - t, b = t - x[i];
  return m[i] * a * a * a / (6 * h[i]) + m[i + 1] * b * b * b / (6 * h[i]) +
         (y[i] / h[i] - m[i] * h[i] / 6) * a + (y[i + 1] / h[i] - m[i + 1] * h[i] / 6) * b;
}

TEST(Marovelle, SplineValuesAgainstAnIndependentCalculation) {
  const std::vector<double> x = {0, 10, 25, 40, 70, 100}, y = {1, 3, 2, 5, 4, 6};
  std::string data = "Uneven\n/*\n";
  for (std::size_t i = 0; i < x.size(); ++i)
    data += std::to_string(x[i]) + " " + std::to_string(y[i]) + "\n";
  e2e::Result r = e2e::Execute(Marovelle({"U.DAT", "/D7", "/X0,100", "/Q"}, "", {{"U.DAT", data}}));
  ASSERT_EQ(r.status, 0) << r.out;
  const Rows rows = e2e::Numbers(r.File("U.VK"));
  ASSERT_EQ(rows.size(), 15u);
  for (const auto& row : rows)
    EXPECT_NEAR(row[1], NaturalSpline(x, y, row[0]), 2e-6 * 6) << "x = " << row[0];
}

TEST(Marovelle, GridsThatCannotBeBuiltAreAskedForAgain) {
  // A long grid with a step that is no binary fraction: every value is
  // 10 + 0.7 k, to the last one below 10000.
  e2e::Result r = e2e::Execute(Marovelle({"W.DAT", "/D0.7", "/X10,10000", "/Q"}, ""));
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string vk = r.File("W.VK");
  EXPECT_TRUE(Contains(vk, "14272 data points"));
  EXPECT_TRUE(Contains(vk, "\n9999.7  .4997348\n")) << vk.substr(vk.size() - 60);
  // An interval too small for the bounds: the interval question again.
  r = e2e::Execute(Marovelle({"W.DAT", "/X10000,10001", "/D1e-4", "/Q"}, "0.5\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Contains(r.out,
                       "\a?-Tovra-E-Interval too small for these X-values"
                       " Input desired X-interval: 0.5\n"))
      << r.out;
  EXPECT_EQ(e2e::Numbers(r.File("W.VK")).size(), 3u);
  // More than 25000 values.
  r = e2e::Execute(Marovelle({"W.DAT", "/X10,20000", "/D0.5", "/Q"}, "1\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Contains(r.out, "\a?-Tovra-E-More than 25000 points Input desired X-interval: 1\n"));
  EXPECT_TRUE(Contains(r.File("W.VK"), "19991 data points"));
  // A logarithmic grid from 0: the bounds question again.
  r = e2e::Execute(Marovelle({"L.DAT", "/G", "/D2", "/X0,100", "/Q"}, "1,100\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Contains(r.out,
                       "\a?-Tovra-E-Starting X-value must be bigger than 0"
                       " Input starting and ending X-values: 1,100\n"));
  ExpectRows(e2e::Numbers(r.File("L.VK")), Line({1, 2, 4, 8, 16, 32, 64}), "log from 0");
  // A ratio or an interval refused as the dialogue has always refused them.
  r = e2e::Execute(Marovelle({"L.DAT", "/G", "/X1,100", "/Q"}, "G\n1\n0.5\n4\n"));
  EXPECT_EQ(Count(r.out, "?-Tovra-E-Must be bigger than 1.0"), 2);
  ExpectRows(e2e::Numbers(r.File("L.VK")), Line({1, 4, 16, 64}), "ratio 4");
}

TEST(Marovelle, NoOutputWithoutGridOrData) {
  // No grid value inside the data range.
  e2e::Result r = e2e::Execute(Marovelle({"A.DAT", "/X1000,2000", "/D10", "/Q"}, ""));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.out,
                       "\a?-Tovra-E-No X-values inside the range of the data.\n"
                       "No output written."))
      << r.out;
  EXPECT_FALSE(r.Exists("A.VK"));
  // An input without points.
  r = e2e::Execute(Marovelle({"E.DAT", "/Q"}, ""));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.out, "\a?-READIN-E-No readable data point in file E.DAT."));
  // Descending data would take the end values everywhere.
  r = e2e::Execute(
      Marovelle({"D.DAT", "B.DAT", "/Q"}, "\n", {{"D.DAT", "D\n/*\n300 3\n200 2\n100 1\n"}}));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.out, "\a?-Tovra-E-X values of D.DAT do not ascend (point     2)."))
      << r.out;
  EXPECT_FALSE(r.Exists("D.VK"));
  // A missing input given up: from the command line a failure, typed the
  // user's end of the run.
  r = e2e::Execute(Marovelle({"MISSING.DAT"}, "\n\n"));
  EXPECT_EQ(r.status, 1) << r.out;
  r = e2e::Execute(Marovelle({}, "MISSING.DAT\n\n\n"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Count(r.out, "Name of file(s)?"), 1);
}

TEST(Marovelle, TypedNamesAndTheDirPause) {
  // A second name "/" gives the DIR pause once, then the grid question.
  e2e::Result r = e2e::Execute(Marovelle({}, "A.DAT /\n\n\n100,200\n50\n\n\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Count(r.out, "Enter \"DIR <filespec>\" for directory, <cr> to retry."), 1);
  EXPECT_EQ(Count(r.out, "Enter filespec containing X-values"), 1);
  ExpectRows(e2e::Numbers(r.File("A.VK")), Line({100, 150, 200}), "after the pause");
  // "/" at the first question is the DIR pause, then the question again.
  r = e2e::Execute(Marovelle({"/D10", "/X100,200", "/Q"}, "/\n\nA.DAT\n"));
  EXPECT_EQ(Count(r.out, "Name of file(s)?"), 2);
  EXPECT_TRUE(r.Exists("A.VK"));
  // Names beyond the four places are dropped with a warning.
  r = e2e::Execute(Marovelle({"/D2", "/X100,200"}, "A.DAT G C.DAT D.DAT E.DAT\n\n"));
  ASSERT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(Contains(r.out, "\a?-Tovra-W-Too many file names, 1 ignored.")) << r.out;
  ExpectRows(e2e::Numbers(r.File("C.DAT")), Line({100, 200}), "G as the second name");
  // A blank first answer ends the run without output.
  r = e2e::Execute(Marovelle({}, "\n"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Count(r.out, "Rescale"), 0);
  EXPECT_TRUE(Contains(r.out, "\rEnter ? or /h for help.\n\nName of file(s)? \n"));
}

}  // namespace
