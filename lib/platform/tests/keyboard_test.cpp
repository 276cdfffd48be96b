// The key decoder, script lines, the key script and the terminal path
// through a pseudo-terminal.
#include "platform/keyboard.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/terminal.h"

namespace {

// Feeds bytes to the keyboard functions at three levels and compares the codes that come out:
// plain decoding of strings, standard input swapped for a pipe or /dev/null, and standard input on
// a pseudo-terminal. An extended key is two codes, 0 and then a scan code, so cursor up is 0, 72.
// Keys left over from one call are kept for the next, so the fixtures reset the keyboard state
// around each test and put descriptor 0 back. The last test forks, since there the reading process
// has to die of a signal.
std::vector<int> Decode(std::string_view bytes, bool more, std::size_t* used = nullptr) {
  std::vector<int> codes;
  std::size_t u = plat::DecodeKeyBytes(bytes, more, codes);
  if (used) *used = u;
  return codes;
}

using V = std::vector<int>;

struct DecodeCase {
  const char* name;
  // A std::string and not a char pointer, because the "nul" case holds a zero byte and needs its
  // length given.
  std::string bytes;
  V codes;
};

TEST(DecodeKeyBytes, SequencesBecomeDosKeys) {
  // An unknown but complete sequence vanishes and the text after it stays: ESC [99~x gives just
  // 'x'. An ESC that starts no sequence comes out as 27 and decoding goes on with the next byte.
  // The zero byte becomes 0, 3, as a bare 0 would read as the first half of an extended key.
  const DecodeCase cases[] = {
      {"plain", "aZ5", V{'a', 'Z', '5'}},
      {"up", "\x1b[A", V{0, 72}},
      {"down", "\x1b[B", V{0, 80}},
      {"right", "\x1b[C", V{0, 77}},
      {"left", "\x1b[D", V{0, 75}},
      {"up application mode", "\x1bOA", V{0, 72}},
      {"home CSI H", "\x1b[H", V{0, 71}},
      {"end CSI F", "\x1b[F", V{0, 79}},
      {"home SS3", "\x1bOH", V{0, 71}},
      {"end SS3", "\x1bOF", V{0, 79}},
      {"home 1~", "\x1b[1~", V{0, 71}},
      {"home 7~", "\x1b[7~", V{0, 71}},
      {"end 4~", "\x1b[4~", V{0, 79}},
      {"end 8~", "\x1b[8~", V{0, 79}},
      {"ins", "\x1b[2~", V{0, 82}},
      {"del", "\x1b[3~", V{0, 83}},
      {"pgup", "\x1b[5~", V{0, 73}},
      {"pgdn", "\x1b[6~", V{0, 81}},
      {"F1 SS3", "\x1bOP", V{0, 59}},
      {"F4 SS3", "\x1bOS", V{0, 62}},
      {"F1 11~", "\x1b[11~", V{0, 59}},
      {"F5 15~", "\x1b[15~", V{0, 63}},
      {"F6 17~", "\x1b[17~", V{0, 64}},
      {"F10 21~", "\x1b[21~", V{0, 68}},
      {"F1 linux console", "\x1b[[A", V{0, 59}},
      {"F5 linux console", "\x1b[[E", V{0, 63}},
      {"ctrl-up modifiers ignored", "\x1b[1;5A", V{0, 72}},
      {"shift-F1", "\x1b[1;2P", V{0, 59}},
      {"ctrl-del", "\x1b[3;5~", V{0, 83}},
      {"enter LF", "\n", V{13}},
      {"enter CR", "\r", V{13}},
      {"CR LF is one enter", "\r\n", V{13}},
      {"backspace", "\x7f", V{8}},
      {"nul", std::string("\0", 1), V{0, 3}},
      {"unknown CSI dropped", "\x1b[99~x", V{'x'}},
      {"mouse report dropped", "\x1b[<0;10;5Mq", V{'q'}},
      {"focus report dropped", "\x1b[Iz", V{'z'}},
      {"alt-key is ESC then key", "\x1bx", V{27, 'x'}},
      {"two escapes", "\x1b\x1b[A", V{27, 0, 72}},
      {"sequence in text", "a\x1b[Bb", V{'a', 0, 80, 'b'}},
      {"keypad enter", "\x1bOM", V{13}},
      {"keypad digit", "\x1bOq", V{'1'}},
      {"not a sequence: control after CSI", "\x1b[\x01", V{27, '[', 1}},
  };
  for (const auto& c : cases) {
    std::size_t used = 0;
    EXPECT_EQ(Decode(c.bytes, false, &used), c.codes) << c.name;
    // Dropped bytes count as used too: all 6 of ESC [99~x, though one code comes out.
    EXPECT_EQ(used, c.bytes.size()) << c.name;
    // Complete input decodes the same when more may follow.
    if (c.bytes.back() != '\x1b') {
      EXPECT_EQ(Decode(c.bytes, true), c.codes) << c.name;
    }
  }
}

TEST(DecodeKeyBytes, SequenceCutShortWaitsOrStandsAlone) {
  const char* partial[] = {"\x1b", "\x1b[", "\x1b[1", "\x1b[1;5", "\x1bO", "\x1b[["};
  for (const char* p : partial) {
    // A start value that the call has to overwrite, so the 0 checked below really comes from the
    // decoder.
    std::size_t used = 99;
    // The message skips the ESC to stay printable; for the lone ESC it is empty.
    EXPECT_TRUE(Decode(p, true, &used).empty()) << p + 1;
    EXPECT_EQ(used, 0u) << p + 1;
    // The same bytes with nothing more to come: the ESC stands for itself and all the input is
    // used up.
    V codes = Decode(p, false, &used);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes[0], 27) << p + 1;
    EXPECT_EQ(used, std::string(p).size());
  }
  std::size_t used = 0;
  // Complete keys ahead of the cut are delivered, and the count stops at 2, so the caller can keep
  // ESC [ and decode it again with the bytes that follow.
  EXPECT_EQ(Decode("ab\x1b[", true, &used), (V{'a', 'b'}));
  EXPECT_EQ(used, 2u);
  EXPECT_EQ(Decode("\x1b[1", false), (V{27, '[', '1'}));
}

