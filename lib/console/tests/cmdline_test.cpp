// Command-line words into file names and switches, the "/" path rule and the
// in-process wildcard expansion with its listing file.
#include "console/cmdline.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"

namespace fs = std::filesystem;

namespace {

using S = std::vector<std::string>;

// The path rule and the wildcards look at real files, so each test runs in an empty directory of
// its own. The current directory and the environment belong to the whole process and must be put
// back afterwards.
class CmdLine : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    // Process id and test name together keep test processes running side by side out of each
    // other's directory.
    dir_ = fs::temp_directory_path() /
           ("cmdline-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
    unsetenv("TEMP");
  }
  void TearDown() override {
    // Leave the directory before removing it; the next SetUp asks for the current path, which
    // fails once that directory is gone.
    fs::current_path(old_);
    fs::remove_all(dir_);
    unsetenv("TEMP");
  }
  static void Touch(const fs::path& p) { std::ofstream(p) << "1 2\n"; }
  static std::string Slurp(const fs::path& p) { return e2e::ReadFile(p); }
  // The tests call this repeatedly without emptying files_ and sw_, so they also require that a
  // parse replaces the earlier results.
  void Parse(const S& words, std::size_t max_files = 20, std::size_t max_sw = 20) {
    con::ParseCmdWords(words, files_, sw_, max_files, max_sw);
  }
  fs::path old_, dir_;
  S files_, sw_;
};

// The directory is empty here, so no relative name before a "/" is a directory and the slash
// starts a switch. Switches come back in upper case, file names as typed. A "-" before a digit or
// point is a sign ("-X-3.5" is one switch), otherwise it separates ("-X-Y" is two), but only in
// the last slash piece: "/A-B/C" keeps "A-B". Commas part file names, not switch text.
TEST_F(CmdLine, EdgeCases) {
  struct Case {
    S words, files, sw;
  } cases[] = {
      {{"A.DAT", "/q"}, {"A.DAT"}, {"Q"}},
      {{"a.dat/q/x"}, {"a.dat"}, {"Q", "X"}},
      {{"-X-3.5"}, {}, {"X-3.5"}},
      {{"-X-Y"}, {}, {"X", "Y"}},
      {{"//Q"}, {}, {"/Q"}},
      {{"/A//B"}, {}, {"A", "/B"}},
      {{",", "A.DAT"}, {"A.DAT"}, {}},
      {{"A.DAT,B.DAT"}, {"A.DAT", "B.DAT"}, {}},
      {{"a.dat,,b.dat,"}, {"a.dat", "b.dat"}, {}},
      {{"MY-DATA.DAT"}, {"MY-DATA.DAT"}, {}},
      {{"/Q/"}, {}, {"Q", ""}},
      {{"/Q/X-5"}, {}, {"Q", "X-5"}},
      {{"/A-B"}, {}, {"A", "B"}},
      {{"/A-B/C"}, {}, {"A-B", "C"}},
      {{"/T-.5"}, {}, {"T-.5"}},
      {{"DATA/COL3,4"}, {"DATA"}, {"COL3,4"}},
      {{"--5"}, {}, {"-5"}},
      {{"/a%b@c"}, {}, {"A/B-C"}},
      {{",,,", ""}, {}, {}},
      {{"-q", "r.dat", "/w3", "Out.Dat"}, {"r.dat", "Out.Dat"}, {"Q", "W3"}},
      {{"?", "/q"}, {"?"}, {"Q"}},
      {{"my data.dat"}, {"my data.dat"}, {}},
      {{"/x/"}, {}, {"X", ""}},
  };
  for (const auto& c : cases) {
    Parse(c.words);
    // All cases share one test body, so the words go into the failure message to tell which one
    // broke.
    std::string what = ::testing::PrintToString(c.words);
    EXPECT_EQ(files_, c.files) << what;
    EXPECT_EQ(sw_, c.sw) << what;
  }
}

