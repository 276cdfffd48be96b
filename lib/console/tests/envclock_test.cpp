// Environment lookup, the tick clock and the key routines of the console.
#include "console/envclock.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace {

TEST(GetEnv, ExactNameValueCutAndUnchangedWhenMissing) {
  setenv("SS_TEMPDIR", "X", 1);
  setenv("SS_TEMP", "/tmp/a", 1);
  std::string v = "old";
  EXPECT_TRUE(con::GetEnv("SS_TEMP", v));
  EXPECT_EQ(v, "/tmp/a");
  v = "old";
  EXPECT_FALSE(con::GetEnv("SS_TMP", v));
  EXPECT_EQ(v, "old");
  EXPECT_FALSE(con::GetEnv("SS_TEM", v));
  EXPECT_EQ(v, "old");
  EXPECT_TRUE(con::GetEnv("SS_TEMP", v, 4));
  EXPECT_EQ(v, "/tmp");
  setenv("SS_TEMP", "", 1);
  EXPECT_TRUE(con::GetEnv("SS_TEMP", v));
  EXPECT_EQ(v, "");
  unsetenv("SS_TEMP");
  unsetenv("SS_TEMPDIR");
}

TEST(Clock, TicksAndElapsedSeconds) {
  long t1 = con::GetTicks();
  float start = con::GetElapsedSec(0.0f);
  EXPECT_GE(t1, 0);
  EXPECT_GE(start, 0.0f);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  long t2 = con::GetTicks();
  float dt = con::GetElapsedSec(start);
  // 18.2 ticks a second, so 300 ms is 5 or 6 ticks.
  EXPECT_GE(t2 - t1, 4);
  EXPECT_LE(t2 - t1, 10);
  EXPECT_GT(dt, 0.2f);
  EXPECT_LT(dt, 0.6f);
  // A start value from the future (a midnight wrap, once) never gives less than 0.
  EXPECT_EQ(con::GetElapsedSec(1.0e6f), 0.0f);
}

class KeysFromScript : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ResetKeyboardForTest();
    saved_ = dup(0);
    ASSERT_EQ(pipe(fds_), 0);
    dup2(fds_[0], 0);
  }
  void TearDown() override {
    dup2(saved_, 0);
    close(saved_);
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
    plat::ResetKeyboardForTest();
  }
  void Input(const std::string& text) {
    ASSERT_EQ(write(fds_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fds_[1]);
    fds_[1] = -1;
  }
  int saved_ = -1;
  int fds_[2] = {-1, -1};
};

TEST_F(KeysFromScript, PollGives256PlusTheCharacter) {
  EXPECT_EQ(con::PollKey(), 0);
  plat::PushKey(27);
  EXPECT_EQ(con::PollKey(), 283);
  plat::PushKey(0);
  plat::PushKey(72);
  EXPECT_EQ(con::PollKey(), 256);
  EXPECT_EQ(con::PollKey(), 256 + 72);
  plat::PushKey('a');
  con::FlushKeys();
  EXPECT_EQ(con::PollKey(), 0);
}

TEST_F(KeysFromScript, ReadKeyTakesTheKeysOfEachLineInTurn) {
  Input("ye\n\n\x1b[A\n\x1b\n");
  EXPECT_EQ(con::ReadKey(), 'y');
  EXPECT_EQ(con::ReadKey(), 'e');
  EXPECT_EQ(con::ReadKey(), 13);
  EXPECT_EQ(con::ReadKey(), 0);
  // The scan code waits with the line's keys; a flush does not touch them.
  con::FlushKeys();
  EXPECT_EQ(con::ReadKey(), 72);
  EXPECT_EQ(con::ReadKey(), 27);
}

}  // namespace
