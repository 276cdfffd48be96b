// End-to-end runs of dob: names and lists, merges picked with arrow keys,
// averages with their spread, the table in the header, and the sets that are
// left out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "datafiles.h"
#include "dobruns.h"
#include "harness.h"
#include "pickkeys.h"

namespace {

using e2e::Contains;
using e2e::Count;
using e2e::HeadOf;
using e2e::Numbers;

using namespace dobruns;
using namespace pickkeys;

// The lines of the table of sets in a header, from "Dob   Filespec" on.
std::vector<std::string> TableOf(const std::string& file) {
  std::vector<std::string> out;
  bool on = false;
  for (const std::string& l : HeadOf(file)) {
    if (l.rfind("Dob   Filespec", 0) == 0) on = true;
    if (on && !Contains(l, "data points")) out.push_back(l);
  }
  return out;
}

TEST(Dob, MergesASplitSpectrumBackWithKeysPicked) {
  // One spectrum cut into 100 .. 600 and 400 .. 1000, the second piece twice
  // as high; the region picked inside the overlap.
  e2e::Result r = e2e::Execute(
      Dob({"out"}, kRegion + "\n" + "\n" + "\n",
          {{"a.dat", Spectrum("Piece A", 100, 600, 10, Smooth)},
           {"b.dat", Spectrum("Piece B", 400, 1000, 10, [](double x) { return 2 * Smooth(x); })},
           {"out.LOF", "a.dat\nb.dat\n"}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto points = Numbers(r.File("out.MRG"));
  ASSERT_EQ(points.size(), 91u);
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_DOUBLE_EQ(points[i][0], 100.0 + 10.0 * i);
    EXPECT_NEAR(points[i][1], Smooth(points[i][0]), 3e-6 * Smooth(points[i][0])) << i;
  }
  const std::vector<std::string> table = TableOf(r.File("out.MRG"));
  ASSERT_EQ(table.size(), 3u) << r.File("out.MRG");
  EXPECT_EQ(table[0], "Dob   Filespec                             Freq. range        Gain");
  EXPECT_EQ(table[1].substr(0, 46), "  1   a.dat                             100.00");
  EXPECT_EQ(table[1].substr(60), " 1.0000");
  EXPECT_EQ(table[2].substr(0, 12), "  2   b.dat ");
  EXPECT_EQ(table[2].substr(46), " -    1000.00   .5000");
  // The region: inside the overlap, ending the first set's range and
  // starting the second's.
  const double end1 = std::stod(table[1].substr(49, 10)),
               start2 = std::stod(table[2].substr(36, 10));
  EXPECT_GT(start2, 400.0);
  EXPECT_LT(end1, 600.0);
  EXPECT_LT(start2, end1);
  // The readout: the cursor's frequency before every key (six for the left
  // end, eleven for the right), the last of each end the one it gives.
  const std::string prefix = "Press any number when ready   X = ";
  std::vector<double> shown;
  for (const std::string& line : e2e::Lines(r.out))
    if (line.rfind(prefix, 0) == 0) shown.push_back(std::stod(line.substr(prefix.size())));
  ASSERT_EQ(shown.size(), 17u) << r.out;
  EXPECT_NEAR(shown[5], start2, 0.006);
  EXPECT_NEAR(shown[16], end1, 0.006);
  EXPECT_NEAR(shown[6], shown[5], 1e-9);
  // The header is the last set's; the screen shows the table with 1/Gain.
  EXPECT_EQ(HeadOf(r.File("out.MRG"))[0], "Piece B");
  EXPECT_TRUE(
      Contains(r.out, "No.   Filespec                        Freq. range       Gain     1/Gain\n"))
      << r.out;
  EXPECT_TRUE(Contains(r.out, "   .5000   2.0000\n"));
  EXPECT_TRUE(Contains(r.out, "Previous: b.dat.  Next?  \n"));
  EXPECT_TRUE(Contains(r.out, "Done. File is in out.MRG"));
}

// Keys given on one line are taken in turn: one line for the whole region,
// or a line for each end, picks the region the same keys one a line pick.
TEST(Dob, KeysOnOneLinePickAsTheSameKeysOneALine) {
  const std::map<std::string, std::string> files = {
      {"a.dat", Spectrum("Piece A", 100, 600, 10, Smooth)},
      {"b.dat", Spectrum("Piece B", 400, 1000, 10, [](double x) { return 2 * Smooth(x); })},
      {"out.LOF", "a.dat\nb.dat\n"}};
  auto joined = [](const std::string& keys) {
    std::string s;
    for (char c : keys)
      if (c != '\n') s += c;
    return s + "\n";
  };
  const std::string first = Times(5, kLeft) + "1\n", second = Times(10, kRight) + "2\n";
  const e2e::Result want = e2e::Execute(Dob({"out"}, first + second + "\n\n\n", files));
  ASSERT_EQ(want.status, 0) << want.out << want.err;
  const std::string cases[] = {joined(first + second), joined(first) + joined(second)};
  for (const std::string& keys : cases) {
    const e2e::Result r = e2e::Execute(Dob({"out"}, keys + "\n\n\n", files));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.File("out.MRG"), want.File("out.MRG"));
    EXPECT_EQ(r.out, want.out);
  }
}

TEST(Dob, NamesOfTheOutputAndTheList) {
  const std::map<std::string, std::string> files = {
      {"lo.dat", Spectrum("Low", 100, 500, 100, Constant(1))},
      {"hi.dat", Spectrum("High", 600, 900, 100, Constant(2))},
      {"mydata.LOF", "lo.dat\nhi.dat\n"},
      {"run.LOF", "lo.dat\n"},
      {"mydata.300K.LOF", "lo.dat\nhi.dat\n"}};
  struct Case {
    std::string word, output;
  } cases[] = {{"mydata", "mydata.MRG"},
               {"mydata.LOF", "mydata.MRG"},
               {"mydata.lof", "mydata.MRG"},
               {"mydata.out", "mydata.out"},
               // Only the last extension counts.
               {"mydata.300K.LOF", "mydata.300K.MRG"},
               {"mydata.300K", "mydata.300K"}};
  for (const Case& c : cases) {
    e2e::Result r = e2e::Execute(Dob({c.word, "/Q"}, "\n", files));
    ASSERT_EQ(r.status, 0) << c.word << r.out << r.err;
    EXPECT_EQ(Numbers(r.File(c.output)).size(), 9u) << c.word;
    EXPECT_EQ(Count(r.out, "Next?"), 1) << c.word;
  }
  // Typed: the output name, then every set; the list "run.LOF" comes first.
  e2e::Result r = e2e::Execute(Dob({}, "run\nhi.dat\n\n\n\n", files));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "Enter ? or /h for help."));
  EXPECT_TRUE(Contains(r.out, "Output file?  run\n"));
  EXPECT_TRUE(Contains(r.out, "Previous: lo.dat.  Next?  hi.dat\n"));
  EXPECT_TRUE(Contains(r.out, "Previous: hi.dat.  Next?  \n"));
  EXPECT_EQ(Numbers(r.File("run.MRG")).size(), 9u);
  // Without a list every set is asked for, the first one so.
  r = e2e::Execute(Dob({"new"}, "lo.dat\nhi.dat\n\n\n\n", files));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "Name of input data file(s)?  lo.dat\n"));
  EXPECT_EQ(Numbers(r.File("new.MRG")).size(), 9u);
  // A blank output name ends the program.
  r = e2e::Execute(Dob({}, "\n", files));
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(Contains(r.out, "Name of input"));
}

