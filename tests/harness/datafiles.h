// Helpers of the end-to-end tests: the parts of a data file a run wrote, and
// the points read back from it.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// The lines of a text.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Whether a line is the marker that ends a data file's header.
inline bool IsMarker(const std::string& line) { return line.rfind("/*", 0) == 0; }

// The lines of a data file before its "/*" marker.
inline std::vector<std::string> HeadOf(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& l : Lines(text)) {
    if (IsMarker(l)) break;
    out.push_back(l);
  }
  return out;
}

// The lines of a data file after its "/*" marker.
inline std::vector<std::string> DataLines(const std::string& text) {
  std::vector<std::string> out;
  bool data = false;
  for (const std::string& l : Lines(text)) {
    if (data) out.push_back(l);
    if (IsMarker(l)) data = true;
  }
  return out;
}

// The numbers of every data line.
inline std::vector<std::vector<double>> Numbers(const std::string& text) {
  std::vector<std::vector<double>> out;
  for (const std::string& l : DataLines(text)) {
    std::istringstream in(l);
    std::vector<double> row;
    for (std::string w; in >> w;) row.push_back(std::strtod(w.c_str(), nullptr));
    out.push_back(row);
  }
  return out;
}

// Whether TEXT holds NEEDLE.
inline bool Contains(const std::string& text, const std::string& needle) {
  return text.find(needle) != std::string::npos;
}

// Counts the occurrences of NEEDLE in TEXT.
inline int Count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (std::size_t k = text.find(needle); k != std::string::npos; k = text.find(needle, k + 1)) ++n;
  return n;
}

}  // namespace e2e
