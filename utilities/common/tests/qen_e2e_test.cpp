// End-to-end runs of qen and qenuf: the conversion template on its model
// program.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "datafiles.h"
#include "harness.h"

namespace {

using e2e::Count;
using e2e::Numbers;

const std::string kA =
    "Test sample\r\n    2 data points\r\nFreq      Refl\r\n/*\r\n1000.   .5\r\n2000.   .25\r\n";
const std::string kC = "Other\n/*\n100 1\n200 2\n";

// Sets up a run of qen with both sample files in place; tests then add files or change the
// program, words or answers in the returned object. INPUT holds the answers in the order of the
// questions, one line each. A blank line takes the default output name, and at "Next file" it ends
// the run.
e2e::Run Qen(std::vector<std::string> args, std::string input) {
  e2e::Run r;
  r.program = "qen";
  r.args = std::move(args);
  r.input = std::move(input);
  r.files = {{"A.DAT", kA}, {"C.DAT", kC}};
  return r;
}

TEST(Qen, CommandLineFileToWavelength) {
  // The first blank line accepts AL.DAT, the second leaves at the "Next file" question.
  e2e::Result r = e2e::Execute(Qen({"A.DAT"}, "\n\n"));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // The points come out in ascending wavelength, so the 2000 cm-1 point is first. The new header
  // line goes below the title, ahead of the count line. Column labels fill nine characters each,
  // which cuts "Wavelength" to "Wavelengt" and pads "Refl".
  EXPECT_EQ(r.File("AL.DAT"),
            "Test sample\n"
            "Wavelength (nm) data from wavenumber data in A.DAT\n"
            "    2 data points\n"
            "Wavelengt Refl     \n"
            "/*\n"
            "5000.   .25\n"
            "10000.  .5\n");
  EXPECT_NE(r.out.find("Qen --- Version 1.1a\n"
                       "Program converts an optical properties file from wavenumber to "
                       "wavelength\n(cm-1 -> nm).\n\n"),
            std::string::npos)
      << r.out;
  // File words were given: no hint.
  EXPECT_EQ(r.out.find("Enter ? or /h for help."), std::string::npos);
  EXPECT_NE(r.out.find("Output filespec? (<cr> => AL.DAT)  "), std::string::npos);
  EXPECT_NE(r.out.find("Previous: A.DAT\nNext file (`/' for same data, <cr> to exit)? "),
            std::string::npos);
}

// The base ends at the last ".": two spectra of one sample keep their own
// default names (within the base's seven characters).
TEST(Qen, DefaultNamesTakeTheLastExtension) {
  // The answers are: default name, the second file, its default name, exit. The base "s.300K" has
  // six characters, so nothing is cut before the "L" is added.
  e2e::Run run = Qen({"s.300K.DAT"}, "\ns.10K.DAT\n\n\n");
  run.files["s.300K.DAT"] = kA;
  run.files["s.10K.DAT"] = kC;
  const e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(e2e::Contains(r.out, "Output filespec? (<cr> => s.300KL.DAT)  ")) << r.out;
  EXPECT_TRUE(e2e::Contains(r.out, "Output filespec? (<cr> => s.10KL.DAT)  ")) << r.out;
  EXPECT_EQ(Numbers(r.File("s.300KL.DAT")).size(), 2u);
  EXPECT_EQ(Numbers(r.File("s.10KL.DAT")).size(), 2u);
}

TEST(Qen, MicrometresWithMOrU) {
  for (const char* sw : {"/M", "-u", "/m"}) {
    e2e::Result r = e2e::Execute(Qen({"A.DAT", sw}, "\n\n"));
    ASSERT_EQ(r.status, 0) << sw;
    const std::string out = r.File("AL.DAT");
    EXPECT_NE(out.find("Wavelength (um) data from wavenumber data in A.DAT"), std::string::npos)
        << sw;
    // The factor is now 1E4: 1E4 / 2000 = 5 and 1E4 / 1000 = 10. The first column keeps its width
    // of eight characters.
    EXPECT_NE(out.find("/*\n5.      .25\n10.     .5\n"), std::string::npos) << sw << out;
  }
}

TEST(Qen, FileWordsInPairs) {
  // A.DAT goes to B.DAT without a name question; C.DAT is the next input.
  e2e::Result r = e2e::Execute(Qen({"A.DAT", "B.DAT", "C.DAT"}, "\n\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.Exists("B.DAT"));
  EXPECT_FALSE(r.Exists("AL.DAT"));
  EXPECT_TRUE(r.Exists("CL.DAT"));
  // Only C.DAT, which has no partner among the words, leads to a name question.
  EXPECT_EQ(Count(r.out, "Output filespec?"), 1);
  EXPECT_NE(r.out.find("Output filespec? (<cr> => CL.DAT)"), std::string::npos);
}

TEST(Qen, TypedNamesAndPairsAtEitherPrompt) {
  // First prompt: one name, default output; then a typed pair at "Next file".
  e2e::Result r = e2e::Execute(Qen({}, "A.DAT\n\nC.DAT B.DAT\n\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  // A leading "+" is Fortran carriage control for staying on the same line. It must reach the
  // terminal as a carriage return, not as a printed plus sign.
  EXPECT_NE(r.out.find("+Enter"), 0u);
  EXPECT_NE(r.out.find("\rEnter ? or /h for help.\n\nName of data file(s)?  A.DAT\n"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(r.Exists("AL.DAT"));
  EXPECT_TRUE(r.Exists("B.DAT"));
  EXPECT_FALSE(r.Exists("CL.DAT"));
  EXPECT_NE(r.File("B.DAT").find("wavenumber data in C.DAT"), std::string::npos);
  EXPECT_EQ(Count(r.out, "Output filespec?"), 1);
  // Comma-separated fields work as well.
  r = e2e::Execute(Qen({}, "A.DAT,B.DAT\n\n"));
  EXPECT_TRUE(r.Exists("B.DAT"));
  EXPECT_FALSE(r.Exists("AL.DAT"));
}

// A blank first answer is a normal end with status 0, unlike an input that runs out, which gives
// status 1.
TEST(Qen, BlankFirstAnswerEndsWithoutOutput) {
  e2e::Result r = e2e::Execute(Qen({}, "\n"));
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.Exists("AL.DAT"));
  EXPECT_EQ(Count(r.out, "Output filespec?"), 0);
}

TEST(Qen, SlashBeforeTheFirstFileIsTheDirPause) {
  // No data is in memory yet, so "/" has nothing to repeat. The blank line after it ends the pause
  // and brings the name question back, which is why that question is counted twice.
  e2e::Result r = e2e::Execute(Qen({}, "/\n\nA.DAT\n\n\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Name of data file(s)?  /\n"
                       "Enter \"DIR <filespec>\" for directory, <cr> to retry.\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Count(r.out, "Name of data file(s)?"), 2);
  EXPECT_TRUE(r.Exists("AL.DAT"));
}

TEST(Qen, SlashLaterRedoesTheSameData) {
  // "/" converts the data in memory again; its output gets a second line.
  e2e::Result r = e2e::Execute(Qen({"A.DAT"}, "\n/\nAGAIN\n\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  // The typed name AGAIN has no extension and gets .DAT.
  const std::string again = r.File("AGAIN.DAT");
  EXPECT_EQ(Count(again, "Wavelength (nm) data from wavenumber data in A.DAT"), 2) << again;
  // Equal data lines show that the second pass starts from the wavenumbers as read. Had the first
  // pass overwritten them, this one would turn 5000 and 10000 back into 2000 and 1000.
  EXPECT_EQ(e2e::DataLines(again), e2e::DataLines(r.File("AL.DAT")));
}

TEST(Qen, GivingUpOnANameKeepsTheLastDataForSlash) {
  // A.DAT, then a missing name given up, then "/": the job is done again on
  // A.DAT's data under A.DAT's name.
  e2e::Result r = e2e::Execute(Qen({"A.DAT"}, "\nNOPE.DAT\n\n\n/\nAGAIN\n\n"));
  // Two blank lines are needed to give up NOPE.DAT; the "/" then answers the next "Next file"
  // question. "Previous: A.DAT" appears after the first output, after the name is given up and
  // after AGAIN.DAT.
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Count(r.out, "Previous: A.DAT\n"), 3) << r.out;
  EXPECT_EQ(e2e::DataLines(r.File("AGAIN.DAT")), e2e::DataLines(r.File("AL.DAT")));
}

TEST(Qen, MissingInputGivenUpMovesToTheNextName) {
  // The next name is converted, and the run ends with status 1: a name given
  // on the command line was not read.
  e2e::Result r = e2e::Execute(Qen({"NOPE.DAT", "A.DAT"}, "\n\n\n\n"));
  // A.DAT stands where the output name of NOPE.DAT would. As that input is never read, A.DAT is
  // not used up as its partner but becomes the next input. Two blank lines give up the missing
  // name, the third takes AL.DAT and the fourth ends the run.
  ASSERT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("?-READIN-E-File NOPE.DAT not found!"), std::string::npos);
  EXPECT_TRUE(r.Exists("AL.DAT"));
}

TEST(Qen, ReservedNameIsRenamedOrSkipped) {
  // The first answer is the new name. The default output name is then formed from X.DAT, not from
  // the reserved name.
  e2e::Run run = Qen({"CON.DAT"}, "X.DAT\n\n\n");
  run.files["CON.DAT"] = kA;
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("The name of CON.DAT is reserved. I can rename it."), std::string::npos);
  EXPECT_TRUE(r.Exists("X.DAT"));
  EXPECT_FALSE(r.Exists("CON.DAT"));
  EXPECT_NE(r.File("XL.DAT").find("wavenumber data in X.DAT"), std::string::npos);
  // Skipped: the next listed name is the next input; the skipped command-line
  // name makes the run's status 1.
  run.args = {"CON.DAT", "A.DAT"};
  // The first blank line now declines the new name, so CON.DAT stays and A.DAT is read as an
  // input, not taken as the output name.
  run.input = "\n\n\n";
  r = e2e::Execute(run);
  ASSERT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(r.Exists("CON.DAT"));
  EXPECT_TRUE(r.Exists("AL.DAT"));
}

TEST(Qen, QuietTakesTheDefaultAndEndsAfterTheFirstOutput) {
  // Nothing is asked at all.
  e2e::Result r = e2e::Execute(Qen({"A.DAT", "/Q"}, ""));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(r.Exists("AL.DAT"));
  // Prompts contain a question mark, so each one printed must belong to the help hint.
  EXPECT_EQ(Count(r.out, "?"), Count(r.out, "Enter ? or"));
  // Two inputs listed: only the first is converted.
  r = e2e::Execute(Qen({"-q", "A.DAT", "AX.DAT", "C.DAT"}, ""));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(r.Exists("AX.DAT"));
  EXPECT_FALSE(r.Exists("CL.DAT"));
}

TEST(Qen, ColumnSwitchAppliesToEveryFile) {
  // The switch is not counted when the file words are paired: F.DAT goes to FO.DAT, and G.DAT is
  // left with the default name. In the row "1 100 .5 9", column 2 gives 1E7 / 100 = 100000 and
  // column 3 gives .5.
  e2e::Run run = Qen({"/C2,3", "F.DAT", "FO.DAT", "G.DAT"}, "\n\n");
  run.files["F.DAT"] = "Four columns\n/*\n1 100 .5 9\n2 200 .25 9\n";
  run.files["G.DAT"] = "Four columns\n/*\n1 400 .1 9\n2 500 .2 9\n";
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("Column no."), std::string::npos) << r.out;
  EXPECT_EQ(Numbers(r.File("FO.DAT")),
            (std::vector<std::vector<double>>{{50000, .25}, {100000, .5}}));
  EXPECT_EQ(Numbers(r.File("GL.DAT")),
            (std::vector<std::vector<double>>{{20000, .2}, {25000, .1}}));
}

TEST(Qen, ColumnsAreAskedOnceAndKept) {
  // The answers 3 and 2 pick the last column as x and the middle one as y. No column answers
  // follow G.DAT; if the question came again, the blank lines would be used up by it.
  e2e::Run run = Qen({}, "F.DAT\n3\n2\n\nG.DAT\n\n\n");
  run.files["F.DAT"] = "Three columns\n/*\n5 .5 100\n6 .25 200\n";
  run.files["G.DAT"] = "Three columns\n/*\n5 .5 1000\n6 .25 2000\n";
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Count(r.out, "Column no. for X-data? (/= 1; Max= 3) "), 1) << r.out;
  EXPECT_EQ(Numbers(r.File("FL.DAT")),
            (std::vector<std::vector<double>>{{50000, .25}, {100000, .5}}));
  EXPECT_EQ(Numbers(r.File("GL.DAT")),
            (std::vector<std::vector<double>>{{5000, .25}, {10000, .5}}));
}

TEST(Qen, ThreeColumnData) {
  for (const char* sw : {"/3", "/T"}) {
    // The two blank lines serve the output name and the exit, so three columns under this switch
    // must raise no column question. The third value moves with its point when the order is
    // reversed.
    e2e::Run run = Qen({"T.DAT", sw}, "\n\n");
    run.files["T.DAT"] = "Three\n/*\n1000 .5 .1\n2000 .25 .2\n";
    e2e::Result r = e2e::Execute(run);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(e2e::DataLines(r.File("TL.DAT")),
              (std::vector<std::string>{"5000.     .25       .2", "10000.    .5        .1"}))
        << sw << r.File("TL.DAT");
  }
}

TEST(Qen, HelpAnswersAndHelpWords) {
  // The words come first, then the typed answers. Help is asked for on the command line, at the
  // first name question and, in the last case, at "Next file" after one conversion. A.DAT with /H
  // has no input, so help must come before any question about the output.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"?"}, ""},  {{"/h"}, ""}, {{"-?"}, ""}, {{"A.DAT", "/H"}, ""}, {{}, "?\n"},
      {{}, "/h\n"}, {{}, "/H\n"}, {{}, "/?\n"}, {{"A.DAT"}, "\n/?\n"}};
  for (const auto& [args, input] : cases) {
    e2e::Result r = e2e::Execute(Qen(args, input));
    EXPECT_EQ(r.status, 0) << input;
    EXPECT_NE(r.out.find("Qen PY2.K PY2-L.K"), std::string::npos) << input << r.out;
    EXPECT_NE(r.out.find("/M or /U      --- Wavelength in microns"), std::string::npos);
    EXPECT_NE(r.out.find("\u250c"), std::string::npos);  // the box's corner
    // One page of 15 lines: the rows of the title, the rule and the lines end
    // in the box side and the shadow.
    EXPECT_EQ(Count(r.out, "\u2502\u2591\u2591"), 2 + 15) << input;  // title, rule, lines
  }
}

TEST(Qen, UnknownSwitchWarnsAndPauses) {
  // Three blank lines: one for the pause, one for the default name and one for the exit. The
  // warning alone leaves the status at 0.
  e2e::Result r = e2e::Execute(Qen({"A.DAT", "/X"}, "\n\n\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\a?-Qen-W-Ignoring unknown command! /X Pause - Please enter a blank line"),
            std::string::npos);
  EXPECT_NE(r.out.find("Pause - Please enter a blank line"), std::string::npos);
  EXPECT_TRUE(r.Exists("AL.DAT"));
}

TEST(Qen, ZeroWavenumberIsSkippedWithAWarning) {
  e2e::Run run = Qen({"Z.DAT"}, "\n\n");
  // 1E7 / 1E-20 is finite: written in E-notation. 1E7 / 1E-38 is not.
  run.files["Z.DAT"] = "Zero\n/*\n0 .9\n1e-20 .7\n1e-38 .6\n1000 .5\n2000 .25\n";
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("?-Qen-W-No wavelength for point    1 (x = 0.). Skipped, continuing."),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("?-Qen-W-No wavelength for point    2 "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("?-Qen-W-No wavelength for point    3 "), std::string::npos) << r.out;
  const std::string out = r.File("ZL.DAT");
  EXPECT_EQ(out.find("inf"), std::string::npos);
  // Fortran formats fill a field with asterisks when a number does not fit, so none may appear
  // where 1E+27 is written.
  EXPECT_EQ(out.find("**"), std::string::npos);
  EXPECT_NE(out.find("    3 data points"), std::string::npos);
  EXPECT_NE(e2e::Unix(out).find("\n1E+27   .6999999\n"), std::string::npos) << out;
  // .7 has no exact single-precision form and is written here as .6999999; the numbers read back
  // are compared with that text, not with .7.
  EXPECT_EQ(Numbers(out),
            (std::vector<std::vector<double>>{{5000, .25}, {10000, .5}, {1e27, .6999999}}));
}

// A file whose every point is skipped gives no output (an empty file would
// pass for a conversion): the run goes on with the next pair, the listed
// output name of the skipped one taken with it, and ends with status 1.
TEST(Qen, NoPointLeftWritesNothing) {
  // Z.DAT is read, so its partner Z-NM.DAT is used up with it, unlike the partner of an input that
  // cannot be read. C.DAT and C-NM.DAT therefore still form a pair, and the only answer needed is
  // the blank line that ends the run.
  e2e::Run run = Qen({"Z.DAT", "Z-NM.DAT", "C.DAT", "C-NM.DAT"}, "\n");
  run.files["Z.DAT"] = "Zero\n/*\n0 .9\n";
  e2e::Result r = e2e::Execute(run);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("?-Qen-E-No point left to write; no output written."), std::string::npos)
      << r.out;
  EXPECT_FALSE(r.Exists("Z-NM.DAT"));
  EXPECT_FALSE(r.Exists("C-NM.DAT.DAT"));
  EXPECT_EQ(Numbers(r.File("C-NM.DAT")),
            (std::vector<std::vector<double>>{{50000, 2}, {100000, 1}}));
  // The same for cyv, whose job skips a zero wavelength.
  e2e::Run cyv = run;
  cyv.program = "cyv";
  // /Q takes the default name, which has the letter W for cyv; that is the file that must not
  // exist.
  cyv.args = {"Z.DAT", "/Q"};
  r = e2e::Execute(cyv);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("?-Cyv-E-No point left to write; no output written."), std::string::npos)
      << r.out;
  EXPECT_FALSE(r.Exists("ZW.DAT"));
}

TEST(Qen, ExistingOutputIsReplacedOnlyAfterY) {
  e2e::Run run = Qen({"A.DAT", "AL.DAT"}, "n\n\n\n");
  run.files["AL.DAT"] = "old\n";
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("?-Putout-W-File AL.DAT exists. Overwrite? (N) "), std::string::npos);
  // The answer "n" must leave the old text untouched, even though AL.DAT was named on the command
  // line.
  EXPECT_EQ(r.File("AL.DAT"), "old\n");
  run.input = "Y\n\n";
  r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.File("AL.DAT").find("10000.  .5"), std::string::npos);
}

