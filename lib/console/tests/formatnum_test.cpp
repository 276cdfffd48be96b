#include "console/formatnum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(FormatNum, SevenDigitTable) {
  struct Case {
    float x;
    const char* text;
  } cases[] = {
      {0.98f, ".98"},          {1.0f, "1."},
      {1000.0f, "1000."},      {123.456f, "123.456"},
      {3.14159265f, "3.141592"}, {-2.5f, "-2.5"},
      {0.0f, "0."},            {-0.0001234f, "-.0001234"},
      {12345678.0f, "12345670."}, {7.5e6f, "7500000."},
      {1.0e14f, "100000000000000."}, {1.0e15f, "********"},
      {0.7f, ".6999999"},      {0.01f, ".009999999"},
      {1.0e-20f, "0."},        {-1.0e-20f, "-.0"},
      {2.0f, "2."},            {25.4f, "25.4"},
      {100.0f, "100."},        {0.001f, ".001"},
      {0.02f, ".02"},          {0.05f, ".05"},
      {0.2f, ".2"},            {1.5e-10f, ".00000000015"},
      {-0.0f, "0."},           {0.9812f, ".9811999"},
      {0.875f, ".875"},        {150.5f, "150.5"},
  };
  for (const Case& c : cases) {
    std::string text;
    int len = -1;
    con::FormatNum(c.x, 7, text, len);
    EXPECT_EQ(text, c.text) << c.x;
    EXPECT_EQ(len, static_cast<int>(text.size()));
  }
}

TEST(FormatNum, ThreeDigits) {
  EXPECT_EQ(con::FormatNum(1.2345f, 3), "1.23");
  EXPECT_EQ(con::FormatNum(1.2391f, 3), "1.24");
  EXPECT_EQ(con::FormatNum(12345.6f, 3), "12300.");
  EXPECT_EQ(con::FormatNum(100.0f, 3), "100.");
  EXPECT_EQ(con::FormatNum(10.0f, 3), "10.");
}

TEST(FormatNum, NonFiniteAndExtremeValuesEnd) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(con::FormatNum(std::nanf(""), 7), "********");
  EXPECT_EQ(con::FormatNum(inf, 7), "********");
  EXPECT_EQ(con::FormatNum(-inf, 7), "-********");
  EXPECT_EQ(con::FormatNum(std::numeric_limits<float>::max(), 7), "********");
  EXPECT_EQ(con::FormatNum(std::numeric_limits<float>::denorm_min(), 7), "0.");
  EXPECT_EQ(con::FormatNum(-1.0e15f, 7), "-********");
  // Large digit counts are cut at the end of the sixteen decimals.
  EXPECT_EQ(con::FormatNum(0.5f, 30), ".5");
}

}  // namespace
