// Dob at a terminal with its live plot window on a virtual X display: the
// region picked with the pointer, answers typed into the window, the window
// gone once the text screen is back; and without the window library, the
// same session by keys at the terminal. Needs Xvfb and xdotool.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "datafiles.h"
#include "dobruns.h"
#include "harness.h"
#include "pickkeys.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using e2e::Contains;
using namespace std::chrono_literals;

// Every wait of the test is bounded by this; a sanitizer build on a busy
// machine is slow, a working run takes a few seconds.
constexpr auto kPatience = 20s;

std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path p = fs::path(dir.empty() ? "." : dir) / name;
    if (access(p.c_str(), X_OK) == 0) return p.string();
  }
  return "";
}

std::vector<char*> Argv(std::vector<std::string>& words) {
  std::vector<char*> v;
  for (std::string& w : words) v.push_back(w.data());
  v.push_back(nullptr);
  return v;
}

// A child process (and its process group), killed and reaped when it goes
// out of scope unless it has ended.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Stop(); }
  void Adopt(pid_t pid) { pid_ = pid; }
  // Its exit status once it ends within TIMEOUT; -1 when it does not (or a
  // signal ended it).
  int Wait(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (pid_ > 0) {
      int status = 0;
      const pid_t got = waitpid(pid_, &status, WNOHANG);
      if (got == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      if (got < 0 || Clock::now() > deadline) return -1;
      std::this_thread::sleep_for(5ms);
    }
    return -1;
  }
  // SIGTERM (a server removes its lock files then), SIGKILL when that is
  // not enough.
  void Stop() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    kill(pid_, SIGTERM);
    if (Wait(5s) >= 0 || pid_ <= 0) return;
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// What a pipe delivers until its end, until ENOUGH holds, or for LIMIT.
std::string ReadPipe(int fd, std::chrono::milliseconds limit,
                     const std::function<bool(const std::string&)>& enough) {
  std::string text;
  const auto deadline = Clock::now() + limit;
  while (!enough(text) && Clock::now() < deadline) {
    struct pollfd p {
      fd, POLLIN, 0
    };
    if (poll(&p, 1, 50) <= 0) continue;
    char buf[256];
    const ssize_t got = read(fd, buf, sizeof buf);
    if (got <= 0) break;
    text.append(buf, static_cast<std::size_t>(got));
  }
  return text;
}

// Xvfb on a display number it finds free; the number is "" when it did not
// come up.
std::string StartXvfb(Child& server) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  const pid_t pid = fork();
  if (pid < 0) return "";
  if (pid == 0) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // gone with the test, however it ends
    close(fds[0]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<std::string> words{OnPath("Xvfb"), "-displayfd", std::to_string(fds[1]),
                                   "-screen",      "0",          "1024x768x24",
                                   "-nolisten",    "tcp",        "-noreset"};
    execv(words[0].c_str(), Argv(words).data());
    _exit(127);
  }
  server.Adopt(pid);
  close(fds[1]);
  // The number comes as a line once the server accepts connections.
  const std::string number =
      ReadPipe(fds[0], kPatience, [](const std::string& t) { return Contains(t, "\n"); });
  close(fds[0]);
  if (number.find('\n') == std::string::npos) return "";
  return ":" + number.substr(0, number.find('\n'));
}

// Runs xdotool on DISPLAY; true when it ends with status 0. OUT gets what it
// printed.
bool Xdotool(const std::string& display, std::vector<std::string> args,
             std::string* out = nullptr) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    setpgid(0, 0);
    close(fds[0]);
    dup2(fds[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    setenv("DISPLAY", display.c_str(), 1);
    args.insert(args.begin(), OnPath("xdotool"));
    execv(args[0].c_str(), Argv(args).data());
    _exit(127);
  }
  Child child;
  child.Adopt(pid);
  close(fds[1]);
  const std::string text = ReadPipe(fds[0], 10s, [](const std::string&) { return false; });
  close(fds[0]);
  if (out != nullptr) *out = text;
  return child.Wait(10s) == 0;
}

