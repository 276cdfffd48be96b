#include "console/listread.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "console/console.h"

namespace con {

bool ParseListNumber(std::string_view text, double& value) {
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
    // Exponent: a letter E/D (either case) with an optional sign, or a bare
    // sign, then digits.
    char c = text[i];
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
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(norm.c_str(), &end);
  if (end == nullptr || *end != '\0') return false;
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
  value = v;
  return true;
}

namespace {

bool IsSep(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\x1a'; }

template <typename T>
ListStatus Read(RecordSource& source, std::span<T> items) {
  std::size_t next = 0;        // next item to fill
  bool comma_pending = false;  // a comma was the last separator seen
  bool first_field = true;     // nothing seen yet in this read
  std::string rec;
  while (next < items.size()) {
    if (!source.Next(rec)) return ListStatus::kEnd;
    std::size_t i = 0, n = rec.size();
    while (next < items.size()) {
      // Skip blanks; a comma after a comma (or first) is a null value.
      while (i < n && (rec[i] == ' ' || rec[i] == '\t' || rec[i] == '\r')) ++i;
      if (i >= n || rec[i] == '\x1a') break;  // record end: a separator
      if (rec[i] == ',') {
        if (comma_pending || first_field) ++next;  // null item: unchanged
        comma_pending = true;
        first_field = false;
        ++i;
        continue;
      }
      if (rec[i] == '/') return ListStatus::kOk;
      std::size_t start = i;
      while (i < n && !IsSep(rec[i]) && rec[i] != '/') ++i;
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
          if (r > 1000000) return ListStatus::kError;
        }
        if (count.empty() || r == 0) return ListStatus::kError;
        if (rest.empty()) {
          next += std::min<std::size_t>(static_cast<std::size_t>(r), items.size() - next);
        } else {
          double v;
          if (!ParseListNumber(rest, v)) return ListStatus::kError;
          for (long k = 0; k < r && next < items.size(); ++k) items[next++] = static_cast<T>(v);
        }
      } else {
        double v;
        if (!ParseListNumber(field, v)) return ListStatus::kError;
        items[next++] = static_cast<T>(v);
      }
      // The separator after a value: blanks then at most one comma.
      while (i < n && (rec[i] == ' ' || rec[i] == '\t' || rec[i] == '\r')) ++i;
      if (i < n && rec[i] == ',') {
        ++i;
        comma_pending = true;
      }
    }
  }
  return ListStatus::kOk;
}

class ConsoleSource : public RecordSource {
 public:
  bool Next(std::string& record) override {
    record = ReadLine(4096);
    return true;
  }
};

}  // namespace

ListStatus ListRead(RecordSource& source, std::span<float> items) { return Read(source, items); }
ListStatus ListRead(RecordSource& source, std::span<double> items) { return Read(source, items); }

void ReadValues(std::span<float> items) {
  ConsoleSource src;
  if (ListRead(src, items) == ListStatus::kError) RuntimeError("invalid number in the console input");
}

}  // namespace con
