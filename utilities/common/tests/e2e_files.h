// Small helpers of the utilities' end-to-end tests: data files as text and
// the points read back from an output file.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace e2e_files {

// The lines of a text.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The lines of a data file before its "/*" marker.
inline std::vector<std::string> HeadOf(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& l : Lines(text)) {
    if (l == "/*") break;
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
    if (l == "/*") data = true;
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

// Counts the occurrences of NEEDLE in TEXT.
inline int Count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (std::size_t k = text.find(needle); k != std::string::npos; k = text.find(needle, k + 1)) ++n;
  return n;
}

}  // namespace e2e_files
