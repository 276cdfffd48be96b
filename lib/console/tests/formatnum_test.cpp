#include "console/formatnum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "reference/formatnum_ref.h"

namespace {

using reference::ReferenceFormatNum;

float FromBits(std::uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

std::uint32_t Bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// Compares both routines on X for NSIG; counts and reports the first misses.
void Same(float x, int nsig, int& misses) {
  const std::string want = ReferenceFormatNum(x, nsig);
  const std::string got = con::FormatNum(x, nsig);
  char buf[con::kFormatNumMax];
  const std::string got_buf(buf, con::FormatNum(x, nsig, buf));
  if (got != want || got_buf != want) {
    if (++misses <= 10)
      ADD_FAILURE() << "bits " << std::hex << Bits(x) << std::dec << " (" << x << "), NSIG " << nsig
                    << ": '" << got << "' / '" << got_buf << "', want '" << want << "'";
  }
}

// Random bit patterns: every exponent, sign, NaN, infinity and denormal, with
// NSIG 1 .. 16 in turn. Four shards, so that they run side by side.
void RandomShard(unsigned seed) {
  std::mt19937 gen(seed);
  int misses = 0;
  for (int i = 0; i < 600000; ++i) Same(FromBits(gen()), 1 + i % 16, misses);
  EXPECT_EQ(misses, 0);
}
TEST(FormatNumReference, RandomFloats1) { RandomShard(1); }
TEST(FormatNumReference, RandomFloats2) { RandomShard(2); }
TEST(FormatNumReference, RandomFloats3) { RandomShard(3); }
TEST(FormatNumReference, RandomFloats4) { RandomShard(4); }

// Around every power of ten the decade search can reach (the products it
// forms, up through the largest float and down through the denormals), and
// around the steps of the NSIG-th digit where the nudge lifts a value.
TEST(FormatNumReference, PowerOfTenAndNudgeBoundaries) {
  int misses = 0;
  std::mt19937 gen(7);
  auto around = [&](float v, int ulps, int nsig) {
    if (!(v > 0.0f) || !std::isfinite(v)) return;
    const std::uint32_t b = Bits(v);
    for (int d = -ulps; d <= ulps; ++d) {
      const std::int64_t c = static_cast<std::int64_t>(b) + d;
      if (c <= 0 || c >= 0x7f800000) continue;
      const float f = FromBits(static_cast<std::uint32_t>(c));
      Same(f, nsig, misses);
      Same(-f, nsig, misses);
    }
  };
  for (int nsig = 1; nsig <= 16; ++nsig) {
    for (float p = 1.0f; std::isfinite(p); p = p * 10.0f) around(p, 24, nsig);
    for (float p = 1.0f; p > 0.0f; p = p * 0.1f) around(p, 24, nsig);
    for (int e = -45; e <= 38; ++e) {
      // One unit of the NSIG-th digit in this decade, a few steps m of it,
      // and the value the nudge just lifts onto each step.
      const long double unit = std::pow(10.0L, static_cast<long double>(e + 1 - nsig));
      for (int r = 0; r < 4; ++r) {
        const long double m = 1 + gen() % 999;
        const long double step = m * unit;
        const long double lifted = step - unit / 10 * 0.9999L;
        around(static_cast<float>(step), 6, nsig);
        around(static_cast<float>(lifted), 6, nsig);
      }
    }
  }
  EXPECT_EQ(misses, 0);
}

// Values whose sixteen-decimal text ends on an exact tie: every float of
// [64, 128) with an odd last bit ends in the digit 5 at the seventeenth
// decimal (a quarter of them, all NSIG in turn), and below one the odd
// multiples of 2^-17, which the larger NSIG show to the last decimal.
TEST(FormatNumReference, RoundingTieOctave) {
  int misses = 0;
  int i = 0;
  for (std::uint32_t b = Bits(64.0f) + 1; b < Bits(128.0f); b += 8)
    Same(FromBits(b), 1 + i++ % 16, misses);
  for (std::uint32_t k = 1; k < (1u << 17); k += 2) {
    const float x = std::ldexp(static_cast<float>(k), -17);
    for (int nsig = 8; nsig <= 16; ++nsig) Same(x, nsig, misses);
  }
  EXPECT_EQ(misses, 0);
}

TEST(FormatNum, SevenDigitTable) {
  struct Case {
    float x;
    const char* text;
  } cases[] = {
      {0.98f, ".98"},
      {1.0f, "1."},
      {1000.0f, "1000."},
      {123.456f, "123.456"},
      {3.14159265f, "3.141592"},
      {-2.5f, "-2.5"},
      {0.0f, "0."},
      {-0.0001234f, "-.0001234"},
      {12345678.0f, "12345670."},
      {7.5e6f, "7500000."},
      {1.0e14f, "100000000000000."},
      {1.0e15f, "********"},
      {0.7f, ".6999999"},
      {0.01f, ".009999999"},
      {1.0e-20f, "0."},
      {-1.0e-20f, "-.0"},
      {2.0f, "2."},
      {25.4f, "25.4"},
      {100.0f, "100."},
      {0.001f, ".001"},
      {0.02f, ".02"},
      {0.05f, ".05"},
      {0.2f, ".2"},
      {1.5e-10f, ".00000000015"},
      {-0.0f, "0."},
      {0.9812f, ".9811999"},
      {0.875f, ".875"},
      {150.5f, "150.5"},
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

// The writers' form: the short text wherever it keeps every digit asked,
// E-notation with those digits elsewhere.
TEST(FormatFileNum, ExtremeValuesInENotation) {
  struct Case {
    float x;
    int nsig;
    const char* want;
  } const cases[] = {
      {1.234567e-12f, 7, "1.234567E-12"},
      {-1.74492e-16f, 6, "-1.74492E-16"},
      {3.5e17f, 7, "3.5E+17"},
      {1.234567e-20f, 7, "1.234567E-20"},
      {1.0e15f, 7, "1E+15"},
      {-1.0e15f, 7, "-1E+15"},
      {3.4028235e38f, 7, "3.402823E+38"},
      {1.0e-30f, 6, "1E-30"},
      {1.0e-45f, 7, "1.401298E-45"},
      {1.0e-20f, 7, "1E-20"},
      {9.9999999e14f, 7, "1E+15"},
      {1.2345678e-11f, 7, "1.234568E-11"},
      // The short form where it holds the digits: trailing zeros need no
      // room, the sixteenth decimal rounds, and integers below 1E15 keep
      // their layout.
      {1.0e-12f, 7, ".000000000001"},
      {1.0e-11f, 6, ".00000000001"},
      {1.25e-14f, 7, ".0000000000000125"},
      {1.2345e-11f, 7, ".000000000012345"},
      {1.234567e-9f, 7, ".000000001234567"},
      {9.99e14f, 7, "998999900000000."},
      {0.0f, 7, "0."},
      {-0.5f, 6, "-.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(con::FormatFileNum(c.x, c.nsig), c.want) << c.x;
  // Not finite: the asterisks, for the writers to leave the value out.
  for (float x : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    EXPECT_NE(con::FormatFileNum(x, 7).find('*'), std::string::npos);
}

// Wherever the short form keeps NSIG digits, the texts are the same byte for
// byte: files of ordinary values do not change.
TEST(FormatFileNum, ShortFormKeptWhereItHolds) {
  std::mt19937 rng(31);
  std::uniform_real_distribution<float> expo(-9.0f, 14.9f);
  int misses = 0;
  for (int i = 0; i < 200000 && misses < 10; ++i) {
    const float x = std::pow(10.0f, expo(rng)) * (i % 2 ? -1.0f : 1.0f);
    for (int nsig : {6, 7}) {
      if (con::FormatFileNum(x, nsig) != con::FormatNum(x, nsig)) {
        ++misses;
        ADD_FAILURE() << x << " " << nsig << ": " << con::FormatFileNum(x, nsig);
      }
    }
  }
}
