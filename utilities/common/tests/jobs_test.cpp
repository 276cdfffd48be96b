/*
 * Checks the in-memory steps of a column conversion with small vectors and case tables: reversing
 * and inverting points, editing the header, forming default file names and reading the column
 * switch. Each test calls one util function directly and compares its result, mostly exactly; no
 * data file or child process takes part. The header tests start from vectors of util::kHeadLines
 * strings, where an empty string is an unused line.
 */
#include "utilities/jobs.h"

#include "utilities/driver.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using util::DefaultName;
using util::MakeDefaultName;

TEST(Reversed, ReversesEveryColumnTogether) {
  const std::vector<float> x{1, 2, 3}, y{10, 20, 30}, z{7, 8, 9};
  util::Points p = util::Reversed(x, y, z);
  EXPECT_EQ(p.x, (std::vector<float>{3, 2, 1}));
  EXPECT_EQ(p.y, (std::vector<float>{30, 20, 10}));
  EXPECT_EQ(p.z, (std::vector<float>{9, 8, 7}));
  EXPECT_TRUE(util::Reversed({}, {}, {}).x.empty());
  // A missing third column stays empty; it is not filled up to the length of x.
  EXPECT_TRUE(util::Reversed(x, y, {}).z.empty());
}

// 1E7 / 1000 = 10000 and 1E7 / 2000 = 5000, so ascending input would come out descending. The
// points are therefore reversed, and each y moves with its x: .25 now comes first, beside 5000.
TEST(InvertedAbscissa, WavenumberToNanometresAscending) {
  const std::vector<float> x{1000, 2000}, y{0.5f, 0.25f};
  util::Points p = util::InvertedAbscissa(x, y, {}, 1.0e7f);
  EXPECT_EQ(p.x, (std::vector<float>{5000, 10000}));
  EXPECT_EQ(p.y, (std::vector<float>{0.25f, 0.5f}));
  EXPECT_TRUE(p.z.empty());
  EXPECT_TRUE(p.skipped.empty());
  p = util::InvertedAbscissa(x, y, {}, 1.0e4f);
  EXPECT_EQ(p.x, (std::vector<float>{5, 10}));
}

// The last argument divides y. The 40 at x = 500 becomes .4 and lands second, because 1E7 / 500 =
// 20000 is the larger abscissa.
TEST(InvertedAbscissa, PercentToFraction) {
  const std::vector<float> x{500, 1000}, y{40, 20};
  util::Points p = util::InvertedAbscissa(x, y, {}, 1.0e7f, 100.0f);
  EXPECT_EQ(p.x, (std::vector<float>{10000, 20000}));
  EXPECT_FLOAT_EQ(p.y[0], 0.2f);
  EXPECT_FLOAT_EQ(p.y[1], 0.4f);
}

// A point is dropped from all three columns at once, or y and z would slip against x. The skipped
// list holds positions in the input, counted from 1: here 1, 2 and 4. The points at 100 and 200
// remain and come out reversed, as 50000 and 100000.
TEST(InvertedAbscissa, PointsWithoutFiniteResultAreLeftOut) {
  // x = 0 and a value so small that 1E7 / x overflows single precision.
  const std::vector<float> x{0.0f, 1.0e-38f, 100.0f, -0.0f, 200.0f};
  const std::vector<float> y{1, 2, 3, 4, 5}, z{6, 7, 8, 9, 10};
  util::Points p = util::InvertedAbscissa(x, y, z, 1.0e7f);
  EXPECT_EQ(p.x, (std::vector<float>{50000, 100000}));
  EXPECT_EQ(p.y, (std::vector<float>{5, 3}));
  EXPECT_EQ(p.z, (std::vector<float>{10, 8}));
  EXPECT_EQ(p.skipped, (std::vector<int>{1, 2, 4}));
  for (float v : p.x) EXPECT_TRUE(std::isfinite(v));
}

TEST(InvertedAbscissa, LargeFiniteAbscissasAreKept) {
  // 1E7 / 1E-8 and beyond are written in E-notation: only a quotient that
  // is not finite is left out.
  const std::vector<float> x{1.0e-7f, 1.0e-8f, -1.0e-20f, 1.0e-30f, 1000.0f};
  const std::vector<float> y{1, 2, 3, 4, 5};
  util::Points p = util::InvertedAbscissa(x, y, {}, 1.0e7f);
  // The order is plainly reversed, not sorted: the negative abscissa, about -1E27, stays in the
  // middle. 1E7 / 1E-30 = 1E37 still fits single precision, whose limit is near 3.4E38.
  EXPECT_EQ(p.y, (std::vector<float>{5, 4, 3, 2, 1}));
  EXPECT_TRUE(p.skipped.empty());
}