// A program of the suite with a pseudo-terminal as its stdin, stdout and
// stderr; what it writes is collected as the test waits.
class AtTerminal {
 public:
  AtTerminal(const fs::path& dir, const std::string& program, std::vector<std::string> args,
             const std::map<std::string, std::string>& env) {
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) return;
    std::vector<std::string> words{(e2e::BinDir() / program).string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<std::string> env_words{"PATH=/usr/bin:/bin", "HOME=" + dir.string(), "LANG=C"};
    for (const auto& [k, v] : env) env_words.push_back(k + "=" + v);
    const pid_t pid = fork();
    if (pid < 0) return;
    if (pid == 0) {
      setsid();
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (chdir(dir.c_str()) != 0) _exit(126);
      dup2(slave, 0);
      dup2(slave, 1);
      dup2(slave, 2);
      close(master_);
      close(slave);
      execve(words[0].c_str(), Argv(words).data(), Argv(env_words).data());
      _exit(127);
    }
    close(slave);
    child_.Adopt(pid);
  }
  ~AtTerminal() {
    child_.Stop();
    if (master_ >= 0) close(master_);
  }
  bool started() const { return master_ >= 0; }
  // Collects what the program wrote so far.
  void Drain() {
    for (;;) {
      struct pollfd p {
        master_, POLLIN, 0
      };
      if (poll(&p, 1, 0) <= 0) return;
      char buf[512];
      const ssize_t got = read(master_, buf, sizeof buf);
      if (got <= 0) return;
      out_.append(buf, static_cast<std::size_t>(got));
    }
  }
  // Waits (collecting the output) until DONE holds.
  bool WaitFor(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + kPatience;
    for (;;) {
      Drain();
      if (done()) return true;
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(20ms);
    }
  }
  // Waits until the output holds TEXT COUNT times.
  bool WaitForText(const std::string& text, int count = 1) {
    return WaitFor([&] { return e2e::Count(out_, text) >= count; });
  }
  void Type(const std::string& text) {
    ASSERT_EQ(write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  int Wait() {
    const int status = child_.Wait(kPatience);
    Drain();
    return status;
  }
  const std::string& out() const { return out_; }

 private:
  int master_ = -1;
  Child child_;
  std::string out_;
};

struct Point {
  int x = -1, y = -1;
};

Point Pointer(const std::string& display) {
  std::string text;
  Point p;
  if (!Xdotool(display, {"getmouselocation", "--shell"}, &text)) return p;
  for (const std::string& line : e2e::Lines(text)) {
    if (line.rfind("X=", 0) == 0) p.x = std::atoi(line.c_str() + 2);
    if (line.rfind("Y=", 0) == 0) p.y = std::atoi(line.c_str() + 2);
  }
  return p;
}

// The first window named NAME; "" when there is none.
std::string FindWindow(const std::string& display, const std::string& name) {
  std::string ids;
  if (!Xdotool(display, {"search", "--name", "^" + name + "$"}, &ids)) return "";
  return ids.substr(0, ids.find('\n'));
}

// One spectrum cut in two overlapping pieces, the second twice as high.
std::map<std::string, std::string> SessionFiles() {
  return {{"a.dat", dobruns::Spectrum("Piece A", 100, 600, 10, dobruns::Smooth)},
          {"b.dat", dobruns::Spectrum("Piece B", 400, 1000, 10,
                                      [](double x) { return 2 * dobruns::Smooth(x); })},
          {"out.LOF", "a.dat\nb.dat\n"}};
}

// The session of the tests from a script: a region 50 pixels either side of
// the plot's centre, taken back, picked again, the factor left to the areas.
e2e::Result ScriptedSession() {
  using namespace pickkeys;
  return e2e::Execute(
      dobruns::Dob({"out"}, kRegion + "n\n" + kRegion + "/\n" + "y\n\n\n", SessionFiles()));
}

// Each test on a virtual display of its own.
class DobLiveWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (OnPath("Xvfb").empty() || OnPath("xdotool").empty())
      GTEST_SKIP() << "Xvfb or xdotool is not installed (Debian packages xvfb, xdotool); "
                      "the live window is not tested";
    display = StartXvfb(server_);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  }
  std::string display;