TEST(Dob, SpreadOfTheFilesOfTheFirstLine) {
  // Three files on one line: their average on the first one's frequencies,
  // and sqrt(sum of squared deviations) / 3. Later lines are not read.
  const std::map<std::string, std::string> files = {
      {"a.dat", Spectrum("A", 100, 400, 100, Constant(1))},
      {"b.dat", Spectrum("B", 100, 400, 100, Constant(2))},
      {"c.dat", Spectrum("C", 100, 400, 100, Constant(6))},
      {"s.LOF", "a.dat, b.dat c.dat\nnever.dat\n"}};
  e2e::Result r = e2e::Execute(Dob({"s", "/S"}, "\n", files));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto points = Numbers(r.File("s.MRG"));
  ASSERT_EQ(points.size(), 4u) << r.File("s.MRG");
  for (const auto& p : points) {
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR(p[1], 3.0, 1e-6);
    EXPECT_NEAR(p[2], std::sqrt(4.0 + 1.0 + 9.0) / 3.0, 1e-6);
  }
  EXPECT_TRUE(Contains(r.out, "Average is yellow."));
  EXPECT_FALSE(Contains(r.out, "never.dat"));
  EXPECT_FALSE(Contains(r.out, "Next?"));

  // A rescale by A = -2, B = 1 scales the spread by 2.
  r = e2e::Execute(Dob({"s", "/S"}, "-2,1\n", files));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  for (const auto& p : Numbers(r.File("s.MRG"))) {
    EXPECT_NEAR(p[1], -5.0, 1e-5);
    EXPECT_NEAR(p[2], 2.0 * std::sqrt(14.0) / 3.0, 1e-5);
  }

  // A single name: the third column is zero.
  r = e2e::Execute(Dob({"one", "-s"}, "b.dat\n\n", files));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  for (const auto& p : Numbers(r.File("one.MRG"))) {
    EXPECT_EQ(p[1], 2.0);
    EXPECT_EQ(p[2], 0.0);
  }
}

