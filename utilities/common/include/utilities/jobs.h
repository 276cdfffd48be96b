// The numerical jobs and header edits of the one-file-at-a-time utilities:
// plain functions over the arrays as read, testable on their own.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/datafile.h"

namespace util {

// Header lines kept per file, each of up to 80 characters.
using con::kHeadLines;
inline constexpr std::size_t kHeadLength = 80;

// Points as written: abscissas, one or two value columns, and the numbers
// (1-based, in input order) of points that had to be left out.
struct Points {
  std::vector<float> x, y, z;
  std::vector<int> skipped;
};

// The points in reverse order (z may be empty).
Points Reversed(std::span<const float> x, std::span<const float> y, std::span<const float> z);

// Reverses the order and replaces each abscissa by factor / x and each value
// by value / divisor (wavenumber <-> wavelength). A point whose new abscissa
// cannot be written into a data file (x = 0, or so small that the quotient
// overflows) is left out and its number recorded in `skipped`.
Points InvertedAbscissa(std::span<const float> x, std::span<const float> y,
                        std::span<const float> z, float factor, float divisor = 1.0f);

// Exchanges x and y point by point.
void SwapColumns(std::span<float> x, std::span<float> y);

// Stores LINE (cut to 80 characters) after the header lines: at position 1 +
// the count of lines that are neither blank nor begin with SKIP_PREFIX, when
// that position exists. Returns whether it was stored.
bool PlaceHeaderLine(std::vector<std::string>& head, std::string_view line,
                     std::string_view skip_prefix = "Freq");

// The photometer-header tidy-up: line 1 becomes "Data from <fname>", line 11
// is blanked, and lines 2 .. M (M = 1 + the count of lines neither blank nor
// beginning with "Wave", at most 55) take the lines five further down.
void RewriteInstrumentHeader(std::vector<std::string>& head, std::string_view fname);

// The default output name of a utility, built from the input name.
struct DefaultName {
  std::string inname;  // the input-like name handed to the writer's dialogue
  std::string defext;  // its extension, the default extension of typed names
};

// Base = the input's last path component up to the "." of its extension (its
// last "." after any leading dots; a name without one counts as ending in
// "."), limited to 1 .. BASE_MAX characters; the
// directory is kept. With FIXED_EXT empty the result is base + LETTER + "." +
// the input's (first three characters of) extension, which is also DEFEXT;
// otherwise base + LETTER + "." + FIXED_EXT.
DefaultName MakeDefaultName(std::string_view fname, std::string_view letter, int base_max,
                            std::string_view fixed_ext = {});

}  // namespace util
