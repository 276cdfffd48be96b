// Data files: reading with its dialogues, writing with the output-name
// dialogue, and the two together.
#include "console/datafile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/formatnum.h"
#include "console/listread.h"
#include "console/spectrum.h"
#include "console/text.h"
#include "datafiles.h"
#include "forkrun.h"
#include "specialfile.h"

namespace fs = std::filesystem;

namespace {

// The same bytes serve as input and as the expected output of WriteXY, so spacing and CR LF count.
// The point count is right-aligned in five columns, labels are padded to nine with a blank
// between, and x is padded to seven plus a blank: "100." is followed by four blanks before ".875".
const char kExample[] =
    "Reflectance of sample 12, 300 K\r\n"
    "    3 data points\r\n"
    "Freq      Refl     \r\n"
    "/*\r\n"
    "100.    .875\r\n"
    "150.5   .75\r\n"
    "1000.   .625\r\n";

// What a read gave, as the child reports it.
struct Read2 {
  // The arrays hold 8000 points to match the default NMAX of the helpers below; a test passing a
  // larger |NMAX| would have to enlarge them too.
  std::vector<float> x = std::vector<float>(8000), y = std::vector<float>(8000);
  // n starts at -1, which differs from the 0 of a file that was found but held no readable point.
  // Columns 0 and 0 mean that the caller has chosen none.
  int n = -1, ix = 0, iy = 0;
  std::vector<std::string> head = std::vector<std::string>(60);
  // Placeholder labels show what the reader left alone: a file without a label line reports
  // L=[lx|ly], and one naming a single label reports L=[wave|ly].
  std::array<std::string, 2> labels{"lx", "ly"};
  std::string fname;
};

// Reports the outcome of a read as console records.
void Report(const Read2& r) {
  // The leading blank is carriage control and does not show, so the expected texts begin with "N="
  // rather than " N=".
  std::string s = " N=" + std::to_string(r.n) + " IX=" + std::to_string(r.ix) +
                  " IY=" + std::to_string(r.iy) + " FNAME=[" + r.fname + "]";
  con::Write(s);
  for (int i = 0; i < r.n; ++i)
    con::Write(" P " + con::FormatFileNum(r.x[i], 7) + " " + con::FormatFileNum(r.y[i], 7));
  // Blank header slots are passed over and the others numbered from 1, so H2 stands for head[1]. A
  // missing H line in an expected text therefore means that the slot is blank.
  for (std::size_t i = 0; i < r.head.size(); ++i)
    if (!r.head[i].empty()) con::Write(" H" + std::to_string(i + 1) + "=[" + r.head[i] + "]");
  con::Write(" L=[" + r.labels[0] + "|" + r.labels[1] + "]");
}

// Runs READIN (ten arguments) on FNAME with the given columns and answers.
forkrun::Outcome ReadIn(const fs::path& dir, const std::string& fname, const std::string& input,
                        int nmax = 8000, int ix = 0, int iy = 0) {
  // The read runs in a child because it may hold a dialogue fed from input, and because a run-time
  // error ends the process with status 1. What the read filled in stays in the child, so Report
  // has to write it out as text for the test to compare.
  return forkrun::Run(dir, input, [=] {
    Read2 r;
    r.fname = fname;
    r.ix = ix;
    r.iy = iy;
    con::READIN(r.x, r.y, nmax, r.n, r.ix, r.iy, r.head, r.labels, r.fname);
    Report(r);
  });
}

// Reads a file in-process (no dialogue is expected).
Read2 ReadHere(const fs::path& file, int nmax = 8000, int ix = 0, int iy = 0) {
  // Returning the arrays themselves lets a test compare floats exactly instead of their printed
  // form. A file that leads to a question must go through ReadIn, since no answers are supplied
  // here.
  Read2 r;
  r.fname = file.string();
  r.ix = ix;
  r.iy = iy;
  con::READIN(r.x, r.y, nmax, r.n, r.ix, r.iy, r.head, r.labels, r.fname);
  return r;
}

// Gives each test a scratch directory named after the test. Tests that run a child use names
// relative to that directory, while calls made in the test process need the full path built from
// dir_.
class DataFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = forkrun::ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void Put(const std::string& name, const std::string& text) { forkrun::Put(dir_ / name, text); }
  std::string Get(const std::string& name) { return forkrun::Slurp(dir_ / name); }
  fs::path dir_;
};

// Shows where each line of the example goes: the title is echoed and stored as H1, the label line
// ends up in L, and the line with the point count is stored nowhere.
TEST_F(DataFile, ExampleFileIsReadAsDocumented) {
  Put("r12.dat", kExample);
  auto r = ReadIn(dir_, "r12.dat", "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Reflectance of sample 12, 300 K\n"
            "N=3 IX=0 IY=0 FNAME=[r12.dat]\n"
            "P 100. .875\n"
            "P 150.5 .75\n"
            "P 1000. .625\n"
            "H1=[Reflectance of sample 12, 300 K]\n"
            "L=[Freq|Refl]\n");
}

// Writing, reading and writing again must give identical bytes. The values are binary fractions
// such as 150.5 and .875, which a float holds exactly, so the comparisons need no tolerance.
TEST_F(DataFile, ExampleRoundTripsThroughWriteXYAndREADIN) {
  std::vector<float> x = {100.0f, 150.5f, 1000.0f}, y = {0.875f, 0.75f, 0.625f};
  std::vector<std::string> head(60);
  head[0] = "Reflectance of sample 12, 300 K";
  std::array<std::string, 2> labels{"Freq", "Refl"};
  con::WriteXY(x, y, 3, head, labels, (dir_ / "out.dat").string());
  EXPECT_EQ(Get("out.dat"), kExample);
  Read2 r = ReadHere(dir_ / "out.dat");
  ASSERT_EQ(r.n, 3);
  EXPECT_EQ(r.x[0], 100.0f);
  EXPECT_EQ(r.x[1], 150.5f);
  EXPECT_EQ(r.x[2], 1000.0f);
  EXPECT_EQ(r.y[0], 0.875f);
  EXPECT_EQ(r.y[2], 0.625f);
  EXPECT_EQ(r.head[0], "Reflectance of sample 12, 300 K");
  EXPECT_TRUE(r.head[1].empty());
  EXPECT_EQ(r.labels[0], "Freq");
  EXPECT_EQ(r.labels[1], "Refl");
  // Written again, the file is the same.
  con::WriteXY(std::span<const float>(r.x.data(), 3), std::span<const float>(r.y.data(), 3), r.n,
               r.head, r.labels, (dir_ / "again.dat").string());
  EXPECT_EQ(Get("again.dat"), kExample);
}

TEST_F(DataFile, CrLfAndLfFilesGiveTheSamePoints) {
  std::string lf = "title\n  == marker\n1 2\n3,4\n5\t6\n";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Put("lf.dat", lf);
  Put("crlf.dat", crlf);
  // The Ctrl-Z character ends the file for the reader: "7 8" after it must not become a fourth
  // point. It is a literal of its own because "\x1a7" would be taken as one longer hex escape.
  Put("ctrlz.dat", crlf + "\x1a" + "7 8\r\n");
  for (const char* f : {"lf.dat", "crlf.dat", "ctrlz.dat"}) {
    Read2 r = ReadHere(dir_ / f);
    ASSERT_EQ(r.n, 3) << f;
    EXPECT_EQ(r.x[1], 3.0f);
    EXPECT_EQ(r.y[2], 6.0f);
    EXPECT_EQ(r.head[0], "title");
  }
}