TEST(KeysOfLine, EveryKeyOfTheLineInTurn) {
  EXPECT_EQ(plat::KeysOfLine(""), V{13});
  EXPECT_EQ(plat::KeysOfLine("y and"), (V{'y', ' ', 'a', 'n', 'd'}));
  EXPECT_EQ(plat::KeysOfLine(" "), V{' '});
  EXPECT_EQ(plat::KeysOfLine("\x1b"), V{27});
  EXPECT_EQ(plat::KeysOfLine("\x1b[A"), (V{0, 72}));
  EXPECT_EQ(plat::KeysOfLine("\x1b[6~\x1b[C5"), (V{0, 81, 0, 77, '5'}));
  // A line holding just a dropped sequence still gives one key, 27. With a 1 after the sequence,
  // the 1 alone comes.
  EXPECT_EQ(plat::KeysOfLine("\x1b[99~"), V{27});
  EXPECT_EQ(plat::KeysOfLine("\x1b[99~1"), V{'1'});
  EXPECT_EQ(plat::KeysOfLine("\x1bx"), (V{27, 'x'}));
}

TEST(ParseKeyScript, Lines) {
  auto keys = plat::ParseKeyScript(
      "3 ESC\n"
      "5 esc\r\n"
      "7 q\n"
      "8 27\n"
      "9 07\n"
      "10 4\n"
      "  12\tx  \n"
      "bad line\n"
      "0 q\n"
      "13\n"
      "14 300\n"
      "15 ok\n"
      "16  \n"
      "17 \x1b[Bq\n"
      "18 1234\n");
  // Two digits are a key code (27, 07), a single digit is the key itself (4 is '4'), and other
  // text gives its keys one by one under the same poll, as "ok" does. No key comes from the lines
  // without a poll number, with poll 0, without a key, or with 300 or 1234.
  const plat::ScriptedKey want[] = {{3, 27},   {5, 27},   {7, 'q'},  {8, 27}, {9, 7},   {10, '4'},
                                    {12, 'x'}, {15, 'o'}, {15, 'k'}, {17, 0}, {17, 80}, {17, 'q'}};
  // Must stop the test on a mismatch, as the loop indexes the expected array by the size of the
  // result.
  ASSERT_EQ(keys.size(), std::size(want));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].poll, want[i].poll) << i;
    EXPECT_EQ(keys[i].code, want[i].code) << i;
  }
}

// Standard input replaced for one test, restored afterwards.
class StdinSwap {
 public:
  // The original descriptor is duplicated before dup2 replaces it. The caller still owns fd and
  // closes it.
  explicit StdinSwap(int fd) : saved_(dup(0)) { dup2(fd, 0); }
  ~StdinSwap() {
    dup2(saved_, 0);
    close(saved_);
  }

