/*
 * Checks that a variable is found only under its exact, case-sensitive name, in a hand-made block
 * and in the real environment, and that clock readings do not go backwards.
 */
#include "platform/env.h"

#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

TEST(Env, ExactNameOnly) {
  // TEMPDIR stands before TEMP, so a lookup that compared only the beginning would return "X". The
  // value of A keeps its second equals sign.
  const char* block[] = {"PATH=/usr/bin", "TEMPDIR=X", "TEMP=/tmp/a", "EMPTY=", "A=B=C", nullptr};
  struct Case {
    const char* name;
    const char* value;  // nullptr: not found
  } cases[] = {
      {"TEMP", "/tmp/a"}, {"TEMPDIR", "X"},     {"TMP", nullptr},  {"TEM", nullptr},
      {"EMPTY", ""},      {"A", "B=C"},         {"temp", nullptr}, {"", nullptr},
      {"A=B", nullptr},   {"PATH", "/usr/bin"},
  };
  for (const auto& c : cases) {
    const char* v = plat::FindEnvIn(block, c.name);
    if (c.value == nullptr) {
      EXPECT_EQ(v, nullptr) << c.name;
    } else {
      ASSERT_NE(v, nullptr) << c.name;
      EXPECT_STREQ(v, c.value) << c.name;
    }
  }
  EXPECT_FALSE(plat::MatchEnvName("TEMPDIR=X", "TEMP"));
  EXPECT_TRUE(plat::MatchEnvName("TEMP=", "TEMP"));
  EXPECT_FALSE(plat::MatchEnvName("TEMP", "TEMP"));
}

TEST(Env, ProcessEnvironment) {
  setenv("SS_ENV_TESTDIR", "x", 1);
  unsetenv("SS_ENV_TEST");
  // The marker shows that a failed lookup leaves the output alone, while a variable set to nothing
  // counts as found.
  std::string v = "unchanged";
  EXPECT_FALSE(plat::GetEnv("SS_ENV_TEST", v));
  EXPECT_EQ(v, "unchanged");
  setenv("SS_ENV_TEST", "", 1);
  EXPECT_TRUE(plat::GetEnv("SS_ENV_TEST", v));
  EXPECT_EQ(v, "");
  unsetenv("SS_ENV_TEST");
  unsetenv("SS_ENV_TESTDIR");
}

TEST(Clock, MonotonicAndNeverNegative) {
  double a = plat::MonotonicSeconds();
  double b = plat::MonotonicSeconds();
  EXPECT_GE(a, 0.0);
  EXPECT_GE(b, a);
}

}  // namespace
