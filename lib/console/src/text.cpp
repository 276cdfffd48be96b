#include "console/text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "console/console.h"

namespace con {

int TrimLen(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return static_cast<int>(n);
}

std::string Trim(std::string_view text) { return std::string(text.substr(0, TrimLen(text))); }

std::size_t CharBoundary(std::string_view text, std::size_t n) {
  if (n >= text.size()) return text.size();
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // Back over the continuation bytes (at most three) to the lead byte.
  std::size_t k = n;
  while (k > 0 && n - k < 3 && (byte(k) & 0xC0) == 0x80) --k;
  if (k == n || (byte(k) & 0xC0) != 0xC0) return n;
  const std::size_t len = byte(k) >= 0xF0 ? 4 : byte(k) >= 0xE0 ? 3 : 2;
  return k + len > n ? k : n;
}

std::string Cut(std::string_view text, std::size_t n) {
  return std::string(text.substr(0, CharBoundary(text, n)));
}

std::string UpperCased(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = UpCase(c);
  return s;
}

bool KeepsDefault(std::string_view answer) {
  int l = TrimLen(answer);
  return l == 0 || (l == 1 && answer[0] == '/');
}

void LeftJustify(std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos || first == 0) return;
  text.erase(0, first);
}

void BlankTabs(std::string& text) {
  for (char& c : text)
    if (c == '\t') c = ' ';
}

namespace {

// Steps 2 to 6 of the field cut, on a LINE already tab-free and left-justified.
void CutField(std::string& field, int& flen, std::string& line, int& llen) {
  llen = TrimLen(line);
  std::string_view v(line.data(), static_cast<std::size_t>(llen));
  std::size_t c = v.find(',');
  std::size_t b = line.find(' ');
  // Within the trimmed text a blank counts; an all-blank line has its first
  // blank at position 1.
  if (b != std::string::npos && b >= static_cast<std::size_t>(llen) && llen > 0)
    b = std::string::npos;
  if (llen == 0) b = 0;
  if (c != std::string::npos && b != std::string::npos) flen = static_cast<int>(std::min(c, b));
  else if (c != std::string::npos) flen = static_cast<int>(c);
  else if (b != std::string::npos) flen = static_cast<int>(b);
  else flen = llen;  // no separator: the whole trimmed text
  field = line.substr(0, static_cast<std::size_t>(flen));
  if (flen + 2 > llen) line.clear();
  else
    line =
        line.substr(static_cast<std::size_t>(flen) + 1, static_cast<std::size_t>(llen - flen - 1));
  llen = TrimLen(line);
}

}  // namespace

void NextField(std::string& field, int& flen, std::string& line, int& llen) {
  BlankTabs(line);
  LeftJustify(line);
  CutField(field, flen, line, llen);
}

void NextToken(std::string& token, int& tlen, std::string& line, int& llen) {
  for (;;) {
    BlankTabs(line);
    LeftJustify(line);
    if (!line.empty() && line.front() == ',') {
      line = Trim(std::string_view(line).substr(1));
      continue;
    }
    break;
  }
  CutField(token, tlen, line, llen);
}

std::vector<std::string> Tokens(std::string_view line) {
  std::vector<std::string> words;
  std::string rest(line);
  int llen = TrimLen(rest);
  std::string token;
  int tlen = 0;
  while (llen > 0) {
    NextToken(token, tlen, rest, llen);
    if (tlen > 0) words.push_back(token.substr(0, static_cast<std::size_t>(tlen)));
  }
  return words;
}

char UpCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string StripPath(std::string_view path) {
  int l = TrimLen(path);
  for (int k = l - 1; k >= 0; --k) {
    char c = path[static_cast<std::size_t>(k)];
    if (c == '\\' || c == ':' || c == '/')
      return std::string(
          path.substr(static_cast<std::size_t>(k) + 1, static_cast<std::size_t>(l - k - 1)));
  }
  return std::string(path.substr(0, static_cast<std::size_t>(l)));
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A plain decimal number: optional sign, digits, at most one point, at least
// one digit. Only the first 20 characters count, as in a field of width 20.
// A lone sign is no number and reads as 0. VALUE is the number correctly
// rounded to single precision.
bool ConvertDecimal(std::string_view s, float& value) {
  s = s.substr(0, std::min<std::size_t>(20, s.size()));
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i == s.size()) {
    value = 0.0f;
    return true;
  }
  bool point = false;
  int digits = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (IsDigit(c)) ++digits;
    else if (c == '.' && !point) point = true;
    else return false;
  }
  if (digits == 0) return false;
  // Twenty characters hold no number beyond the range of a float, so the
  // conversion cannot fail; it takes no "+".
  const std::size_t from = s[0] == '+' ? 1 : 0;
  std::from_chars(s.data() + from, s.data() + s.size(), value);
  return true;
}

bool FitsFloat(double v) { return std::isfinite(v) && std::fabs(v) <= 3.4028234663852886e38; }

}  // namespace

