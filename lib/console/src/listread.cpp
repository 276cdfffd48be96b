#include "console/listread.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "console/console.h"

namespace con {

namespace {

// The number of a checked field through strtod, with the exponent letter
// and a bare exponent sign written as "e".
double ViaStrtod(std::string_view text, std::size_t mant_end, std::size_t exp_begin) {
  std::string norm(text.substr(0, mant_end));
  if (mant_end < text.size()) {
    norm += 'e';
    norm.append(text.substr(exp_begin));
  }
  return std::strtod(norm.c_str(), nullptr);
}

}  // namespace

bool ParseListNumber(std::string_view text, double& value) {
  const std::size_t n = text.size();
  // The common form first: an optional sign, then a digit or a point, read
  // whole by std::from_chars ([-]digits[.digits][e|E[sign]digits], no "+").
  // Anything else, or a value out of range, goes through the checks below.
  if (n > 0) {
    const char* begin = text.data();
    const char* end = begin + n;
    const char* from = begin[0] == '+' ? begin + 1 : begin;
    const char* first = *begin == '+' || *begin == '-' ? begin + 1 : begin;
    if (first < end && ((*first >= '0' && *first <= '9') || *first == '.')) {
      double v = 0.0;
      const auto r = std::from_chars(from, end, v);
      if (r.ec == std::errc() && r.ptr == end) {
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
        value = v;
        return true;
      }
    }
  }
  std::size_t i = 0;
  auto digit = [&](std::size_t k) { return k < n && text[k] >= '0' && text[k] <= '9'; };
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  int digits = 0;
  while (digit(i)) {
    ++i;
    ++digits;
  }
  if (i < n && text[i] == '.') {
    ++i;
    while (digit(i)) {
      ++i;
      ++digits;
    }
  }
  if (digits == 0) return false;
  const std::size_t mant_end = i;
  std::size_t exp_begin = n;
  if (i < n) {
    // Exponent: a letter E/D (either case) with an optional sign, or a bare
    // sign, then digits.
    char c = text[i];
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D') ++i;
    else if (c != '+' && c != '-') return false;
    exp_begin = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    int ed = 0;
    while (digit(i)) {
      ++i;
      ++ed;
    }
    if (ed == 0 || i != n) return false;
  }
  // What is left here (an exponent letter D, a bare exponent sign, a value
  // beyond the range of a double) goes through strtod, which rounds as
  // std::from_chars does.
  const double v = ViaStrtod(text, mant_end, exp_begin);
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
  value = v;
  return true;
}

namespace {

// The characters that end a field: the separators and "/".
struct FieldEnds {
  bool at[256] = {};
  constexpr FieldEnds() {
    for (unsigned char c : {' ', '\t', ',', '\r', '\x1a', '/'}) at[c] = true;
  }
};
constexpr FieldEnds kFieldEnds;

inline bool EndsField(char c) { return kFieldEnds.at[static_cast<unsigned char>(c)]; }

// One field of a read: a number, "r*number" (REPEAT times the number) or
// "r*" (REPEAT items left unchanged, HAS_VALUE false).
struct Field {
  long repeat = 1;
  bool has_value = true;
  double value = 0.0;
};

// STAR is the position of the field's first "*", npos for none. False for
// a field that is no value. PARSE converts the numbers.
template <typename Parse>
bool ParseField(std::string_view field, std::size_t star, Field& f, Parse parse) {
  if (star == std::string_view::npos) return parse(field, f.value);
  std::string_view count = field.substr(0, star);
  std::string_view rest = field.substr(star + 1);
  long r = 0;
  for (char c : count) {
    if (c < '0' || c > '9') return false;
    r = r * 10 + (c - '0');
    if (r > 1000000) return false;
  }
  if (count.empty() || r == 0) return false;
  f.repeat = r;
  f.has_value = !rest.empty();
  return rest.empty() || parse(rest, f.value);
}

// The reader's own number conversion, inlined where it is called.
struct ListNumber {
  bool operator()(std::string_view text, double& value) const {
    return ParseListNumber(text, value);
  }
};

template <typename T, typename Parse>
ListStatus Read(RecordSource& source, std::span<T> items, Parse parse) {
  std::size_t next = 0;        // next item to fill
  bool comma_pending = false;  // a comma was the last separator seen
  bool first_field = true;     // nothing seen yet in this read
  // Kept from read to read: a record allocates only when it is longer than
  // every one before it.
  thread_local std::string rec;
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
      std::size_t star = std::string_view::npos;  // a repeat count's "*"
      for (; i < n && !EndsField(rec[i]); ++i)
        if (rec[i] == '*' && star == std::string_view::npos) star = i - start;
      std::string_view field(rec.data() + start, i - start);
      first_field = false;
      comma_pending = false;
      Field f;
      if (!ParseField(field, star, f, parse)) return ListStatus::kError;
      if (!f.has_value) {
        next += std::min<std::size_t>(static_cast<std::size_t>(f.repeat), items.size() - next);
      } else {
        for (long k = 0; k < f.repeat && next < items.size(); ++k)
          items[next++] = static_cast<T>(f.value);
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

}  // namespace

bool RecordReadable(std::string_view record) {
  std::size_t i = 0;
  const std::size_t n = record.size();
  while (i < n) {
    const char c = record[i];
    if (c == '/' || c == '\x1a') return true;
    if (EndsField(c)) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    std::size_t star = std::string_view::npos;
    for (; i < n && !EndsField(record[i]); ++i)
      if (record[i] == '*' && star == std::string_view::npos) star = i - start;
    Field f;
    if (!ParseField(record.substr(start, i - start), star, f, ListNumber{})) return false;
  }
  return true;
}

namespace {

class ConsoleSource : public RecordSource {
 public:
  bool Next(std::string& record) override {
    record = ReadLine(4096);
    return true;
  }
};

}  // namespace

ListStatus ListRead(RecordSource& source, std::span<float> items) {
  return Read(source, items, ListNumber{});
}
ListStatus ListRead(RecordSource& source, std::span<double> items) {
  return Read(source, items, ListNumber{});
}
ListStatus ListRead(RecordSource& source, std::span<float> items, NumberParser parse) {
  return Read(source, items, parse);
}
ListStatus ListRead(RecordSource& source, std::span<double> items, NumberParser parse) {
  return Read(source, items, parse);
}

void ReadValues(std::span<float> items) {
  ConsoleSource src;
  if (ListRead(src, items) == ListStatus::kError)
    RuntimeError("invalid number in the console input");
}

}  // namespace con