TEST(SwapColumns, ExchangesPointByPoint) {
  std::vector<float> x{1, 2}, y{5, 6};
  util::SwapColumns(x, y);
  EXPECT_EQ(x, (std::vector<float>{5, 6}));
  EXPECT_EQ(y, (std::vector<float>{1, 2}));
}

// Fills the first lines of a full-size header and leaves the rest empty. The list must not be
// longer than util::kHeadLines, as the index is not checked.
std::vector<std::string> Head(std::initializer_list<const char*> lines) {
  std::vector<std::string> h(util::kHeadLines);
  std::size_t i = 0;
  for (const char* l : lines) h[i++] = l;
  return h;
}

TEST(PlaceHeaderLine, GoesAfterTheHeaderLines) {
  auto h = Head({"Title", "Second"});
  EXPECT_TRUE(util::PlaceHeaderLine(h, "New"));
  EXPECT_EQ(h[2], "New");
  // A "Freq" line is not counted: the line at the counted position is
  // overwritten.
  h = Head({"Freq line", "Title"});
  EXPECT_TRUE(util::PlaceHeaderLine(h, "New"));
  EXPECT_EQ(h[0], "Freq line");
  // Two lines are in use but only one is counted, so the new line goes to index 1 and "Title" is
  // lost.
  EXPECT_EQ(h[1], "New");
  // Empty header: the first line.
  h = Head({});
  EXPECT_TRUE(util::PlaceHeaderLine(h, "New"));
  EXPECT_EQ(h[0], "New");
}

TEST(PlaceHeaderLine, FullHeaderTakesNoLineAndLongLinesAreCut) {
  std::vector<std::string> h(util::kHeadLines, "x");
  EXPECT_FALSE(util::PlaceHeaderLine(h, "New"));
  EXPECT_EQ(h.back(), "x");
  h = Head({});
  util::PlaceHeaderLine(h, std::string(100, 'a'));
  EXPECT_EQ(h[0].size(), 80u);
}

TEST(RewriteInstrumentHeader, TwelveLines) {
  auto h = Head({"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10", "L11", "L12"});
  util::RewriteInstrumentHeader(h, "A.DAT");
  std::vector<std::string> shown;
  for (const auto& l : h)
    if (!l.empty()) shown.push_back(l);
  EXPECT_EQ(shown, (std::vector<std::string>{"Data from A.DAT", "L7", "L8", "L9", "L10", "L12"}));
  EXPECT_EQ(h[5], "");  // line 11, blanked, lands in line 6
}

TEST(RewriteInstrumentHeader, OneLineAndNone) {
  auto h = Head({"Instrument"});
  util::RewriteInstrumentHeader(h, "A.DAT");
  EXPECT_EQ(h[0], "Data from A.DAT");
  for (std::size_t i = 1; i < h.size(); ++i) EXPECT_EQ(h[i], "");
  h = Head({});
  util::RewriteInstrumentHeader(h, "B.DAT");
  EXPECT_EQ(h[0], "Data from B.DAT");
}

TEST(RewriteInstrumentHeader, FullHeaderStaysInside) {
  std::vector<std::string> h(util::kHeadLines);
  for (int i = 0; i < util::kHeadLines; ++i) h[i] = "L" + std::to_string(i + 1);
  util::RewriteInstrumentHeader(h, "A.DAT");
  EXPECT_EQ(h.size(), static_cast<std::size_t>(util::kHeadLines));
  EXPECT_EQ(h[1], "L7");
  EXPECT_EQ(h[54], "L60");  // line 55 takes line 60; the shift stops there
  EXPECT_EQ(h[55], "L56");
}

