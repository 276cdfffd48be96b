// The utilities run against what a careless or hostile input can be: special
// files as inputs and outputs, protected outputs, long and non-ASCII names,
// files with nothing to read, values the number layout cannot hold, titles
// that would drive the terminal.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datafiles.h"
#include "harness.h"
#include "specialfile.h"

namespace fs = std::filesystem;

namespace {

using e2e::Contains;
using e2e::Count;
using e2e::Numbers;

const std::string kA = "Test sample\r\n/*\r\n1000.   .5\r\n2000.   .25\r\n";

e2e::Run Prog(const std::string& program, std::vector<std::string> args, std::string input) {
  e2e::Run r;
  r.program = program;
  r.args = std::move(args);
  r.input = std::move(input);
  r.files = {{"A.DAT", kA}};
  // A run that waits on a FIFO or reads a device for ever fails here.
  r.timeout = std::chrono::seconds(15);
  return r;
}

// A FIFO, a device or a directory is never read as data: it is taken for a
// missing file, at once, and the name asked again.
TEST(Hardening, SpecialFilesAreNotInputs) {
  const fs::path dir = e2e::ScratchDir("special-in");
  ASSERT_EQ(::mkfifo((dir / "pipe.dat").c_str(), 0644), 0);
  for (const std::string name : {"pipe.dat", "/dev/zero"}) {
    const e2e::Result r = e2e::ExecuteIn(dir, Prog("qen", {name, "/Q"}, "\nA.DAT\n"));
    EXPECT_FALSE(r.timed_out) << name;
    EXPECT_EQ(r.status, 0) << name << r.out;
    EXPECT_TRUE(Contains(r.out, "?-READIN-E-File " + name + " not found! ")) << r.out;
    EXPECT_TRUE(Contains(r.out, "Name of input data file? <cr> to skip. A.DAT\n")) << r.out;
    EXPECT_TRUE(r.Exists("AL.DAT")) << r.out;
    EXPECT_EQ(r.err, "");
    fs::remove(dir / "AL.DAT");
  }
}

// Wildcards are expanded even when the listing file's name is taken by a
// FIFO (it is left alone).
TEST(Hardening, ListingIntoAFifoDoesNotBlock) {
  const fs::path dir = e2e::ScratchDir("special-list");
  fs::create_directories(dir / "tmp");
  ASSERT_EQ(::mkfifo((dir / "tmp/FILELIST.TMP").c_str(), 0644), 0);
  e2e::Run run = Prog("yap", {"*.DAT", "/Q"}, "");
  run.env["TEMP"] = "tmp";
  const e2e::Result r = e2e::ExecuteIn(dir, run);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Contains(r.out, "?-DoDir-W-Unable to write the listing file tmp/FILELIST.TMP"));
  EXPECT_TRUE(r.Exists("AL.DAT"));
  EXPECT_TRUE(fs::is_fifo(dir / "tmp/FILELIST.TMP"));
}

// Only a regular file the user may write is replaced, even after "Y": a
// FIFO, a device, a read-only file is refused and a new name asked.
TEST(Hardening, ProtectedAndSpecialOutputsAreNotReplaced) {
  const fs::path dir = e2e::ScratchDir("special-out");
  ASSERT_EQ(::mkfifo((dir / "pipe.DAT").c_str(), 0644), 0);
  ASSERT_TRUE(e2e::MakeDeviceNode((dir / "dev.DAT").string()));
  e2e::WriteFile(dir / "ro.DAT", "keep\n");
  ::chmod((dir / "ro.DAT").c_str(), 0444);
  struct Case {
    const char* target;
    const char* message;
  } cases[] = {
      {"pipe.DAT", "?-Putout-E-File pipe.DAT is not a regular file; it is not replaced.\n"},
      {"dev.DAT", "?-Putout-E-File dev.DAT is not a regular file; it is not replaced.\n"},
      {"ro.DAT", "?-Putout-E-File ro.DAT is read-only; it is not replaced.\n"},
  };
  e2e::Result r;
  for (const Case& c : cases) {
    // The output name is the file word after the input; "Y" is typed in case
    // an overwrite question comes, then another name.
    r = e2e::ExecuteIn(dir, Prog("qen", {"A.DAT", c.target}, "Y\n\n"));
    EXPECT_EQ(r.status, 0) << c.target;
    EXPECT_TRUE(Contains(r.out, c.message)) << r.out;
    EXPECT_FALSE(Contains(r.out, "Overwrite?")) << r.out;
    EXPECT_TRUE(Contains(r.out, "Output filespec? Y\n")) << r.out;
    EXPECT_TRUE(r.Exists("Y.DAT")) << r.out;
    fs::remove(dir / "Y.DAT");
  }
  EXPECT_TRUE(fs::is_fifo(dir / "pipe.DAT"));
  EXPECT_FALSE(fs::is_regular_file(dir / "dev.DAT"));
  EXPECT_EQ(r.RawFile("ro.DAT"), "keep\n");
}