 private:
  int saved_;
};

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ResetKeyboardForTest();
    // Cleared before the test as well, since a value inherited from the environment could name a
    // script the test does not expect.
    unsetenv("SOLIDSPEC_KEYS");
  }
  void TearDown() override {
    plat::ResetKeyboardForTest();
    unsetenv("SOLIDSPEC_KEYS");
  }
};

TEST_F(KeyboardTest, ScriptDeliversKeysAtTheirPollsAndNeverReadsStdin) {
  auto dir = std::filesystem::temp_directory_path() / ("kbd-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string script = (dir / "keys").string();
  // The temporary stream is destroyed at the end of this statement, so the script is flushed and
  // closed before the first poll.
  std::ofstream(script) << "2 ESC\n4 a\n4 b\n7 \x1b[Ax\n";
  setenv("SOLIDSPEC_KEYS", script.c_str(), 1);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "answer\n", 7), 7);
  {
    StdinSwap swap(fds[0]);
    std::vector<int> got;
    // Polls count from 1: ESC at poll 2, 'a' at 4, and 'b', due at 4 too, slips to 5. Poll 7 gives
    // 0, and 72 and 'x' follow at 8 and 9.
    for (int i = 0; i < 10; ++i) got.push_back(plat::PollKeyCode());
    // Several keys of one line come one a poll, an escape sequence as its
    // extended key.
    EXPECT_EQ(got, (V{-1, 27, -1, 'a', 'b', -1, 0, 72, 'x', -1}));
    // The scripted answer is still there.
    char buf[16] = {};
    struct pollfd p {
      0, POLLIN, 0
    };
    // With a zero timeout this returns at once, so the read below is reached only when there is
    // something to read.
    ASSERT_EQ(poll(&p, 1, 0), 1);
    EXPECT_EQ(read(0, buf, sizeof buf), 7);
  }
  close(fds[0]);
  close(fds[1]);
  std::filesystem::remove_all(dir);
}

TEST_F(KeyboardTest, KeyReadsTakeTheKeysOfAScriptLineInTurn) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string input = "\x1b[C5xy\n\nz\n";
  ASSERT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  // With the write end closed, the read after 'z' meets the end of input and returns -1 instead of
  // blocking.
  close(fds[1]);
  {
    StdinSwap swap(fds[0]);
    EXPECT_EQ(plat::ReadKeyCode(), 0);
    EXPECT_EQ(plat::ReadKeyCode(), 77);
    EXPECT_EQ(plat::ReadKeyCode(), '5');
    // A poll never takes them, nor does emptying the type-ahead.
    EXPECT_EQ(plat::PollKeyCode(), -1);
    plat::FlushKeyQueue();
    EXPECT_EQ(plat::ReadKeyCode(), 'x');
    // What is left when a line is read is dropped: the next key read takes
    // the next line.
    EXPECT_EQ(plat::DropLineKeys(), 1u);
    EXPECT_EQ(plat::DropLineKeys(), 0u);
    EXPECT_EQ(plat::ReadKeyCode(), 13);
    EXPECT_EQ(plat::ReadKeyCode(), 'z');
    EXPECT_EQ(plat::ReadKeyCode(), -1);
  }
  close(fds[0]);
}

TEST_F(KeyboardTest, PushedKeysAndPumpFeedTheQueue) {
  static int pumped = 0;
  // The static is initialised once per process, so a repeated run needs this. Being static, it is
  // usable in the lambda without a capture.
  pumped = 0;
  plat::SetInputPump([] {
    if (++pumped == 2) {
      plat::PushKey(0);
      plat::PushKey(72);
    }
  });
  int null = open("/dev/null", O_RDONLY);
  {
    StdinSwap swap(null);
    EXPECT_EQ(plat::PollKeyCode(), -1);
    EXPECT_EQ(plat::PollKeyCode(), 0);
    EXPECT_EQ(plat::ReadKeyCode(), 72);
    plat::PushKey('z');
    plat::PushKey('y');
    plat::FlushKeyQueue();
    EXPECT_EQ(plat::PollKeyCode(), -1);
    // End of input at a blocking read.
    EXPECT_EQ(plat::ReadKeyCode(), -1);
  }
  // Removed so that no later test runs this pump.
  plat::SetInputPump(nullptr);
  close(null);
  // Three polls and two reads were made, and the pump has to have run at least that often.
  EXPECT_GE(pumped, 5);
}

