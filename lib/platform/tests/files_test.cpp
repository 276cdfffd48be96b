// The file layer: resolver, text reading, atomic output, in-place rename.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "specialfile.h"

namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("solidspec-files-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  static void Put(const std::string& name, const std::string& text) {
    fs::path p(name);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f << text;
  }
  static std::string Get(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  static std::vector<std::string> Lines(const std::string& name) {
    plat::TextFile f;
    std::string error, line;
    std::vector<std::string> out;
    EXPECT_TRUE(f.Open(name, error)) << error;
    while (f.ReadLine(line)) out.push_back(line);
    return out;
  }
  // Files in the directory, temporary ones included.
  std::vector<std::string> Entries(const fs::path& d) const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(d)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path dir_, old_;
};

TEST_F(Files, ResolverTurnsBackslashesAndMatchesCasePerComponent) {
  Put("Data/Sub/r1.dat", "x");
  EXPECT_EQ(plat::NormalizeName("Data\\Sub\\r1.dat"), "Data/Sub/r1.dat");
  struct Case {
    const char* name;
    const char* resolved;
  } cases[] = {
      {"Data/Sub/r1.dat", "Data/Sub/r1.dat"},
      {"Data\\Sub\\r1.dat", "Data/Sub/r1.dat"},
      {"DATA\\SUB\\R1.DAT", "Data/Sub/r1.dat"},
      {"data/sub/R1.Dat", "Data/Sub/r1.dat"},
      {"./DATA/sub/r1.DAT", "./Data/Sub/r1.dat"},
      {"DATA/SUB/NONE.DAT", "DATA/SUB/NONE.DAT"},  // nothing matches: as given
  };
  for (const Case& c : cases) EXPECT_EQ(plat::ResolveName(c.name), c.resolved) << c.name;
  EXPECT_TRUE(plat::FileExists("DATA\\SUB\\R1.DAT"));
  EXPECT_FALSE(plat::FileExists("DATA\\SUB"));  // a directory is not a file
  EXPECT_FALSE(plat::FileExists(""));
  EXPECT_FALSE(plat::FileExists("data/sub/r2.dat"));
  // An absolute name resolves too.
  std::string abs = (dir_ / "DATA/SUB/R1.DAT").string();
  EXPECT_EQ(plat::ResolveName(abs), (dir_ / "Data/Sub/r1.dat").string());
}

TEST_F(Files, ExactNameWinsOverCaseMatches) {
  Put("x.dat", "lower");
  Put("X.DAT", "upper");
  Put("X.dat", "mixed");
  EXPECT_EQ(plat::ResolveName("X.DAT"), "X.DAT");
  EXPECT_EQ(plat::ResolveName("x.dat"), "x.dat");
  // No exact match: the first by name of the case matches.
  EXPECT_EQ(plat::ResolveName("x.DAT"), "X.DAT");
}

TEST_F(Files, NameParts) {
  EXPECT_EQ(plat::DirectoryPart("C:\\MY.DIR\\X.DAT"), "C:\\MY.DIR\\");
  EXPECT_EQ(plat::DirectoryPart("./x.dat"), "./");
  EXPECT_EQ(plat::DirectoryPart("x.dat"), "");
  EXPECT_EQ(plat::LastComponent("C:\\MY.DIR\\X.DAT"), "X.DAT");
  EXPECT_EQ(plat::LastComponent("../data/x"), "x");
}

TEST_F(Files, ReaderAcceptsLfCrLfAndStopsAtCtrlZ) {
  Put("lf.txt", "a\nbb\n\nccc\n");
  Put("crlf.txt", "a\r\nbb\r\n\r\nccc\r\n");
  Put("nolast.txt", "a\r\nbb\r\n\r\nccc");
  Put("ctrlz.txt",
      "a\r\nbb\r\n\r\nccc\r\n\x1a"
      "garbage\r\n");
  Put("midz.txt", "a\nbb\n\nccc\x1amore\n");
  std::vector<std::string> want = {"a", "bb", "", "ccc"};
  for (const char* f : {"lf.txt", "crlf.txt", "nolast.txt", "ctrlz.txt", "midz.txt"})
    EXPECT_EQ(Lines(f), want) << f;
  Put("empty.txt", "");
  EXPECT_TRUE(Lines("empty.txt").empty());
  Put("onlyz.txt", "\x1a\n1 2\n");
  EXPECT_TRUE(Lines("onlyz.txt").empty());
}

