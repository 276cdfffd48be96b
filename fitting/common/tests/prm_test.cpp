// The parameter file's dialogues: WritParm's names, ReadPRM's retry and its
// run-wide failure count, the fix/free flags and the search-order repair.
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.h"
#include "fitting/prm.h"
#include "harness.h"

namespace {

// One oscillator and eps_inf make 3 x 1 + 1 = 4 terms in a table with room for 152. DPARM is a
// tenth of PARM and SIGMA a hundredth, so term 3 holds 120, 12 and 1.2 and a swapped column would
// show. kSampleFile spells out the same numbers: change the two together.
optics::ParamTable Sample() {
  optics::ParamTable t(152);
  const float parm[] = {10000.0f, 0.0f, 120.0f, 2.5f};
  for (std::size_t i = 0; i < 4; ++i) {
    t.parm[i] = parm[i];
    t.dparm[i] = parm[i] / 10.0f;
    t.sigma[i] = parm[i] / 100.0f;
    t.iter[i] = static_cast<int>(i) + 1;
  }
  // A zero in the middle must reach the file as it stands, not be numbered anew.
  t.iter[1] = 0;
  t.npar = 4;
  t.nosc = 1;
  return t;
}

// NPAR and NOSC come first, then ITER, PARM, DPARM and SIGMA by row, with a blank line after the
// oscillator's three rows and another after eps_inf. The same text serves as input to ReadPRM. Its
// line ends are plain, so a written file goes through e2e::Unix before it is compared.
const char* const kSampleFile =
    "    4         1\n"
    " 1 10000.    1000.     100.\n"
    " 0 0.        0.        0.\n"
    " 3 120.      12.       1.2\n"
    " \n"
    " 4 2.5       .25       .025\n"
    " \n"
    "Reflectance of sample 12\n";

// Only the first line appears in kSampleFile; since the whole text is compared, the second must
// stay out of the file.
const std::vector<std::string> kHead = {"Reflectance of sample 12", "   301 data points"};

// Runs WritParm in a child with the typed ANSWERS; returns the run, with
// the outcome written to the file "result": written flag, OUTNAME, DEFNAME.
e2e::Result Write(const std::filesystem::path& dir, const std::string& answers,
                  const std::string& defname, optics::ParamTable table = Sample()) {
  // The child works in DIR, so the bare name "result" lands where the test looks for it.
  return e2e::RunInChild(dir, answers, [=]() mutable {
    // OUT starts non-empty, so an empty name in the result proves that WritParm cleared it.
    std::string out = "ignored", def = defname;
    const bool written = fit::WritParm(table, kHead, out, def, 3);
    e2e::WriteFile("result", (written ? "1|" : "0|") + out + "|" + def);
  });
}

TEST(WritParm, NameDialogue) {
  struct Case {
    const char* what;
    std::string answers, defname;
    std::string result, file;  // the outcome, and the file that holds the set
  };
  // A slash takes the default; a blank line writes nothing and leaves the default alone. "new" has
  // no extension and becomes new.PRM, which is also the default from then on, while "set.par"
  // keeps its own. With no default, a slash writes nothing and comes back as the name.
  const Case cases[] = {
      {"default taken", "/\n", "fit.prm", "1|fit.prm|fit.prm", "fit.prm"},
      {"name typed", "new\n", "fit.prm", "1|new.PRM|new.PRM", "new.PRM"},
      {"blank with default", "\n", "fit.prm", "0||fit.prm", ""},
      {"no default, name", "set.par\n", "", "1|set.par|set.par", "set.par"},
      {"no default, blank", "\n", "", "0||", ""},
      {"no default, slash", "/\n", "", "0|/|", ""},
  };
  for (const Case& c : cases) {
    const auto dir = e2e::ScratchDir("writparm_names");
    const e2e::Result r = Write(dir, c.answers, c.defname);
    ASSERT_EQ(r.status, 0) << c.what << r.err;
    EXPECT_EQ(e2e::Unix(e2e::ReadFile(dir / "result")), c.result) << c.what;
    if (!c.file.empty()) {
      EXPECT_EQ(e2e::Unix(e2e::ReadFile(dir / c.file)), kSampleFile) << c.what;
      // The first line, "    4         1", is 15 characters long, so a first CR LF at offset 15
      // shows that lines end in CR LF from the start.
      EXPECT_EQ(e2e::ReadFile(dir / c.file).find("\r\n"), 15u) << c.what;
    }
  }
  const auto dir = e2e::ScratchDir("writparm_prompt");
  // The default shown without its directory; that directory is missing, so
  // the name is refused with the reason and asked again.
  const e2e::Result r = Write(dir, "/\n\n", "../data/fit.prm");
  EXPECT_EQ(r.status, 0) << r.err;
  // The default is padded to 12 columns. Once refused it is no longer offered, so the blank second
  // answer ends the dialogue without a file.
  EXPECT_EQ(r.out,
            "Output file for PARAMETERS? (<cr> if none, / ==> fit.prm     ) /\n"
            "\a?-WritParm-E-File ../data/fit.prm cannot be created: No such file or "
            "directory.\n"
            "Output file for PARAMETERS? (<cr> if none) \n");
}

TEST(WritParm, ExistingFileReplacedOnlyAfterYes) {
  struct Case {
    const char* what;
    std::string answers;
    std::string result;
    bool old_kept;
    std::string other;  // a file written instead
  };
  // Only the "y" row overwrites: "N", a blank and "q" all count as no and lead back to the name
  // question. There a new name is written and becomes the default, while a blank or a slash ends
  // with no file, an empty name and old.prm still the default.
  const Case cases[] = {
      {"yes", "/\ny\n", "1|old.prm|old.prm", false, ""},
      {"no, other name", "/\nN\nother\n", "1|other.PRM|other.PRM", true, "other.PRM"},
      {"no, blank", "/\n\n\n", "0||old.prm", true, ""},
      {"no, slash", "/\nq\n/\n", "0||old.prm", true, ""},
  };
  for (const Case& c : cases) {
    const auto dir = e2e::ScratchDir("writparm_exists");
    e2e::WriteFile(dir / "old.prm", "old\n");
    const e2e::Result r = Write(dir, c.answers, "old.prm");
    ASSERT_EQ(r.status, 0) << c.what << r.err;
    EXPECT_NE(r.out.find("\a?-WritParm-W-File old.prm exists. Overwrite? (N) "), std::string::npos)
        << c.what << r.out;
    EXPECT_EQ(e2e::Unix(e2e::ReadFile(dir / "result")), c.result) << c.what;
    // One check serves both outcomes: the old text must survive a no and must be gone after a yes.
    EXPECT_EQ(e2e::ReadFile(dir / "old.prm") == "old\n", c.old_kept) << c.what;
    if (!c.other.empty()) {
      EXPECT_EQ(e2e::Unix(e2e::ReadFile(dir / c.other)), kSampleFile) << c.what;
    }
  }
}

TEST(WritParm, ValueTheFileCannotHold) {
  const auto dir = e2e::ScratchDir("writparm_huge");
  optics::ParamTable t = Sample();
  // A large value is written in E-notation.
  t.parm[2] = 3.0e15f;
  const e2e::Result big = Write(dir, "big\n", "", t);
  EXPECT_EQ(big.status, 0) << big.err;
  EXPECT_NE(e2e::ReadFile(dir / "big.PRM").find(" 3E+15 "), std::string::npos);
  // Without this the second run would find big.PRM and ask about overwriting, and the later check
  // that no file exists would prove nothing.
  std::filesystem::remove(dir / "big.PRM");
  // Index 2 is the term the message calls Parameter 3, as it counts from 1.
  t.parm[2] = std::numeric_limits<float>::infinity();
  const e2e::Result r = Write(dir, "big\n", "", t);
  EXPECT_EQ(r.status, 1) << r.err;  // the run goes on, and ends reporting the failure
  EXPECT_NE(r.out.find("?-WritParm-E-Parameter 3 cannot be written"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(dir / "big.PRM"));
  EXPECT_EQ(e2e::ReadFile(dir / "result"), "0||");
}

// Runs ReadPRM in a child: NAME as given, the session's failures before the
// call; the outcome goes to "result": read flag, NAME, NPAR and PARM(1).
e2e::Result Read(const std::filesystem::path& dir, const std::string& answers,
                 const std::string& name, int failures, int limit = 152) {
  return e2e::RunInChild(dir, answers, [=] {
    optics::ParamTable t(152);
    // A value no sample file holds: -1.000000 in the result means that PARM(1) was never read.
    t.parm[0] = -1.0f;
    fit::PrmSession s;
    s.failures = failures;
    std::string n = name;
    const bool read = fit::ReadPRM(t, n, limit, s);
    // The failure count after the call is added as a fifth field. If ReadPRM ends the program,
    // this line is not reached and there is no "result".
    e2e::WriteFile("result", std::string(read ? "1|" : "0|") + n + "|" + std::to_string(t.npar) +
                                 "|" + std::to_string(t.parm[0]) + "|" +
                                 std::to_string(s.failures));
  });
}

TEST(ReadPRM, RetryDialogueAndItsRunWideCount) {
  struct Case {
    const char* what;
    std::string answers, name;
    int failures;
    std::string result;
    int questions;  // times " File for parameter input? " was asked
  };
  // Each failure takes one answer for the <cr> pause and, unless the dialogue ends, one for the
  // question. The dialogue gives up when the count reaches exactly 5: starting at 4, one failure
  // ends it unasked. Starting at 5, three bad names bring the count to 8 with three questions, and
  // good.prm is then read. A blank name ends it without counting as a failure, and a directory is
  // treated like a missing file.
  const Case cases[] = {
      {"found", "", "good.prm", 0, "1|good.prm|4|10000.000000|0", 0},
      {"retry", "\ngood.prm\n", "none.prm", 0, "1|good.prm|4|10000.000000|1", 1},
      {"fifth failure", "\n", "none.prm", 4, "0||0|-1.000000|5", 0},
      {"sixth asks on", "\nnone2\n\nnone3\n\ngood.prm\n", "none.prm", 5,
       "1|good.prm|4|10000.000000|8", 3},
      {"blank answer", "\n\n", "none.prm", 0, "0||0|-1.000000|1", 1},
      {"blank name", "", "", 0, "0||0|-1.000000|0", 0},
      {"directory", "\n\n", "sub", 0, "0||0|-1.000000|1", 1},
  };
  for (const Case& c : cases) {
    const auto dir = e2e::ScratchDir("readprm_retry");
    e2e::WriteFile(dir / "good.prm", kSampleFile);
    std::filesystem::create_directory(dir / "sub");
    const e2e::Result r = Read(dir, c.answers, c.name, c.failures);
    ASSERT_EQ(r.status, 0) << c.what << r.err;
    EXPECT_EQ(e2e::ReadFile(dir / "result"), c.result) << c.what;
    int asked = 0;
    // The search resumes one past each match, or it would find the same question for ever.
    for (std::size_t at = r.out.find("File for parameter input? "); at != std::string::npos;
         at = r.out.find("File for parameter input? ", at + 1))
      ++asked;
    EXPECT_EQ(asked, c.questions) << c.what << r.out;
  }
  const auto dir = e2e::ScratchDir("readprm_message");
  const e2e::Result r = Read(dir, "\n\n", "none.prm", 0);
  EXPECT_EQ(r.out,
            "\a?-ReadPrm-E-File not found! Enter \"DIR <filespec>\" for directory, <cr> to "
            "retry.\n\nFile for parameter input? \n");
}

TEST(ReadPRM, CountsTheTableCannotHoldStop) {
  struct Case {
    std::string counts;
    int limit;
    std::string message;
  };
  // The limit is the caller's, not the table's size: 101 terms are refused at 100 though the table
  // holds 152. In the third row 100 terms would fit, but 34 oscillators need 3 x 34 + 1 = 103.
  const Case cases[] = {
      {"153 1", 152, "?-ReadPRM-F-No. of terms (153)  > Nparams152"},
      {"101 1", 100, "?-ReadPRM-F-No. of terms (101)  > Nparams100"},
      {"100 34", 100, "?-ReadPRM-F-No. of terms for  34 oscillators  > Nparams100"},
      {"0 0", 152, "?-ReadPRM-F-No. of terms (  0)  < 1"},
      {"4 -1", 152, "?-ReadPRM-F-No. of oscillators ( -1)  < 0"},
  };
  for (const Case& c : cases) {
    const auto dir = e2e::ScratchDir("readprm_limits");
    e2e::WriteFile(dir / "big.prm", c.counts + "\n 1 1. 1. 1.\n");
    const e2e::Result r = Read(dir, "", "big.prm", 0, c.limit);
    EXPECT_NE(r.out.find("\a" + c.message + "\n"), std::string::npos) << c.counts << r.out;
    EXPECT_NE(r.out.find("Stop - Program terminated."), std::string::npos) << c.counts;
    EXPECT_EQ(r.status, 1) << c.counts;
    // The stop comes inside ReadPRM, so the child never gets to write its outcome.
    EXPECT_FALSE(std::filesystem::exists(dir / "result")) << c.counts;
  }
}

TEST(ReadPRM, UnreadableFilesAreTheRuntimeError) {
  // The first text promises four terms and ends after two short rows, the second has words for
  // counts, and the third is empty.
  for (const std::string text : {"    4     1\n 1 1.\n 2 2.\n", "four one\n", ""}) {
    const auto dir = e2e::ScratchDir("readprm_short");
    e2e::WriteFile(dir / "short.prm", text);
    const e2e::Result r = Read(dir, "", "short.prm", 0);
    EXPECT_EQ(r.status, 1) << text;
    // This error goes to the error stream, unlike the messages about the counts, which are looked
    // for in the normal output.
    EXPECT_NE(r.err.find("run-time error"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "result"));
  }
}

// Digits are taken one per flag, so "110" equals "1 1 0", and whatever follows the third is
// ignored. An empty field keeps its flag: "1,,0" gives 1, 8, 0. A slash ends the reading, so
// "01/1" leaves the third at 9. A character that is no digit counts as 0, as in "x1".
TEST(ReadFixFlags, Answers) {
  struct Case {
    const char* answer;
    int f1, f2, f3;
  };
  // The flags start as (7, 8, 9).
  const Case cases[] = {
      {"110", 1, 1, 0},    {"1 1 0", 1, 1, 0}, {"1,1,0", 1, 1, 0}, {"1,,0", 1, 8, 0},
      {"2", 2, 8, 9},      {"/", 7, 8, 9},     {"", 7, 8, 9},      {"   ", 7, 8, 9},
      {"1 1101", 1, 1, 1}, {"0111", 0, 1, 1},  {"01/1", 0, 1, 9},  {",,1", 7, 8, 1},
      {"x1", 0, 1, 9},
  };
  for (const Case& c : cases) {
    // Three different values that no answer contains, so an untouched flag can be told from one
    // that was set.
    int f1 = 7, f2 = 8, f3 = 9;
    fit::ReadFixFlags(c.answer, f1, f2, f3);
    EXPECT_EQ(f1, c.f1) << c.answer;
    EXPECT_EQ(f2, c.f2) << c.answer;
    EXPECT_EQ(f3, c.f3) << c.answer;
  }
}

TEST(RepairIterOrder, DuplicatesGetTheSmallestFreeValue) {
  struct Case {
    std::vector<int> iter, want;
    int nfit;
  };
  // The first holder of a value keeps it and later ones move to the smallest value found nowhere
  // in the list. In {1, 2, 3, 3, 4} the second 3 becomes 5, because 4 is taken further on. Zeros
  // stay zero and are not counted in the returned number, and a lone 5 among three terms is not
  // closed up.
  const Case cases[] = {
      {{1, 2, 3, 3, 0}, {1, 2, 3, 4, 0}, 4}, {{1, 2, 3, 3, 4}, {1, 2, 3, 5, 4}, 5},
      {{2, 2, 2, 0}, {2, 1, 3, 0}, 3},       {{0, 0, 0}, {0, 0, 0}, 0},
      {{5, 0, 5, 1}, {5, 0, 2, 1}, 3},
  };
  for (const Case& c : cases) {
    std::vector<int> iter = c.iter;
    EXPECT_EQ(fit::RepairIterOrder(iter), c.nfit);
    EXPECT_EQ(iter, c.want);
  }
}

}  // namespace