TEST(Dob, AveragesOverTheShorterFile) {
  const std::map<std::string, std::string> files = {
      {"long.dat", Spectrum("Long", 100, 1000, 100, Constant(2))},
      {"short.dat", Spectrum("Short", 100, 500, 50, Constant(4))},
      {"avg.LOF", "long.dat short.dat\n"}};
  e2e::Result r = e2e::Execute(Dob({"avg", "/Q"}, "\n", files));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto points = Numbers(r.File("avg.MRG"));
  ASSERT_EQ(points.size(), 9u);  // the shorter count, on the first file's frequencies
  EXPECT_EQ(points.back()[0], 900.0);
  for (const auto& p : points) EXPECT_NEAR(p[1], 3.0, 1e-6);
  EXPECT_EQ(HeadOf(r.File("avg.MRG"))[0], "Long");
}

TEST(Dob, RescaleAddsScGainAndTheScalingLine) {
  const std::map<std::string, std::string> files = {
      {"lo.dat", Spectrum("Low", 100, 500, 100, Constant(1))},
      {"hi.dat", Spectrum("High", 600, 900, 100, Constant(4))},
      {"x.LOF", "lo.dat\nhi.dat\n"}};
  // No overlap: accepted at once, no further set, then A = 2.
  e2e::Result r = e2e::Execute(Dob({"x"}, "\n\n2\n", files));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<std::string> table = TableOf(r.File("x.MRG"));
  ASSERT_EQ(table.size(), 4u) << r.File("x.MRG");
  EXPECT_EQ(table[0],
            "Dob   Filespec                             Freq. range        Gain  Sc-gain");
  EXPECT_EQ(table[1].substr(60), " 1.0000  2.0000");
  EXPECT_EQ(table[2].substr(60), "  .2500   .5000");
  EXPECT_EQ(table[3],
            " Data scaled as: Y <==   2.0000*Y +    .0000.  Sc-gain is the final factor.");
  for (const auto& p : Numbers(r.File("x.MRG"))) EXPECT_EQ(p[1], 2.0);

  r = e2e::Execute(Dob({"x"}, "\n\n1,0\n", files));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  table = TableOf(r.File("x.MRG"));
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0], "Dob   Filespec                             Freq. range        Gain");
  EXPECT_EQ(table[2].substr(60), "  .2500");

  // Factors too large for their fields keep their digits.
  r = e2e::Execute(Dob({"x"}, "\n\n999999999,0\n", files));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  table = TableOf(r.File("x.MRG"));
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[1].substr(60), " 1.0000 1000000000.");
  EXPECT_EQ(table[2].substr(60), "  .2500 250000000.");
  EXPECT_EQ(table[3],
            " Data scaled as: Y <== 1000000000.*Y +    .0000.  Sc-gain is the final factor.");
}