TEST_F(Files, ReaderRewindsAndCutsHugeLines) {
  std::string big(plat::TextFile::kMaxLine + 100, 'x');
  Put("big.txt", big + "\r\nend\n");
  plat::TextFile f;
  std::string error, line;
  ASSERT_TRUE(f.Open("BIG.TXT", error));
  EXPECT_EQ(f.Path(), "big.txt");
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line.size(), plat::TextFile::kMaxLine);
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, "end");
  EXPECT_FALSE(f.ReadLine(line));
  f.Rewind();
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line.size(), plat::TextFile::kMaxLine);
}

TEST_F(Files, ReaderRefusesMissingFilesAndDirectories) {
  fs::create_directories("adir");
  plat::TextFile f;
  std::string error;
  EXPECT_FALSE(f.Open("missing.dat", error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(f.Open("adir", error));
  EXPECT_FALSE(f.IsOpen());
}

// Runs BODY in a child that is killed after five seconds; its exit status,
// or 128 + the signal that ended it.
int InChild(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(5);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A FIFO, a device, a socket or a directory is never data and never
// replaced by an output, and nothing waits on it; a regular file without any
// write permission is protected from outputs, also for the superuser. The
// machine's own devices are only read and asked about, never opened as
// outputs.
TEST_F(Files, OnlyRegularFilesAreReadOrReplaced) {
  ASSERT_EQ(::mkfifo("fifo", 0644), 0);
  ASSERT_TRUE(e2e::MakeDeviceNode("dev"));
  ASSERT_TRUE(e2e::MakeSocket("sock"));
  fs::create_directories("adir");
  Put("ro.dat", "keep");
  ::chmod("ro.dat", 0444);
  Put("rw.dat", "old");
  struct Case {
    const char* name;
    plat::FileKind kind;
    bool readable;
    const char* refusal;    // why an output may not replace it; "" when it may
    bool as_output = true;  // opened as an output too
  } cases[] = {
      {"fifo", plat::FileKind::kOther, false, "is not a regular file"},
      {"FIFO", plat::FileKind::kOther, false, "is not a regular file"},  // through the resolver
      {"sock", plat::FileKind::kOther, false, "is not a regular file"},
      {"dev", plat::FileKind::kOther, false, "is not a regular file"},
      {"/dev/zero", plat::FileKind::kOther, false, "is not a regular file", false},
      {"/dev/null", plat::FileKind::kOther, false, "is not a regular file", false},
      {"adir", plat::FileKind::kDirectory, false, "is a directory"},
      {"ro.dat", plat::FileKind::kRegular, true, "is read-only"},
      {"rw.dat", plat::FileKind::kRegular, true, ""},
      {"new.dat", plat::FileKind::kMissing, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plat::KindOf(c.name), c.kind);
    std::string reason;
    EXPECT_EQ(plat::MayReplace(c.name, reason), *c.refusal == '\0');
    EXPECT_EQ(reason, c.refusal);
    // Opening, reading and replacing, in a child that a blocked open or an
    // endless read would not survive.
    const std::string name = c.name;
    const bool readable = c.readable, replaceable = *c.refusal == '\0', as_output = c.as_output;
    EXPECT_EQ(InChild([&] {
                plat::TextFile in;
                std::string error, line;
                if (in.Open(name, error) != readable) return 1;
                if (readable && (!in.ReadLine(line) || in.ReadLine(line))) return 2;
                if (!as_output) return 0;
                plat::OutputFile out;
                if (out.Open(name, error) != replaceable) return 3;
                if (!replaceable && error.find(name == "FIFO" ? "fifo" : name) == std::string::npos)
                  return 4;
                return 0;
              }),
              0);
  }
  EXPECT_EQ(Get("ro.dat"), "keep");
  EXPECT_EQ(Get("rw.dat"), "old");
  EXPECT_TRUE(fs::is_fifo("fifo"));
  EXPECT_FALSE(fs::is_regular_file("dev"));
  EXPECT_FALSE(fs::exists("new.dat"));
}

// A program ended by a signal while it writes leaves neither the temporary
// nor a half-written target, and the old file stays.
TEST_F(Files, TemporaryIsRemovedWhenTheProgramIsKilled) {
  Put("out.dat", "old");
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    EXPECT_EQ(InChild([sig] {
                plat::OutputFile a, b;
                std::string error;
                if (!a.Open("out.dat", error) || !b.Open("new.dat", error)) return 1;
                a.WriteRecord("half");
                b.WriteRecord("half");
                ::raise(sig);
                return 2;
              }),
              128 + sig);
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"out.dat"});
    EXPECT_EQ(Get("out.dat"), "old");
  }
  // A signal the parent chose to ignore stays ignored.
  EXPECT_EQ(InChild([] {
              ::signal(SIGHUP, SIG_IGN);
              plat::OutputFile a;
              std::string error;
              if (!a.Open("out.dat", error)) return 1;
              ::raise(SIGHUP);
              a.WriteRecord("new");
              return a.Commit(error) ? 0 : 3;
            }),
            0);
  EXPECT_EQ(Get("out.dat"), "new\r\n");
}