// An output that runs into the file size limit is a failed write like a full
// disk: reported, status 1, the old file kept and no temporary left beside
// it (the limit is set by the shell the program runs under, as a user's
// `ulimit -f` would).
TEST(Hardening, FileSizeLimitIsAFailedWrite) {
  const fs::path dir = e2e::ScratchDir("size-limit");
  std::string big = "Long spectrum\r\n/*\r\n";
  for (int i = 1; i <= 3000; ++i) big += std::to_string(100 * i) + ".   .5\r\n";
  e2e::WriteFile(dir / "BIG.DAT", big);
  e2e::WriteFile(dir / "BIGL.DAT", "old\n");
  e2e::Run run;
  run.program = "/bin/sh";
  run.args = {"-c", "ulimit -f 8 && exec \"$0\" BIG.DAT BIGL.DAT /Q",
              (e2e::BinDir() / "qen").string()};
  run.input = "y\n";
  const e2e::Result r = e2e::ExecuteIn(dir, run);
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(Contains(r.err, "run-time error:")) << r.err;
  EXPECT_TRUE(Contains(r.err, "File too large")) << r.err;
  EXPECT_EQ(r.RawFile("BIGL.DAT"), "old\n");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"BIG.DAT", "BIGL.DAT"}));
}

// Names are kept whole: a long file word or typed name is not cut to a
// shorter name that could be another file.
TEST(Hardening, LongNamesAreNotCut) {
  const std::string cut(80, 'n');
  const std::string word = cut + "-long.DAT";
  const std::string typed = std::string(60, 't') + "-long.DAT";
  e2e::Run run = Prog("yap", {word, "/Q"}, "");
  run.files[word] = "Right file\r\n/*\r\n1 2\r\n3 4\r\n";
  run.files[cut] = "Wrong file\r\n/*\r\n5 6\r\n";
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "Right file")) << r.out;
  EXPECT_FALSE(Contains(r.out, "Wrong file"));
  EXPECT_TRUE(Contains(r.File("nnnnnnnL.DAT"), "Right file")) << r.out;
  // Typed at the question, and the output name typed too.
  run = Prog("yap", {"/Q"}, typed + "\n");
  run.files[typed] = "Right file\r\n/*\r\n1 2\r\n3 4\r\n";
  run.files[typed.substr(0, 60)] = "Wrong file\r\n/*\r\n5 6\r\n";
  r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "Right file")) << r.out;
  EXPECT_FALSE(Contains(r.out, "Wrong file"));
}

// A default name cut to its limit keeps whole UTF-8 characters.
TEST(Hardening, DefaultNamesStayValidUtf8) {
  e2e::Run run = Prog("qen", {"aaaaaa\xc3\xbc.dat", "/Q"}, "");
  run.files["aaaaaa\xc3\xbc.dat"] = kA;
  const e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.Exists("aaaaaaL.dat")) << r.out;
}

// An input with no readable point gives no output and status 1, whatever it
// is; its output name goes with it, and the next file is still converted.
TEST(Hardening, InputsWithoutAPointGiveNoOutput) {
  const std::string utf16(
      "\xff\xfe"
      "1\0"
      "0\0"
      " \0"
      "2\0"
      "\r\0\n\0",
      14);
  const std::string elf(
      "\x7f"
      "ELF\x02\x01\x01\x00\x00\n\x03\x00>\x00",
      15);
  for (const std::string& text : {std::string(), std::string("Title only\r\n/*\r\n"), elf, utf16}) {
    e2e::Run run = Prog("qen", {"E.DAT", "E-OUT.DAT", "A.DAT"}, "\n\n\n");
    run.files["E.DAT"] = text;
    const e2e::Result r = e2e::Execute(run);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(Contains(r.out, "?-READIN-E-No readable data point in file E.DAT.\n")) << r.out;
    EXPECT_FALSE(r.Exists("EL.DAT"));
    EXPECT_FALSE(r.Exists("E-OUT.DAT"));
    EXPECT_FALSE(Contains(r.out, "E-OUT.DAT")) << r.out;
    EXPECT_TRUE(r.Exists("AL.DAT"));
  }
}

