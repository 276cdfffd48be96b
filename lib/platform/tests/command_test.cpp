// Wildcards, the built-in directory listing and the command processor.
#include "platform/command.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using S = std::vector<std::string>;

// The pattern has to cover the whole name, letter case is ignored, and a star may stand for
// nothing. A leading dot is matched only by a dot in the pattern, and "*.*" needs a real dot, so
// "noext" fails.
TEST(Wildcard, Match) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.DAT", "a.dat", true},
      {"*.dat", "A.DAT", true},
      {"*.dat", "a.dat.bak", false},
      {"*", "anything", true},
      {"*", ".hidden", false},
      {".*", ".hidden", true},
      {"?.dat", "a.dat", true},
      {"?.dat", "ab.dat", false},
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "axxbyy", false},
      {"*x", "x", true},
      {"**", "", true},
      {"r?", "r", false},
      {"*.*", "noext", false},
      {"*a*a*a*", "aaaa", true},
      {"my-*.dat", "my-data.dat", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(plat::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  EXPECT_TRUE(plat::HasWildcard("a*"));
  EXPECT_TRUE(plat::HasWildcard("a?"));
  EXPECT_FALSE(plat::HasWildcard("a.dat"));
}

// Gives each test an empty directory of its own as the working directory. The process id and test
// name in its path keep test processes running at the same time apart.
class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("cmd-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    // The working directory belongs to the whole process, so it is put back before the tree is
    // removed; otherwise the next SetUp would ask for a directory that is gone.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  static void Touch(const fs::path& p) { std::ofstream(p) << "x\n"; }
  fs::path old_, dir_;
};

TEST_F(InTempDir, ExpandSortedWithDirectoryKept) {
  fs::create_directories("data/sub");
  for (const char* n : {"b.dat", "a.dat", "C.DAT", "x.txt", ".h.dat"}) Touch(n);
  for (const char* n : {"r2.dat", "r1.dat", "r10.dat"}) Touch(fs::path("data") / n);
  // Matching ignores case but sorting goes by byte value, so "C.DAT" comes before "a.dat", and
  // "r10" before "r2". The hidden file is left out.
  EXPECT_EQ(plat::ExpandWildcard("*.dat"), (S{"C.DAT", "a.dat", "b.dat"}));
  EXPECT_EQ(plat::ExpandWildcard("data/r*.dat"), (S{"data/r1.dat", "data/r10.dat", "data/r2.dat"}));
  EXPECT_EQ(plat::ExpandWildcard("./data/r?.dat"), (S{"./data/r1.dat", "./data/r2.dat"}));
  EXPECT_EQ(plat::ExpandWildcard(dir_.string() + "/data/*1*"),
            (S{dir_.string() + "/data/r1.dat", dir_.string() + "/data/r10.dat"}));
  // The directory part comes back as it was typed, backslash included.
  EXPECT_EQ(plat::ExpandWildcard("data\\r1*"), (S{"data\\r1.dat", "data\\r10.dat"}));
  EXPECT_TRUE(plat::ExpandWildcard("*.none").empty());
  EXPECT_TRUE(plat::ExpandWildcard("nodir/*.dat").empty());
  EXPECT_TRUE(plat::ExpandWildcard("data/").empty());
}

TEST_F(InTempDir, DirListing) {
  fs::create_directories("sub");
  Touch("b.dat");
  Touch("a.dat");
  Touch("sub/z.dat");
  S all = plat::DirListing("");
  // Stops the test before the iterator ranges below could run past the end of a short listing.
  ASSERT_GE(all.size(), 5u);
  EXPECT_EQ(all[0], " Directory of " + fs::current_path().string());
  // Entries start at the third line, sorted by name, with a slash after a directory.
  EXPECT_EQ(S(all.begin() + 2, all.begin() + 5), (S{"a.dat", "b.dat", "sub/"}));
  EXPECT_EQ(all.back(), "     2 file(s), 1 dir(s)");
  // Blanks around the pattern and its letter case make no difference.
  S pat = plat::DirListing("  *.DAT ");
  EXPECT_EQ(S(pat.begin() + 2, pat.begin() + 4), (S{"a.dat", "b.dat"}));
  S sub = plat::DirListing("sub");
  EXPECT_EQ(sub[0], " Directory of " + (fs::current_path() / "sub").string());
  EXPECT_EQ(sub[2], "z.dat");
  S one = plat::DirListing("sub/z.dat");
  EXPECT_EQ(one[2], "z.dat");
  S none = plat::DirListing("*.xyz");
  EXPECT_EQ(none.back(), "File not found");
}

// Puts a terminal (the slave side of a new pseudo-terminal) on stdin for as
// long as it lives: a typed line runs only when it comes from one.
class TerminalOnStdin {
 public:
  // The old stdin is saved before anything can fail, so the destructor can put it back even after
  // an early return.
  TerminalOnStdin() {
    saved_ = ::dup(0);
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    // O_NOCTTY keeps the terminal from becoming the controlling one of the test process.
    const int fd = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    if (fd < 0) return;
    ::dup2(fd, 0);
    ::close(fd);
  }
  ~TerminalOnStdin() {
    ::dup2(saved_, 0);
    ::close(saved_);
    // The master stays open until stdin is restored, because closing it hangs up the slave side.
    if (master_ >= 0) ::close(master_);
  }

 private:
  int saved_ = -1, master_ = -1;
};

TEST_F(InTempDir, CommandProcessorRunsTheTypedLine) {
  TerminalOnStdin terminal;
  ASSERT_EQ(::isatty(0), 1);
  // Starts from the default processor, whatever the caller's environment holds.
  unsetenv("COMSPEC");
  plat::RunUserCommand("echo 'one two' > out.txt");
  std::ifstream in("out.txt");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "one two");
  // COMSPEC names the processor; it gets "-c" and the line.
  std::ofstream("proc.sh") << "#!/bin/sh\nprintf '%s|%s\\n' \"$1\" \"$2\" > got.txt\n";
  fs::permissions("proc.sh", fs::perms::owner_all);
  setenv("COMSPEC", (dir_ / "proc.sh").c_str(), 1);
  plat::RunUserCommand("copy a b");
  std::ifstream got("got.txt");
  std::getline(got, line);
  // The line arrives as one argument, not split at its blanks.
  EXPECT_EQ(line, "-c|copy a b");
  // A processor that cannot be started is reported, and the program goes on.
  setenv("COMSPEC", (dir_ / "missing").c_str(), 1);
  plat::RunUserCommand("echo x > never.txt");
  // The file would exist if another shell had run the line instead.
  EXPECT_FALSE(fs::exists("never.txt"));
  unsetenv("COMSPEC");
  // "DIR" is built in: nothing named dir is run.
  plat::RunUserCommand("dir > listed.txt");
  EXPECT_FALSE(fs::exists("listed.txt"));
}

}  // namespace