// The temporary of a target with a long last component still fits the
// limit of a component.
TEST_F(Files, OutputToALongName) {
  const std::string name(250, 'l');
  plat::OutputFile o;
  std::string error;
  ASSERT_TRUE(o.Open(name, error)) << error;
  o.WriteRecord("x");
  ASSERT_TRUE(o.Commit(error)) << error;
  EXPECT_EQ(Get(name), "x\r\n");
}

// Texts written together land between the records around them, in order,
// also more of them than one system call takes.
TEST_F(Files, OutputTextsWrittenTogetherKeepTheirPlace) {
  std::vector<std::string> pieces;
  std::string want = "head\r\n";
  for (int i = 0; i < 3000; ++i) {
    pieces.push_back(i % 7 == 3 ? std::string() : std::to_string(i) + "\r\n");
    want += pieces.back();
  }
  want += "tail\r\n";
  const std::vector<std::string_view> texts(pieces.begin(), pieces.end());
  plat::OutputFile o;
  std::string error;
  ASSERT_TRUE(o.Open("out.dat", error)) << error;
  o.WriteRecord("head");
  o.WriteRaw(texts);
  o.WriteRecord("tail");
  ASSERT_TRUE(o.Commit(error)) << error;
  EXPECT_EQ(Get("out.dat"), want);
}

TEST_F(Files, OutputReplacesTheTargetOnlyWhenCommitted) {
  Put("out.dat", "old\r\n");
  {
    plat::OutputFile o;
    std::string error;
    ASSERT_TRUE(o.Open("out.dat", error)) << error;
    o.WriteRecord("new 1");
    // While it is written, the old file is still there, the new one beside it.
    EXPECT_EQ(Get("out.dat"), "old\r\n");
    EXPECT_EQ(Entries(dir_).size(), 2u);
    o.WriteRecord("new 2");
    ASSERT_TRUE(o.Commit(error)) << error;
  }
  EXPECT_EQ(Get("out.dat"), "new 1\r\nnew 2\r\n");
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"out.dat"});
  {
    plat::OutputFile o;
    std::string error;
    ASSERT_TRUE(o.Open("out.dat", error));
    o.WriteRecord("half");
    // Abandoned (as by an error before the end): the old file stays.
  }
  EXPECT_EQ(Get("out.dat"), "new 1\r\nnew 2\r\n");
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"out.dat"});
}

TEST_F(Files, OutputGoesToTheResolvedFileOrTheNameAsGiven) {
  Put("Data/r.dat", "old");
  std::string error;
  {
    plat::OutputFile o;
    ASSERT_TRUE(o.Open("DATA\\R.DAT", error));
    EXPECT_EQ(o.Target(), "Data/r.dat");
    o.WriteRecord("1");
    ASSERT_TRUE(o.Commit(error));
  }
  EXPECT_EQ(Get("Data/r.dat"), "1\r\n");
  {
    // A new file keeps its name as given, in the resolved directory.
    plat::OutputFile o;
    ASSERT_TRUE(o.Open("DATA\\New.RPH", error));
    EXPECT_EQ(o.Target(), "Data/New.RPH");
    ASSERT_TRUE(o.Commit(error));
  }
  EXPECT_TRUE(fs::exists("Data/New.RPH"));
}

