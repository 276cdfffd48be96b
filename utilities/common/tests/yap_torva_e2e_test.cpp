// End-to-end runs of yap and torva: point order reversed, values untouched.
#include <string>

#include <gtest/gtest.h>

#include "datafiles.h"
#include "harness.h"

namespace {

using e2e::Count;
using e2e::Numbers;

// As the writers emit it, so that a double reversal gives it back byte for byte.
const std::string kA =
    "Sample A\r\n    3 data points\r\nFreq      Refl     \r\n/*\r\n1.      10.\r\n2.      20.\r\n"
    "3.      30.\r\n";
// Labels and numbers start every ten characters, as in the expected outputs, so the same text can
// be compared after a reversal.
const std::string kThree =
    "Three\r\n    2 data points\r\nFreq      R         T        \r\n/*\r\n"
    "1.        .5        .1\r\n2.        .25       .2\r\n";

// Like Qen in the qen tests, but with the program as a parameter, since both programs here share
// the inputs. T3.DAT is present in each run even where it is not used.
e2e::Run Prog(const std::string& program, std::vector<std::string> args, std::string input) {
  e2e::Run r;
  r.program = program;
  r.args = std::move(args);
  r.input = std::move(input);
  r.files = {{"A.DAT", kA}, {"T3.DAT", kThree}};
  return r;
}

TEST(Yap, ReversesAndKeepsHeaderAndLabels) {
  e2e::Result r = e2e::Execute(Prog("yap", {"A.DAT"}, "\n\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  // No line naming the program is added and the count stays at 3; just the order of the points
  // changes.
  EXPECT_EQ(r.File("AL.DAT"),
            "Sample A\n    3 data points\nFreq      Refl     \n/*\n3.      30.\n2.      20.\n"
            "1.      10.\n");
  EXPECT_NE(r.out.find("Yap --- Version 1.0a\nProgram swaps data end-to-end\n"), std::string::npos)
      << r.out;
}

TEST(Yap, HintStandsOnItsOwnLine) {
  e2e::Result r = e2e::Execute(Prog("yap", {}, "\n"));
  EXPECT_EQ(r.status, 0);
  // No file word was given, so the hint is printed. It must follow the description directly and
  // leave one empty line before the question.
  EXPECT_NE(r.out.find("Program swaps data end-to-end\nEnter ? or /h for help.\n\n"
                       "Name of data file(s)?  "),
            std::string::npos)
      << r.out;
}

TEST(Yap, ThreeColumnsWithThreeOrT) {
  for (const char* sw : {"/3", "-t"}) {
    e2e::Result r = e2e::Execute(Prog("yap", {"T3.DAT", sw}, "\n\n"));
    ASSERT_EQ(r.status, 0) << r.out;
    // Whole rows change places, so the third value stays with its point.
    EXPECT_EQ(e2e::DataLines(r.File("T3L.DAT")),
              (std::vector<std::string>{"2.        .25       .2", "1.        .5        .1"}))
        << sw;
    EXPECT_NE(r.File("T3L.DAT").find("Freq      R         T        \n"), std::string::npos);
  }
}

TEST(Yap, TwiceGivesBackTheInput) {
  for (const char* file : {"A.DAT", "T3.DAT"}) {
    // The switch fixes the columns for either file, so with /Q the run needs no answers.
    const std::string sw = std::string(file) == "T3.DAT" ? "/3" : "/C1,2";
    e2e::Result r = e2e::Execute(Prog("yap", {file, "ONCE.DAT", sw, "/Q"}, ""));
    ASSERT_EQ(r.status, 0) << r.out;
    // The second run works in the first one's directory, because its input ONCE.DAT was written
    // there.
    r = e2e::ExecuteIn(r.dir, Prog("yap", {"ONCE.DAT", "TWICE.DAT", sw, "/Q"}, ""));
    ASSERT_EQ(r.status, 0) << r.out;
    // RawFile compares the bytes as they lie on disk, so line endings and label padding count too.
    // An added header line would also break the match.
    EXPECT_EQ(r.RawFile("TWICE.DAT"), r.RawFile(file)) << file;
  }
}

TEST(Yap, SlashWritesTheSameReversedCopyAgain) {
  // Same default name: the overwrite question follows.
  e2e::Result r = e2e::Execute(Prog("yap", {"A.DAT"}, "\n/\n\ny\n\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("?-Putout-W-File AL.DAT exists. Overwrite? (N) "), std::string::npos);
  EXPECT_EQ(Count(r.File("AL.DAT"), "Sample A"), 1);  // no header line added
  // The copy is made from the order as read. Reversing the reversed points would put 1, 10 first.
  EXPECT_EQ(Numbers(r.File("AL.DAT")).front(), (std::vector<double>{3, 30}));
}

TEST(Yap, ThreeIsNotAColumnSwitchOfTorva) {
  // One blank is for the pause after the warning; the others accept AR.DAT and end the run.
  e2e::Result r = e2e::Execute(Prog("torva", {"A.DAT", "/3"}, "\n\n\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\a?-Torva-W-Ignoring unknown command! /3"), std::string::npos);
  EXPECT_TRUE(r.Exists("AR.DAT"));
  // The sets of switches differ by program: yap accepts /3 but not /M, which qen uses for microns.
  r = e2e::Execute(Prog("yap", {"A.DAT", "/M"}, "\n\n\n"));
  EXPECT_NE(r.out.find("\a?-Yap-W-Ignoring unknown command! /M"), std::string::npos);
}

TEST(Yap, HelpPage) {
  // The last case asks for help only at the \"Next file\" prompt, after the first blank has
  // accepted AL.DAT.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"?"}, ""}, {{"-h"}, ""}, {{"A.DAT", "/?"}, ""}, {{}, "?\n"}, {{"A.DAT"}, "\n/H\n"}};
  for (const auto& [args, input] : cases) {
    e2e::Result r = e2e::Execute(Prog("yap", args, input));
    EXPECT_EQ(r.status, 0) << input;
    EXPECT_NE(r.out.find("This program flips optical constants files end-to-end"),
              std::string::npos)
        << input << r.out;
    EXPECT_NE(r.out.find("Yap PY2.K PY2-R.K"), std::string::npos);
    EXPECT_NE(r.out.find("/3 or /T      --- Three column data"), std::string::npos);
  }
}

TEST(Torva, ReversesAndSaysSo) {
  e2e::Result r = e2e::Execute(Prog("torva", {"A.DAT"}, "\n\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  // Unlike yap, torva records its name and the input in a line after the title, and its default
  // name ends in R instead of L.
  EXPECT_EQ(r.File("AR.DAT"),
            "Sample A\nTorva of data in A.DAT\n    3 data points\nFreq      Refl     \n/*\n"
            "3.      30.\n2.      20.\n1.      10.\n");
  EXPECT_NE(r.out.find("Torva --- Version 1.0a\nProgram converts an optical properties file "
                       "from acending to decending.\n\n"),
            std::string::npos)
      << r.out;
}

TEST(Torva, QuestionMarkIsAFileNameButSlashQuestionIsHelp) {
  // A real file named ? is supplied, so the test can tell reading it from showing the help page.
  e2e::Run run = Prog("torva", {}, "?\n\n\n\n");
  run.files["?"] = kA;
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("Torva PY2.K PY2-R.K"), std::string::npos);
  // The input has no extension, so the default output is the name plus R with no dot on disk.
  EXPECT_TRUE(r.Exists("?R"));
  r = e2e::Execute(Prog("torva", {}, "/?\n"));
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Torva PY2.K PY2-R.K"), std::string::npos);
  EXPECT_NE(r.out.find("/Q            --- Quick, fewer questions"), std::string::npos);
  // "?" as the first word of the command line still asks for help.
  r = e2e::Execute(Prog("torva", {"?"}, ""));
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Torva PY2.K PY2-R.K"), std::string::npos);
}

TEST(Torva, SlashAddsASecondHeaderLine) {
  // The second blank after the slash accepts AR.DAT again, which now exists, so Y has to confirm
  // the overwrite.
  e2e::Result r = e2e::Execute(Prog("torva", {"A.DAT"}, "\n/\n\nY\n\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string out = r.File("AR.DAT");
  // The header in memory already holds the line from the first pass, so the rewritten file has it
  // twice.
  EXPECT_EQ(Count(out, "Torva of data in A.DAT"), 2) << out;
  EXPECT_EQ(Numbers(out).front(), (std::vector<double>{3, 30}));
}

TEST(Torva, QuietWithTwoInputsConvertsTheFirstOnly) {
  // AOUT is the output of A.DAT, and B.DAT the next input, which quiet mode never reaches.
  e2e::Run run = Prog("torva", {"A.DAT", "AOUT", "B.DAT", "/Q"}, "");
  run.files["B.DAT"] = kA;
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out;
  // A name without an extension gets the input's.
  EXPECT_FALSE(r.Exists("AOUT.DAT"));
  // The listed output name is used as it stands.
  EXPECT_TRUE(r.Exists("AOUT"));
  EXPECT_FALSE(r.Exists("BR.DAT"));
}

}  // namespace