TEST(Qen, DefaultNameKeepsTheDirectory) {
  e2e::Run run = Qen({"data/SAMPLE12.DAT"}, "\n\n");
  run.files["data/SAMPLE12.DAT"] = kA;
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out;
  // SAMPLE12 is cut to SAMPLE1 before the "L" is added. The directory does not count toward the
  // seven characters, and the output goes beside the input.
  EXPECT_NE(r.out.find("(<cr> => data/SAMPLE1L.DAT)"), std::string::npos) << r.out;
  EXPECT_TRUE(r.Exists("data/SAMPLE1L.DAT"));
}

TEST(Qen, EndOfInputIsTheRunTimeError) {
  // The question for the output name finds no line at all, which is not the same as a blank
  // answer. The program must stop with an error, not take the default or wait until the time
  // limit.
  e2e::Result r = e2e::Execute(Qen({"A.DAT"}, ""));
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(r.timed_out);
  EXPECT_NE(r.err.find("run-time error"), std::string::npos);
}

TEST(Qen, RoundTripGivesBackTheWavenumbers) {
  e2e::Run run = Qen({"W.DAT", "/Q"}, "");
  run.files["W.DAT"] =
      "Round trip\n/*\n400.5 .1\n777.77 .2\n1234.567 .3\n3000 .4\n12345.67 .5\n33333.3 .6\n";
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out;
  e2e::Run back = run;
  back.args = {"WL.DAT", "BACK.DAT", "/Q"};
  // The second run uses the directory of the first, where /Q has left WL.DAT under its default
  // name. It needs no files of its own.
  back.files.clear();
  r = e2e::ExecuteIn(r.dir, back);
  ASSERT_EQ(r.status, 0) << r.out;
  const auto in = Numbers(run.files["W.DAT"]);
  const auto out = Numbers(r.File("BACK.DAT"));
  ASSERT_EQ(out.size(), in.size());
  // 1E7 / (1E7 / x) gives x again, and two reversals restore the order, so index i is the same
  // point in both files. The abscissas pass through single precision and rounded text twice, so
  // they may differ by 2 parts in a million, about .0008 at 400.5. The ordinates are only copied
  // and must match exactly.
  for (std::size_t i = 0; i < in.size(); ++i) {
    EXPECT_NEAR(out[i][0], in[i][0], 2e-6 * in[i][0]) << i;
    EXPECT_EQ(out[i][1], in[i][1]) << i;
  }
}