 private:
  Child server_;
};

TEST_F(DobLiveWindow, MousePicksAndWindowKeysGiveTheMergeOfTheKeyScript) {
  const std::map<std::string, std::string> files = SessionFiles();
  const e2e::Result keys = ScriptedSession();
  ASSERT_EQ(keys.status, 0) << keys.out << keys.err;
  ASSERT_TRUE(Contains(keys.out, "   .5000   2.0000\n")) << keys.out;

  const fs::path dir = e2e::ScratchDir("dob-live");
  for (const auto& [name, text] : files) e2e::WriteFile(dir / name, text);
  // The window opens at 0,0 in 640 x 480 pixels (the screen is not high
  // enough for the doubled size), so its pixels are the screen's; the
  // pointer starts outside it.
  ASSERT_TRUE(Xdotool(display, {"mousemove", "1000", "700"}));
  AtTerminal dob(dir, "dob", {"out"}, {{"DISPLAY", display}});
  ASSERT_TRUE(dob.started());

  std::string window;
  ASSERT_TRUE(dob.WaitFor([&] { return !(window = FindWindow(display, "dob")).empty(); }))
      << "no window\n"
      << dob.out();
  // A pick starts by moving the pointer to the plot's centre.
  Point centre;
  ASSERT_TRUE(dob.WaitFor([&] {
    centre = Pointer(display);
    return centre.x >= 0 && centre.x < 640 && centre.y >= 0 && centre.y < 480;
  })) << dob.out();
  // A click (press and release at once) DX pixels right of the centre.
  auto click_at = [&](int dx) {
    return Xdotool(display,
                   {"mousemove", std::to_string(centre.x + dx), std::to_string(centre.y)}) &&
           Xdotool(display, {"click", "1"});
  };
  // Text typed into the window, then Enter.
  auto type_in_window = [&](const std::string& text) {
    return Xdotool(display, {"windowfocus", window}) &&
           Xdotool(display, {"type", "--delay", "20", text}) && Xdotool(display, {"key", "Return"});
  };
  // The instruction is on the terminal too while the pick waits.
  ASSERT_TRUE(dob.WaitForText("Use Mouse to move cursor; click button when ready ")) << dob.out();
  ASSERT_TRUE(click_at(-50) && click_at(50));
  ASSERT_TRUE(dob.WaitForText("Is this acceptable? (Y) ")) << dob.out();
  // A key taken back with Backspace: the answer is "n", not "x".
  ASSERT_TRUE(Xdotool(display, {"windowfocus", window}));
  ASSERT_TRUE(Xdotool(display, {"type", "x"}));
  ASSERT_TRUE(Xdotool(display, {"key", "BackSpace"}));
  ASSERT_TRUE(type_in_window("n"));
  // The rejected pass is drawn again and the pick starts at the centre again.
  ASSERT_TRUE(dob.WaitFor([&] {
    const Point p = Pointer(display);
    return p.x == centre.x && p.y == centre.y;
  })) << dob.out();
  ASSERT_TRUE(click_at(-50) && click_at(50));
  ASSERT_TRUE(dob.WaitForText("Enter new scalefactor, or a / (& I will do it) ")) << dob.out();
  ASSERT_TRUE(type_in_window("/"));
  ASSERT_TRUE(dob.WaitForText("Is this acceptable? (Y) ", 2)) << dob.out();
  ASSERT_TRUE(type_in_window("y"));

  // One more set is asked for at the terminal while the window stays.
  ASSERT_TRUE(dob.WaitForText("Previous: b.dat.  Next?  ")) << dob.out();
  EXPECT_FALSE(FindWindow(display, "dob").empty());
  dob.Type("\n");
  // The table is on the text screen: the window is gone.
  ASSERT_TRUE(dob.WaitForText("Enter A,B:")) << dob.out();
  EXPECT_TRUE(FindWindow(display, "dob").empty());
  dob.Type("\n");
  EXPECT_EQ(dob.Wait(), 0) << dob.out();

  // Answers typed into the window are echoed where the terminal would have.
  EXPECT_TRUE(Contains(dob.out(), "Is this acceptable? (Y) x\b \bn\r\n")) << dob.out();
  EXPECT_TRUE(Contains(dob.out(), "(& I will do it) /\r\n")) << dob.out();
  EXPECT_TRUE(Contains(dob.out(), "   .5000   2.0000\r\n")) << dob.out();
  EXPECT_TRUE(Contains(dob.out(), "Done. File is in out.MRG")) << dob.out();
  const std::string merged = e2e::ReadFile(dir / "out.MRG");
  EXPECT_FALSE(merged.empty());
  EXPECT_EQ(merged, keys.RawFile("out.MRG"));
}