// A comment line above unmarked data does not set the column count: the
// data are read without a column question.
TEST(Hardening, CommentLineAboveUnmarkedData) {
  e2e::Run run = Prog("qen", {"C.DAT", "/Q"}, "");
  run.files["C.DAT"] = "# wavenumber reflectance\n1000 .5\n2000 .25\n";
  const e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_FALSE(Contains(r.out, "Column no.")) << r.out;
  EXPECT_EQ(Numbers(r.File("CL.DAT")),
            (std::vector<std::vector<double>>{{5000, .25}, {10000, .5}}));
}

// Values the short number form cannot hold are written in E-notation, and
// read back: no point is lost.
TEST(Hardening, ValuesBeyondTheShortFormAreWrittenInENotation) {
  e2e::Run run = Prog("yap", {"B.DAT", "/Q"}, "");
  run.files["B.DAT"] = "Big\r\n/*\r\n100 1\r\n200 1e20\r\n300 -3e16\r\n400 1.234567E-20\r\n";
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(Contains(r.out, "left out")) << r.out;
  EXPECT_EQ(e2e::DataLines(r.File("BL.DAT")),
            (std::vector<std::string>{"400.    1.234567E-20", "300.    -3E+16", "200.    1E+20",
                                      "100.    1."}));
  // Read back by the next program, to the same file.
  run = Prog("yap", {"BL.DAT", "/Q"}, "");
  run.files["BL.DAT"] = r.File("BL.DAT");
  const e2e::Result back = e2e::Execute(run);
  ASSERT_EQ(back.status, 0) << back.out;
  EXPECT_EQ(e2e::DataLines(back.File("BLL.DAT")),
            (std::vector<std::string>{"100.    1.", "200.    1E+20", "300.    -3E+16",
                                      "400.    1.234567E-20"}));
}

// One record is one point: a record with a field that is no number is left
// out (never read as one of fewer columns), and so is a record short of a
// value (never joined with the next line), each with a warning naming its
// line; the file is written without it and the run ends with status 1. A
// file without a readable point gives no output and status 1.
TEST(Hardening, MalformedRecordsAreLeftOut) {
  struct Case {
    const char* what;
    std::string file;
    int status;
    std::string warning;
    std::vector<std::vector<double>> points;  // of BL.DAT, none when not written
  } const cases[] = {
      {"every y NaN",
       "T\n/*\n100 NaN\n105 NaN\n110 NaN\n",
       1,
       "?-READIN-E-No readable data point in file B.DAT.\n",
       {}},
      {"a short record in the middle",
       "T\n/*\n100 .5\n105\n110 .7\n",
       1,
       "?-ReadDATIN-W-Too few values in line     5 of file. Skipped, continuing.\n",
       {{110, .6999999}, {100, .5}}},
      {"a word in a record",
       "T\n/*\n100 .5\n105 abc\n110 .7\n",
       1,
       "?-ReadDATIN-W-Unintelligible data in line     5 of file. Skipped, continuing.\n",
       {{110, .6999999}, {100, .5}}},
  };
  for (const Case& c : cases) {
    e2e::Run run = Prog("yap", {"B.DAT", "/Q"}, "");
    run.files["B.DAT"] = c.file;
    const e2e::Result r = e2e::Execute(run);
    EXPECT_EQ(r.status, c.status) << c.what << r.out;
    EXPECT_TRUE(Contains(r.out, c.warning)) << c.what << r.out;
    EXPECT_EQ(r.Exists("BL.DAT"), !c.points.empty()) << c.what;
    if (!c.points.empty()) {
      EXPECT_EQ(Numbers(r.File("BL.DAT")), c.points) << c.what;
    }
  }
}

// A title may hold escape sequences: they are shown, not obeyed.
TEST(Hardening, TitlesCannotDriveTheTerminal) {
  e2e::Run run = Prog("yap", {"T.DAT", "/Q"}, "");
  run.files["T.DAT"] = "\x1b]0;owned\x07\x1b[2J\x1b[31mRed title\r\n/*\r\n1 2\r\n";
  const e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Contains(r.out, "\n?]0;owned??[2J?[31mRed title\n")) << r.out;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  // The file written keeps the title as it was read.
  EXPECT_TRUE(Contains(r.File("TL.DAT"), "\x1b]0;owned\x07\x1b[2J\x1b[31mRed title\n"));
}

}  // namespace