// Edge cases of reading, one file each.
TEST_F(DataFile, EdgeCasesOfReading) {
  // A file text, an NMAX and the full console text expected from reading it. In the pairwise row,
  // 4 and 8 average to 6, then 6 and 2 to 4; a plain mean of the three would be 4.67, so the row
  // fixes the order of merging. Adjacent short records such as "1.0" and "5" share one warning and
  // are not combined into a point.
  struct Case {
    const char* name;
    const char* text;
    // The sign chooses what happens to neighbouring points of equal x: positive averages them with
    // a warning, negative keeps them silently. The magnitude is the largest number of points
    // returned.
    int nmax;
    // Holds the echoed first line, then the warnings, then the records of Report, in the order the
    // child writes them.
    const char* out;
    // Rows that omit this expect success. Averaged duplicates and the unreadable comment line
    // above unmarked data leave the status at 0; a record left out of marked data, a cut at NMAX
    // or a file with no readable point makes it 1.
    int status = 0;
  } cases[] = {
      {"numbers only: all data, HEAD blank, first line echoed", "1 10\n2 20\n3 30\n", 8000,
       "1 10\nN=3 IX=0 IY=0 FNAME=[f.dat]\nP 1. 10.\nP 2. 20.\nP 3. 30.\nL=[lx|ly]\n"},
      {"a header line three times is stored once", "T\nsame\nsame\nsame\n/*\n1 2\n", 8000,
       "T\nN=1 IX=0 IY=0 FNAME=[f.dat]\nP 1. 2.\nH1=[T]\nH2=[same]\nL=[lx|ly]\n"},
      {"marker right after the title: labels unchanged", "T\n/*\n1 2\n", 8000,
       "T\nN=1 IX=0 IY=0 FNAME=[f.dat]\nP 1. 2.\nH1=[T]\nL=[lx|ly]\n"},
      {"'Energy    R' is a header line", "T\n    1 data points\nEnergy    R\n/*\n1 2\n", 8000,
       "T\nN=1 IX=0 IY=0 FNAME=[f.dat]\nP 1. 2.\nH1=[T]\nH2=[Energy    R]\nL=[lx|ly]\n"},
      {"equal abscissas averaged with NMAX > 0", "T\n/*\n100 1\n100 3\n200 2\n", 8000,
       "T\n\a?-ReadDATIN-W-Duplicate data in line     5 of file. Skipped, continuing.\n"
       "N=2 IX=0 IY=0 FNAME=[f.dat]\nP 100. 2.\nP 200. 2.\nH1=[T]\nL=[lx|ly]\n"},
      {"equal abscissas kept with NMAX < 0", "T\n/*\n100 1\n100 3\n200 2\n", -8000,
       "T\nN=3 IX=0 IY=0 FNAME=[f.dat]\nP 100. 1.\nP 100. 3.\nP 200. 2.\nH1=[T]\nL=[lx|ly]\n"},
      {"three equal abscissas merge pairwise", "T\n/*\n1 4\n1 8\n1 2\n", 8000,
       "T\n\a?-ReadDATIN-W-Duplicate data in line     5 of file. Skipped, continuing.\n"
       "\a?-ReadDATIN-W-Duplicate data in line     6 of file. Skipped, continuing.\n"
       "N=1 IX=0 IY=0 FNAME=[f.dat]\nP 1. 4.\nH1=[T]\nL=[lx|ly]\n"},
      // One record is one point: a short record is left out, never joined
      // with the next line, and a field that is no number never makes a
      // record one of fewer columns.
      {"a record '1.0' is left out, not joined with the next", "T\n/*\n0 4\n1.0\n5\n2 6\n", 8000,
       "T\n\a?-ReadDATIN-W-Too few values in line     5 of file. Skipped, continuing.\n"
       "N=2 IX=0 IY=0 FNAME=[f.dat]\nP 0. 4.\nP 2. 6.\nH1=[T]\nL=[lx|ly]\n",
       1},
      {"a short record in the middle", "T\n/*\n100 .5\n105\n110 .7\n", 8000,
       "T\n\a?-ReadDATIN-W-Too few values in line     5 of file. Skipped, continuing.\n"
       "N=2 IX=0 IY=0 FNAME=[f.dat]\nP 100. .5\nP 110. .6999999\nH1=[T]\nL=[lx|ly]\n",
       1},
      {"a short last record and a trailing comma", "T\n/*\n1 2\n3,\n4 5\n6\n", 8000,
       "T\n\a?-ReadDATIN-W-Too few values in line     5 of file. Skipped, continuing.\n"
       "\a?-ReadDATIN-W-Too few values in line     7 of file. Skipped, continuing.\n"
       "N=2 IX=0 IY=0 FNAME=[f.dat]\nP 1. 2.\nP 4. 5.\nH1=[T]\nL=[lx|ly]\n",
       1},
      {"every y NaN: no readable point", "T\n/*\n100 NaN\n105 NaN\n110 NaN\n", 8000,
       "T\n\a?-READIN-E-No readable data point in file f.dat.\n"
       "N=0 IX=0 IY=0 FNAME=[]\nH1=[T]\nL=[lx|ly]\n",
       1},
      {"a NaN or a word among numbers leaves its record out",
       "T\n/*\n100 .5\n105 nan\n110 .7 abc\n120 .8\n130 inf\n140 .9 3*1\n", 8000,
       "T\n\a?-ReadDATIN-W-Unintelligible data in line     5 of file. Skipped, continuing.\n"
       "\a?-ReadDATIN-W-Unintelligible data in line     7 of file. Skipped, continuing.\n"
       "N=3 IX=0 IY=0 FNAME=[f.dat]\nP 100. .5\nP 120. .8\nP 140. .8999999\nH1=[T]\nL=[lx|ly]\n",
       1},
      {"E-notation is read", "T\n/*\n1.234567E-12 3.5E+17\n2E-30 -1.74492E-16\n", 8000,
       "T\nN=2 IX=0 IY=0 FNAME=[f.dat]\nP 1.234567E-12 3.5E+17\nP 2E-30 -1.74492E-16\n"
       "H1=[T]\nL=[lx|ly]\n"},
      // Nothing to read: reported, read as no file, and a failure of the run.
      {"empty data section: N = 0", "T\n  2 data points\n/*\n", 8000,
       "T\n\a?-READIN-E-No readable data point in file f.dat.\n"
       "N=0 IX=0 IY=0 FNAME=[]\nH1=[T]\nL=[lx|ly]\n",
       1},
      {"empty file: N = 0", "", 8000,
       "\a?-READIN-E-No readable data point in file f.dat.\nN=0 IX=0 IY=0 FNAME=[]\nL=[lx|ly]\n",
       1},
      {"binary: no readable point",
       "\x7f"
       "ELF\x02\x01\x01\n\x03\x00>\x00",
       8000,
       "?ELF???\n\a?-READIN-E-No readable data point in file f.dat.\nN=0 IX=0 IY=0 "
       "FNAME=[]\nL=[lx|ly]\n",
       1},
      {"a comment line above unmarked data does not set the columns",
       "# wavenumber reflectance\n100 .5\n200 .6\n", 8000,
       "# wavenumber reflectance\n"
       "\a?-ReadDATIN-W-Unintelligible data in line     6 of file. Skipped, continuing.\n"
       "N=2 IX=0 IY=0 FNAME=[f.dat]\nP 100. .5\nP 200. .6\nL=[lx|ly]\n"},
      {"unreadable first record: one warning, then counted from 1", "T\n/*\nabc def\n1 2\n2 3\n",
       8000,
       "T\n\a?-ReadDATIN-W-Unintelligible data in line     4 of file. Skipped, continuing.\n"
       "N=2 IX=0 IY=0 FNAME=[f.dat]\nP 1. 2.\nP 2. 3.\nH1=[T]\nL=[lx|ly]\n",
       1},
      {"one warning for a run of bad records", "T\n/*\n1 2\nx y\nq r\n3 4\nz z\n5 6\n", 8000,
       "T\n\a?-ReadDATIN-W-Unintelligible data in line     5 of file. Skipped, continuing.\n"
       "\a?-ReadDATIN-W-Unintelligible data in line     7 of file. Skipped, continuing.\n"
       "N=3 IX=0 IY=0 FNAME=[f.dat]\nP 1. 2.\nP 3. 4.\nP 5. 6.\nH1=[T]\nL=[lx|ly]\n",
       1},
      {"more points than NMAX: the warning pair and the first NMAX", "T\n/*\n1 1\n2 2\n3 3\n", 2,
       "T\n\a?-ReadDATIN-W-No. of data points exceeds     2\nReturning with first     2 points\n"
       "N=2 IX=0 IY=0 FNAME=[f.dat]\nP 1. 1.\nP 2. 2.\nH1=[T]\nL=[lx|ly]\n",
       1},
      {"a blank line after the marker is no record", "T\n/*\n\n1 2\n\n3 4\n", 8000,
       "T\nN=2 IX=0 IY=0 FNAME=[f.dat]\nP 1. 2.\nP 3. 4.\nH1=[T]\nL=[lx|ly]\n"},
      {"one column: x is the point number", "T\n/*\n7\n8\n9\n", 8000,
       "T\nN=3 IX=0 IY=0 FNAME=[f.dat]\nP 1. 7.\nP 2. 8.\nP 3. 9.\nH1=[T]\nL=[lx|ly]\n"},
      {"bracketed label line", "T\n<Wavenumber  Refl>\n/*\n1 2\n", 8000,
       "T\nN=1 IX=0 IY=0 FNAME=[f.dat]\nP 1. 2.\nH1=[T]\nL=[Wavenumber|Refl]\n"},
      {"reversed brackets, labels cut to 12", "T\n>frequency_in_cm-1,R<\n/*\n1 2\n", 8000,
       "T\nN=1 IX=0 IY=0 FNAME=[f.dat]\nP 1. 2.\nH1=[T]\nL=[frequency_in|R]\n"},
      // A header sentence that begins like a label line, such as the line
      // the wavelength and JCAMP converters add, stays a header line when
      // the label line proper follows it.
      {"a label line followed by another is a header line",
       "T\nWavelength (nm) data from wavenumber data in A.DAT\n    1 data points\n"
       "Wavelengt Refl\n/*\n1 2\nx\n",
       8000,
       "T\n\a?-ReadDATIN-W-Unintelligible data in line     6 of file. Skipped, continuing.\n"
       "N=1 IX=0 IY=0 FNAME=[f.dat]\nP 1. 2.\nH1=[T]\n"
       "H2=[Wavelength (nm) data from wavenumber data in A.DAT]\nL=[Wavelengt|Refl]\n",
       1},
      {"of three label lines the last names the columns",
       "T\nFreq a b\nU\nwave c d\nV\n<e f>\n/*\n1 2\n", 8000,
       "T\nN=1 IX=0 IY=0 FNAME=[f.dat]\nP 1. 2.\nH1=[T]\nH2=[Freq a b]\nH3=[U]\n"
       "H4=[wave c d]\nH5=[V]\nL=[e|f]\n"},
      {"a label line before any header line is a header line", "Freq R\n/*\n1 2\n", 8000,
       "Freq R\nN=1 IX=0 IY=0 FNAME=[f.dat]\nP 1. 2.\nH1=[Freq R]\nL=[lx|ly]\n"},
      {"label line with one word sets one label", "T\n  wave\n/*\n1 2\n", 8000,
       "T\nN=1 IX=0 IY=0 FNAME=[f.dat]\nP 1. 2.\nH1=[T]\nL=[wave|ly]\n"},
      {"a column word ending in column 12 starts a label line", "T\n        Freq  R\n/*\n1 2\n",
       8000, "T\nN=1 IX=0 IY=0 FNAME=[f.dat]\nP 1. 2.\nH1=[T]\nL=[Freq|R]\n"},
      {"a column word reaching past column 12 is header text", "T\n         Freq  R\n/*\n1 2\n",
       8000, "T\nN=1 IX=0 IY=0 FNAME=[f.dat]\nP 1. 2.\nH1=[T]\nH2=[         Freq  R]\nL=[lx|ly]\n"},
      {"extra values in a record are ignored", "T\n/*\n1 2\n3 4 5 6\n", -8000,
       "T\nN=2 IX=0 IY=0 FNAME=[f.dat]\nP 1. 2.\nP 3. 4.\nH1=[T]\nL=[lx|ly]\n"},
  };
  for (const Case& c : cases) {
    // One file name is rewritten for each row, so the messages and FNAME can be spelled out in the
    // table.
    Put("f.dat", c.text);
    // The input is empty, so a row that led to a question would hit the end of input and fail with
    // the run-time error instead of its expected text.
    auto r = ReadIn(dir_, "f.dat", "", c.nmax);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
  }
}

