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
  EXPECT_EQ(r.status, 0);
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
  EXPECT_EQ(r.out, "Key? \rgot 97\nnext\nPlain record\nafter 98\n");
}

TEST(KeysE2E, KeyScriptInterruptsAFitWithoutEatingAnswers) {
  auto r = Probe({"fit"}, "typed\n", {{"SOLIDSPEC_KEYS", "keys.txt"}},
                 {{"keys.txt", "5 q\n40 ESC\n"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "key 369\r\a?-FIT-W-Interrupted by user! at poll 40\nAnswer? typed\n[typed]\n");
  // Without a script the fit runs to its end and stdin stays for the answer.
  auto plain = Probe({"fit"}, "typed\n");
  EXPECT_EQ(plain.out, "Answer? typed\n[typed]\n");
}

TEST(KeysE2E, PauseRunsOneCommand) {
  auto r = Probe({"pause"}, "echo hello > made.txt\n", {}, {});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.File("made.txt"), "hello\n");
  auto dir = Probe({"pause"}, "DIR *.dat\n", {}, {{"x.dat", "1 2\n"}, {"y.txt", ""}});
  EXPECT_NE(dir.out.find("\nx.dat\n"), std::string::npos);
  EXPECT_EQ(dir.out.find("y.txt"), std::string::npos);
  EXPECT_NE(dir.out.find("after"), std::string::npos);
  // A command run from a script cannot read the script's lines.
  auto cat = Probe({"pause"}, "cat > eaten.txt\nmore\n", {}, {});
  EXPECT_EQ(cat.File("eaten.txt"), "");
  // COMSPEC names the processor.
  auto com = Probe({"pause"}, "anything\n", {{"COMSPEC", "/bin/echo"}});
  EXPECT_NE(com.out.find("-c anything"), std::string::npos);
}

// The probe in MODE with a pseudo-terminal for its stdin and stdout.
class OnTerminal {
 public:
  explicit OnTerminal(const char* mode) {
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
    const std::string exe = CONPROBE;
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      dup2(slave, 0);
      dup2(slave, 1);
      close(master);
      execl(exe.c_str(), exe.c_str(), mode, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~OnTerminal() {
    if (pid_ > 0) Status();
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
  bool Started() const { return pid_ > 0; }
  // Reads the terminal's output until it holds WANT (10 s at most).
  bool ReadUntil(const std::string& want) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (out.find(want) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      struct pollfd p {master, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) {
        char buf[256];
        ssize_t got = read(master, buf, sizeof buf);
        if (got > 0) out.append(buf, static_cast<std::size_t>(got));
      }
    }
    return out.find(want) != std::string::npos;
  }
  // A key is typed only once the child reads keys: echo off on the terminal.
  bool WaitKeyMode() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    struct termios t;
    while (std::chrono::steady_clock::now() < deadline) {
      if (tcgetattr(slave, &t) == 0 && !(t.c_lflag & ECHO)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  bool Type(std::string_view keys) {
    return write(master, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
  }
  // The exit status (-1 when the child did not exit).
  int Status() {
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int master = -1, slave = -1;
  std::string out;

 private:
  pid_t pid_ = -1;
};

// A readout's line is written over at a terminal (the rest of a longer one
// erased); a transcript has each on its own line.
TEST(KeysE2E, AReadoutStandsOnItsLine) {
  auto script = Probe({"readout"}, "\x1b[Cx\n\n");
  EXPECT_EQ(script.status, 0);
  EXPECT_EQ(script.out, "Move:\nat 1 cm-1\nat 2\nat 3\ndone\n");

  OnTerminal term("readout");
  ASSERT_TRUE(term.Started());
  // Every key at once, when the first read has put the terminal in key mode.
  ASSERT_TRUE(term.WaitKeyMode());
  ASSERT_TRUE(term.Type("\x1b[Cxy"));
  EXPECT_TRUE(term.ReadUntil("done"));
  EXPECT_EQ(term.Status(), 0);
  EXPECT_NE(term.out.find("Move:\r\nat 1 cm-1\rat 2\x1b[K\rat 3\x1b[K\r\ndone"), std::string::npos)
      << term.out;
}

// The same program at a terminal: keys are read one at a time, no Enter.
TEST(KeysE2E, DrivenFromATerminal) {
  OnTerminal term("keyhelp");
  ASSERT_TRUE(term.Started());
  const int slave = term.slave;
  const std::string& out = term.out;
  ASSERT_TRUE(term.ReadUntil("exit. "));
  ASSERT_TRUE(term.WaitKeyMode());
  ASSERT_TRUE(term.Type("x"));
  ASSERT_TRUE(term.ReadUntil("page 2"));
  ASSERT_TRUE(term.ReadUntil("exit. "));
  ASSERT_TRUE(term.WaitKeyMode());
  ASSERT_TRUE(term.Type("\x1b[B"));
  ASSERT_TRUE(term.ReadUntil("Name? "));
  EXPECT_NE(out.find("scan 80"), std::string::npos);
  ASSERT_TRUE(term.Type("Joe\n"));
  EXPECT_TRUE(term.ReadUntil("[Joe]"));
  EXPECT_EQ(term.Status(), 0);
  // The keys were not echoed; the typed line was, by the terminal.
  EXPECT_EQ(out.find("exit. x"), std::string::npos);
  EXPECT_EQ(out.find("^["), std::string::npos);
  EXPECT_NE(out.find("Joe"), std::string::npos);
  struct termios t;
  tcgetattr(slave, &t);
  EXPECT_TRUE(t.c_lflag & ICANON);
  EXPECT_TRUE(t.c_lflag & ECHO);
}

}  // namespace