// A slash belongs to the path as long as the text before it is an existing directory. In
// "data/sub/x.dat/col3/q" the file x.dat need not exist, since data/sub does; x.dat is no
// directory, so "col3" and "q" are switches.
TEST_F(CmdLine, SlashIsAPathWhileItNamesADirectory) {
  fs::create_directories("data/sub");
  Touch("data/r.dat");
  std::string abs = dir_.string();
  ASSERT_EQ(abs.front(), '/');
  struct Case {
    S words, files, sw;
  } cases[] = {
      {{"data/r.dat/q"}, {"data/r.dat"}, {"Q"}},
      {{"data/r.dat", "/q"}, {"data/r.dat"}, {"Q"}},
      {{"data/sub/x.dat/col3/q"}, {"data/sub/x.dat"}, {"COL3", "Q"}},
      {{"./data/r.dat"}, {"./data/r.dat"}, {}},
      {{abs + "/data/r.dat/q"}, {abs + "/data/r.dat"}, {"Q"}},
      {{abs + "/data/R.DAT"}, {abs + "/data/R.DAT"}, {}},
      {{"/tmp"}, {"/tmp"}, {}},
      {{"nodir/x"}, {"nodir"}, {"X"}},
      {{"data/nodir/x"}, {"data/nodir"}, {"X"}},
      {{"-q", "data/r.dat"}, {"data/r.dat"}, {"Q"}},
  };
  for (const auto& c : cases) {
    Parse(c.words);
    std::string what = ::testing::PrintToString(c.words);
    EXPECT_EQ(files_, c.files) << what;
    EXPECT_EQ(sw_, c.sw) << what;
  }
  // The result is the index of the first slash that starts a switch, or npos when there is none:
  // "data/r.dat" has 10 characters, so the slash of "/q" is at 10.
  EXPECT_EQ(con::SwitchSlash("/q"), 0u);
  EXPECT_EQ(con::SwitchSlash("//q"), 0u);
  EXPECT_EQ(con::SwitchSlash("data/r.dat"), std::string::npos);
  EXPECT_EQ(con::SwitchSlash("data/r.dat/q"), 10u);
  EXPECT_EQ(con::SwitchSlash(abs + "/data/r.dat/q"), abs.size() + 11);
  // A directory followed by "/q" is a path: "q" may be a new file there.
  EXPECT_EQ(con::SwitchSlash(abs + "/q"), std::string::npos);
}

// Matches take the place of their pattern in the word order and are sorted by byte value, so
// "C.dat" precedes "a.dat". "x.out" has no wildcard and is kept though no such file exists. The
// switch is cut off before "data/r*.dat" is expanded.
TEST_F(CmdLine, WildcardsExpandInProcessAndAreListed) {
  fs::create_directories("data");
  for (const char* n : {"b.dat", "a.dat", "C.dat", "notes.txt"}) Touch(n);
  for (const char* n : {"r2.dat", "r1.dat"}) Touch(fs::path("data") / n);
  Parse({"*.dat", "x.out", "data/r*.dat/q"});
  EXPECT_EQ(files_, (S{"C.dat", "a.dat", "b.dat", "x.out", "data/r1.dat", "data/r2.dat"}));
  EXPECT_EQ(sw_, (S{"Q"}));
  // The listing of the last expansion, one name a line.
  EXPECT_EQ(Slurp("FILELIST.TMP"), "data/r1.dat\r\ndata/r2.dat\r\n");
  // Matching nothing adds nothing.
  Parse({"*.none", "a.dat"});
  EXPECT_EQ(files_, (S{"a.dat"}));
  // An expansion without matches still rewrites the listing, leaving no names from the one before.
  EXPECT_EQ(Slurp("FILELIST.TMP"), "");
}

TEST_F(CmdLine, ListingGoesToTemp) {
  fs::create_directories("tmpdir");
  Touch("a.dat");
  setenv("TEMP", (dir_ / "tmpdir").c_str(), 1);
  EXPECT_EQ(con::ListingPath(), (dir_ / "tmpdir").string() + "/FILELIST.TMP");
  Parse({"*.dat"});
  EXPECT_EQ(files_, (S{"a.dat"}));
  EXPECT_EQ(Slurp("tmpdir/FILELIST.TMP"), "a.dat\r\n");
  EXPECT_FALSE(fs::exists("FILELIST.TMP"));
  // A slash already ending TEMP must not be doubled.
  setenv("TEMP", (dir_ / "tmpdir/").c_str(), 1);
  EXPECT_EQ(con::ListingPath(), (dir_ / "tmpdir").string() + "/FILELIST.TMP");
  // An empty TEMP counts as unset, and TEMPDIR is not consulted.
  setenv("TEMP", "", 1);
  EXPECT_EQ(con::ListingPath(), "FILELIST.TMP");
  setenv("TEMPDIR", "/nowhere", 1);
  unsetenv("TEMP");
  EXPECT_EQ(con::ListingPath(), "FILELIST.TMP");
  // Left set, this could mislead temp_directory_path in a later SetUp, as the library may look at
  // TEMPDIR.
  unsetenv("TEMPDIR");
}

// A listing that cannot be written costs only a warning: the expanded names are still returned and
// the link's target keeps its text.
TEST_F(CmdLine, ListingNeverFollowsASymbolicLink) {
  Touch("a.dat");
  std::ofstream("victim") << "keep me\n";
  fs::create_symlink("victim", "FILELIST.TMP");
  ::testing::internal::CaptureStdout();
  Parse({"*.dat"});
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(files_, (S{"a.dat"}));
  EXPECT_EQ(Slurp("victim"), "keep me\n");
  EXPECT_NE(out.find("?-DoDir-W-Unable to write the listing file FILELIST.TMP"), std::string::npos);
  // Nor into a file that has a second name.
  fs::remove("FILELIST.TMP");
  // A hard link is an ordinary file by type, so a test for symbolic links alone would not notice
  // it.
  fs::create_hard_link("victim", "FILELIST.TMP");
  ::testing::internal::CaptureStdout();
  Parse({"*.dat"});
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(Slurp("victim"), "keep me\n");
}