TEST_F(DataFile, HeaderBeyondNheadIsDropped) {
  std::string text;
  for (int i = 1; i <= 70; ++i) text += "line " + std::to_string(i) + "\n";
  text += "/*\n1 2\n";
  Put("long.dat", text);
  Read2 r = ReadHere(dir_ / "long.dat");
  EXPECT_EQ(r.n, 1);
  EXPECT_EQ(r.head[59], "line 60");
  // Header lines are kept to 80 characters.
  Put("wide.dat", std::string(100, 'w') + "\n/*\n1 2\n");
  r = ReadHere(dir_ / "wide.dat");
  EXPECT_EQ(r.head[0], std::string(80, 'w'));
}

// Column choice for records of more than two values. "/" accepts the default shown in the
// question, so the answers 3 and "/" give x from column 3 and y from column 2: the points 3,2 and
// 7,6.
TEST_F(DataFile, FourColumnsAreAskedForAndReturned) {
  Put("four.dat", "T\n/*\n1 2 3 4\n5 6 7 8\n");
  auto r = ReadIn(dir_, "four.dat", "3\n/\n");
  EXPECT_EQ(r.out,
            "Column no. for X-data? (/= 1; Max= 4) 3\n"
            "Column no. for Y-data? (/= 2; Max= 4) /\n"
            "T\n"
            "N=2 IX=3 IY=2 FNAME=[four.dat]\n"
            "P 3. 2.\nP 7. 6.\nH1=[T]\nL=[lx|ly]\n");
  // A column above Max is asked again; a negative X column is the point
  // number, a Y column of 0 or less is column 2.
  r = ReadIn(dir_, "four.dat", "9\n-1\n0\n");
  // The 9 exceeds the four columns and repeats the question. The -1 comes back as IX=0 with x
  // counted 1, 2, and the 0 for y comes back as IY=2.
  EXPECT_EQ(r.out,
            "Column no. for X-data? (/= 1; Max= 4) 9\n"
            "Column no. for X-data? (/= 1; Max= 4) -1\n"
            "Column no. for Y-data? (/= 2; Max= 4) 0\n"
            "T\n"
            "N=2 IX=0 IY=2 FNAME=[four.dat]\n"
            "P 1. 2.\nP 2. 6.\nH1=[T]\nL=[lx|ly]\n");
  // Columns already chosen are used without asking; labels follow them.
  Put("four.dat", "T\n<a b c d>\n/*\n1 2 3 4\n5 6 7 8\n");
  // With columns 4 and 1 given, the empty input proves that nothing is asked. Of the labels a b c
  // d the fourth and the first are returned, so L=[d|a] stays in step with the values.
  r = ReadIn(dir_, "four.dat", "", 8000, 4, 1);
  EXPECT_EQ(r.out, "T\nN=2 IX=4 IY=1 FNAME=[four.dat]\nP 4. 1.\nP 8. 5.\nH1=[T]\nL=[d|a]\n");
}

// Columns beyond the values of the first data record would take each
// point's values from the following lines: nothing is read, and the run
// fails. A short record further down is left out, never joined with the
// next line.
TEST_F(DataFile, ColumnsBeyondTheFirstRecordReadNothing) {
  // The first record has two values and sets what the file can supply. Asking for columns 1 and 3
  // needs three values a record, so the read is refused as a whole, with N=0 and a blanked name,
  // though IX and IY keep what was asked.
  Put("two.dat", "T\n/*\n100 .5\n200 .25\n300\n.75\n");
  auto r = ReadIn(dir_, "two.dat", "", 8000, 1, 3);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "T\n\a?-ReadDATIN-E-File two.dat has 2 values a record; 3 are needed.\n"
            "N=0 IX=1 IY=3 FNAME=[]\nH1=[T]\nL=[lx|ly]\n");
  // READ3IN meets the same rule with its three fixed columns. The refusal shows in four places at
  // once: the result kNoData, n set to 0, the name blanked and the exit status 1.
  auto r3 = forkrun::Run(dir_, "", [] {
    std::vector<float> x(10), a(10), b(10);
    std::vector<std::string> head(60);
    std::array<std::string, 3> labels;
    std::string fname = "two.dat";
    int n = -1;
    const bool nodata =
        con::READ3IN(x, a, b, 10, n, head, labels, fname) == con::ReadResult::kNoData;
    con::Write(" N=" + std::to_string(n) + (nodata ? " no data" : "") + " [" + fname + "]");
  });
  EXPECT_EQ(r3.status, 1);
  EXPECT_EQ(r3.out,
            "T\n\a?-Read3DAT-E-File two.dat has 2 values a record; 3 are needed.\n"
            "N=0 no data []\n");
  // Both columns in the first record: the two short records at the end are
  // left out with one warning, and the run ends with status 1.
  r = ReadIn(dir_, "two.dat", "", 8000, 2, 1);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "T\n\a?-ReadDATIN-W-Too few values in line     6 of file. Skipped, continuing.\n"
            "N=2 IX=2 IY=1 FNAME=[two.dat]\nP .5 100.\nP .25 200.\nH1=[T]\nL=[lx|ly]\n");
}

