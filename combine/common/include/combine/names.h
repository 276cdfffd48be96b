// The file names on one line of a list (or one typed answer): a set of
// spectra to be averaged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace combine {

// The names on LINE, separated by blanks, tabs or commas (NextToken's
// fields), in their order; none for a blank line.
std::vector<std::string> NamesOfLine(std::string_view line);

}  // namespace combine
