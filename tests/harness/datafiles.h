// Helpers of the end-to-end tests: the parts of a data file a run wrote, and
// the points read back from it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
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

// One point of a three-column file: the abscissa and two values, read as T.
template <class T>
struct PointOf {
  T x = 0, a = 0, b = 0;
};

// The points of a three-column file (after the "/*" marker), read as T; lines
// with fewer values are passed over.
template <class T>
std::vector<PointOf<T>> PointsOf(const std::string& text) {
  std::vector<PointOf<T>> pts;
  for (const std::vector<double>& r : Numbers(text))
    if (r.size() >= 3)
      pts.push_back({static_cast<T>(r[0]), static_cast<T>(r[1]), static_cast<T>(r[2])});
  return pts;
}

// The points in single precision, as the programs hold them.
using Point = PointOf<float>;
inline std::vector<Point> Points(const std::string& text) { return PointsOf<float>(text); }

// The rows (x, f(x)) at N abscissas X0, X0 + DX, ...
inline std::vector<std::vector<double>> Sampled(int n, double x0, double dx,
                                                const std::function<double(double)>& f) {
  std::vector<std::vector<double>> rows;
  for (int i = 0; i < n; ++i) rows.push_back({x0 + dx * i, f(x0 + dx * i)});
  return rows;
}

// The text of a data file: the header lines HEAD (a line break between
// lines), the marker and one line per row, the values blank-separated with
// nine significant digits; each line ends with EOL.
inline std::string DataText(const std::string& head, const std::vector<std::vector<double>>& rows,
                            const std::string& eol = "\n") {
  std::string s = head + eol + "/*" + eol;
  for (const std::vector<double>& r : rows) {
    for (std::size_t i = 0; i < r.size(); ++i) {
      char buf[48];
      std::snprintf(buf, sizeof buf, "%s%.9g", i ? " " : "", r[i]);
      s += buf;
    }
    s += eol;
  }
  return s;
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
