// Dasvel end to end: files on the command line or typed, shortened lines, a
// missing file given up, the review, the output dialogue; and the averaging
// rules on their own.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dasvel.h"
#include "datafiles.h"
#include "harness.h"

namespace {

const char* const kA =
    "    4         1\r\n"
    " 1 10000.    1000.     100.\r\n"
    " 0 0.        0.        0.\r\n"
    " 2 120.      12.       1.2\r\n"
    " \r\n"
    " 3 2.5       .25       .025\r\n"
    " \r\n"
    "Sample A, reflectance\r\n";

// A sigma1 fit: no eps_inf.
const char* const kB =
    "    3         1\r\n"
    " 3 11000.    1100.     110.\r\n"
    " 1 0.        0.        0.\r\n"
    " 4 100.      10.       1.\r\n"
    " \r\n"
    " \r\n"
    "Sample B, conductivity\r\n";

// The same set in the shortened lines the reader accepts.
const char* const kBShort = "3 1\n 3 11000\n1 0\n4 100. 10.\n";

e2e::Result Dasvel(std::vector<std::string> args, std::string input,
                   std::map<std::string, std::string> files) {
  e2e::Run run;
  run.program = "dasvel";
  run.args = std::move(args);
  run.input = std::move(input);
  run.files = std::move(files);
  return e2e::Execute(run);
}

TEST(Dasvel, FilesOnTheCommandLineOverTheLastInput) {
  // Iter averages (1+3)/2, (0+1)/2, (2+4)/2 and eps_inf's 3 from the first
  // file alone: the duplicate 3 becomes 1. The set of the last file has no
  // eps_inf: the slot keeps the value the table held.
  const e2e::Result r =
      Dasvel({"a.prm", "b.prm", "/q"}, "\n\n\n/\ny\n", {{"a.prm", kA}, {"b.prm", kB}});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.File("b.prm"),
            "    4         1\n"
            " 2 10500.    1050.     105.\n"
            " 0 0.        0.        0.\n"
            " 3 110.      11.       1.1\n"
            " \n"
            " 1 2.5       .25       .025\n"
            " \n"
            "Dasvel parameters\n");
  EXPECT_EQ(r.File("a.prm"), e2e::Unix(kA));
  for (const char* line : {"Dasvel -- Vers. 1.0\n", "a.prm\n", "b.prm\n",
                           "How many independent oscillators? (/ ==>   1) \n",
                           "Input (Osc. str, Center freq, Line width) no.   1\n",
                           "  / ===> (    10500.000,         .000,      110.000) \n",
                           "Input value for Eps(inf):   / ===>      2.500 \n",
                           "Output file for PARAMETERS? (<cr> if none, / ==> b.prm       ) /\n",
                           "?-WritParm-W-File b.prm exists. Overwrite? (N) y\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  EXPECT_EQ(r.out.find("Enter ? or /h"), std::string::npos);
}

// A file that does not read is left out of the average with its message;
// the others are averaged and written, and the run ends with status 1.
TEST(Dasvel, UnreadableFilesAreLeftOut) {
  struct Bad {
    const char* what;
    std::string text, problem;
  } const bad[] = {
      {"empty", "", "the count line is not two counts"},
      {"no count line", "Sample A\r\n", "the count line is not two counts"},
      {"shorter than its count", "    4         1\r\n 1 10000. 1000. 100.\r\n",
       "the file ends before its last term"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    const e2e::Result r = Dasvel({"x.prm", "a.prm", "y.prm"}, "\n\n\nout.prm\n",
                                 {{"a.prm", kA}, {"x.prm", b.text}, {"y.prm", b.text}});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* name : {"x.prm", "y.prm"})
      EXPECT_TRUE(e2e::Contains(r.out, "\a?-ReadPRM-E-File " + std::string(name) +
                                           " cannot be read (" + b.problem +
                                           "); it is left out.\n"))
          << r.out;
    // The average of a.prm alone; its name is the default offered.
    EXPECT_TRUE(e2e::Contains(r.out, "(<cr> if none, / ==> a.prm       ) out.prm\n"));
    EXPECT_EQ(r.File("out.prm"),
              "    4         1\n"
              " 1 10000.    1000.     100.\n"
              " 0 0.        0.        0.\n"
              " 2 120.      12.       1.2\n"
              " \n"
              " 3 2.5       .25       .025\n"
              " \n"
              "Dasvel parameters\n");
  }
}

TEST(Dasvel, TypedNamesAMissingFileAndTheReview) {
  // Counts out of range are asked again; the missing file is left out of
  // the sums and the divisor; the review adds an oscillator and eps_inf.
  const std::string input =
      "0\n-2\n3\n"       // file count
      "a\n"              // a.PRM: found without regard to case
      "missing\n\n\n"    // not found: pause, then a blank answer gives up
      "short.prm\n"      // shortened lines
      "34\n-1\n2\n"      // oscillator count
      "\n300,50\n4.5\n"  // oscillators 1 and 2, eps_inf
      "avg\n";
  const e2e::Result r = Dasvel({}, input, {{"a.prm", kA}, {"short.prm", kBShort}});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.File("avg.PRM"),
            "    7         2\n"
            " 2 10500.    1050.     105.\n"
            " 0 0.        0.        0.\n"
            " 3 110.      11.       1.1\n"
            " \n"
            " 1 300.      .25       .025\n"
            " 5 50.       0.        0.\n"
            " 6 0.        0.        0.\n"
            " \n"
            " 7 4.5       0.        0.\n"
            " \n"
            "Dasvel parameters\n");
  for (const char* line :
       {"Enter ? or /h for help.", "How many parameter files? (/ ==>   2) \n0\n",
        "?-Dasvel-E-The number of files must be at least 1.", "?-ReadPrm-E-File not found!",
        "?-Dasvel-E-The table holds 0 to 33 oscillators.",
        "Output file for PARAMETERS? (<cr> if none, / ==> short.prm   ) avg\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

TEST(Dasvel, NothingRead) {
  // A file of the command line given up: left out, and the run says so.
  const e2e::Result some = Dasvel({"a.prm", "none.prm"}, "\n\n\n\n\nout\n", {{"a.prm", kA}});
  EXPECT_EQ(some.status, 1) << some.out << some.err;
  EXPECT_TRUE(some.Exists("out.PRM"));

  const e2e::Result none = Dasvel({"none.prm"}, "\n\n", {});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.out.find("?-Dasvel-E-No parameter file could be read."), std::string::npos)
      << none.out;
  EXPECT_NE(none.out.find("No output written."), std::string::npos);
  EXPECT_EQ(none.out.find("Output file for PARAMETERS?"), std::string::npos);
}

TEST(Dasvel, HelpAndUnknownSwitches) {
  const e2e::Result help = Dasvel({"?"}, "", {});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Program Dasvel"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("/H or /? --- get Help.                /Q   --- Quick"),
            std::string::npos);
  EXPECT_EQ(help.out.find("Vers. 1.0"), std::string::npos);

  const e2e::Result sw = Dasvel({"a.prm", "/z"}, "\n\n\n\n\n", {{"a.prm", kA}});
  EXPECT_EQ(sw.status, 0) << sw.err;
  EXPECT_NE(sw.out.find("?-Dasvel-W-Ignoring unknown command! /Z Pause"), std::string::npos)
      << sw.out;
}

TEST(ParamSums, AveragesOverTheFilesThatHeldEachParameter) {
  optics::ParamTable t(dasvel::kMaxParams);
  dasvel::ParamSums sums;
  auto add = [&](std::vector<float> parm, std::vector<int> iter) {
    for (std::size_t i = 0; i < parm.size(); ++i) {
      t.parm[i] = parm[i];
      t.dparm[i] = parm[i] / 10.0f;
      t.sigma[i] = parm[i] / 100.0f;
      t.iter[i] = iter[i];
    }
    t.npar = static_cast<int>(parm.size());
    sums.Add(t);
  };
  add({10, 20, 30, 40}, {0, 1, 2, 1});
  add({30, 40}, {1, 2});
  add({50, 60, 90}, {1, 3, 7});
  sums.AverageInto(t, 4);
  EXPECT_EQ(t.parm[0], 30.0f);
  EXPECT_EQ(t.parm[1], 40.0f);
  EXPECT_EQ(t.parm[2], 60.0f);  // two files held it
  EXPECT_EQ(t.parm[3], 40.0f);  // one file
  EXPECT_FLOAT_EQ(t.dparm[2], 6.0f);
  EXPECT_FLOAT_EQ(t.sigma[3], 0.4f);
  EXPECT_EQ(t.iter[0], 0);  // (0 + 1 + 1) / 3, truncated
  EXPECT_EQ(t.iter[1], 2);
  EXPECT_EQ(t.iter[2], 4);  // (2 + 7) / 2
  EXPECT_EQ(t.iter[3], 1);
}

}  // namespace