// Opening a FIFO for writing normally blocks until a reader comes. The expansion must instead
// warn, return its names and leave the FIFO in place.
TEST_F(CmdLine, ListingIsNeverWrittenIntoAFifo) {
  Touch("a.dat");
  fs::create_directories("tmp");
  ASSERT_EQ(::mkfifo("tmp/FILELIST.TMP", 0644), 0);
  setenv("TEMP", "tmp", 1);
  // A wait on the FIFO would end the test here.
  ::alarm(10);
  ::testing::internal::CaptureStdout();
  Parse({"*.dat"});
  std::string out = ::testing::internal::GetCapturedStdout();
  ::alarm(0);
  EXPECT_EQ(files_, (S{"a.dat"}));
  EXPECT_NE(out.find("?-DoDir-W-Unable to write the listing file tmp/FILELIST.TMP"),
            std::string::npos);
  EXPECT_TRUE(fs::is_fifo("tmp/FILELIST.TMP"));
}

// Room is counted after splitting: "/a/b/c" and "-d" make four switches, so with room for two, two
// are ignored. Wildcard matches count one by one, and the last in sorted order, "c.dat", is
// dropped.
TEST_F(CmdLine, SurplusIsDroppedWithAWarning) {
  for (const char* n : {"a.dat", "b.dat", "c.dat"}) Touch(n);
  ::testing::internal::CaptureStdout();
  Parse({"x", "y", "z", "/a/b/c", "-d"}, 2, 2);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(files_, (S{"x", "y"}));
  EXPECT_EQ(sw_, (S{"A", "B"}));
  EXPECT_NE(out.find("?-ParseCmdLine-W-Too many file names, 1 ignored."), std::string::npos);
  EXPECT_NE(out.find("?-ParseCmdLine-W-Too many switches, 2 ignored."), std::string::npos);
  ::testing::internal::CaptureStdout();
  Parse({"*.dat"}, 2, 2);
  out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(files_, (S{"a.dat", "b.dat"}));
  EXPECT_NE(out.find("Too many file names, 1 ignored."), std::string::npos);
  // Zero room holds nothing.
  ::testing::internal::CaptureStdout();
  Parse({"a", "/b"}, 0, 0);
  ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(files_.empty());
  EXPECT_TRUE(sw_.empty());
}

// IsCommandLineFile takes no word list; it answers from the latest parse. Trailing blanks are
// ignored, but a mere beginning of a name does not match.
TEST_F(CmdLine, WordsAreKeptWhole) {
  // Names and switches of any length keep their whole text: a cut name
  // could name another file.
  const std::string longname = std::string(100, 'n') + "ü.dat";
  Parse({longname, "/" + std::string(300, 'q'), "a,b" + longname});
  EXPECT_EQ(files_, (S{longname, "a", "b" + longname}));
  EXPECT_EQ(sw_, S{std::string(300, 'Q')});
  EXPECT_TRUE(con::IsCommandLineFile(longname + "  "));
  EXPECT_FALSE(con::IsCommandLineFile(std::string(100, 'n')));
  // A word without an extension also stands for itself with one added.
  Parse({"s", "t.dat"});
  // "s" has no extension, so "s.RPH" matches it; "t.dat" already has one and gets no second. An
  // added extension may not contain a slash.
  EXPECT_TRUE(con::IsCommandLineFile("s.RPH"));
  EXPECT_FALSE(con::IsCommandLineFile("t.dat.RPH"));
  EXPECT_FALSE(con::IsCommandLineFile("s.x/y"));
}

// The last element is replaced by its pieces, and the return value is the number that found no
// room: "A/B/C" with room for two loses one. A minus kept as a sign comes back as "@" at this
// stage, so "X-5" reads "X@5"; in the "/a%b@c" case above ParseCmdWords delivers "@" as "-".
TEST(SplitSwitches, CutsTheLastTextOnly) {
  S sw = {"KEEP", "Q/X-5"};
  EXPECT_EQ(con::SplitSwitches(sw, 10), 0u);
  EXPECT_EQ(sw, (S{"KEEP", "Q", "X@5"}));
  S two = {"A/B/C"};
  EXPECT_EQ(con::SplitSwitches(two, 2), 1u);
  EXPECT_EQ(two, (S{"A", "B"}));
}

}  // namespace
