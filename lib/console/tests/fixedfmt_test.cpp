#include "console/fixedfmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

// The library's layouts over the digits as they were first made, from
// printf's exact expansion: the reference the faster expansion must match
// byte for byte.
namespace ref {

// The exact decimal expansion of a > 0 to 71 digits (enough to tell a true
// tie): a = ALL[0].ALL[1..] x 10^X.
void Expansion(double a, std::string& all, int& x, int /*nsig*/) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.70e", a);
  std::string s = buf;
  std::size_t e = s.find('e');
  x = std::atoi(s.c_str() + e + 1);
  all.clear();
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] != '.') all += s[i];
}

constexpr con::FixedLayouts kLayouts{Expansion};

std::string FmtF(double value, int width, int decimals) {
  return kLayouts.F(value, width, decimals);
}

std::string FmtE(double value, int width, int decimals, int scale = 0, char letter = 'E') {
  return kLayouts.E(value, width, decimals, scale, letter);
}

std::string FmtG(double value, int width, int decimals, int scale) {
  return kLayouts.G(value, width, decimals, scale);
}

}  // namespace ref

namespace {

TEST(FixedFormat, Table) {
  struct Case {
    std::string got;
    const char* want;
  } cases[] = {
      {con::FmtI(512, 5), "  512"},
      {con::FmtI(-3, 2), "-3"},
      {con::FmtI(123456, 5), "*****"},
      {con::FmtI(1, 2), " 1"},
      {con::FmtF(0.5, 8, 3), "    .500"},
      {con::FmtF(-0.5, 8, 3), "   -.500"},
      {con::FmtF(12.345, 8, 2), "   12.35"},
      {con::FmtF(12.0, 5, 0), "  12."},
      {con::FmtF(0.0, 5, 0), "   0."},
      {con::FmtF(0.0, 6, 3), "  .000"},
      {con::FmtF(1234.5, 6, 2), "******"},
      {con::FmtF(3.0, 4, 3), "****"},
      {con::FmtF(NAN, 6, 2), "******"},
      {con::FmtF(INFINITY, 6, 2), "******"},
      {con::FmtE(123.4, 12, 4), "   .1234E+03"},
      {con::FmtE(-0.00123, 11, 3), "  -.123E-02"},
      {con::FmtE(123.4, 12, 4, 1), "  1.2340E+02"},
      {con::FmtD(2.5e-7, 12, 3, 1), "   2.500D-07"},
      {con::FmtE(0.0, 10, 3), "  .000E+00"},
      {con::FmtE(1e300, 12, 4), "   .1000+301"},
      {con::FmtE(123.4, 6, 4), "******"},
      {con::FmtE(9.9996, 10, 3), "  .100E+02"},
      {con::FmtG(5.0, 12, 4), "   5.000    "},
      {con::FmtG(1234.0, 12, 4), "   1234.    "},
      {con::FmtG(12345.0, 12, 4), "   .1235E+05"},
      {con::FmtG(0.05, 12, 4), "   .5000E-01"},
      {con::FmtG(0.5, 12, 4), "   .5000    "},
      {con::FmtG(0.0, 12, 4), "   .0000E+00"},
      {con::FmtG(9999.6, 12, 4), "   .1000E+05"},
      // Exact ties round away from zero; the rest to nearest.
      {con::FmtG(10050.0, 9, 3), " .101E+05"},
      {con::FmtF(2.5, 4, 0), "  3."},
      {con::FmtF(-2.5, 4, 0), " -3."},
      {con::FmtF(0.125, 5, 2), "  .13"},
      {con::FmtF(0.5, 3, 0), " 1."},
      {con::FmtF(0.04, 3, 1), " .0"},
      {con::FmtF(0.06, 3, 1), " .1"},
      {con::FmtF(9.96, 5, 1), " 10.0"},
      {con::FmtF(1e23, 26, 1), " 99999999999999991611392.0"},
      {con::FmtE(999.96, 10, 3), "  .100E+04"},
      {con::FmtA("abc", 5), "abc  "},
      {con::FmtA("abcdef", 3), "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Random doubles of every magnitude (and the single-precision values the
// programs mostly pass), in random fields.
TEST(FixedFormat, SameAsTheReference) {
  std::mt19937_64 gen(11);
  int misses = 0;
  auto check = [&](const std::string& got, const std::string& want, const char* what, double v,
                   int w, int d, int k) {
    if (got == want) return;
    if (++misses <= 10)
      ADD_FAILURE() << what << "(" << v << ", " << w << ", " << d << ", " << k << "): '" << got
                    << "', want '" << want << "'";
  };
  for (int i = 0; i < 60000; ++i) {
    double v;
    const std::uint64_t bits = gen();
    if (i % 3 == 0) {
      std::uint32_t b32 = static_cast<std::uint32_t>(bits);
      float f;
      std::memcpy(&f, &b32, sizeof f);
      v = f;
    } else if (i % 3 == 1) {
      std::memcpy(&v, &bits, sizeof v);
    } else {
      // Near the decades, where rounding carries into a new digit.
      v = std::pow(10.0, static_cast<int>(bits % 41) - 20) *
          (1.0 - 1e-9 * static_cast<double>(bits >> 60));
      if (bits & 0x100) v = -v;
    }
    const int w = 1 + static_cast<int>(gen() % 30);
    const int d = static_cast<int>(gen() % 21);
    const int k = static_cast<int>(gen() % 7) - 3;
    // The first form read past its 71 digits for fields of more than 70;
    // those are checked below.
    if (std::fabs(v) < 1e45) check(con::FmtF(v, w, d), ref::FmtF(v, w, d), "FmtF", v, w, d, 0);
    check(con::FmtE(v, w, d, k), ref::FmtE(v, w, d, k), "FmtE", v, w, d, k);
    check(con::FmtD(v, w, d, k), ref::FmtE(v, w, d, k, 'D'), "FmtD", v, w, d, k);
    check(con::FmtG(v, w, d, k), ref::FmtG(v, w, d, k), "FmtG", v, w, d, k);
  }
  EXPECT_EQ(misses, 0);
}

// Fields of up to 120 digits (60 before the point, 60 after): from 1 up the
// value's binary fraction ends within 53 decimals, so printf's text is exact
// and is the reference.
TEST(FixedFormat, LongFieldsAreExact) {
  std::mt19937_64 gen(13);
  int misses = 0;
  for (int i = 0; i < 3000; ++i) {
    const double v = std::pow(10.0, std::uniform_real_distribution<double>(0.0, 59.9)(gen)) *
                     ((gen() & 1) ? 1.0 : -1.0);
    const int d = 53 + static_cast<int>(gen() % 8);
    char buf[256];
    std::snprintf(buf, sizeof buf, "%.*f", d, v);
    std::string want = buf;
    const std::string got = con::FmtF(v, 130, d);
    want = std::string(130 - want.size(), ' ') + want;
    if (got != want && ++misses <= 5)
      ADD_FAILURE() << v << " " << d << ": '" << got << "', want '" << want << "'";
  }
  EXPECT_EQ(misses, 0);
}

}  // namespace
