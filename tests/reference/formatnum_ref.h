// FormatNum as first written, step by step with pow and printf: the
// reference the fast routine is tested and measured against.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace reference {

// Prints a float to at most nsig significant digits by cutting, not rounding. A power of ten p at
// or below the magnitude sets a small upward nudge, the sum is printed in fixed notation, and the
// text is cut by length and stripped of trailing zeros before the sign goes on. NaN, infinity and
// magnitudes from 1e15 up give asterisks.
inline std::string ReferenceFormatNum(float x, int nsig) {
  if (std::isnan(x)) return std::string(static_cast<std::size_t>(std::max(nsig, 1) + 1), '*');
  bool negative = x < 0.0f;
  float a = std::fabs(x);
  float p;
  if (a > 1.0f) {
    p = 1.0f;
    while (a >= p && std::isfinite(p)) p = p * 10.0f;
    p = p / 10.0f;
  } else if (a == 0.0f) {
    p = 0.0f;
  } else {
    p = 1.0f;
    const float tenth = 0.1f;
    while (a < p) p = p * tenth;
  }
  // Just under a tenth of the last kept digit's unit: with nsig 3, 2.345 becomes about 2.346 and
  // still cuts to 2.34, while 2.99999 becomes 3.00099 and prints as "3.".
  long double nudge = std::pow(10.0L, static_cast<long double>(-nsig)) *
                      static_cast<long double>(p) * static_cast<long double>(0.9999f);
  a = static_cast<float>(static_cast<long double>(a) + nudge);
  std::string text;
  if (!std::isfinite(a) || a >= 1.0e15f) {
    text.assign(32, '*');
  } else {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.16f", static_cast<double>(a));
    text = buf;
    if (text.size() >= 2 && text[0] == '0' && text[1] == '.') text.erase(0, 1);
  }
  std::size_t k = text.find('.');
  std::size_t n;
  if (k == 0) {
    std::size_t zeros = 0;
    while (1 + zeros < text.size() && text[1 + zeros] == '0') ++zeros;
    n = static_cast<std::size_t>(nsig) + 1 + zeros;
  } else if (k != std::string::npos && k + 1 > static_cast<std::size_t>(nsig)) {
    n = k + 1;
    // Whole digits past nsig become zeros, so 12345.6 with nsig 3 gives "12300.".
    for (std::size_t i = static_cast<std::size_t>(nsig); i < k; ++i) text[i] = '0';
  } else {
    n = static_cast<std::size_t>(nsig) + 1;
  }
  if (n > text.size()) n = text.size();
  text.resize(n);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (text.size() == 1 && text[0] == '.') text = ".0";
  if (negative) text.insert(text.begin(), '-');
  if (text == ".0") text = "0.";
  return text;
}

}  // namespace reference