TEST(Dob, CumulativeFactorsMultiplyUp) {
  // Three sets one above the other; each factor is typed after a rejection.
  const std::map<std::string, std::string> files = {
      {"a.dat", Spectrum("A", 100, 200, 50, Constant(1))},
      {"b.dat", Spectrum("B", 300, 400, 50, Constant(1))},
      {"c.dat", Spectrum("C", 500, 600, 50, Constant(1))},
      {"c3.LOF", "a.dat\nb.dat\nc.dat\n"}};
  const std::string answers = "n\n3\n\nn\n2\n\n\n\n";
  struct Case {
    std::vector<std::string> args;
    std::string gain3;
  } cases[] = {{{"c3"}, " 2.0000"}, {{"c3", "/C"}, " 6.0000"}};
  for (const Case& c : cases) {
    e2e::Result r = e2e::Execute(Dob(c.args, answers, files));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::vector<std::string> table = TableOf(r.File("c3.MRG"));
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[2].substr(60), " 3.0000");
    EXPECT_EQ(table[3].substr(60), c.gain3);
  }
}

TEST(Dob, SetsThatCannotBeMergedAreLeftOut) {
  const std::map<std::string, std::string> files = {
      {"a.dat", Spectrum("A", 100, 200, 50, Constant(1))},
      {"empty.dat", "Nothing here\n/*\n"},
      {"down.dat", "Descending\n/*\n900 1\n800 1\n700 1\n"},
      {"b.dat", Spectrum("B", 300, 400, 50, Constant(1))},
      {"l.LOF", "a.dat\nempty.dat\nmissing.dat\ndown.dat\nb.dat\n"}};
  // missing.dat: skipped at the reader's question with a blank answer. The
  // output is written; the status tells that sets were left out.
  e2e::Result r = e2e::Execute(Dob({"l", "/Q"}, "\n\n\n", files));
  ASSERT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "?-Dob-W-No points in empty.dat; set left out."));
  EXPECT_TRUE(Contains(r.out, "?-Dob-W-No points in missing.dat; set left out."));
  EXPECT_TRUE(Contains(r.out, "?-Dob-W-Frequencies in down.dat do not ascend; set left out."));
  const std::vector<std::string> table = TableOf(r.File("l.MRG"));
  ASSERT_EQ(table.size(), 3u) << r.File("l.MRG");
  EXPECT_EQ(table[2].substr(0, 12), "  2   b.dat ");
  EXPECT_EQ(Numbers(r.File("l.MRG")).size(), 6u);

  // Nothing with points: no output, and the status says so.
  r = e2e::Execute(Dob({"none"}, "empty.dat\n\n", files));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.out, "No output written."));
  EXPECT_FALSE(r.Exists("none.MRG"));
}

// A set of a list that names no readable file (given up at the reader's
// question) is left out: the others are merged and written, status 1.
TEST(Dob, AListSetNamingNoFileEndsWithStatusOne) {
  for (const char* bad : {"missing.dat", "adir"}) {
    SCOPED_TRACE(bad);
    const e2e::Result r =
        e2e::Execute(Dob({"l", "/Q"}, "\n\n\n",
                         {{"a.dat", Spectrum("A", 100, 200, 50, Constant(1))},
                          {"adir/x", ""},
                          {"b.dat", Spectrum("B", 300, 400, 50, Constant(1))},
                          {"l.LOF", "a.dat\n" + std::string(bad) + "\nb.dat\n"}}));
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(Contains(r.out, "?-Dob-W-No points in " + std::string(bad) + "; set left out."))
        << r.out;
    EXPECT_EQ(Numbers(r.File("l.MRG")).size(), 6u);
  }
}

TEST(Dob, AFirstFileWithoutPointsOnALineEnds) {
  const std::map<std::string, std::string> files = {{"a.dat",
                                                     Spectrum("A", 100, 200, 50, Constant(1))},
                                                    {"empty.dat", "Nothing\n/*\n"},
                                                    {"e.LOF", "a.dat\nempty.dat a.dat\n"}};
  e2e::Result r = e2e::Execute(Dob({"e", "/Q"}, "", files));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.out, "\a?-DobeIn-E-No points. Bye, bye.")) << r.out;
  EXPECT_FALSE(r.Exists("e.MRG"));
}

