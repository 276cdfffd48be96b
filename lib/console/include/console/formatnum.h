// A number as the short text written into data files, parameter files and
// tick labels: at most NSIG significant digits, no trailing zeros, always a
// decimal point, no zero before the point below one ('.98', '1000.', '0.').
#pragma once

#include <cstddef>
#include <string>

namespace con {

// The longest text FormatNum writes.
inline constexpr std::size_t kFormatNumMax = 40;

// Returns the text; LEN is its size.
std::string FormatNum(float x, int nsig);
// Writes the text into OUT (room for kFormatNumMax characters) and returns
// its length; no allocation.
std::size_t FormatNum(float x, int nsig, char* out);
inline void FormatNum(float x, int nsig, std::string& text, int& len) {
  text = FormatNum(x, nsig);
  len = static_cast<int>(text.size());
}

// A number as a writer puts it into a file: FormatNum's text when that holds
// the value with NSIG significant digits (it differs from it by less than a
// unit of the last one), else E-notation with NSIG digits rounded to nearest,
// trailing zeros dropped ("1.234567E-12", "-1.74492E-16", "3.5E+17"): 1E15
// and above, and values so small that the short form keeps fewer digits.
// Not finite: FormatNum's asterisks, which no writer puts into a file.
std::string FormatFileNum(float x, int nsig);
// The same into OUT (room for kFormatNumMax characters); returns its length.
std::size_t FormatFileNum(float x, int nsig, char* out);

}  // namespace con
