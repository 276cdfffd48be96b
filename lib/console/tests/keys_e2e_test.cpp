// Programs built on the command line and key routines (the console probe),
// driven from a script and from a terminal.
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"

namespace {

e2e::Result Probe(std::vector<std::string> args, const std::string& input,
                  std::map<std::string, std::string> env = {},
                  std::map<std::string, std::string> files = {}) {
  e2e::Run run;
  run.program = CONPROBE;
  run.args = std::move(args);
  run.input = input;
  run.env = std::move(env);
  run.files = std::move(files);
  run.timeout = std::chrono::seconds(20);
  return e2e::Execute(run);
}

TEST(KeysE2E, CommandLineOfAProgram) {
  auto r = Probe({"args", "Data.Dat/q", "-X-3.5", "b.dat,c.dat", "d.dat", "/y"}, "");
  EXPECT_EQ(r.status, 1);  // the names dropped end the run as failed
  EXPECT_EQ(r.out,
            "\a?-ParseCmdLine-W-Too many file names, 2 ignored.\n"
            "F[args]\nF[Data.Dat]\nF[b.dat]\nS[Q]\nS[X-3.5]\nS[Y]\n");
  // The mode word "args" is a file word too; wildcards expand in the run's directory.
  auto g = Probe({"args", "*.dat"}, "", {}, {{"b.dat", "1 2\n"}, {"A.dat", "1 2\n"}});
  EXPECT_EQ(g.out, "F[args]\nF[A.dat]\nF[b.dat]\n");
  EXPECT_EQ(g.File("FILELIST.TMP"), "A.dat\nb.dat\n");
}

TEST(KeysE2E, KeyReadsTakeLinesAndLeaveTheRest) {
  auto r = Probe({"keyhelp"}, "x\n\x1b[B\nJoe\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "page 1\n\n Hit a key for more help, <esc> to exit. \n"
            "page 2\n\n Hit a key for more help, <esc> to exit. \n"
            "scan 80\n"
            "page 3\n"
            "Name? Joe\n"
            "[Joe]\n");
  auto esc = Probe({"keyhelp"}, "\x1b\nAnn\n");
  EXPECT_NE(esc.out.find("Name? Ann"), std::string::npos);
  EXPECT_EQ(esc.out.find("page 2"), std::string::npos);
  // End of input at a key read is the run-time error, never a loop.
  auto end = Probe({"keyhelp"}, "");
  EXPECT_FALSE(end.timed_out);
  EXPECT_EQ(end.status, 1);
  EXPECT_NE(end.err.find("run-time error"), std::string::npos);
}

TEST(KeysE2E, TheKeysOfOneLineAreTakenInTurn) {
  const std::string one_a_line = Probe({"keyhelp"}, "x\n\x1b[B\nJoe\n").out;
  auto r = Probe({"keyhelp"}, "x\x1b[B\nJoe\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, one_a_line);
  // Keys left when the answer is read are dropped, and said so; the answer
  // is the next line.
  auto left = Probe({"keyhelp"}, "x\x1b[B\x1b[Aq\nJoe\n");
  EXPECT_EQ(left.status, 0);
  EXPECT_NE(left.out.find("page 3\n"
                          "Name? \n"
                          "\a?-ReadKey-W-2 keys of the last line of keys not used.\n"
                          "Joe\n"
                          "[Joe]\n"),
            std::string::npos)
      << left.out;
}

TEST(KeysE2E, AKeyReadKeepsThePromptsLine) {
  auto r = Probe({"keyprompt"}, "a\nb\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Key? \ngot 97\nnext\nPlain record\nafter 98\n");
}

TEST(KeysE2E, KeyScriptInterruptsAFitWithoutEatingAnswers) {
  auto r =
      Probe({"fit"}, "typed\n", {{"SOLIDSPEC_KEYS", "keys.txt"}}, {{"keys.txt", "5 q\n40 ESC\n"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "key 369\n\a?-FIT-W-Interrupted by user! at poll 40\nAnswer? typed\n[typed]\n");
  // Without a script the fit runs to its end and stdin stays for the answer.
  auto plain = Probe({"fit"}, "typed\n");
  EXPECT_EQ(plain.out, "Answer? typed\n[typed]\n");
}

// From a script a pause takes its line and runs nothing; the built-in
// listing still answers DIR.
TEST(KeysE2E, PauseFromAScriptRunsNoCommand) {
  auto r = Probe({"pause"}, "echo hello > made.txt\nleft\n", {}, {});
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.Exists("made.txt"));
  EXPECT_EQ(r.out,
            "before\nPause - Please enter a blank line (to continue) or a DOS command.\n"
            "echo hello > made.txt\nafter\n");
  auto dir = Probe({"pause"}, "DIR *.dat\n", {}, {{"x.dat", "1 2\n"}, {"y.txt", ""}});
  EXPECT_NE(dir.out.find("\nx.dat\n"), std::string::npos);
  EXPECT_EQ(dir.out.find("y.txt"), std::string::npos);
  EXPECT_NE(dir.out.find("after"), std::string::npos);
  // Nor does COMSPEC run.
  auto com = Probe({"pause"}, "anything\n", {{"COMSPEC", "/bin/echo"}});
  EXPECT_EQ(com.out.find("-c anything"), std::string::npos);
}

// The console probe at a terminal: the slave side of a pseudo-terminal is
// its stdin and stdout; DIR (when given) its directory.
class TerminalProbe {
 public:
  TerminalProbe(const char* mode, const std::string& dir = "") {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    const std::string exe = CONPROBE;
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
      dup2(slave_, 0);
      dup2(slave_, 1);
      close(master_);
      unsetenv("COMSPEC");
      execl(exe.c_str(), exe.c_str(), mode, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~TerminalProbe() {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  bool Started() const { return pid_ > 0; }
  // Reads what the probe writes until it holds WANT (ten seconds at most).
  bool ReadUntil(const std::string& want) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (out_.find(want) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      struct pollfd p {
        master_, POLLIN, 0
      };
      if (poll(&p, 1, 50) > 0) {
        char buf[256];
        ssize_t got = read(master_, buf, sizeof buf);
        if (got > 0) out_.append(buf, static_cast<std::size_t>(got));
      }
    }
    return out_.find(want) != std::string::npos;
  }
  // Types TEXT at the terminal.
  bool Type(const std::string& text) {
    return write(master_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  // Whether the probe ended with status 0.
  bool EndedWell() {
    int status = 0;
    waitpid(pid_, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // The terminal's mode.
  termios Mode() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }
  // A key is typed only once the child reads keys: echo off on the terminal.
  bool WaitKeyMode() const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!(Mode().c_lflag & ECHO)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  const std::string& Out() const { return out_; }

 private:
  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  std::string out_;
};

// At a terminal the typed line runs once through the command processor.
TEST(KeysE2E, PauseAtATerminalRunsTheTypedLine) {
  const auto dir = e2e::ScratchDir("pause-tty");
  TerminalProbe probe("pause", dir.string());
  ASSERT_TRUE(probe.Started());
  ASSERT_TRUE(probe.ReadUntil("DOS command."));
  ASSERT_TRUE(probe.Type("echo hello > made.txt\n"));
  EXPECT_TRUE(probe.ReadUntil("after"));
  EXPECT_TRUE(probe.EndedWell());
  EXPECT_EQ(e2e::ReadFile(dir / "made.txt"), "hello\n");
}

// A readout's line is written over at a terminal (the rest of a longer one
// erased); a transcript has each on its own line.
TEST(KeysE2E, AReadoutStandsOnItsLine) {
  auto script = Probe({"readout"}, "\x1b[Cx\n\n");
  EXPECT_EQ(script.status, 0);
  EXPECT_EQ(script.out, "Move:\nat 1 cm-1\nat 2\nat 3\ndone\n");

  TerminalProbe probe("readout");
  ASSERT_TRUE(probe.Started());
  // Every key at once, when the first read has put the terminal in key mode.
  ASSERT_TRUE(probe.WaitKeyMode());
  ASSERT_TRUE(probe.Type("\x1b[Cxy"));
  EXPECT_TRUE(probe.ReadUntil("done"));
  EXPECT_TRUE(probe.EndedWell());
  EXPECT_NE(probe.Out().find("Move:\r\nat 1 cm-1\rat 2\x1b[K\rat 3\x1b[K\r\ndone"),
            std::string::npos)
      << probe.Out();
}

// The same program at a terminal: keys are read one at a time, no Enter.
TEST(KeysE2E, DrivenFromATerminal) {
  TerminalProbe probe("keyhelp");
  ASSERT_TRUE(probe.Started());
  ASSERT_TRUE(probe.ReadUntil("exit. "));
  ASSERT_TRUE(probe.WaitKeyMode());
  ASSERT_TRUE(probe.Type("x"));
  ASSERT_TRUE(probe.ReadUntil("page 2"));
  ASSERT_TRUE(probe.ReadUntil("exit. "));
  ASSERT_TRUE(probe.WaitKeyMode());
  ASSERT_TRUE(probe.Type("\x1b[B"));
  ASSERT_TRUE(probe.ReadUntil("Name? "));
  EXPECT_NE(probe.Out().find("scan 80"), std::string::npos);
  ASSERT_TRUE(probe.Type("Joe\n"));
  EXPECT_TRUE(probe.ReadUntil("[Joe]"));
  EXPECT_TRUE(probe.EndedWell());
  // The keys were not echoed; the typed line was, by the terminal.
  EXPECT_EQ(probe.Out().find("exit. x"), std::string::npos);
  EXPECT_EQ(probe.Out().find("^["), std::string::npos);
  EXPECT_NE(probe.Out().find("Joe"), std::string::npos);
  const termios t = probe.Mode();
  EXPECT_TRUE(t.c_lflag & ICANON);
  EXPECT_TRUE(t.c_lflag & ECHO);
}

}  // namespace
