// The data-file reader's pieces as first written: the line reader (one getc
// per character) and the free-format reader with its number conversion (a
// normalised copy of every field through strtod). The references the fast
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

inline bool IsListSep(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\x1a'; }

// The free-format read over a list of records.
struct ReferenceRecords {
  // Borrowed, so the list must outlive the reader.
  const std::vector<std::string>* lines;
  std::size_t pos = 0;
  bool Next(std::string& rec) {
    if (pos >= lines->size()) return false;
    rec = (*lines)[pos++];
    return true;
  }
};

template <typename T>
inline con::ListStatus ReferenceListRead(ReferenceRecords& source, std::span<T> items) {
  using con::ListStatus;
  // Counts the items settled, whether stored or skipped; skipped ones keep the caller's values.
  // Items stored before an error or the end of the records stay stored.
  std::size_t next = 0;
  // Both flags outlive a record: after "1," a record ",2" skips the second item and stores 2 in
  // the third.
  bool comma_pending = false;
  bool first_field = true;
  std::string rec;
  while (next < items.size()) {
    if (!source.Next(rec)) return ListStatus::kEnd;
    std::size_t i = 0, n = rec.size();
    while (next < items.size()) {
      while (i < n && (rec[i] == ' ' || rec[i] == '\t' || rec[i] == '\r')) ++i;
      if (i >= n || rec[i] == '\x1a') break;
      if (rec[i] == ',') {
        // A comma skips an item only at the very start or after another comma: ",,5" puts 5 in the
        // third item.
        if (comma_pending || first_field) ++next;
        comma_pending = true;
        first_field = false;
        ++i;
        continue;
      }
      // A slash ends the whole read successfully, leaving the remaining items as they were.
      if (rec[i] == '/') return ListStatus::kOk;
      std::size_t start = i;
      while (i < n && !IsListSep(rec[i]) && rec[i] != '/') ++i;
      std::string_view field(rec.data() + start, i - start);
      first_field = false;
      comma_pending = false;
      std::size_t star = field.find('*');
      if (star != std::string_view::npos) {
        std::string_view count = field.substr(0, star);
        std::string_view rest = field.substr(star + 1);
        long r = 0;
        for (char c : count) {
          if (c < '0' || c > '9') return ListStatus::kError;
          r = r * 10 + (c - '0');
          // Checked at each digit, so a long count cannot overflow r.
          if (r > 1000000) return ListStatus::kError;
        }
        if (count.empty() || r == 0) return ListStatus::kError;
        if (rest.empty()) {
          // "3*" skips three items, or as many as are left.
          next += std::min<std::size_t>(static_cast<std::size_t>(r), items.size() - next);
        } else {
          double v;
          if (!ReferenceParseListNumber(rest, v)) return ListStatus::kError;
          // "2*1.5" stores 1.5 twice; repeats beyond the span are dropped.
          for (long k = 0; k < r && next < items.size(); ++k) items[next++] = static_cast<T>(v);
        }
      } else {
        double v;
        if (!ReferenceParseListNumber(field, v)) return ListStatus::kError;
        items[next++] = static_cast<T>(v);
      }
      while (i < n && (rec[i] == ' ' || rec[i] == '\t' || rec[i] == '\r')) ++i;
      // The comma closing this field is consumed here, so that in "1,,2" only the second comma
      // counts as an empty field.
      if (i < n && rec[i] == ',') {
        ++i;
        comma_pending = true;
      }
    }
  }
  return ListStatus::kOk;
}

}  // namespace reference