// A pseudo-terminal on standard input.
class PtyTest : public KeyboardTest {
 protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    saved_ = dup(0);
    // slave_ stays open beside descriptor 0, so the terminal's mode can be queried on its own
    // descriptor.
    dup2(slave_, 0);
  }
  void TearDown() override {
    // Comes before descriptor 0 is restored, so that it empties the pseudo-terminal and not the
    // real standard input.
    plat::FlushKeyQueue();
    dup2(saved_, 0);
    close(saved_);
    close(master_);
    close(slave_);
    KeyboardTest::TearDown();
  }
  // Bytes written to the master side arrive as typed input. The pause lets them reach the slave
  // before a poll, which does not wait for a key.
  void Type(std::string_view s) {
    ASSERT_EQ(write(master_, s.data(), s.size()), static_cast<ssize_t>(s.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  tcflag_t LocalFlags() {
    struct termios t;
    tcgetattr(slave_, &t);
    return t.c_lflag;
  }
  int master_ = -1, slave_ = -1, saved_ = -1;
};

TEST_F(PtyTest, PollReadsTheTerminalAndRestoresItsMode) {
  ASSERT_TRUE(isatty(0));
  tcflag_t before = LocalFlags();
  ASSERT_TRUE(before & ICANON);
  EXPECT_EQ(plat::PollKeyCode(), -1);
  EXPECT_EQ(LocalFlags(), before);
  // Typed while the terminal was canonical: still seen by the poll.
  Type("q");
  EXPECT_EQ(plat::PollKeyCode(), 'q');
  EXPECT_EQ(LocalFlags(), before);
  Type("\x1b[A");
  EXPECT_EQ(plat::PollKeyCode(), 0);
  EXPECT_EQ(plat::PollKeyCode(), 72);
  EXPECT_EQ(plat::PollKeyCode(), -1);
  // A lone ESC stands alone once nothing follows for a while.
  Type("\x1b");
  // Taken after the pause in Type, so the limit covers just the poll's own wait for the rest of a
  // sequence.
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(plat::PollKeyCode(), 27);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
  EXPECT_EQ(LocalFlags(), before);
}

TEST_F(PtyTest, FlushDiscardsTypeAhead) {
  Type("abc");
  plat::FlushKeyQueue();
  EXPECT_EQ(plat::PollKeyCode(), -1);
}

TEST_F(PtyTest, BlockingReadWaitsForAKey) {
  std::thread typist([this] {
    // Gives the main thread time to block in its read before the key arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(write(master_, "\x1b[6~x", 5), 5);
  });
  EXPECT_EQ(plat::ReadKeyCode(), 0);
  EXPECT_EQ(plat::ReadKeyCode(), 81);
  EXPECT_EQ(plat::ReadKeyCode(), 'x');
  typist.join();
  EXPECT_TRUE(LocalFlags() & ICANON);
  EXPECT_TRUE(LocalFlags() & ECHO);
}

// A signal during a key read restores the terminal before the program ends.
TEST(PtySignal, TerminalRestoredOnSignal) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setsid();
      dup2(slave, 0);
      plat::ReadKeyCode();  // blocks in key mode
      // Ends the forked copy without running the test program's exit handlers. A child that gets
      // here exits normally and fails the WIFSIGNALED check.
      _exit(0);
    }
    // Wait until the child has put the terminal into key mode.
    struct termios t;
    bool raw = false;
    // Waits up to 200 times 5 ms, about a second. A signal sent before the mode changed would find
    // nothing to restore.
    for (int i = 0; i < 200 && !raw; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      tcgetattr(slave, &t);
      raw = !(t.c_lflag & ICANON);
    }
    ASSERT_TRUE(raw) << sig;
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << sig;
    if (WIFSIGNALED(status)) {
      // The child has to die of the very signal sent, so restoring the terminal must not turn it
      // into an ordinary exit.
      EXPECT_EQ(WTERMSIG(status), sig);
    }
    // The parent's own slave descriptor keeps the terminal readable after the child is gone.
    tcgetattr(slave, &t);
    EXPECT_TRUE(t.c_lflag & ICANON) << sig;
    EXPECT_TRUE(t.c_lflag & ECHO) << sig;
    close(master);
    close(slave);
  }
}

}  // namespace