TEST(Qenuf, OwnNameLimitAndTwoColumns) {
  // The pause of /X, then the two column questions of a three-column file.
  e2e::Run run = Qen({"/X", "/3", "BIG.DAT", "/Q"}, "\n\n\n");
  run.program = "qenuf";
  std::string big = "Big\n/*\n";
  for (int i = 1; i <= 25000; ++i) big += std::to_string(i) + " .5 .7\n";
  run.files["BIG.DAT"] = big;
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find("Qenuf --- Version 1.1a"), std::string::npos);
  EXPECT_NE(r.out.find("?-Qenuf-W-Ignoring unknown command! /X"), std::string::npos);
  // /3 is refused with a warning, so the three-column file is handled like any other and the two
  // column questions follow.
  EXPECT_NE(r.out.find("?-Qenuf-W-No three column data"), std::string::npos);
  const std::string out = r.File("BIGL.DAT");
  EXPECT_NE(out.find("25000 data points"), std::string::npos);
  const auto nums = Numbers(out);
  // Stops the test here if points are missing, since front() and back() must not be called on an
  // empty list.
  ASSERT_EQ(nums.size(), 25000u);
  EXPECT_EQ(nums.front().size(), 2u);  // two columns written
  // The first input point, x = 1, is written last: 1E7 / 1 = 1E7.
  EXPECT_EQ(nums.back()[0], 1e7);
  // Qen itself stops at its 20000 points.
  run.program = "qen";
  run.args = {"BIG.DAT", "/Q"};
  // There is no /X and so no pause this time; the two blank lines answer the column questions.
  run.input = "\n\n";
  r = e2e::Execute(run);
  ASSERT_EQ(r.status, 1);  // the points past the limit are left out
  EXPECT_NE(r.out.find("exceeds 20000"), std::string::npos);
  EXPECT_NE(r.File("BIGL.DAT").find("20000 data points"), std::string::npos);
}

TEST(Qenuf, HelpNamesTheBuild) {
  // With no input, the help text must appear before any question is asked.
  e2e::Run run = Qen({"?"}, "");
  run.program = "qenuf";
  e2e::Result r = e2e::Execute(run);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Qenuf PY2.K PY2-L.K"), std::string::npos);
  EXPECT_NE(r.out.find("/3 or /T      --- Three column data"), std::string::npos);
}

}  // namespace