namespace {

// Steps 1 to 6 of ReadNum on one text: true with the number in RESULT (0.0
// when the text holds none), or false for a mistyped number, whose candidate
// text is then in CAND. An exponent is read by these same rules; when it is
// itself no number the whole candidate is mistyped, so that the line typed
// again replaces the whole number and not just its exponent.
bool ScanNumber(std::string work, float& result, std::string& cand) {
  BlankTabs(work);
  int l = TrimLen(work);
  int i1 = 0, i2 = l, ie = 0;
  for (int k = 1; k <= l; ++k) {
    char c = work[static_cast<std::size_t>(k - 1)];
    if ((IsDigit(c) || c == '.' || c == '+' || c == '-') && i1 == 0) i1 = k;
    if (IsDigit(c) || c == 'e' || c == 'E' || c == '.') i2 = k;
  }
  if (i1 == 0) {
    result = 0.0f;
    return true;
  }
  if (i2 < i1) i2 = i1;
  bool ok = true;
  bool point_allowed = work[static_cast<std::size_t>(i1 - 1)] != '.';
  for (int k = i1 + 1; k <= i2 && ok; ++k) {
    char c = work[static_cast<std::size_t>(k - 1)];
    if (IsDigit(c) || c == '+' || c == '-') continue;
    if (c == 'e' || c == 'E') {
      if (ie == 0) ie = k;
      continue;
    }
    if (c == '.' && point_allowed) {
      point_allowed = false;
      continue;
    }
    ok = false;
  }
  cand = work.substr(static_cast<std::size_t>(i1 - 1), static_cast<std::size_t>(i2 - i1 + 1));
  double value = 0.0;
  if (ok) {
    if (ie == 0) {
      float v = 0.0f;
      ok = ConvertDecimal(cand, v);
      value = v;
    } else {
      float mant = 0.0f;
      std::string_view m(work.data() + (i1 - 1), static_cast<std::size_t>(ie - i1));
      ok = ConvertDecimal(m, mant);
      if (ok) {
        // The exponent text is one field (blanks and commas were refused
        // above); an empty one gives 0.
        std::string expo(
            work.substr(static_cast<std::size_t>(ie), static_cast<std::size_t>(i2 - ie)));
        float e = 0.0f;
        std::string inner;
        ok = ScanNumber(expo, e, inner);
        if (ok) {
          value = static_cast<double>(mant) * std::pow(10.0, static_cast<double>(e));
          if (FitsFloat(value)) value = mant * std::pow(10.0f, e);
        }
      }
    }
    if (ok) ok = FitsFloat(value);
  }
  if (ok) result = static_cast<float>(value);
  return ok;
}

}  // namespace

float ReadNum(std::string_view text) {
  std::string work = Cut(text, 120);
  for (;;) {
    float value = 0.0f;
    std::string cand;
    if (ScanNumber(work, value, cand)) return value;
    Write(Message("ReadNum", 'E', "Mistyped number: " + cand, '+'));
    Prompt(" Please re-enter from start: ");
    work = ReadLine(120);
  }
}

int ColumnNumber(float v) {
  if (!(v > 0.0f)) return 0;
  return v < 1.0e6f ? static_cast<int>(v) : 1000000;
}

float GetNthNum(int n, std::string_view text) {
  std::string buf = Cut(text, 120);
  std::string token;
  int tlen = 0;
  int l = TrimLen(buf);
  for (int i = 0; i < n; ++i) {
    if (l > 0) NextToken(token, tlen, buf, l);
  }
  if (IsBlank(token)) return 0.0f;
  return ReadNum(token);
}

namespace {

void ParseNum(std::string& answer, float* const* values, int m) {
  if (KeepsDefault(answer)) return;
  float v[4];
  for (int i = 0; i < m; ++i) v[i] = *values[i];
  std::size_t slash = answer.find('/');
  if (slash != std::string::npos) answer.resize(slash);
  int l = TrimLen(answer);
  int i = 0;
  std::string field;
  int flen = 0;
  while (l > 0 && i < m) {
    NextField(field, flen, answer, l);
    field = Cut(field, 32);
    if (!IsBlank(field)) v[i] = ReadNum(field);
    ++i;
  }
  for (int k = 0; k < m; ++k) *values[k] = v[k];
}

}  // namespace

int CountFields(std::string_view text) {
  if (KeepsDefault(text)) return 0;
  std::string answer(text);
  std::size_t slash = answer.find('/');
  if (slash != std::string::npos) answer.resize(slash);
  int l = TrimLen(answer);
  int count = 0;
  std::string field;
  int flen = 0;
  while (l > 0) {
    NextField(field, flen, answer, l);
    ++count;
  }
  return count;
}

void Parse2Num(std::string& answer, float& a, float& b) {
  float* v[] = {&a, &b};
  ParseNum(answer, v, 2);
}

void Parse3Num(std::string& answer, float& a, float& b, float& c) {
  float* v[] = {&a, &b, &c};
  ParseNum(answer, v, 3);
}

void Parse4Num(std::string& answer, float& a, float& b, float& c, float& d) {
  float* v[] = {&a, &b, &c, &d};
  ParseNum(answer, v, 4);
}

}  // namespace con