TEST(Dob, MergedSpectrumLimits) {
  // Three sets of 6000 points one above the other: the third would make
  // 18000 > 16000 points and is left out.
  auto big = [](double x0) { return Spectrum("Big", x0, x0 + 5999, 1, Constant(1)); };
  const std::map<std::string, std::string> files = {{"p.dat", big(1000)},
                                                    {"q.dat", big(10000)},
                                                    {"r.dat", big(20000)},
                                                    {"m.LOF", "p.dat\nq.dat\nr.dat\n"}};
  e2e::Result r = e2e::Execute(Dob({"m", "/Q"}, "\n", files));
  ASSERT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "?-MERGEit-W-Resulting array too large:\nexceeds 18000 points."));
  EXPECT_TRUE(
      Contains(r.out, "?-Dob-W-r.dat left out: the merged spectrum would exceed 16000 points."));
  EXPECT_EQ(Numbers(r.File("m.MRG")).size(), 12000u);
  EXPECT_EQ(TableOf(r.File("m.MRG")).size(), 3u);

  // At most 80 sets: a list of 81 lines gives 80, and no question follows.
  std::map<std::string, std::string> many;
  std::string lof;
  for (int k = 0; k < 81; ++k) {
    const std::string name = "s" + std::to_string(k) + ".dat";
    many[name] = Spectrum("Set", 100 + 100 * k, 150 + 100 * k, 50, Constant(1));
    lof += name + "\n";
  }
  many["many.LOF"] = lof;
  r = e2e::Execute(Dob({"many", "/Q"}, "", many));
  ASSERT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(
      Contains(r.out, "?-Dob-W-No more than 80 sets can be merged; no further set is read."));
  EXPECT_FALSE(Contains(r.out, "Next?"));
  EXPECT_EQ(Numbers(r.File("many.MRG")).size(), 160u);
  // The header holds 60 lines: the column line and 58 of the 80 sets.
  const std::vector<std::string> table = TableOf(r.File("many.MRG"));
  ASSERT_EQ(table.size(), 59u);
  EXPECT_EQ(table.back().substr(0, 12), " 58   s57.da");
}

TEST(Dob, HelpAndSwitches) {
  e2e::Result r = e2e::Execute(Dob({"?"}, "\n", {}));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Count(r.out, "Program Dob"), 2);
  EXPECT_TRUE(Contains(r.out, "Hit <cr> for more help. "));
  EXPECT_TRUE(Contains(r.out, "MYDATA.MRG is the output file"));
  EXPECT_FALSE(Contains(r.out, "Dob -- Version"));
  for (const std::string answer : {"/h", "?"}) {
    r = e2e::Execute(Dob({}, answer + "\n\n", {}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Count(r.out, "Program Dob"), 2) << answer;
  }
  r = e2e::Execute(Dob({"x"}, "/?\n\n", {}));
  EXPECT_EQ(Count(r.out, "Program Dob"), 2);

  r = e2e::Execute(Dob({"x", "/Z"}, "\n\n", {}));
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Contains(r.out, "\a?-Dob-W-Ignoring unknown command! /Z")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Pause - Please enter a blank line"));
}

TEST(Dob, ColumnSwitchesFixTheColumns) {
  const std::string three = "T\n/*\n100 9 1\n200 9 1\n300 9 1\n";
  const std::string three_hi = "T\n/*\n400 9 2\n500 9 2\n";
  const std::map<std::string, std::string> files = {
      {"a.dat", three}, {"b.dat", three_hi}, {"k.LOF", "a.dat\nb.dat\n"}};
  for (const std::string sw : {"/COL1,3", "/P"}) {
    e2e::Result r = e2e::Execute(Dob({"k", "/Q", sw}, "\n", files));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_FALSE(Contains(r.out, "Column no.")) << sw;
    const auto points = Numbers(r.File("k.MRG"));
    ASSERT_EQ(points.size(), 5u);
    for (const auto& p : points) EXPECT_EQ(p[1], 1.0) << sw;
  }
}

TEST(Dob, EndOfInputAtAPickEnds) {
  e2e::Result r = e2e::Execute(Dob({"out"}, Times(3, kLeft),
                                   {{"a.dat", Spectrum("A", 100, 600, 10, Smooth)},
                                    {"b.dat", Spectrum("B", 400, 1000, 10, Smooth)},
                                    {"out.LOF", "a.dat\nb.dat\n"}}));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, "run-time error")) << r.err;
  EXPECT_FALSE(r.Exists("out.MRG"));
}

}  // namespace
