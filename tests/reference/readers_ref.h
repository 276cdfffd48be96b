// The data-file reader's pieces as first written: the line reader (one getc
// per character) and the free-format reader's number conversion (a
// normalised copy of every field through strtod), which the reader's own walk
// over the records takes in place of its fast one. The references the fast
// reader is tested and measured against.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/listread.h"
#include "platform/files.h"

namespace reference {

// Splits a file into lines of bounded length, and separately fills a span of numbers from text
// records in list style, where fields may be empty, repeated or cut short by a slash. The list
// read pulls records until the span is full and hands each numeric field to the number parser,
// whose refusal ends the read with an error.
inline constexpr std::size_t kMaxLine = plat::TextFile::kMaxLine;

// One line of an open file, a character at a time.
inline bool ReferenceReadLine(std::FILE* f, bool& at_end, std::string& line) {
  line.clear();
  if (at_end) return false;
  bool any = false;
  for (;;) {
    int c = std::getc(f);
    if (c == EOF) {
      at_end = true;
      break;
    }
    // Byte 26 ends the file like EOF; at_end keeps later calls from reading past it.
    if (c == 26) {
      at_end = true;
      break;
    }
    any = true;
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > kMaxLine) line.resize(kMaxLine);
      return true;
    }
    // One character beyond the limit is kept so that a CR after exactly kMaxLine characters can
    // still be removed; the rest of a longer line is read and dropped.
    if (line.size() < kMaxLine + 1) line.push_back(static_cast<char>(c));
  }
  // A last line without a newline is still returned, but nothing follows a final newline.
  if (!any) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kMaxLine) line.resize(kMaxLine);
  return true;
}

inline bool ReferenceParseListNumber(std::string_view text, double& value) {
  std::size_t i = 0, n = text.size();
  auto digit = [&](std::size_t k) { return k < n && text[k] >= '0' && text[k] <= '9'; };
  std::string norm;
  if (i < n && (text[i] == '+' || text[i] == '-')) norm += text[i++];
  int digits = 0;
  while (digit(i)) {
    norm += text[i++];
    ++digits;
  }
  if (i < n && text[i] == '.') {
    norm += text[i++];
    while (digit(i)) {
      norm += text[i++];
      ++digits;
    }
  }
  if (digits == 0) return false;
  if (i < n) {
    char c = text[i];
    // The exponent letter may be missing if a sign is there: "1.5D3" becomes "1.5e3" and "1.5+3"
    // becomes "1.5e+3".
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D') ++i;
    else if (c != '+' && c != '-') return false;
    std::string ex;
    if (i < n && (text[i] == '+' || text[i] == '-')) ex += text[i++];
    int ed = 0;
    while (digit(i)) {
      ex += text[i++];
      ++ed;
    }
    if (ed == 0 || i != n) return false;
    norm += 'e';
    norm += ex;
  }
  char* end = nullptr;
  double v = std::strtod(norm.c_str(), &end);
  if (end == nullptr || *end != '\0') return false;
  // The limit is that of float although the result is a double, so "1e39" is refused; value is
  // untouched on failure.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
  value = v;
  return true;
}

// The records of a read, from a list of lines.
struct ReferenceRecords : con::RecordSource {
  explicit ReferenceRecords(const std::vector<std::string>* l) : lines(l) {}
  const std::vector<std::string>* lines;
  std::size_t pos = 0;
  bool Next(std::string& rec) override {
    if (pos >= lines->size()) return false;
    rec = (*lines)[pos++];
    return true;
  }
};

// The free-format read with the number conversion above; the walk over the
// records, separators and repeat counts is the reader's own.
template <typename T>
inline con::ListStatus ReferenceListRead(ReferenceRecords& source, std::span<T> items) {
  return con::ListRead(source, items, ReferenceParseListNumber);
}

}  // namespace reference