// A spectrum read as a value holds exactly the points read: a later read
// of fewer points, or of none, leaves no earlier point behind; |NMAX| bounds
// it (a negative NMAX keeping equal abscissas); labels the file does not
// name stay; columns chosen for the file are returned.
TEST_F(DataFile, SpectrumIsSizedToThePointsRead) {
  // The files are read in turn into one Spectrum, so the expected text depends on the order of the
  // calls. Labels Freq and Refl come from the first file and persist because the later files name
  // none.
  Put("r12.dat", kExample);
  Put("dup.dat", "T\n/*\n1 2\n1 4\n3 6\n");
  Put("four.dat", "F\n/*\n1 2 3 4\n5 6 7 8\n");
  Put("none.dat", "T\n/*\n");
  auto r = forkrun::Run(dir_, "3\n/\n", [] {
    con::Spectrum sp;
    sp.labels = {"lx", "ly"};
    // The name and the columns are taken by value because ReadSpectrum changes them: the name is
    // blanked when nothing is read and the chosen columns are returned. Each call thus starts from
    // what its own line says, while sp carries over.
    const auto read = [&](std::string fname, int nmax, con::Columns cols = {}) {
      const bool ok = con::ReadSpectrum(fname, sp, nmax, cols) == con::ReadResult::kRead;
      // N() and the size of y are both printed, so a read that shortened one array and not the
      // other would show.
      std::string s = " N=" + std::to_string(sp.N()) + " y=" + std::to_string(sp.y.size()) +
                      (ok ? " read" : " not read") + " IX=" + std::to_string(cols.ix) +
                      " IY=" + std::to_string(cols.iy) + " [" + fname + "] L=[" + sp.labels[0] +
                      "|" + sp.labels[1] + "] H1=[" + sp.head[0] + "]";
      for (int i = 0; i < sp.N(); ++i)
        s += " " + con::FormatFileNum(sp.x[i], 7) + ":" + con::FormatFileNum(sp.y[i], 7);
      con::Write(s);
    };
    read("r12.dat", 8000);
    // The points 1,2 and 1,4 average to 1,3, and the third point from the previous file must be
    // gone, which leaves N=2.
    read("dup.dat", 8000);
    read("dup.dat", -8000);
    // Equal abscissas are kept and the count is capped at two, so the points 1,2 and 1,4 remain
    // and 3,6 is cut off with a warning.
    read("dup.dat", -2);
    // This read uses up the two answers given to the child: 3 for x and "/" for the default y
    // column. A question from one of the earlier reads would take them away from it.
    read("four.dat", 10);
    // A read that finds nothing must empty the spectrum as well, not leave the two points of the
    // previous file in it.
    read("none.dat", 10);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "Reflectance of sample 12, 300 K\n"
            "N=3 y=3 read IX=0 IY=0 [r12.dat] L=[Freq|Refl] H1=[Reflectance of sample 12, 300 K]"
            " 100.:.875 150.5:.75 1000.:.625\n"
            "T\n\a?-ReadDATIN-W-Duplicate data in line     5 of file. Skipped, continuing.\n"
            "N=2 y=2 read IX=0 IY=0 [dup.dat] L=[Freq|Refl] H1=[T] 1.:3. 3.:6.\n"
            "T\nN=3 y=3 read IX=0 IY=0 [dup.dat] L=[Freq|Refl] H1=[T] 1.:2. 1.:4. 3.:6.\n"
            "T\n\a?-ReadDATIN-W-No. of data points exceeds     2\n"
            "Returning with first     2 points\n"
            "N=2 y=2 read IX=0 IY=0 [dup.dat] L=[Freq|Refl] H1=[T] 1.:2. 1.:4.\n"
            "Column no. for X-data? (/= 1; Max= 4) 3\n"
            "Column no. for Y-data? (/= 2; Max= 4) /\n"
            "F\nN=2 y=2 read IX=3 IY=2 [four.dat] L=[Freq|Refl] H1=[F] 3.:2. 7.:6.\n"
            "T\n\a?-READIN-E-No readable data point in file none.dat.\n"
            "N=0 y=0 not read IX=0 IY=0 [] L=[Freq|Refl] H1=[T]\n");
}

// A two-column file is read from columns 1 and 2 without a question, yet the caller's zeros are
// not replaced by those numbers.
TEST_F(DataFile, TwoColumnsKeepTheCallersZeroColumns) {
  Put("two.dat", kExample);
  auto r = ReadIn(dir_, "two.dat", "");
  EXPECT_NE(r.out.find("N=3 IX=0 IY=0"), std::string::npos);
}

TEST_F(DataFile, WideRecordsNeverPassTheWorkArray) {
  // Each record has 100 values, while at most 64 columns are offered. Since every value equals its
  // column number, the points printed show which columns were used.
  std::string rec;
  for (int i = 1; i <= 100; ++i) rec += std::to_string(i) + " ";
  Put("wide.dat", "T\n/*\n" + rec + "\n" + rec + "\n");
  // 64 is accepted as the highest column, 70 is asked again, and 5 is taken. The two records are
  // identical, so the negative NMAX is what keeps them as two points instead of one average.
  auto r = ReadIn(dir_, "wide.dat", "64\n70\n5\n", -8000);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Column no. for X-data? (/= 1; Max=64) 64\n"), std::string::npos);
  EXPECT_NE(r.out.find("Column no. for Y-data? (/= 2; Max=64) 70\n"
                       "Column no. for Y-data? (/= 2; Max=64) 5\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("N=2 IX=64 IY=5"), std::string::npos);
  EXPECT_NE(r.out.find("P 64. 5.\nP 64. 5."), std::string::npos);

  // The eight-argument build offers 33 columns and asks for every file.
  auto r8 = forkrun::Run(dir_, "33\n2\n", [] {
    // This form of READIN takes no column arguments, so the 0 and 0 that Report prints are the
    // untouched fields of Read2, although columns 33 and 2 were read.
    Read2 r;
    r.fname = "wide.dat";
    con::READIN(r.x, r.y, -8000, r.n, r.head, r.labels, r.fname);
    Report(r);
  });
  EXPECT_NE(r8.out.find("Max=33) 33"), std::string::npos);
  EXPECT_NE(r8.out.find("N=2 IX=0 IY=0"), std::string::npos);
  EXPECT_NE(r8.out.find("P 33. 2.\nP 33. 2."), std::string::npos);

  // Columns given by the caller beyond the work array are refused.
  auto big = ReadIn(dir_, "wide.dat", "", 8000, 80, 2);
  EXPECT_NE(big.out.find("\a?-ReadDATIN-E-Column no. outside 1 .. 64 of a record."),
            std::string::npos);
  EXPECT_NE(big.out.find("N=0 IX=80 IY=2"), std::string::npos);
}

TEST_F(DataFile, MissingFileThenBlankGivesUp) {
  // The first blank line answers the directory prompt and leads to the question for a name; the
  // second gives up. Giving up is the user's choice, so the status stays 0, and N=-1 sets it apart
  // from a file without points.
  auto r = ReadIn(dir_, "none.dat", "\n\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "\a?-READIN-E-File none.dat not found!  Enter \"DIR <filespec>\" for directory, <cr> "
            "to retry.\n"
            "\n"
            "Name of input data file? <cr> to skip. \n"
            "N=-1 IX=0 IY=0 FNAME=[]\n"
            "L=[lx|ly]\n");
}

TEST_F(DataFile, MissingFileThenAnotherName) {
  // The file is stored as Data/R12.DAT and asked for as data\r12.dat: backslashes count as
  // separators and case is ignored in both the directory and the file name. FNAME returns the name
  // as it was typed.
  Put("Data/R12.DAT", kExample);
  auto r = ReadIn(dir_, "", "\ndata\\r12.dat\n");
  EXPECT_EQ(r.status, 0);
  // An empty starting name goes through the same not-found dialogue and appears in the message as
  // a blank. The first 30 characters end just after "not found! ".
  EXPECT_EQ(r.out.substr(0, 30), "\a?-READIN-E-File   not found! ");
  EXPECT_NE(r.out.find("Name of input data file? <cr> to skip. data\\r12.dat\n"
                       "Reflectance of sample 12, 300 K\n"
                       "N=3 IX=0 IY=0 FNAME=[data\\r12.dat]\n"),
            std::string::npos);
}

TEST_F(DataFile, ReservedNames) {
  // The name is judged by its last component up to the extension, ignoring case and accepting both
  // separators. So data/NUL.X is reserved, while CON.DIR/x.dat, CONX.DAT and .CON are not.
  struct Case {
    const char* name;
    bool reserved;
  } cases[] = {{"CON.DAT", true},    {"con.dat", true},        {"PRN", true},
               {"data/NUL.X", true}, {"C:\\D\\ERR.DAT", true}, {"CONX.DAT", false},
               {"MYCON.DAT", false}, {".CON", false},          {"CON.DIR/x.dat", false},
               {"", false}};
  for (const Case& c : cases) EXPECT_EQ(con::IsReservedName(c.name), c.reserved) << c.name;
}

TEST_F(DataFile, ReservedNameIsRenamedAndRead) {
  Put("sub/CON.DAT", kExample);
  // The answer gives a bare file name, and the renamed file stays in the directory of the old one:
  // R12.DAT becomes sub/R12.DAT, on disk and in FNAME.
  auto r = ReadIn(dir_, "sub/CON.DAT", "R12.DAT\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "The name of sub/CON.DAT is reserved. I can rename it. \n"
            "Enter new file name (<cr> to skip)? R12.DAT\n"
            "Reflectance of sample 12, 300 K\n"
            "N=3 IX=0 IY=0 FNAME=[sub/R12.DAT]\n"
            "P 100. .875\nP 150.5 .75\nP 1000. .625\n"
            "H1=[Reflectance of sample 12, 300 K]\nL=[Freq|Refl]\n");
  // The two checks together show a rename and not a copy: the new name exists and the reserved one
  // is gone.
  EXPECT_TRUE(fs::exists(dir_ / "sub/R12.DAT"));
  EXPECT_FALSE(fs::exists(dir_ / "sub/CON.DAT"));
}

TEST_F(DataFile, ReservedNameRenameRefusedOrSkipped) {
  Put("CON.DAT", "T\n/*\n1 2\n");
  Put("TAKEN.DAT", "U\n/*\n3 4\n");
  // The target exists: the rename is refused and reported, the name typed is
  // then read.
  auto r = ReadIn(dir_, "CON.DAT", "TAKEN.DAT\n");
  EXPECT_NE(r.out.find("Cannot rename CON.DAT to TAKEN.DAT: a file TAKEN.DAT exists\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("N=1 IX=0 IY=0 FNAME=[TAKEN.DAT]\nP 3. 4."), std::string::npos);
  EXPECT_TRUE(fs::exists(dir_ / "CON.DAT"));
  // A blank answer gives up.
  r = ReadIn(dir_, "CON.DAT", "\n");
  EXPECT_NE(r.out.find("N=-1 IX=0 IY=0 FNAME=[]"), std::string::npos);
  // A new name that is reserved too is asked about again.
  r = ReadIn(dir_, "CON.DAT", "PRN.DAT\n\n");
  EXPECT_NE(r.out.find("The name of PRN.DAT is reserved."), std::string::npos);
  EXPECT_TRUE(fs::exists(dir_ / "PRN.DAT"));
}

TEST_F(DataFile, EndOfInputInADialogueIsTheRuntimeError) {
  // With no input left the question cannot be answered; the run must stop with status 1 and not
  // repeat the prompt.
  auto r = ReadIn(dir_, "none.dat", "");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("run-time error"), std::string::npos);
}

TEST_F(DataFile, Read3InReadsThreeColumns) {
  Put("t.dat",
      "Three\r\n  2 data points\r\nFreq  eps1  eps2\r\n/*\r\n10 1 2\r\n10 3 4\r\n20 5\r\n6\r\n");
  // Both value columns are averaged for the duplicate x: 10 1 2 and 10 3 4 give 10 2 3. The short
  // records "20 5" and "6" must not be joined into a point 20 5 6; they are dropped under one
  // warning, leaving N=1.
  auto r = forkrun::Run(dir_, "", [] {
    std::vector<float> x(10), a(10), b(10);
    std::vector<std::string> head(60);
    std::array<std::string, 3> labels{"p", "q", "r"};
    // The file on disk is t.dat, so the upper-case name checks that READ3IN ignores case as READIN
    // does.
    std::string fname = "T.DAT";
    int n = -1;
    con::READ3IN(x, a, b, 10, n, head, labels, fname);
    con::Write(" N=" + std::to_string(n) + " L=" + labels[0] + "|" + labels[1] + "|" + labels[2]);
    for (int i = 0; i < n; ++i)
      con::Write(" " + con::FormatNum(x[i], 7) + " " + con::FormatNum(a[i], 7) + " " +
                 con::FormatNum(b[i], 7));
  });
  EXPECT_EQ(r.out,
            "Three\n"
            "\a?-Read3DAT-W-Duplicate data in line     5 of file. Skipped, continuing.\n"
            "\a?-Read3DAT-W-Too few values in line     6 of file. Skipped, continuing.\n"
            "N=1 L=Freq|eps1|eps2\n10. 2. 3.\n");
  r = forkrun::Run(dir_, "\n", [] {
    std::vector<float> x(10), a(10), b(10);
    std::vector<std::string> head(60);
    std::array<std::string, 3> labels;
    std::string fname = "missing.dat";
    int n = 0;
    con::READ3IN(x, a, b, 10, n, head, labels, fname);
  });
  // Compares just the first 40 characters, up to "not found!", because what matters here is that
  // the message carries the name READ3IN.
  EXPECT_EQ(r.out.substr(0, 40), "\a?-READ3IN-E-File missing.dat not found!");
}

TEST_F(DataFile, HeaderSlotsContinueAfterThoseInUse) {
  Put("h.dat", "second\nfirst\n/*\n1 2\n");
  // ReadDATIN works on a unit that is already open, so the test opens it itself and reaches the
  // reader without the file-name dialogue of READIN.
  con::DataUnit unit;
  std::string error;
  ASSERT_TRUE(unit.Open((dir_ / "h.dat").string(), error));
  std::vector<float> x(4), y(4), work(64);
  std::vector<std::string> head(3);
  head[0] = "first";
  std::array<std::string, 2> labels;
  int n = 0;
  // Slot 0 is already in use, so "second" goes to slot 1. The file's own line "first" equals a
  // stored line and is not stored again, which leaves slot 2 blank.
  con::ReadDATIN(unit, x, y, 4, n, work, 2, 1, 2, head, labels);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(head[0], "first");
  EXPECT_EQ(head[1], "second");
  EXPECT_TRUE(head[2].empty());
}

// ----------------------------------------------------------------- writing

// A program's notes go after the header lines in use, as many as fit.
TEST(HeaderLines, NotesFitInSixty) {
  // The counts surround the limit of 60 slots: with 58 in use both notes fit, with 59 the first
  // takes the last slot and the second is refused, with 60 both are refused.
  for (int used : {0, 3, 58, 59, 60}) {
    std::vector<std::string> head(60);
    for (int i = 0; i < used; ++i) head[i] = "h" + std::to_string(i);
    EXPECT_EQ(con::UsedHeaderLines(head), used);
    EXPECT_EQ(con::AppendHeaderLine(head, "first"), used < 60) << used;
    EXPECT_EQ(con::AppendHeaderLine(head, "second"), used < 59) << used;
    // The guards keep the index inside the 60 slots; with 60 in use head[used] would lie past the
    // end.
    if (used < 60) {
      EXPECT_EQ(head[used], "first") << used;
    }
    if (used < 59) {
      EXPECT_EQ(head[used + 1], "second") << used;
    }
    // A refused note must not overwrite the last header line.
    if (used == 60) {
      EXPECT_EQ(head[59], "h59");
    }
  }
  std::vector<std::string> head(2);
  con::AppendHeaderLine(head, std::string(100, 'x'));
  // A note is cut to 80 characters, the same length the reader keeps of a header line.
  EXPECT_EQ(head[0].size(), 80u);
}

// The new extension replaces what follows the last dot of the last path component, so dots in
// directory names and earlier dots stay: run.2/sample becomes run.2/sample.MRG. An empty extension
// removes the old one together with its dot, as "a.b.DAT" to "a.b" shows.
TEST_F(DataFile, DefaultOutputNames) {
  struct Case {
    const char* in;
    const char* ext;
    const char* out;
  } cases[] = {
      {"C:\\DATA\\SAMPLE.DAT", "VK", "C:\\DATA\\SAMPLE.VK"},
      {"SAMPLE", "FLP", "SAMPLE.FLP"},
      {"./x.dat", "RPH", "./x.RPH"},
      {"C:\\MY.DIR\\X.DAT", "RPH", "C:\\MY.DIR\\X.RPH"},
      {"../data/x", "RPH", "../data/x.RPH"},
      // Only the last extension is replaced: names with several dots keep
      // their own parts apart.
      {"a.b.c", "S12", "a.b.S12"},
      {"sample.300K.RPH", "S12", "sample.300K.S12"},
      {"data/sample.10K.RPH", "S12", "data/sample.10K.S12"},
      {"run.2/sample", "MRG", "run.2/sample.MRG"},
      {"run.2\\sample", "MRG", "run.2\\sample.MRG"},
      {"sample.", "PRM", "sample.PRM"},
      {"sample.dat  ", "VK", "sample.VK"},
      // Leading dots are no extension.
      {".hidden", "NK", ".hidden.NK"},
      {"..x", "NK", "..x.NK"},
      {"d/.x.dat", "NK", "d/.x.NK"},
      {"DATAL.", "", "DATAL"},
      {"dir/SAMPLEL", "", "dir/SAMPLEL"},
      {"a.b.DAT", "", "a.b"},
  };
  for (const Case& c : cases) EXPECT_EQ(con::DefaultOutputName(c.in, c.ext), c.out) << c.in;
}

TEST_F(DataFile, SplitExtensionTakesTheLastDotOfTheLastComponent) {
  struct Case {
    const char* in;
    const char* stem;
    const char* ext;
    // Separates a name that ends in a dot from one without a dot: "x." and "x" both give stem "x"
    // and an empty ext, and only this flag tells them apart. Leading dots belong to the stem, so
    // "..." has no extension.
    bool has_ext;
  } cases[] = {
      {"mrg.300K.LOF", "mrg.300K", "LOF", true},
      {"x.", "x", "", true},
      {"x", "x", "", false},
      {".x", ".x", "", false},
      {"a.d/x", "a.d/x", "", false},
      {"...", "...", "", false},
      {"", "", "", false},
      {"d/.x.y", "d/.x", "y", true},
  };
  for (const Case& c : cases) {
    const con::NameParts p = con::SplitExtension(c.in);
    EXPECT_EQ(p.stem, c.stem) << c.in;
    EXPECT_EQ(p.ext, c.ext) << c.in;
    EXPECT_EQ(p.has_ext, c.has_ext) << c.in;
  }
}

// Runs Putout on two points with the given names and answers; reports the
// name written.
forkrun::Outcome PutOut(const fs::path& dir, const std::string& inname, const std::string& outname,
                        const std::string& ext, bool quiet, bool askdef, const std::string& input) {
  // The name is copied into a local of the child because Putout changes it: it returns the name
  // chosen, or blank when nothing was written. The OUT record is how the test gets to see it.
  return forkrun::Run(dir, input, [=] {
    std::vector<float> x = {1000.0f, 12345.67f}, y = {0.5f, -2.0f};
    std::vector<std::string> head = {"title", ""};
    std::array<std::string, 2> labels;
    std::string out = outname;
    con::Putout(inname, out, ext, x, y, 2, head, labels, quiet, askdef);
    con::Write(" OUT=[" + out + "]");
  });
}

TEST_F(DataFile, PutoutNamesAndLines) {
  // A backslash name is written through real directories, with "C:" as an ordinary directory under
  // the scratch directory. The file must appear at C:/DATA/SAMPLE.VK, while the name shown and
  // returned keeps its backslashes.
  fs::create_directories(dir_ / "C:/DATA");
  auto r = PutOut(dir_, "C:\\DATA\\SAMPLE.DAT", "", "VK", false, true, "\n");
  EXPECT_EQ(r.out, "Output filespec? (<cr> => C:\\DATA\\SAMPLE.VK)  \nOUT=[C:\\DATA\\SAMPLE.VK]\n");
  // The blank second header line is not written. The x column is padded to seven characters but
  // not cut: 12345.67 takes eight and is followed by a single blank.
  EXPECT_EQ(Get("C:/DATA/SAMPLE.VK"),
            "title\r\n    2 data points\r\n/*\r\n1000.   .5\r\n12345.67 -2.\r\n");

  struct Case {
    const char* inname;
    const char* outname;
    const char* ext;
    // With both set and no output name given, the default is taken without a question. With askdef
    // false the question offers no default, so a blank answer or "/" means no file. A name from
    // the caller, such as OUT, is used as it stands, while a typed name without an extension
    // receives ext.
    bool quiet, askdef;
    const char* input;
    const char* written;  // "" when nothing is written
  } cases[] = {
      {"SAMPLE", "", "FLP", false, true, "/\n", "SAMPLE.FLP"},
      {"in.dat", "", "VK", false, true, "RESULT\n", "RESULT.VK"},
      {"in.dat", "", "VK", false, true, "RESULT.TXT\n", "RESULT.TXT"},
      {"in.dat", "", "VK", false, true, "sub/res\n", "sub/res.VK"},
      {"in.dat", "OUT", "VK", false, true, "", "OUT"},
      {"in.dat", "", "VK", true, true, "", "in.VK"},
      {"in.dat", "", "VK", true, false, "named\n", "named.VK"},
      {"in.dat", "", "VK", true, false, "\n", ""},
      {"in.dat", "", "VK", false, false, "/\n", ""},
      {"", "", "VK", false, true, "\n", ""},
      {"in.dat", "", "", false, true, "plain\n", "plain"},
  };
  fs::create_directories(dir_ / "sub");
  for (const Case& c : cases) {
    auto o = PutOut(dir_, c.inname, c.outname, c.ext, c.quiet, c.askdef, c.input);
    EXPECT_EQ(o.status, 0) << c.input;
    if (*c.written) {
      EXPECT_NE(o.out.find(std::string("OUT=[") + c.written + "]"), std::string::npos) << o.out;
      EXPECT_TRUE(fs::exists(dir_ / c.written)) << c.written;
      // Removing the file just written lets the check after the loop show that nothing else was
      // left behind in sub.
      fs::remove(dir_ / c.written);
    } else {
      EXPECT_NE(o.out.find("Output filespec? (<cr> if none) "), std::string::npos) << o.out;
    }
  }
  EXPECT_TRUE(fs::is_empty(dir_ / "sub"));
}

TEST_F(DataFile, PutoutAsksBeforeOverwriting) {
  Put("old.VK", "old");
  // 'n': asked again; the new name exists too, 'y' overwrites it.
  Put("other.VK", "other");
  // The blank answer accepts old.VK, "n" protects it, "other" becomes other.VK, and "yes" replaces
  // that file. After a refusal the question comes back without a default, so the refused name
  // cannot be accepted again by a blank answer.
  auto r = PutOut(dir_, "old.dat", "", "VK", false, true, "\nn\nother\nyes\n");
  EXPECT_EQ(r.out,
            "Output filespec? (<cr> => old.VK)  \n"
            "\a?-Putout-W-File old.VK exists. Overwrite? (N) n\n"
            "Output filespec? other\n"
            "\a?-Putout-W-File other.VK exists. Overwrite? (N) yes\n"
            "OUT=[other.VK]\n");
  EXPECT_EQ(Get("old.VK"), "old");
  EXPECT_NE(Get("other.VK").find("12345.67 -2."), std::string::npos);
  // A blank answer after a refusal writes nothing; so does a lone "/".
  for (const char* answer : {"\n", "/\n"}) {
    // With quiet and askdef both set the default name is used without a question, so "N" answers
    // the overwrite question and the second answer goes to the repeated question for a name.
    r = PutOut(dir_, "old.dat", "", "VK", true, true, std::string("N\n") + answer);
    EXPECT_NE(r.out.find("OUT=[]"), std::string::npos);
    EXPECT_EQ(Get("old.VK"), "old");
  }
  // The question is asked for a caller's name too, and for a match in
  // another case, which is then the file replaced.
  r = PutOut(dir_, "", "OLD.vk", "VK", true, true, "Y\n");
  EXPECT_EQ(r.out, "\a?-Putout-W-File OLD.vk exists. Overwrite? (N) Y\nOUT=[OLD.vk]\n");
  EXPECT_NE(Get("old.VK").find("1000.   .5"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "OLD.vk"));
}

TEST_F(DataFile, Put3OutAndWrite3Cols) {
  auto r = forkrun::Run(dir_, "\n", [] {
    std::vector<float> x = {100.0f, 0.125f}, y = {0.5f, -1.0f}, z = {0.25f, 0.0f};
    // Of the four header lines only "kept" is written, without its trailing blanks. A blank line
    // is dropped, and so are lines that would read back as the data marker or as the point count.
    std::vector<std::string> head = {"  ", "/* not a header", "12 data points", "kept  "};
    std::array<std::string, 3> titles{"Frequency_long", "R", "phase"};
    std::string out;
    con::Put3Out("s.dat", out, "RPH", x, y, z, 2, head, titles, false, true);
    con::Write(" OUT=[" + out + "]");
  });
  EXPECT_EQ(r.out, "Output filespec? (<cr> => s.RPH)  \nOUT=[s.RPH]\n");
  // Titles are cut or padded to nine characters, so Frequency_long becomes "Frequency". The first
  // two number columns are nine wide plus a blank, and the last one is not padded.
  EXPECT_EQ(Get("s.RPH"),
            "kept\r\n    2 data points\r\nFrequency R         phase    \r\n/*\r\n"
            "100.      .5        .25\r\n.125      -1.       0.\r\n");
  Put("s.RPH", "x");
  r = forkrun::Run(dir_, "n\n\n", [] {
    std::vector<float> x(1), y(1), z(1);
    std::vector<std::string> head;
    std::array<std::string, 3> titles;
    std::string out = "s.RPH";
    con::Put3Out("", out, "RPH", x, y, z, 1, head, titles, false, true);
  });
  EXPECT_EQ(r.out.substr(0, 44), "\a?-Put3Out-W-File s.RPH exists. Overwrite? (");
}

TEST_F(DataFile, WritersWithNoPointsAndBadCounts) {
  std::vector<float> x(2, 1.0f), y(2, 2.0f);
  std::vector<std::string> head = {"h"};
  std::array<std::string, 2> labels{"Freq", "R"};
  // A count of zero still produces a complete file with title, labels and marker. This differs
  // from a call whose points all turn out to be unwritable, which leaves no file.
  con::WriteXY(x, y, 0, head, labels, (dir_ / "zero.dat").string());
  EXPECT_EQ(Get("zero.dat"), "h\r\n    0 data points\r\nFreq      R        \r\n/*\r\n");
  // A count beyond the arrays writes what they hold.
  con::WriteXY(x, y, 50, head, labels, (dir_ / "two.dat").string());
  EXPECT_NE(Get("two.dat").find("    2 data points\r\n"), std::string::npos);
  // A header line that would read back as the marker is not written.
  head = {"h", "  == not data"};
  con::WriteXY(x, y, 1, head, labels, (dir_ / "m.dat").string());
  // Had the "==" line been written, the reader would have taken it as the start of the data.
  // Reading back exactly one point shows that header and data are still told apart.
  Read2 back = ReadHere(dir_ / "m.dat");
  EXPECT_EQ(back.n, 1);
}

TEST_F(DataFile, AFileThatCannotBeWrittenIsTheRuntimeError) {
  fs::create_directories(dir_ / "adir");
  // The two names fail in different ways, one through a missing directory and one because the
  // target is itself a directory. Each needs its own child, since the run-time error ends the
  // process.
  for (const char* name : {"no/such/dir/x.dat", "adir"}) {
    auto r = forkrun::Run(dir_, "", [name] {
      std::vector<float> x(1), y(1);
      std::vector<std::string> head;
      std::array<std::string, 2> labels;
      con::WriteXY(x, y, 1, head, labels, name);
    });
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_NE(r.err.find("run-time error: cannot write"), std::string::npos) << r.err;
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "adir"));
}

// A write that fails half way (here: the file size limit, which binds the
// superuser too) is the run-time error, and the old file stays as it was.
TEST_F(DataFile, WriteFailureIsTheRuntimeErrorAndKeepsTheOldFile) {
  Put("keep.dat", "old");
  auto r = forkrun::Run(dir_, "", [] {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    // Even the shortest of the 2000 lines takes 12 bytes, so the file would need at least 24000
    // bytes and the limit of 4096 is met part-way through. SIGXFSZ is ignored because it would
    // otherwise kill the process before the write could return its error.
    limit.rlim_cur = limit.rlim_max = 4096;
    // Status 99 keeps a failed setup apart from the status 1 that the test expects. The limit is
    // set in the child, so it does not affect the test process.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(99);
    std::vector<float> x(2000, 1.0f), y(2000, 2.0f);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(i) + 0.5f;
    std::vector<std::string> head;
    std::array<std::string, 2> labels;
    con::WriteXY(x, y, 2000, head, labels, "keep.dat");
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("run-time error: error writing keep.dat: File too large"), std::string::npos)
      << r.err;
  EXPECT_EQ(Get("keep.dat"), "old");
  std::vector<std::string> names;
  // keep.dat must be the sole entry left: the failed write may leave no partly written file beside
  // it.
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"keep.dat"});
}

// A value that is not finite would come out as asterisks that no reader
// takes back: its point is left out with a warning naming it.
TEST_F(DataFile, WritersLeaveOutPointsTheyCannotWriteBack) {
  auto r = forkrun::Run(dir_, "", [] {
    const float nan = std::nanf(""), inf = INFINITY;
    // 1e20 and -1e15 are finite and must survive in E-notation; only the third point, with its NaN
    // abscissa, is dropped. The count in the file is therefore 4, not the 5 passed in.
    std::vector<float> x = {100, 200, nan, 300, 400}, y = {.5f, 1e20f, 1, .25f, -1e15f};
    std::vector<std::string> head = {"T"};
    std::array<std::string, 2> labels;
    con::WriteXY(x, y, 5, head, labels, "two.dat");
    std::vector<float> z = {1, 2, inf, 4, 5};
    std::array<std::string, 3> titles;
    // Point 3 has a NaN in two columns and an infinity in the third, yet it gets one warning,
    // which names the first bad value met.
    con::Write3Cols(x, x, z, 5, head, titles, "three.dat");
  });
  // Leaving out some points is a warning and not a failure here: the status stays 0 as long as
  // there is something to write.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "\a?-WriteXY-W-Point 3 left out: NaN cannot be written as a number.\n"
            "\a?-Write3Cols-W-Point 3 left out: NaN cannot be written as a number.\n");
  // Values the short form cannot hold are written in E-notation.
  EXPECT_EQ(Get("two.dat"),
            "T\r\n    4 data points\r\n/*\r\n100.    .5\r\n200.    1E+20\r\n"
            "300.    .25\r\n400.    -1E+15\r\n");
  EXPECT_EQ(Get("three.dat"),
            "T\r\n    4 data points\r\n/*\r\n100.      100.      1.\r\n"
            "200.      200.      2.\r\n300.      300.      4.\r\n400.      400.      5.\r\n");
  Read2 back = ReadHere(dir_ / "two.dat");
  EXPECT_EQ(back.n, 4);
  EXPECT_EQ(back.y[1], 1e20f);
  EXPECT_EQ(back.y[3], -1e15f);
}

// A large file is formatted in blocks on the worker pool: the lines stay in
// point order and the points left out are named in that order, across the
// blocks.
TEST_F(DataFile, LargeFilesKeepTheirOrderAndWarnings) {
  constexpr int n = 10000;
  // Zero-based positions that include the first point, the last one and two direct neighbours. The
  // neighbours must give two separate warnings, because the writer names points one by one.
  const std::vector<int> bad = {0, 1500, 4095, 4096, 9999};
  auto r = forkrun::Run(dir_, "", [&] {
    std::vector<float> x(n), y(n);
    for (int i = 0; i < n; ++i) {
      x[i] = 10.0f + 0.37f * static_cast<float>(i);
      y[i] = std::sin(static_cast<float>(i)) * 1e3f;
    }
    for (int i : bad) y[static_cast<std::size_t>(i)] = INFINITY;
    std::vector<std::string> head = {"T"};
    std::array<std::string, 2> labels;
    con::WriteXY(x, y, n, head, labels, "big.dat");
  });
  ASSERT_EQ(r.status, 0) << r.err;
  // 10000 points less the five bad ones makes 9995, printed in a field of five characters and
  // hence with a leading blank.
  std::string want_out, want_file = "T\r\n 9995 data points\r\n/*\r\n";
  for (int i : bad)
    want_out += "\a?-WriteXY-W-Point " + std::to_string(i + 1) +
                " left out: Infinity cannot be written as a number.\n";
  for (int i = 0; i < n; ++i) {
    if (std::find(bad.begin(), bad.end(), i) != bad.end()) continue;
    // The value is computed with the same float expression as in the child, so both sides round
    // alike and the texts can be compared exactly.
    std::string xs = con::FormatNum(10.0f + 0.37f * static_cast<float>(i), 7);
    // Pads x to at least seven characters; the maximum keeps a longer text such as 1000.123 from
    // being cut.
    xs.resize(std::max<std::size_t>(xs.size(), 7), ' ');
    want_file += xs + " " + con::FormatNum(std::sin(static_cast<float>(i)) * 1e3f, 7) + "\r\n";
  }
  EXPECT_EQ(r.out, want_out);
  EXPECT_EQ(Get("big.dat"), want_file);
}

// One unit of the last of NSIG significant digits of V, and the rounding of
// a float read back.
double LastDigit(double v, int nsig) {
  // For 1234.567 and seven digits the logarithm rounds down to 3, so one unit is 10 to the power 3
  // - 6, or .001. The second term adds about .00015 for the float rounding.
  return std::pow(10.0, std::floor(std::log10(std::fabs(v))) - (nsig - 1)) +
         std::fabs(v) * FLT_EPSILON;
}

// Values of every magnitude, both signs, written by the writers and read
// back by the suite's readers (the data reader for seven digits, the typed
// and the free-format number readers for six and seven) within one unit of
// the last digit.
TEST_F(DataFile, EveryMagnitudeIsWrittenAndReadBack) {
  std::vector<float> x, y;
  for (int k = -30; k <= 38; ++k) {
    for (double m : {1.0, 1.234567, -3.5, -9.876543}) {
      const double v = m * std::pow(10.0, k);
      // Only the factors -3.5 and -9.876543 at k = 38 exceed the range of a float and are skipped;
      // converted, they would not be finite. That leaves 274 values.
      if (std::fabs(v) > 3.4e38) continue;
      // Gives each value its number, 1, 2 and so on. These small whole numbers pass through the
      // file exactly and later identify the points.
      x.push_back(static_cast<float>(x.size() + 1));
      y.push_back(static_cast<float>(v));
      for (int nsig : {6, 7}) {
        const std::string text = con::FormatFileNum(y.back(), nsig);
        double listed = 0.0;
        ASSERT_TRUE(con::ParseListNumber(text, listed)) << text;
        const double typed = con::ReadNum(text);
        EXPECT_LE(std::fabs(listed - y.back()), LastDigit(y.back(), nsig)) << text;
        EXPECT_LE(std::fabs(typed - y.back()), LastDigit(y.back(), nsig)) << text;
      }
    }
  }
  const int n = static_cast<int>(y.size());
  std::vector<std::string> head = {"T"};
  std::array<std::string, 2> labels;
  // The values as abscissas too, in a three-column file: read with equal
  // neighbours averaged, none collapses into its neighbour.
  ASSERT_TRUE(con::Write3Cols(y, x, y, n, head, {}, (dir_ / "wide.dat").string()));
  const std::string file = Get("wide.dat");
  // The search starts two characters after the marker begins, to step over its own asterisk. An
  // asterisk further on would stand for a number that did not fit its field.
  EXPECT_EQ(file.find('*', file.find("/*") + 2), std::string::npos);
  EXPECT_NE(file.find("1.234567E-12"), std::string::npos);
  Read2 r = ReadHere(dir_ / "wide.dat", 8000, 3, 2);
  // The positive NMAX merges neighbours of equal x, so an unchanged count shows that close values
  // stayed distinct in the written text.
  ASSERT_EQ(r.n, n);
  for (int i = 0; i < n; ++i) {
    EXPECT_LE(std::fabs(r.x[i] - y[i]), LastDigit(y[i], 7)) << i;
    EXPECT_EQ(r.y[i], x[i]);
  }
}

// When every point is left out nothing is written, the old file stays, and
// the run fails; many points left out are named up to ten, then counted.
TEST_F(DataFile, WritersWriteNothingWhenNoPointIsLeft) {
  Put("out.RPH", "old");
  auto r = forkrun::Run(dir_, "Y\n", [] {
    std::vector<float> x(12), y(12, std::nanf(""));
    for (int i = 0; i < 12; ++i) x[i] = 100.0f * (i + 1);
    std::vector<std::string> head = {"T"};
    std::array<std::string, 2> labels;
    std::string out = "out.RPH";
    // The name comes from the caller and the file exists, so the single answer "Y" goes to the
    // overwrite question. Even after that consent the old file must survive, because all twelve
    // ordinates are NaN.
    con::Putout("in.dat", out, "RPH", x, y, 12, head, labels, true, true);
    con::Write(" OUT=[" + out + "]");
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Get("out.RPH"), "old");
  // Of the twelve points ten are named and the total is then given in one line, which limits the
  // output for a file with many bad points.
  EXPECT_EQ(e2e::Count(r.out, "cannot be written as a number."), 10);
  EXPECT_NE(r.out.find("\a?-WriteXY-W-12 points left out in all.\n"
                       "\a?-WriteXY-E-No point can be written; out.RPH is not written.\n"
                       "OUT=[]\n"),
            std::string::npos)
      << r.out;
}

// Only a regular file the user may write is replaced: a FIFO, a device, a
// directory or a read-only file is refused and another name asked for.
TEST_F(DataFile, PutoutRefusesTargetsItMayNotReplace) {
  // The target's kind has to be checked before it is opened: opening a FIFO for writing waits
  // until a reader appears, and the run would hang.
  ASSERT_EQ(::mkfifo((dir_ / "fifo.VK").c_str(), 0644), 0);
  ASSERT_TRUE(e2e::MakeDeviceNode((dir_ / "dev.VK").string()));
  Put("ro.VK", "keep");
  ::chmod((dir_ / "ro.VK").c_str(), 0444);
  fs::create_directories(dir_ / "adir.VK");
  struct Case {
    const char* target;
    const char* reason;
  } cases[] = {{"fifo.VK", "is not a regular file"},
               {"dev.VK", "is not a regular file"},
               {"adir.VK", "is a directory"},
               {"ro.VK", "is read-only"}};
  for (const Case& c : cases) {
    // Refused without an overwrite question; then a new name.
    auto r = PutOut(dir_, "", c.target, "VK", true, true, "new\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("\a?-Putout-E-File ") + c.target + " " + c.reason +
                         "; it is not replaced.\nOutput filespec? new\nOUT=[new.VK]\n")
        << c.target;
    EXPECT_TRUE(fs::exists(dir_ / "new.VK"));
    // Without this the next row would find new.VK in place and be asked whether to overwrite it.
    fs::remove(dir_ / "new.VK");
  }
  // A refusal must also leave the target as it was: the FIFO is still a FIFO, the device has not
  // been replaced by a regular file, and the read-only text is unchanged.
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo.VK"));
  EXPECT_FALSE(fs::is_regular_file(dir_ / "dev.VK"));
  EXPECT_EQ(Get("ro.VK"), "keep");
  // A blank answer writes nothing.
  auto r = PutOut(dir_, "", "fifo.VK", "VK", true, true, "\n");
  EXPECT_NE(r.out.find("OUT=[]"), std::string::npos);
}

}  // namespace

namespace {

// Random text built from the characters that matter to the readers.
std::string RandomFile(unsigned seed, std::size_t size) {
  // Characters listed more than once come up more often: the newline stands here three times and
  // the digits 0 to 5 twice, which gives many short lines of numbers. The other characters can
  // form markers, brackets, exponents, the end-of-file character and pieces of label words.
  static const char kChars[] =
      "0123456789012345 \t,,//**..-+eEdD\r\n\n\n\x1a<>FreqWAVE=data points";
  std::string s;
  // The sequence depends on the seed alone and unsigned arithmetic wraps without error, so a seed
  // named in a failure message reproduces the same text.
  unsigned v = seed * 2654435761u + 1;
  for (std::size_t i = 0; i < size; ++i) {
    v = v * 1664525u + 1013904223u;
    // The shift discards the low bits, which repeat quickly in a generator of this kind. The
    // subtraction keeps the terminating zero of the literal out of the choice.
    s += kChars[(v >> 8) % (sizeof kChars - 1)];
  }
  return s;
}

TEST_F(DataFile, MalformedFilesNeverBreakTheReaders) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    // The sizes run from 57 characters for the first seed to 2150 for the last.
    std::string text = RandomFile(seed, 50 + seed * 7);
    // Every third text gets a title and a marker in front, so the random part is read as data
    // there and not mostly as header.
    if (seed % 3 == 0) text = "T\n/*\n" + text;
    Put("junk.dat", text);
    int cols[][2] = {{1, 2}, {0, 1}, {4, 3}};
    // The remainder that adds the marker also picks columns 1 and 2; the other texts are read with
    // 0 and 1 or with 4 and 3.
    const auto& c = cols[seed % 3];
    std::vector<float> x(16), y(16);
    std::vector<std::string> head(5);
    std::array<std::string, 2> labels;
    const std::string path = (dir_ / "junk.dat").string();
    std::string fname = path;
    int n = -1, ix = c[0], iy = c[1];
    // Odd seeds average equal neighbours and even seeds keep them. Both bound the read to 16
    // points, which is the size of the arrays.
    int nmax = seed % 2 ? 16 : -16;
    con::READIN(x, y, nmax, n, ix, iy, head, labels, fname);
    // The file exists, so the result may be zero points but not the -1 of a read that was given
    // up.
    ASSERT_GE(n, 0) << seed;
    ASSERT_LE(n, 16) << seed;
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(std::isfinite(x[i]) && std::isfinite(y[i])) << seed;
      // Only a positive NMAX promises that neighbouring abscissas differ, so the check is skipped
      // for even seeds.
      if (nmax > 0 && i > 0) {
        ASSERT_NE(x[i], x[i - 1]) << seed;
      }
    }
    for (const std::string& h : head) ASSERT_LE(h.size(), 80u);
    for (const std::string& l : labels) ASSERT_LE(l.size(), 12u);
    std::vector<float> z(16);
    std::array<std::string, 3> l3;
    // The first read may have blanked the name when it found no point, so it is set again;
    // otherwise READ3IN would start its dialogue for a missing file.
    fname = path;
    con::READ3IN(x, y, z, 16, n, head, l3, fname);
    ASSERT_LE(n, 16);
    // Column counting on the same file (answers are never needed for fewer
    // than three values, and the defaults are taken otherwise).
    con::DataUnit unit;
    std::string error;
    ASSERT_TRUE(unit.Open(path, error));
    int ncol = -1, cx = 0, cy = 0;
    // Column counting may ask questions, so it runs in a child with eight blank answers ready, and
    // a crash or an exhausted input shows up as a status other than 0.
    auto r = forkrun::Run(dir_, std::string(8, '\n'), [&] {
      con::ChooseColumns(unit, ncol, cx, cy);
      con::Write(" " + std::to_string(ncol));
    });
    ASSERT_EQ(r.status, 0) << seed;
  }
}

}  // namespace
