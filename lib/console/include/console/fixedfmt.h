// Fixed-field number layouts: Iw, Fw.d, Ew.d, Dw.d, Gw.d and the 1P scale
// factor. Values are right-justified; a value too wide for its field fills it
// with '*'; no zero is written before the decimal point when a value has no
// integer digits; exponents carry the letter, a sign and two digits (three
// digits and no letter beyond 99). NaN and infinities fill the field with '*'.
#pragma once

#include <string>
#include <string_view>

namespace con {

std::string FmtI(long long value, int width);
std::string FmtF(double value, int width, int decimals);
// Ew.d with scale factor kP (digits before the point in the mantissa).
std::string FmtE(double value, int width, int decimals, int scale = 0, char letter = 'E');
inline std::string FmtD(double value, int width, int decimals, int scale = 0) {
  return FmtE(value, width, decimals, scale, 'D');
}
// Gw.d: Fw-4.(d-k) and four blanks when 0.1 <= |x| < 10**d after rounding to
// d significant digits, else Ew.d with the scale factor.
std::string FmtG(double value, int width, int decimals, int scale = 0);
// Aw: text cut or padded with blanks on the right to exactly width characters.
std::string FmtA(std::string_view text, int width);

// The decimal expansion of a > 0: a = ALL[0].ALL[1..] x 10^X, with at least
// one digit beyond the NSIG-th (the one that decides the rounding).
using DecimalExpansion = void (*)(double a, std::string& all, int& x, int nsig);

// Fw.d, Ew.d and Gw.d as above, laid out from the digits of another
// expansion (a reference to test the one above against).
struct FixedLayouts {
  DecimalExpansion expand;
  std::string F(double value, int width, int decimals) const;
  std::string E(double value, int width, int decimals, int scale = 0, char letter = 'E') const;
  std::string G(double value, int width, int decimals, int scale = 0) const;
};

}  // namespace con