TEST_F(Files, OutputKeepsPermissionsAndFailsCleanly) {
  Put("ro.dat", "keep");
  ::chmod("ro.dat", 0640);
  std::string error;
  {
    plat::OutputFile o;
    ASSERT_TRUE(o.Open("ro.dat", error));
    o.WriteRecord("x");
    ASSERT_TRUE(o.Commit(error));
  }
  struct stat st;
  ASSERT_EQ(::stat("ro.dat", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  plat::OutputFile o;
  EXPECT_FALSE(o.Open("no/such/dir/x.dat", error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(o.Open("", error));
  fs::create_directories("adir");
  EXPECT_FALSE(o.Open("adir", error));
  if (::geteuid() != 0) {
    fs::create_directories("locked");
    Put("locked/f.dat", "old");
    ::chmod("locked", 0555);
    EXPECT_FALSE(o.Open("locked/f.dat", error));
    EXPECT_EQ(Get("locked/f.dat"), "old");
    ::chmod("locked", 0755);
  }
}

// A name that cannot be created is told apart from a new file before any
// temporary is made, with the system's reason; one whose directory is typed
// in another case is found through the resolver.
TEST_F(Files, NamesThatCannotBeCreated) {
  Put("f.txt", "x");
  fs::create_directories("Data");
  const std::string too_long(300, 'x');
  struct Case {
    std::string name;
    const char* reason;  // "" when the file can be created
  } cases[] = {
      {"new.dat", ""},
      {"f.txt", ""},
      {"DATA/new.dat", ""},
      {"data\\new.dat", ""},
      {std::string(255, 'y'), ""},
      {"nodir/x.dat", "No such file or directory"},
      {"a\\b/../c.dat", "No such file or directory"},
      {too_long, "File name too long"},
      {"Data/" + too_long, "File name too long"},
      {"f.txt/x.dat", "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reason;
    EXPECT_EQ(plat::MayCreate(c.name, reason), *c.reason == '\0');
    EXPECT_EQ(reason, c.reason);
    if (*c.reason == '\0') continue;
    plat::OutputFile o;
    std::string error;
    EXPECT_FALSE(o.Open(c.name, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // Nothing was left behind, no shortened temporary either.
  EXPECT_EQ(Entries("."), (std::vector<std::string>{"Data", "f.txt"}));
  EXPECT_TRUE(fs::is_empty("Data"));
}

TEST_F(Files, RenameInPlaceWorksInTheFilesDirectory) {
  Put("sub/CON.DAT", "data");
  std::string newpath, error;
  ASSERT_TRUE(plat::RenameInPlace("sub\\con.dat", "X.DAT", newpath, error)) << error;
  EXPECT_EQ(newpath, "sub\\X.DAT");
  EXPECT_TRUE(fs::exists("sub/X.DAT"));
  EXPECT_FALSE(fs::exists("sub/CON.DAT"));
  EXPECT_EQ(Get("sub/X.DAT"), "data");
}

TEST_F(Files, RenameInPlaceRefusesAndReports) {
  Put("CON.DAT", "a");
  Put("TAKEN.DAT", "b");
  std::string newpath = "unchanged", error;
  struct Case {
    const char* from;
    const char* to;
  } cases[] = {
      {"CON.DAT", "TAKEN.DAT"},  // the target exists
      {"CON.DAT", "sub/X.DAT"},  // a directory in the new name
      {"CON.DAT", ""},
      {"NUL.DAT", "Y.DAT"},  // nothing to rename
  };
  for (const Case& c : cases) {
    error.clear();
    EXPECT_FALSE(plat::RenameInPlace(c.from, c.to, newpath, error)) << c.to;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(newpath, "unchanged");
  }
  EXPECT_EQ(Get("CON.DAT"), "a");
  EXPECT_EQ(Get("TAKEN.DAT"), "b");
}

}  // namespace