// Xlib is loaded only when a window is wanted: a library of that name that
// does not load (here a file that is none) leaves the program without a
// window, picking by keys at the terminal, and changes nothing else.
TEST_F(DobLiveWindow, WithoutTheWindowLibraryTheSessionRunsByKeys) {
  const e2e::Result keys = ScriptedSession();
  ASSERT_EQ(keys.status, 0) << keys.out << keys.err;

  const fs::path dir = e2e::ScratchDir("dob-nolib");
  for (const auto& [name, text] : SessionFiles()) e2e::WriteFile(dir / name, text);
  e2e::WriteFile(dir / "lib" / "libX11.so.6", "not a library\n");
  AtTerminal dob(dir, "dob", {"out"},
                 {{"DISPLAY", display}, {"LD_LIBRARY_PATH", (dir / "lib").string()}});
  ASSERT_TRUE(dob.started());

  // The keys of a region, typed once the pick waits for them.
  const std::string left = "\x1b[D", right = "\x1b[C";
  const std::string region = pickkeys::Times(5, left) + "1" + pickkeys::Times(10, right) + "2";
  const std::string ready = "Press any number when ready ";
  ASSERT_TRUE(dob.WaitForText(ready)) << dob.out();
  EXPECT_TRUE(FindWindow(display, "dob").empty());
  dob.Type(region);
  ASSERT_TRUE(dob.WaitForText("Is this acceptable? (Y) ")) << dob.out();
  dob.Type("n\n");
  ASSERT_TRUE(dob.WaitForText(ready, 2)) << dob.out();
  dob.Type(region);
  ASSERT_TRUE(dob.WaitForText("Enter new scalefactor, or a / (& I will do it) ")) << dob.out();
  dob.Type("/\n");
  ASSERT_TRUE(dob.WaitForText("Is this acceptable? (Y) ", 2)) << dob.out();
  dob.Type("y\n");
  ASSERT_TRUE(dob.WaitForText("Previous: b.dat.  Next?  ")) << dob.out();
  dob.Type("\n");
  ASSERT_TRUE(dob.WaitForText("Enter A,B:")) << dob.out();
  dob.Type("\n");
  EXPECT_EQ(dob.Wait(), 0) << dob.out();

  EXPECT_FALSE(Contains(dob.out(), "Use Mouse")) << dob.out();
  EXPECT_TRUE(Contains(dob.out(), "   .5000   2.0000\r\n")) << dob.out();
  EXPECT_EQ(e2e::ReadFile(dir / "out.MRG"), keys.RawFile("out.MRG"));
}

}  // namespace