TEST(MakeDefaultName, Table) {
  // The base is cut to base_max bytes, then the letter is added: SAMPLE12 with 7 and "L" gives
  // SAMPLE1L. An empty fixed keeps the input's own extension, cut to three bytes; otherwise fixed
  // replaces it.
  struct Case {
    const char* fname;
    const char* letter;
    int base_max;
    const char* fixed;
    const char* inname;
    const char* defext;
  };
  const Case cases[] = {
      {"SAMPLE.DAT", "L", 7, "", "SAMPLEL.DAT", "DAT"},
      {"SAMPLE12.DAT", "L", 7, "", "SAMPLE1L.DAT", "DAT"},
      {"A.DAT", "L", 7, "", "AL.DAT", "DAT"},
      {"SAMPLE.DAT", "R", 7, "", "SAMPLER.DAT", "DAT"},
      {"SAMPLE.DAT", "W", 7, "", "SAMPLEW.DAT", "DAT"},
      {"PY2.K", "L", 7, "", "PY2L.K", "K"},
      {"A.LONGEXT", "L", 7, "", "AL.LON", "LON"},
      {"DATA", "L", 7, "", "DATAL.", ""},
      {"SAMPLE.DAT", "", 8, "FLP", "SAMPLE.FLP", "FLP"},
      {"SAMPLE123.DAT", "", 8, "FLP", "SAMPLE12.FLP", "FLP"},
      {"SAMPLE", "", 8, "FLP", "SAMPLE.FLP", "FLP"},
      // The base rule applies to the last path component.
      {"data/SAMPLE12.DAT", "L", 7, "", "data/SAMPLE1L.DAT", "DAT"},
      {"./x.dat", "L", 7, "", "./xL.dat", "dat"},
      {"../data/x", "", 8, "FLP", "../data/x.FLP", "FLP"},
      {"C:\\DATA\\SAMPLE.DAT", "L", 7, "", "C:\\DATA\\SAMPLEL.DAT", "DAT"},
      // The extension is the last one; leading dots are no extension.
      {"s.300K.DAT", "L", 7, "", "s.300KL.DAT", "DAT"},
      {"sample.300K.DAT", "L", 7, "", "sample.L.DAT", "DAT"},
      {"s.1.DAT", "", 8, "FLP", "s.1.FLP", "FLP"},
      {"run.d/x", "", 8, "FLP", "run.d/x.FLP", "FLP"},
      {".x", "L", 7, "", ".xL.", ""},
      {"d/.x.dat", "W", 7, "", "d/.xW.dat", "dat"},
      // A cut never splits a UTF-8 character, in the base or the extension.
      {"aaaaaa\xc3\xbc.dat", "L", 7, "", "aaaaaaL.dat", "dat"},
      {"aaaaa\xc3\xbc.dat", "L", 7, "", "aaaaa\xc3\xbcL.dat", "dat"},
      {"a.d\xc3\xa9s", "L", 7, "", "aL.d\xc3\xa9", "d\xc3\xa9"},
      {"a.de\xc3\xa9", "L", 7, "", "aL.de", "de"},
  };
  for (const Case& c : cases) {
    DefaultName d = MakeDefaultName(c.fname, c.letter, c.base_max, c.fixed);
    EXPECT_EQ(d.inname, c.inname) << c.fname;
    EXPECT_EQ(d.defext, c.defext) << c.fname;
  }
}

TEST(ColumnsSwitch, IntegerPartsOfTheFirstTwoNumbers) {
  struct Case {
    const char* sw;
    int ix, iy;
  };
  const Case cases[] = {
      {"C2,3", 2, 3},
      {"C1,3", 1, 3},
      {"C2.9,3.1", 2, 3},
      {"C", 0, 0},
      {"C2", 2, 2},             // a lone number is also the second
      {"C-1,2", 0, 2},          // no negative column
      {"C1E10,2", 1000000, 2},  // beyond any record, not wrapped
      {"C1E30,1E30", 1000000, 1000000},
  };
  for (const Case& c : cases) {
    // A fresh session for each case, so that no column number is left over from the case before.
    util::Session s;
    EXPECT_TRUE(util::ColumnsSwitch(c.sw, s)) << c.sw;
    EXPECT_EQ(s.ix, c.ix) << c.sw;
    EXPECT_EQ(s.iy, c.iy) << c.sw;
  }
  util::Session s;
  // The result tells whether the switch was a column switch, not whether it held numbers: a bare
  // "C" gives true, "Q" false.
  EXPECT_FALSE(util::ColumnsSwitch("Q", s));
}

}  // namespace
