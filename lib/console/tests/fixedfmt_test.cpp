#include "console/fixedfmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

// The layouts as first written, on printf's exact expansions: the reference
// the faster ones must match byte for byte.
namespace ref {

std::string Stars(int width) { return std::string(static_cast<std::size_t>(std::max(width, 0)), '*'); }

std::string RightJustify(const std::string& s, int width) {
  if (static_cast<int>(s.size()) > width) return Stars(width);
  return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

// The exact decimal expansion of a > 0 (enough digits to tell a true tie):
// a = ALL[0].ALL[1..] x 10^X.
void Expansion(double a, std::string& all, int& x) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.70e", a);
  std::string s = buf;
  std::size_t e = s.find('e');
  x = std::atoi(s.c_str() + e + 1);
  all.clear();
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] != '.') all += s[i];
}

// |a| rounded to NSIG significant digits, half away from zero, as
// 0.DIGITS x 10^EXP10 (DIGITS has NSIG characters). NSIG may be 0 or less:
// then DIGITS is "" (the value rounds to zero) or "1" with EXP10 raised (it
// rounds up to one unit of the last place asked for).
void RoundedDigits(double a, int nsig, std::string& digits, int& exp10) {
  a = std::fabs(a);
  if (a == 0.0) {
    digits.assign(static_cast<std::size_t>(std::max(nsig, 0)), '0');
    exp10 = 0;
    return;
  }
  std::string all;
  int x = 0;
  Expansion(a, all, x);
  exp10 = x + 1;
  if (nsig <= 0) {
    // Only a first digit of 5 or more at the place just kept rounds up.
    bool up = nsig == 0 && all[0] >= '5';
    digits = up ? "1" : "";
    if (up) exp10 += 1;
    return;
  }
  digits = all.substr(0, static_cast<std::size_t>(nsig));
  if (all[static_cast<std::size_t>(nsig)] >= '5') {
    int i = nsig - 1;
    for (; i >= 0; --i) {
      if (digits[static_cast<std::size_t>(i)] == '9') {
        digits[static_cast<std::size_t>(i)] = '0';
      } else {
        ++digits[static_cast<std::size_t>(i)];
        break;
      }
    }
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exp10;
    }
  }
}

// Digits of |v| rounded to DECIMALS places, as "int.frac", with no zero before
// the point when the integer part is zero (but "0." when nothing else would
// show).
std::string FixedDigits(double v, int decimals) {
  std::string digits;
  int exp10 = 0;
  double a = std::fabs(v);
  int ex = 0;  // digits before the point: a < 10^ex
  if (a != 0.0) {
    std::string all;
    Expansion(a, all, ex);
    ex += 1;
  }
  RoundedDigits(a, ex + decimals, digits, exp10);
  // Place the digits: value = 0.DIGITS x 10^exp10.
  std::string intpart, frac;
  if (digits.empty() || a == 0.0) {
    frac.assign(static_cast<std::size_t>(decimals), '0');
  } else {
    std::string d = digits;
    if (exp10 > 0) {
      if (static_cast<int>(d.size()) < exp10) d.append(static_cast<std::size_t>(exp10) - d.size(), '0');
      intpart = d.substr(0, static_cast<std::size_t>(exp10));
      frac = d.substr(static_cast<std::size_t>(exp10));
    } else {
      frac = std::string(static_cast<std::size_t>(-exp10), '0') + d;
    }
    frac.resize(static_cast<std::size_t>(decimals), '0');
  }
  std::size_t nz = intpart.find_first_not_of('0');
  intpart = nz == std::string::npos ? "" : intpart.substr(nz);
  if (intpart.empty() && decimals == 0) intpart = "0";
  return intpart + "." + frac;
}

std::string FmtI(long long value, int width) {
  return RightJustify(std::to_string(value), width);
}

std::string FmtF(double value, int width, int decimals) {
  if (!std::isfinite(value) || decimals < 0 || decimals > 60 || std::fabs(value) >= 1e60)
    return Stars(width);
  std::string digits = FixedDigits(value, decimals);
  bool negative = std::signbit(value) && !(value == 0.0);
  return RightJustify((negative ? "-" : "") + digits, width);
}

std::string FmtE(double value, int width, int decimals, int scale = 0, char letter = 'E') {
  if (!std::isfinite(value) || decimals < 0 || decimals > 60) return Stars(width);
  // Mantissa digits: with scale factor k, k digits before the point and
  // d - k + 1 after it (k > 0), or |k| zeros then d + k digits (k <= 0).
  int sig = scale > 0 ? decimals + 1 : decimals + scale;
  if (sig <= 0 || scale > decimals + 1) return Stars(width);
  std::string mant;
  int expo = 0;
  RoundedDigits(value, sig, mant, expo);
  std::string body;
  if (scale > 0) {
    body = mant.substr(0, static_cast<std::size_t>(scale)) + "." + mant.substr(static_cast<std::size_t>(scale));
  } else {
    body = "." + std::string(static_cast<std::size_t>(-scale), '0') + mant;
  }
  expo -= scale;
  if (value == 0.0) expo = 0;
  char eb[16];
  int ae = std::abs(expo);
  if (ae <= 99)
    std::snprintf(eb, sizeof eb, "%c%c%02d", letter, expo < 0 ? '-' : '+', ae);
  else if (ae <= 999)
    std::snprintf(eb, sizeof eb, "%c%03d", expo < 0 ? '-' : '+', ae);
  else
    return Stars(width);
  bool negative = std::signbit(value) && value != 0.0;
  return RightJustify((negative ? "-" : "") + body + eb, width);
}

std::string FmtG(double value, int width, int decimals, int scale) {
  if (!std::isfinite(value) || decimals <= 0 || decimals > 60) return Stars(width);
  if (value != 0.0) {
    // Decade of the value after rounding to DECIMALS significant digits:
    // 10^(k-1) <= r < 10^k.
    std::string digits;
    int k = 0;
    RoundedDigits(value, decimals, digits, k);
    if (k >= 0 && k <= decimals) return FmtF(value, width - 4, decimals - k) + "    ";
  }
  return FmtE(value, width, decimals, scale);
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
      v = std::pow(10.0, static_cast<int>(bits % 41) - 20) * (1.0 - 1e-9 * static_cast<double>(bits >> 60));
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
    if (got != want && ++misses <= 5) ADD_FAILURE() << v << " " << d << ": '" << got << "', want '" << want << "'";
  }
  EXPECT_EQ(misses, 0);
}

}  // namespace
