// End-to-end runs of belun (columns exchanged) and cyv (photometer import).
#include <string>

#include <gtest/gtest.h>

#include "datafiles.h"
#include "harness.h"

namespace {

using e2e::Count;
using e2e::HeadOf;
using e2e::Numbers;

const std::string kA =
    "Sample A\r\n    2 data points\r\nFreq      Refl     \r\n/*\r\n100.    .5\r\n200.    .25\r\n";

// Every run starts with A.DAT in place; a test adds files by key, or assigns the whole map to drop
// it. INPUT is the typed text, one line per answer.
e2e::Run Prog(const std::string& program, std::vector<std::string> args, std::string input) {
  e2e::Run r;
  r.program = program;
  r.args = std::move(args);
  r.input = std::move(input);
  r.files = {{"A.DAT", kA}};
  return r;
}

TEST(Belun, ExchangesColumnsAndLabels) {
  // The first empty line takes the offered name A.FLP, the second ends the run at the next file
  // question.
  e2e::Result r = e2e::Execute(Prog("belun", {"A.DAT"}, "\n\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.File("A.FLP"),
            "Sample A\nData flipped was in A.DAT.\n    2 data points\nRefl      Freq     \n/*\n"
            ".5      100.\n.25     200.\n");
  EXPECT_NE(r.out.find("Belun -- Version 1.0a\nProgram swaps columns in x y data file.\n\n"),
            std::string::npos)
      << r.out;
  // The same question every time, no "Previous".
  EXPECT_NE(r.out.find("Output filespec? (<cr> => A.FLP)"), std::string::npos);
  EXPECT_NE(r.out.find("Name of input data file(s)?  "), std::string::npos);
  EXPECT_EQ(r.out.find("Previous"), std::string::npos);
}

// The stem SAMPLE123 has nine characters and loses the last; a name without an extension still
// gets .FLP.
TEST(Belun, DefaultNamesKeepEightCharacters) {
  e2e::Run run = Prog("belun", {"SAMPLE123.DAT", "/Q"}, "");
  run.files["SAMPLE123.DAT"] = kA;
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.Exists("SAMPLE12.FLP"));
  run.args = {"SAMPLE", "/Q"};
  run.files = {{"SAMPLE", kA}};
  r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.Exists("SAMPLE.FLP"));
}

TEST(Belun, ColumnsOneAndThreeWithP) {
  e2e::Run run = Prog("belun", {"PE.DAT", "/P"}, "\n\n");
  // Taking column 2 instead of 3 would give 7 and 8 where .5 and .25 are expected.
  run.files["PE.DAT"] = "Four\n/*\n1 7 .5 9\n2 8 .25 9\n";
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("Column no."), std::string::npos);
  EXPECT_EQ(Numbers(r.File("PE.FLP")), (std::vector<std::vector<double>>{{.5, 1}, {.25, 2}}));
}

