#include "console/fixedfmt.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace con {
namespace {

std::string Stars(int width) { return std::string(static_cast<std::size_t>(std::max(width, 0)), '*'); }

std::string RightJustify(const std::string& s, int width) {
  if (static_cast<int>(s.size()) > width) return Stars(width);
  return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

// Digits of |v| rounded to `decimals` places, as "int.frac" with no zero
// before the point when the integer part is zero (but "0." when nothing else
// would show).
std::string FixedDigits(double v, int decimals) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(v));
  std::string s = buf;
  if (decimals == 0) s += ".";
  if (s.size() > 1 && s[0] == '0' && s[1] == '.' && decimals > 0) s.erase(0, 1);
  return s;
}

}  // namespace

std::string FmtI(long long value, int width) {
  return RightJustify(std::to_string(value), width);
}

std::string FmtF(double value, int width, int decimals) {
  if (!std::isfinite(value) || decimals < 0 || std::fabs(value) >= 1e300) return Stars(width);
  std::string digits = FixedDigits(value, decimals);
  bool negative = std::signbit(value) && !(value == 0.0);
  return RightJustify((negative ? "-" : "") + digits, width);
}

std::string FmtE(double value, int width, int decimals, int scale, char letter) {
  if (!std::isfinite(value) || decimals < 0) return Stars(width);
  // Mantissa digits: with scale factor k, k digits before the point and
  // d - k + 1 after it (k > 0), or |k| zeros then d + k digits (k <= 0).
  int sig = scale > 0 ? decimals + 1 : decimals + scale;
  if (sig <= 0 || scale > decimals + 1) return Stars(width);
  double a = std::fabs(value);
  int expo = 0;
  std::string mant;
  if (a != 0.0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", sig - 1, a);  // d.ddde+XX
    std::string s = buf;
    std::size_t e = s.find('e');
    expo = std::atoi(s.c_str() + e + 1) + 1;  // value = 0.ddd x 10^expo
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
      if (s[i] != '.') digits += s[i];
    mant = digits;
  } else {
    mant = std::string(static_cast<std::size_t>(sig), '0');
  }
  std::string body;
  if (scale > 0) {
    body = mant.substr(0, static_cast<std::size_t>(scale)) + "." + mant.substr(static_cast<std::size_t>(scale));
    expo -= scale;
  } else {
    body = "." + std::string(static_cast<std::size_t>(-scale), '0') + mant;
    expo -= scale;
  }
  if (a == 0.0) expo = 0;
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
  if (!std::isfinite(value) || decimals <= 0) return Stars(width);
  double a = std::fabs(value);
  if (a != 0.0) {
    // Magnitude after rounding to `decimals` significant digits.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", decimals - 1, a);
    double r = std::atof(buf);
    if (r >= 0.1 && r < std::pow(10.0, decimals)) {
      int k = static_cast<int>(std::floor(std::log10(r))) + 1;  // 10^(k-1) <= r < 10^k
      if (r >= std::pow(10.0, k)) ++k;
      if (r < std::pow(10.0, k - 1)) --k;
      int fd = decimals - k;
      if (fd < 0) fd = 0;
      return FmtF(value, width - 4, fd) + "    ";
    }
  }
  return FmtE(value, width, decimals, scale);
}

std::string FmtA(std::string_view text, int width) {
  std::string s(text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(width, 0)))));
  s.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return s;
}

}  // namespace con
