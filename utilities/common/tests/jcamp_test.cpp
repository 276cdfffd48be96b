// The JCAMP-DX reader and the date batch records, on small files.
#include "utilities/jcamp.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "datafiles.h"
#include "harness.h"
#include "platform/files.h"

namespace {

using util::JcampScale;
using util::JcampStatus;

// The example file of the format's description.
const std::string kFilm3 =
    "##TITLE=Film 3\n##JCAMP-DX=4.24\n##ORIGIN=Lab 2\n##DATE=12/05/94\n##TIME=14:03:22\n"
    "##XUNITS=1/CM\n##YUNITS=TRANSMITTANCE\n##FIRSTX=400\n##LASTX=406\n##DELTAX=2\n"
    "##XFACTOR=1\n##YFACTOR=0.001\n##FIRSTY=0.5\n##MAXY=0.7\n##MINY=0.5\n##NPOINTS=4\n"
    "##XYDATA=(X++(Y..Y))\n400+500+600+700\n406+650\n##END=\n";

// What one ReadJcamp call left behind. ReadText cuts x and y to the point count and drops blank
// header slots, so a test can compare whole vectors.
struct Read {
  JcampStatus status = JcampStatus::kOk;
  std::vector<float> x, y;
  std::vector<std::string> head;  // the non-blank header lines
  // The axis labels after the call: those passed in, except where the file's units replaced them.
  std::array<std::string, 2> labels;
};

// Reads TEXT as a file with ReadJcamp; SCALE and LABELS carry over between
// calls as they do in a run.
Read ReadText(const std::string& text, JcampScale& scale, std::array<std::string, 2> labels = {},
              int nmax = 100) {
  const auto path = e2e::ScratchDir("jcamp") / "F.DX";
  e2e::WriteFile(path, text);
  plat::TextFile unit;
  std::string error;
  EXPECT_TRUE(unit.Open(path.string(), error)) << error;
  Read r;
  // The fill of -1 makes a point that is counted but not stored show up as a wrong value.
  r.x.assign(static_cast<std::size_t>(nmax), -1.0f);
  r.y.assign(static_cast<std::size_t>(nmax), -1.0f);
  std::vector<std::string> head(60);
  // Starting at -1 catches a reader that leaves the count unset: the cast below would turn it into
  // a huge size and resize would throw, where 0 would pass for an empty table.
  int n = -1;
  // The scale is the caller's own object and keeps what this file sets, while labels is a copy; a
  // test that wants the labels carried over must pass on the returned ones.
  r.status = util::ReadJcamp(unit, r.x, r.y, nmax, n, head, labels, scale);
  r.x.resize(static_cast<std::size_t>(n));
  r.y.resize(static_cast<std::size_t>(n));
  for (const std::string& h : head)
    if (!h.empty()) r.head.push_back(h);
  r.labels = labels;
  return r;
}

// Values equal up to single-precision rounding of the scale products.
void ExpectClose(const std::vector<float>& got, const std::vector<float>& want,
                 const std::string& what) {
  // The assertion leaves this helper on a size mismatch, so the loop cannot index past the shorter
  // vector; the calling test goes on.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << what << " " << i;
}

// Starts from a fresh scale, so nothing set by an earlier file can hide a label that this text
// lacks.
Read ReadText(const std::string& text) {
  JcampScale scale;
  return ReadText(text, scale);
}

TEST(ReadJcamp, TheExampleFile) {
  const Read r = ReadText(kFilm3);
  EXPECT_EQ(r.status, JcampStatus::kOk);
  // FIRSTX 400 and DELTAX 2 give 400, 402, 404, 406. The ordinates are the table values times
  // YFACTOR, such as 500 * 0.001 = 0.5.
  EXPECT_EQ(r.x, (std::vector<float>{400, 402, 404, 406}));
  ExpectClose(r.y, {0.5f, 0.6f, 0.7f, 0.65f}, "example");
  // The unit 1/CM becomes "Freq", and the 13 letters of TRANSMITTANCE are cut to 12.
  EXPECT_EQ(r.labels, (std::array<std::string, 2>{"Freq", "TRANSMITTANC"}));
  EXPECT_EQ(r.head, (std::vector<std::string>{"TITLE=Film 3", "ORIGIN=Lab 2", "DATE=12/05/94",
                                              "TIME=14:03:22"}));
}

TEST(ReadJcamp, LineEndsAndTheEndOfFileMark) {
  std::string dos;
  for (char c : kFilm3) dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(ReadText(dos).y, ReadText(kFilm3).y);
  // A ^Z ends the file: what follows it is not read.
  const Read z = ReadText(
      "##DELTAX=1\n##XYDATA\n1+1+2\n\x1a"
      "5+9\n");
  EXPECT_EQ(z.y, (std::vector<float>{1, 2}));
}

// Files that the literal reading of the format gets wrong, each beside the
// values it must give.
struct Case {
  const char* what;
  std::string text;
  std::vector<float> x, y;
};

TEST(ReadJcamp, LabelsAndTablesOfCommonWriters) {
  const std::vector<Case> cases = {
      {"a blank after '=' in the scale labels",
       "##FIRSTX= 400\n##DELTAX= 2\n##YFACTOR= .01\n##XYDATA=(X++(Y..Y))\n400+50+60\n##END=\n",
       {400, 402},
       {0.5f, 0.6f}},
      {"a '$$' comment among the labels",
       "##TITLE=T\n$$ written by the instrument\n##FIRSTX=10\n##DELTAX=1\n##XYDATA\n10+1+2\n",
       {10, 11},
       {1, 2}},
      {"a blank line among the labels",
       "##TITLE=T\n\n##FIRSTX=10\n##DELTAX=1\n##XYDATA\n10+1+2\n",
       {10, 11},
       {1, 2}},
      {"the continuation of a long label value",
       "##TITLE=T\n##COMMENTS=first line\nof a long comment\n##FIRSTX=10\n##DELTAX=1\n"
       "##XYDATA\n10+1+2\n",
       {10, 11},
       {1, 2}},
      {"a line that begins like a number starts the table",
       "##FIRSTX=10\n##DELTAX=5\n10+1-2\n15+3\n",
       {10, 15, 20},
       {1, -2, 3}},
      {"a blank line, an unsigned line and a label inside the table are skipped",
       "##DELTAX=1\n##XYDATA\n0+1+2\n\n2 512\n##PEAK=3\n2+3\n##END=\n0+9\n",
       {0, 1, 2},
       {1, 2, 3}},
      {"a sign after an exponent belongs to its value",
       "##DELTAX=1\n##XYDATA\n0+2.5E+1-5e-1\n",
       {0, 1},
       {25, -0.5f}},
      {"the abscissas come from FIRSTX and DELTAX only, not from the table or XFACTOR",
       "##FIRSTX=100\n##DELTAX=-10\n##XFACTOR=3\n##XYDATA\n7+1+2\n999+3\n",
       {100, 90, 80},
       {1, 2, 3}},
      {"a YFACTOR never given scales by 1", "##DELTAX=1\n##XYDATA\n0+7\n", {0}, {7}},
      {"a file of labels only gives no points", "##FIRSTX=1\n##DELTAX=1\n##YFACTOR=2\n", {}, {}},
  };
  for (const Case& c : cases) {
    const Read r = ReadText(c.text);
    EXPECT_EQ(r.x, c.x) << c.what;
    ExpectClose(r.y, c.y, c.what);
  }
}

TEST(ReadJcamp, UnsignedAndCompressedTablesGiveNoPoints) {
  for (const std::string table : {"400 0.5 0.6 -0.7 0.8\n402 0.9\n",  // unsigned, one sign
                                  "400@A1B2j3\n", "400 5,6,7\n"}) {   // compressed, commas
    const Read r = ReadText("##FIRSTX=400\n##DELTAX=2\n##XYDATA=(X++(Y..Y))\n" + table);
    EXPECT_TRUE(r.y.empty()) << table;
  }
}

TEST(ReadJcamp, NoDeltaXIsRefused) {
  EXPECT_EQ(ReadText("##FIRSTX=1\n##XYDATA\n1+2+3\n").status, JcampStatus::kNoScale);
  EXPECT_EQ(ReadText("##DELTAX=0\n##XYDATA\n1+2+3\n").status, JcampStatus::kNoScale);
  EXPECT_TRUE(ReadText("##FIRSTX=1\n##XYDATA\n1+2+3\n").y.empty());
}

TEST(ReadJcamp, AScaleLabelThatIsNoNumberIsRefusedAndNotCarriedOver) {
  // The number reader takes 'nan' (and anything without a digit) for 0,
  // which made every value 0 or every abscissa start at 0.
  JcampScale scale;
  ASSERT_EQ(ReadText("##FIRSTX=10\n##DELTAX=2\n##YFACTOR=3\n##XYDATA\n1+1\n", scale).status,
            JcampStatus::kOk);
  for (const std::string label :
       {"YFACTOR=nan", "YFACTOR=-inf", "YFACTOR=", "FIRSTX=NaN", "DELTAX=nan", "FIRSTX=Inf"}) {
    const Read r = ReadText("##" + label + "\n##XYDATA\n1+1+2\n", scale);
    EXPECT_EQ(r.status, JcampStatus::kNoScale) << label;
    EXPECT_TRUE(r.y.empty()) << label;
  }
  // A later line of the same name wins, for a good value as for a bad one.
  EXPECT_EQ(ReadText("##YFACTOR=nan\n##YFACTOR=2\n##XYDATA\n1+1\n", scale).y,
            (std::vector<float>{2}));
  // The refused files left the earlier values for the next file; the good
  // one before it set YFACTOR 2.
  const Read next = ReadText("##TITLE=N\n##XYDATA\n1+1+2\n", scale);
  EXPECT_EQ(next.x, (std::vector<float>{10, 12}));
  EXPECT_EQ(next.y, (std::vector<float>{2, 4}));
}

TEST(ReadJcamp, ScaleValuesAndLabelsCarryOverToTheNextFile) {
  JcampScale scale;
  const Read first = ReadText(
      "##XUNITS=1/CM\n##YUNITS=ABSORBANCE\n##FIRSTX=10\n##DELTAX=2\n##YFACTOR=3\n##XYDATA\n1+1\n",
      scale);
  // This file gives no scale labels, so the first file's 10, 2 and 3 apply: abscissas 10 and 12,
  // ordinates 1 * 3 and 2 * 3.
  const Read second = ReadText("##TITLE=B\n##XYDATA\n1+1+2\n", scale, first.labels);
  EXPECT_EQ(second.x, (std::vector<float>{10, 12}));
  EXPECT_EQ(second.y, (std::vector<float>{3, 6}));
  EXPECT_EQ(second.labels, (std::array<std::string, 2>{"Freq", "ABSORBANCE"}));
  // 'XUNITS= 1/CM' is not read as 1/CM: the label stays as it was.
  const Read third = ReadText("##XUNITS= 1/CM\n##XYDATA\n1+1\n", scale, {"Wave", ""});
  EXPECT_EQ(third.labels[0], "Wave");
}

TEST(ReadJcamp, TheLastEightLabelsAreDropped) {
  // Twelve stored labels: the last eight go (the scale and range labels).
  EXPECT_EQ(ReadText(kFilm3).head.size(), 4u);
  // Fewer than eight: only this file's lines are dropped, never past HEAD.
  EXPECT_TRUE(ReadText("##TITLE=T\n##DELTAX=1\n##XYDATA\n1+1\n").head.empty());
  // A repeated label is stored once, and the title comes first.
  const Read r = ReadText(
      "##TITLE=T\n##TITLE=T\n##A=1\n##B=2\n##C=3\n##D=4\n##E=5\n##F=6\n##G=7\n##H=8\n"
      "##DELTAX=1\n##XYDATA\n1+1\n");
  // Ten labels are stored: one TITLE, A to H and DELTAX. Dropping eight leaves the first two.
  EXPECT_EQ(r.head, (std::vector<std::string>{"TITLE=T", "A=1"}));
}

TEST(ReadJcamp, MoreValuesThanRoomKeepsTheFirstAndTheLabels) {
  std::string table = "##TITLE=Big\n##FIRSTX=1\n##DELTAX=1\n##XYDATA\n";
  for (int i = 0; i < 11; ++i) table += "1+1\n";
  JcampScale scale;
  // Eleven values meet room for ten, which gives kFull and the first ten points.
  const Read r = ReadText(table, scale, {}, 10);
  EXPECT_EQ(r.status, JcampStatus::kFull);
  EXPECT_EQ(r.y.size(), 10u);
  // The last eight labels are not dropped when the table overflows; otherwise these three would be
  // gone.
  EXPECT_EQ(r.head, (std::vector<std::string>{"TITLE=Big", "FIRSTX=1", "DELTAX=1"}));
}

TEST(ReadJcamp, WarningsNameTheLineAndTheCarriedLabel) {
  const auto dir = e2e::ScratchDir("jcamp-msg");
  e2e::WriteFile(dir / "A.DX", "##DELTAX=2\n##XYDATA\n0+1\n");
  e2e::WriteFile(dir / "B.DX", "##TITLE=B\n##XYDATA\n0+1\n\n0+2\n");
  e2e::WriteFile(dir / "C.DX", "##TITLE=C\n##XYDATA\n0+1\n");
  const e2e::Result r = e2e::RunInChild(dir, "", [] {
    JcampScale scale;
    std::array<std::string, 2> labels;
    for (const char* name : {"A.DX", "B.DX"}) {
      std::vector<float> x(10), y(10);
      std::vector<std::string> head(60);
      std::string fname = name;
      int n = 0;
      util::ReadJin(x, y, 10, n, head, labels, fname, scale);
    }
    JcampScale fresh;
    std::vector<float> x(10), y(10);
    std::vector<std::string> head(60);
    std::string fname = "C.DX";
    int n = 0;
    util::ReadJin(x, y, 10, n, head, labels, fname, fresh);
  });
  EXPECT_TRUE(
      e2e::Contains(r.out, "\a?-ReadJcamp-W-No DELTAX label; using 2. from the previous file."))
      << r.out;
  EXPECT_TRUE(e2e::Contains(r.out,
                            "\a?-ReadJcamp-W-Unintelligible data in line     4 of file.\n"
                            "Line skipped, continuing."))
      << r.out;
  EXPECT_EQ(e2e::Count(r.out, "Unintelligible"), 1);
  EXPECT_TRUE(e2e::Contains(r.out, "\a?-ReadJcamp-E-No DELTAX label: the abscissas are unknown."));
}

TEST(FixDateRecords, PlainDatesAndTimesOnly) {
  struct DateCase {
    std::string line;
    std::string record;  // "" when the line gives none
  };
  // The date's first two fields change places and keep their digits as written: 12/05/94 becomes
  // 05-12-94 and 1/2/1994 becomes 2-1-1994.
  const std::vector<DateCase> cases = {
      {"DATE=12/05/94", "Touch 27T.JX1 /d05-12-94"},
      {"TIME=14:03:22", "Touch 27T.JX1 /T14:03:22"},
      {"DATE=1/2/1994", "Touch 27T.JX1 /d2-1-1994"},
      {"TIME=14:03:22.57", "Touch 27T.JX1 /T14:03:22"},  // cut to eight characters
      {"TIME=;rm *", ""},
      {"TIME=14:03 && reboot", ""},
      {"DATE=12/05/94;rm -rf ~", ""},
      {"DATE=1|/05/94", ""},
      {"DATE=12/05", ""},  // fewer than two "/"
      {"DATE=", ""},
      {"DATE= 12/05/94", ""},
      {"TIME=", ""},
      {"TITLE=12/05/94", ""},  // neither DATE nor TIME: no record, no refusal
  };
  for (const DateCase& c : cases) {
    std::vector<std::string> refused;
    const std::vector<std::string> records = util::FixDateRecords("27T.JX1", {c.line}, refused);
    if (c.record.empty()) {
      EXPECT_TRUE(records.empty()) << c.line;
      // A DATE or TIME line without a usable value is handed back in refused, so that the caller
      // can name it in a warning; a TITLE line is passed over silently.
      EXPECT_EQ(refused.size(), c.line.rfind("TITLE", 0) == 0 ? 0u : 1u) << c.line;
    } else {
      EXPECT_EQ(records, std::vector<std::string>{c.record}) << c.line;
      EXPECT_TRUE(refused.empty()) << c.line;
    }
  }
}

TEST(FixDateRecords, TheOutputNameMustBePlain) {
  const std::vector<std::string> head = {"DATE=12/05/94", "TIME=14:03:22"};
  std::vector<std::string> refused;
  EXPECT_EQ(util::FixDateRecords("data/film_3-b.JX", head, refused).size(), 2u);
  for (const char* name : {"a b.JX", "x;rm.JX", "$(id).JX", "a&b.JX", ""}) {
    EXPECT_TRUE(util::FixDateRecords(name, head, refused).empty()) << name;
    // The same vector serves for each name without being cleared here, so this holds only if
    // FixDateRecords empties it first; appending would give four lines at the second name.
    EXPECT_EQ(refused, head) << name;
  }
}

}  // namespace