TEST(Belun, SlashIsAlwaysTheDirPauseAndSlashXIsAName) {
  // A file, then "/" (pause, asked again), then "/X" (a name: not found,
  // given up), then the end.
  e2e::Result r = e2e::Execute(Prog("belun", {}, "A.DAT\n\n/\n\n/X\n\n\n\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Name of input data file(s)?  /\n"
                       "Enter \"DIR <filespec>\" for directory, <cr> to retry.\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("?-READIN-E-File /X not found!"), std::string::npos) << r.out;
  // The four questions are answered by A.DAT, "/", "/X" and the empty line that ends the run. Only
  // A.DAT gets as far as an output name.
  EXPECT_EQ(Count(r.out, "Name of input data file(s)?"), 4);
  EXPECT_EQ(Count(r.out, "Output filespec?"), 1);
}

TEST(Belun, TwiceGivesBackThePoints) {
  e2e::Result r = e2e::Execute(Prog("belun", {"A.DAT", "/Q"}, ""));
  ASSERT_EQ(r.status, 0) << r.out;
  // Runs in the first run's directory, where A.FLP lies. BACK.DAT is given because the default
  // name for A.FLP would be A.FLP itself.
  r = e2e::ExecuteIn(r.dir, Prog("belun", {"A.FLP", "BACK.DAT", "/Q"}, ""));
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string back = r.File("BACK.DAT");
  EXPECT_EQ(e2e::DataLines(back), e2e::DataLines(e2e::Unix(kA)));
  // The label line written first ("Refl      Freq") is no label line to the
  // reader, so the second pass carries it as a header line.
  EXPECT_NE(back.find("\nRefl      Freq\n"), std::string::npos) << back;
  EXPECT_NE(back.find("Data flipped was in A.FLP."), std::string::npos);
}

TEST(Belun, ThreeAndOtherLettersAreUnknownSwitches) {
  for (const char* sw : {"/3", "-T", "/M"}) {
    e2e::Result r = e2e::Execute(Prog("belun", {"A.DAT", sw}, "\n\n\n"));
    ASSERT_EQ(r.status, 0) << r.out;
    // The warning shows a slash whichever sign was typed, so -T is expected as /T.
    EXPECT_NE(r.out.find("\a?-Belun-W-Ignoring unknown command! /" + std::string(sw).substr(1)),
              std::string::npos)
        << sw << r.out;
    EXPECT_TRUE(r.Exists("A.FLP")) << sw;
  }
}

TEST(Belun, HelpPage) {
  for (const char* input : {"?\n", "/h\n", "/?\n"}) {
    e2e::Result r = e2e::Execute(Prog("belun", {}, input));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("/P or PE       --- Data are `PE' Cols 1 and 3"), std::string::npos);
    EXPECT_NE(r.out.find("Belun MYDATA"), std::string::npos);
  }
}

// Wavelength and percent: 1e7 / 500 is 20000 and 1e7 / 1000 is 10000, so the two rows change
// places in the ascending output.
const std::string kMpm = "500 40\n1000 20\n";

TEST(Cyv, WavelengthPercentToWavenumberFraction) {
  e2e::Run run = Prog("cyv", {"M.DAT"}, "\n\n");
  run.files["M.DAT"] = "Instrument\n/*\n" + kMpm;
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out;
  // The only title line, Instrument, is replaced by the "Data from" line.
  EXPECT_EQ(
      r.File("MW.DAT"),
      "Data from M.DAT\n    2 data points\nFreq               \n/*\n10000.  .2\n20000.  .4\n");
  EXPECT_NE(r.out.find("Cyv --- Version 1.0a\nProgram converts an optical properties file from "
                       "wavelength to\nwavenumber (nm -> cm-1).  Program designed for Zeiss MPM "
                       "data.\n\n"),
            std::string::npos)
      << r.out;
}

TEST(Cyv, InstrumentHeaderIsTidied) {
  std::string head;
  for (int i = 1; i <= 12; ++i) head += "Line " + std::to_string(i) + "\n";
  e2e::Run run = Prog("cyv", {"M.DAT", "/Q"}, "");
  run.files["M.DAT"] = head + "/*\n" + kMpm;
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(HeadOf(r.File("MW.DAT")),
            (std::vector<std::string>{"Data from M.DAT", "Line 7", "Line 8", "Line 9", "Line 10",
                                      "Line 12", "    2 data points", "Freq               "}));
}

TEST(Cyv, ThreeColumnFilesAskForColumnsEveryTime) {
  // For each file 3 answers the X question and 2 the Y question; column 1 holds only 9 so that a
  // wrong pick shows. The answers for P.DAT must not carry over to Q.DAT, hence the count of two.
  e2e::Run run = Prog("cyv", {"P.DAT", "P1.DAT", "Q.DAT", "Q1.DAT"}, "3\n2\n3\n2\n\n");
  run.files["P.DAT"] = "P\n/*\n9 40 500\n9 20 1000\n";
  run.files["Q.DAT"] = "Q\n/*\n9 40 500\n9 20 1000\n";
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Count(r.out, "Column no. for X-data? (/= 1; Max= 3) "), 2) << r.out;
  EXPECT_EQ(Numbers(r.File("Q1.DAT")),
            (std::vector<std::vector<double>>{{10000, .2}, {20000, .4}}));
}

TEST(Cyv, ZeroWavelengthIsSkippedAndSameDataRewritesTheHeaderAgain) {
  // The empty line accepts MW.DAT, then "/" takes the same data again for an output typed as
  // AGAIN, which gets the extension .DAT.
  e2e::Run run = Prog("cyv", {"M.DAT"}, "\n/\nAGAIN\n\n");
  std::string head;
  for (int i = 1; i <= 12; ++i) head += "Line " + std::to_string(i) + "\n";
  run.files["M.DAT"] = head + "/*\n0 50\n" + kMpm;
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out;
  // 1e7 / 0 is infinite, so the point is dropped. The warning gives its place in the input,
  // counted from 1.
  EXPECT_NE(r.out.find("?-Cyv-W-No wavenumber for point    1 (x = 0.). Skipped, continuing."),
            std::string::npos);
  EXPECT_EQ(Numbers(r.File("MW.DAT")),
            (std::vector<std::vector<double>>{{10000, .2}, {20000, .4}}));
  EXPECT_EQ(r.File("MW.DAT").find("inf"), std::string::npos);
  // The header, already tidied, is shifted once more.
  EXPECT_EQ(HeadOf(r.File("AGAIN.DAT")),
            (std::vector<std::string>{"Data from M.DAT", "Line 12", "    2 data points",
                                      "Freq               "}));
}

TEST(Cyv, UnknownSwitchAndHelp) {
  e2e::Result r = e2e::Execute(Prog("cyv", {"A.DAT", "/C1,2"}, "\n\n\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\a?-Cyv-W-Ignoring unknown command! /C1,2"), std::string::npos);
  r = e2e::Execute(Prog("cyv", {"/H"}, ""));
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("to wavenumber and---at the same time---percents to fractions."),
            std::string::npos);
}

}  // namespace
