// Rules every program keeps, run on programs of several families: an input
// that is no regular file is a missing file, a pause from a script runs
// nothing, a signal leaves no temporary behind, and a snapshot directory that
// cannot take pictures is reported once.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "datafiles.h"
#include "harness.h"
#include "specialfile.h"

namespace fs = std::filesystem;

namespace {

using e2e::Contains;

const std::string kSpectrum = "Test sample\r\n/*\r\n1000 .5\r\n2000 .6\r\n3000 .7\r\n";
const std::string kPhase = "Test sample\r\n/*\r\n1000 .5 .1\r\n2000 .6 .2\r\n3000 .7 .3\r\n";

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A scripted run of PROGRAM among FILES; one that waits on a FIFO or reads a
// device for ever fails.
e2e::Run Scripted(const char* program, const std::vector<std::string>& args, const char* input,
                  std::map<std::string, std::string> files) {
  e2e::Run run;
  run.program = program;
  run.args = args;
  run.input = input;
  run.files = std::move(files);
  run.env["FONTS"] = e2e::BuiltFonts();
  run.timeout = std::chrono::seconds(15);
  return run;
}

// ------------------------------------------------- special-file inputs ---

// A directory, FIFO, socket or device named as an input takes the path of a
// missing name in every reader: the same transcript, the same status, and
// nothing waits on it.
TEST(LinuxRules, InputsThatAreNoRegularFilesAreMissingFiles) {
  struct Case {
    const char* reader;
    const char* program;
    std::vector<std::string> args;
    const char* input;
    const char* name;     // the input that is missing, or special
    const char* missing;  // what the missing name leads to
  } cases[] = {
      {"READIN", "qen", {"s.dat"}, "\n\n\n", "s.dat", "?-READIN-E-File s.dat not found! "},
      {"READ3IN", "holmab", {"s"}, "\n\n\n", "s.RPH", "?-READ3IN-E-File s.RPH not found! "},
      {"JCAMP-DX", "gox", {"s"}, "\n\n\n", "s.DX", "?-ReadJin-E-File s.DX not found! "},
      // Without its list a program asks for the sets.
      {"list of sets", "dob", {"out"}, "\n\n\n", "out.LOF", "Name of input data file(s)?"},
      {"list of spectra", "vu", {"res"}, "\n\n\n", "res.LOF", "lowest temperature file(s)?"},
      {"list of layers",
       "sarnel",
       {"film.LOF"},
       "\n\n\n\n\n\n",
       "film.LOF",
       "?-READIN-E-File film not found! "},
      {"parameter file", "dasvel", {"p"}, "\n\n", "p.PRM", "?-ReadPrm-E-File not found! "},
      {"model file", "hulep", {"R", "/p"}, "p\n\n\n", "p.PRM", "?-Hulep-W-File not found! "},
      {"DC model file",
       "ix",
       {"d.dat", "o.RPH", "/Q", "/C-5"},
       "p\n\n\n",
       "p.PRM",
       "?-OP-W-File not found! "},
      {"layer file",
       "pulvenor",
       {"d.dat", "d.dat", "d.dat", "s.prm", "sub.prm", "/Q", "/S"},
       "\n\n\n\n\n\n",
       "s.prm",
       "?-Pulv-W-File not found! "},
  };
  struct Kind {
    const char* what;
    bool (*make)(const fs::path&);
  } kinds[] = {
      {"directory", [](const fs::path& p) { return fs::create_directory(p); }},
      {"FIFO", [](const fs::path& p) { return e2e::MakeFifo(p.string()); }},
      {"socket", [](const fs::path& p) { return e2e::MakeSocket(p.string()); }},
      {"device", [](const fs::path& p) { return e2e::MakeDeviceNode(p.string()); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reader);
    const e2e::Run run =
        Scripted(c.program, c.args, c.input, {{"d.dat", kSpectrum}, {"R.RPH", kPhase}});
    const e2e::Result missing = e2e::Execute(run);
    ASSERT_FALSE(missing.timed_out);
    ASSERT_TRUE(Contains(missing.out, c.missing)) << missing.out;
    for (const Kind& k : kinds) {
      SCOPED_TRACE(k.what);
      const fs::path dir = e2e::ScratchDir("special-" + std::to_string(n++));
      ASSERT_TRUE(k.make(dir / c.name));
      const e2e::Result r = e2e::ExecuteIn(dir, run);
      ASSERT_FALSE(r.timed_out);
      EXPECT_EQ(r.out, missing.out);
      EXPECT_EQ(r.err, missing.err);
      EXPECT_EQ(r.status, missing.status);
    }
  }
}

// -------------------------------------------------------------- pauses ---

// At a pause, a line from a script is taken and nothing runs: not the
// answers meant for later questions, not a key's escape sequence. The
// built-in listing still answers DIR.
TEST(LinuxRules, APauseRunsNothingFromAScript) {
  struct Case {
    const char* pause;
    const char* program;
    std::vector<std::string> args;
    const char* input;
  } cases[] = {
      {"missing input", "qen", {"none.dat"}, "touch SHELL-RAN\n\n\n"},
      // "nodir" is no directory, so "/o.dat" starts a switch, an unknown one.
      {"unknown switch", "qen", {"d.dat", "nodir/o.dat", "/Q"}, "touch SHELL-RAN\n\n\n"},
      {"missing set of a list",
       "dob",
       {"out", "/Q"},
       "touch SHELL-RAN\n\x1b[A\ntouch SHELL-RAN\n\n\n\n"},
      {"missing parameter file", "dasvel", {"p"}, "touch SHELL-RAN\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pause);
    const e2e::Result r = e2e::Execute(
        Scripted(c.program, c.args, c.input, {{"d.dat", kSpectrum}, {"out.LOF", "d.dat\nnone\n"}}));
    ASSERT_FALSE(r.timed_out);
    EXPECT_TRUE(Contains(r.out, "Pause") || Contains(r.out, "<cr> to retry.")) << r.out;
    EXPECT_FALSE(r.Exists("SHELL-RAN")) << r.out;
  }
  const e2e::Result r =
      e2e::Execute(Scripted("qen", {"none.dat"}, "DIR *.dat\n\n\n", {{"d.dat", kSpectrum}}));
  EXPECT_TRUE(Contains(r.out, "<cr> to retry.\nDIR *.dat\n Directory of ")) << r.out;
  EXPECT_TRUE(Contains(r.out, "\nd.dat\n\n     1 file(s), 0 dir(s)\n")) << r.out;
}

// ------------------------------------------------------------- signals ---

// Runs palor on a job of many points, shown on the screen: palor shows them
// while it writes its output, still a temporary, and blocks once the pipe of
// its stdout is full, since nothing reads it. Then SIG ends it (SIGPIPE: the
// reading end is closed). Returns the signal that ended palor, or -1.
int PalorEndedBy(const fs::path& dir, int sig) {
  const std::string exe = (e2e::BinDir() / "palor").string();
  int out[2];
  if (::pipe(out) != 0) return -1;
  const int in = ::open((dir / "answers").c_str(), O_RDONLY);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // As a shell would start it: default actions, nothing blocked, no core
    // file in the directory.
    ::signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(in);
  // The temporary is there once palor writes its output.
  auto temporary = [&] {
    for (const std::string& name : Entries(dir))
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) return true;
    return false;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!temporary() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const bool seen = temporary();
  if (sig == SIGPIPE) ::close(out[0]);
  else ::kill(pid, sig);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline + std::chrono::seconds(5)) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (sig != SIGPIPE) ::close(out[0]);
  if (!seen) return -1;
  return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

// Every signal whose default action ends a program removes the temporary of
// an output being written, and then ends the program as it would have.
TEST(LinuxRules, ASignalLeavesNoTemporary) {
  std::string t = "Slab T\r\n/*\r\n", r = "Slab R\r\n/*\r\n";
  for (int nu = 1000; nu < 4000; ++nu) {
    t += std::to_string(nu) + " .5\r\n";
    r += std::to_string(nu) + " .3\r\n";
  }
  const int signals[] = {SIGPIPE, SIGUSR1,  SIGUSR2,  SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
                         SIGABRT, SIGRTMIN, SIGRTMAX, SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT};
  const std::vector<std::string> inputs = {"PAL.PRM", "R.DAT", "T.DAT", "answers"};
  for (int sig : signals) {
    SCOPED_TRACE(sig);
    const fs::path dir = e2e::ScratchDir("signal-" + std::to_string(sig));
    e2e::WriteFile(dir / "T.DAT", t);
    e2e::WriteFile(dir / "R.DAT", r);
    e2e::WriteFile(dir / "PAL.PRM", ".01\r\nT.DAT\r\nR.DAT\r\nslab.nk\r\n");
    e2e::WriteFile(dir / "answers", "Y\n");
    EXPECT_EQ(PalorEndedBy(dir, sig), sig);
    EXPECT_EQ(Entries(dir), inputs);
  }
}

// ----------------------------------------------------------- snapshots ---

// A SOLIDSPEC_SNAPSHOTS that names no writable directory gets one warning on
// stderr, however many pictures the run would take; the run is otherwise
// the same.
TEST(LinuxRules, AnUnusableSnapshotDirectoryIsReportedOnce) {
  const std::string prm = "    4         1\r\n 1 10000.\r\n 1 0.\r\n 1 100.\r\n \r\n 1 1.\r\n";
  e2e::Run run;
  run.program = "merune";
  run.args = {"m.dat", "m.PRM", "/S"};
  run.files = {{"m.dat", "Data\n/*\n100 1\n200 2\n300 3\n"}, {"m.PRM", prm}, {"afile", "x"}};
  run.input = "\n\n\n\n\n\n\n\n\n";
  run.env["FONTS"] = e2e::BuiltFonts();
  const e2e::Result plain = e2e::Execute(run);
  ASSERT_EQ(plain.status, 0) << plain.out << plain.err;
  ASSERT_EQ(plain.err, "");
  struct Case {
    const char* value;
    const char* reason;
  } cases[] = {
      {"nodir", "No such file or directory"},
      {"afile", "not a directory"},
      {"fifo", "not a directory"},
      {"afile/sub", "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const fs::path dir = e2e::ScratchDir(std::string("snap-") + std::to_string(&c - cases));
    ASSERT_TRUE(e2e::MakeFifo((dir / "fifo").string()));
    run.env["SOLIDSPEC_SNAPSHOTS"] = c.value;
    const e2e::Result r = e2e::ExecuteIn(dir, run);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, plain.out);
    EXPECT_EQ(r.err, std::string("merune: warning: no snapshots written: SOLIDSPEC_SNAPSHOTS=") +
                         c.value + ": " + c.reason + "\n");
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  }
  // A directory takes the pictures, without a word.
  const fs::path dir = e2e::ScratchDir("snap-ok");
  fs::create_directory(dir / "snaps");
  run.env["SOLIDSPEC_SNAPSHOTS"] = "snaps";
  const e2e::Result r = e2e::ExecuteIn(dir, run);
  EXPECT_EQ(r.err, "");
  EXPECT_GE(Entries(dir / "snaps").size(), 4u);
}

}  // namespace
