#include "console/fixedfmt.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/text.h"

namespace con {
namespace {

std::string Stars(int width) {
  return std::string(static_cast<std::size_t>(std::max(width, 0)), '*');
}

std::string RightJustify(const std::string& s, int width) {
  if (static_cast<int>(s.size()) > width) return Stars(width);
  return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

// The decimal expansion of a > 0 to 71 significant digits, or to NSIG + 17
// when more than 70 are asked for (the most a field takes is 120):
// a = ALL[0].ALL[1..] x 10^X. ALL always holds a digit beyond the NSIG-th,
// the one that decides the rounding.
void Expansion(double a, std::string& all, int& x, int nsig) {
  char buf[256];
  const int precision = nsig <= 70 ? 70 : std::min(nsig + 16, 200);
  const char* end =
      std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, precision).ptr;
  const char* e =
      static_cast<const char*>(std::memchr(buf, 'e', static_cast<std::size_t>(end - buf)));
  const char* digits = e[1] == '+' ? e + 2 : e + 1;
  std::from_chars(digits, end, x);
  all.assign(1, buf[0]);
  all.append(buf + 2, static_cast<std::size_t>(e - (buf + 2)));
}

// |a| rounded to NSIG significant digits, half away from zero, as
// 0.DIGITS x 10^EXP10 (DIGITS has NSIG characters). NSIG may be 0 or less:
// then DIGITS is "" (the value rounds to zero) or "1" with EXP10 raised (it
// rounds up to one unit of the last place asked for).
void RoundedDigits(DecimalExpansion expand, double a, int nsig, std::string& digits, int& exp10) {
  a = std::fabs(a);
  if (a == 0.0) {
    digits.assign(static_cast<std::size_t>(std::max(nsig, 0)), '0');
    exp10 = 0;
    return;
  }
  std::string all;
  int x = 0;
  expand(a, all, x, nsig);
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
std::string FixedDigits(DecimalExpansion expand, double v, int decimals) {
  std::string digits;
  int exp10 = 0;
  double a = std::fabs(v);
  int ex = 0;  // digits before the point: a < 10^ex
  if (a != 0.0) {
    std::string all;
    expand(a, all, ex, 0);
    ex += 1;
  }
  RoundedDigits(expand, a, ex + decimals, digits, exp10);
  // Place the digits: value = 0.DIGITS x 10^exp10.
  std::string intpart, frac;
  if (digits.empty() || a == 0.0) {
    frac.assign(static_cast<std::size_t>(decimals), '0');
  } else {
    std::string d = digits;
    if (exp10 > 0) {
      if (static_cast<int>(d.size()) < exp10)
        d.append(static_cast<std::size_t>(exp10) - d.size(), '0');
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

}  // namespace

std::string FmtI(long long value, int width) { return RightJustify(std::to_string(value), width); }

std::string FixedLayouts::F(double value, int width, int decimals) const {
  if (!std::isfinite(value) || decimals < 0 || decimals > 60 || std::fabs(value) >= 1e60)
    return Stars(width);
  std::string digits = FixedDigits(expand, value, decimals);
  bool negative = std::signbit(value) && !(value == 0.0);
  return RightJustify((negative ? "-" : "") + digits, width);
}

std::string FixedLayouts::E(double value, int width, int decimals, int scale, char letter) const {
  if (!std::isfinite(value) || decimals < 0 || decimals > 60) return Stars(width);
  // Mantissa digits: with scale factor k, k digits before the point and
  // d - k + 1 after it (k > 0), or |k| zeros then d + k digits (k <= 0).
  int sig = scale > 0 ? decimals + 1 : decimals + scale;
  if (sig <= 0 || scale > decimals + 1) return Stars(width);
  std::string mant;
  int expo = 0;
  RoundedDigits(expand, value, sig, mant, expo);
  std::string body;
  if (scale > 0) {
    body = mant.substr(0, static_cast<std::size_t>(scale)) + "." +
           mant.substr(static_cast<std::size_t>(scale));
  } else {
    body = "." + std::string(static_cast<std::size_t>(-scale), '0') + mant;
  }
  expo -= scale;
  if (value == 0.0) expo = 0;
  // The letter, the sign and two digits; three digits take the letter's place.
  const int ae = std::abs(expo);
  const char sign = expo < 0 ? '-' : '+';
  if (ae > 999) return Stars(width);
  const char eb[4] = {ae <= 99 ? letter : sign, ae <= 99 ? sign : static_cast<char>('0' + ae / 100),
                      static_cast<char>('0' + ae / 10 % 10), static_cast<char>('0' + ae % 10)};
  bool negative = std::signbit(value) && value != 0.0;
  return RightJustify((negative ? "-" : "") + body + std::string(eb, 4), width);
}

std::string FixedLayouts::G(double value, int width, int decimals, int scale) const {
  if (!std::isfinite(value) || decimals <= 0 || decimals > 60) return Stars(width);
  if (value != 0.0) {
    // Decade of the value after rounding to DECIMALS significant digits:
    // 10^(k-1) <= r < 10^k.
    std::string digits;
    int k = 0;
    RoundedDigits(expand, value, decimals, digits, k);
    if (k >= 0 && k <= decimals) return F(value, width - 4, decimals - k) + "    ";
  }
  return E(value, width, decimals, scale);
}

namespace {
constexpr FixedLayouts kLayouts{Expansion};
}  // namespace

std::string FmtF(double value, int width, int decimals) {
  return kLayouts.F(value, width, decimals);
}

std::string FmtE(double value, int width, int decimals, int scale, char letter) {
  return kLayouts.E(value, width, decimals, scale, letter);
}

std::string FmtG(double value, int width, int decimals, int scale) {
  return kLayouts.G(value, width, decimals, scale);
}

std::string FmtA(std::string_view text, int width) {
  // Cut, never inside a UTF-8 character, then padded to the width.
  std::string s = Cut(text, static_cast<std::size_t>(std::max(width, 0)));
  s.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return s;
}

}  // namespace con
