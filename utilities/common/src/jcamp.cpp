#include "utilities/jcamp.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <optional>

#include "console/console.h"
#include "console/datafile.h"
#include "console/fixedfmt.h"
#include "console/formatnum.h"
#include "console/text.h"
#include "utilities/driver.h"

namespace util {
namespace {

constexpr std::size_t kLabelLine = 80;  // characters of a label line that are read

bool BeginsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSign(char c) { return c == '+' || c == '-'; }

// Whether a line without "##" begins like a number: its first non-blank
// character is a digit, a sign or a point.
bool BeginsLikeNumber(std::string_view line) {
  for (char c : line) {
    if (c == ' ' || c == '\t') continue;
    return IsDigit(c) || IsSign(c) || c == '.';
  }
  return false;
}

// The number of a scale label: the text after its "=" (blanks allowed);
// a label without "=" is read as a whole. Empty when its first field holds
// no digit ('nan', 'inf', nothing, which the number reader takes for 0) or
// its value passes single precision.
std::optional<float> ScaleNumber(std::string_view label) {
  const std::size_t eq = label.find('=');
  std::string rest(eq == std::string_view::npos ? label : label.substr(eq + 1));
  con::BlankTabs(rest);
  con::LeftJustify(rest);
  const std::vector<std::string> fields = con::Tokens(rest);
  if (fields.empty() || fields[0].find_first_of("0123456789") == std::string::npos) return {};
  const float value = con::GetNthNum(1, rest);
  if (!std::isfinite(value)) return {};
  return value;
}

// Whether TEXT holds more than one blank- or comma-separated field.
bool HasSecondField(std::string_view text) { return con::Tokens(text).size() > 1; }

// Cuts a table line into its signed value texts. False when the line is not
// of the signed form: it holds "##", holds no sign, has more than the
// abscissa before its first sign, or a value that holds no digit or more than
// one field. Text from "$$" on is a comment.
bool SignedValues(std::string line, std::vector<std::string>& values) {
  values.clear();
  if (line.find("##") != std::string::npos) return false;
  const std::size_t comment = line.find("$$");
  if (comment != std::string::npos) line.resize(comment);
  con::BlankTabs(line);
  const std::size_t len = static_cast<std::size_t>(con::TrimLen(line));
  std::size_t p = 0;
  while (p < len && !IsSign(line[p])) ++p;
  if (p >= len) return false;
  if (HasSecondField(line.substr(0, p))) return false;
  while (p < len) {
    std::size_t q = p + 1;
    while (q < len) {
      if (IsSign(line[q])) {
        // The sign of an exponent ('+1.5E-3') belongs to its value.
        const char e = line[q - 1];
        const bool exponent =
            (e == 'E' || e == 'e') && q >= p + 2 && (IsDigit(line[q - 2]) || line[q - 2] == '.');
        if (!exponent) break;
      }
      ++q;
    }
    std::string value = line.substr(p, q - p);
    if (value.find_first_of("0123456789") == std::string::npos || HasSecondField(value))
      return false;
    values.push_back(std::move(value));
    p = q;
  }
  return true;
}

void Unintelligible(int lineno) {
  con::Write(con::Message("ReadJcamp", 'W',
                          "Unintelligible data in line " + con::FmtI(lineno, 5) + " of file."));
  con::Write(" Line skipped, continuing.");
  con::NoteFailure();
}

// The scale values from the stored label lines, at the start of the table.
// False (with the E-message) when there is no DELTAX to build abscissas, or
// a scale label of this file is not a finite number (the values before this
// file are then kept for the next one).
bool TakeScale(const std::vector<std::string>& head, int k, JcampScale& scale) {
  const JcampScale before = scale;
  bool firstx = false, deltax = false, yfactor = false;
  // The label of this file whose (last) value is no number, if any.
  const char* unread[3] = {nullptr, nullptr, nullptr};
  auto take = [&](const std::string& h, float& value, bool& read, const char*& bad,
                  const char* name) {
    const std::optional<float> v = ScaleNumber(h);
    read = true;
    bad = v ? nullptr : name;
    if (v) value = *v;
  };
  const std::size_t stored = std::min(head.size(), static_cast<std::size_t>(std::max(k, 0)));
  for (std::size_t i = 0; i < stored; ++i) {
    const std::string& h = head[i];
    if (BeginsWith(h, "FIRSTX")) {
      take(h, scale.firstx, firstx, unread[0], "FIRSTX");
    } else if (BeginsWith(h, "DELTAX")) {
      take(h, scale.deltax, deltax, unread[1], "DELTAX");
    } else if (BeginsWith(h, "YFACTO")) {
      take(h, scale.yfactor, yfactor, unread[2], "YFACTOR");
    }
  }
  for (const char* bad : unread) {
    if (bad == nullptr) continue;
    // Refused like a file without DELTAX; its values never reach the next file.
    con::Write(con::Message("ReadJcamp", 'E',
                            std::string(bad) + " is not a finite number: the " +
                                (bad[0] == 'Y' ? "values" : "abscissas") + " are unknown."));
    scale = before;
    return false;
  }
  const bool carried_firstx = !firstx && scale.firstx_set;
  const bool carried_deltax = !deltax && scale.deltax_set;
  const bool carried_yfactor = !yfactor && scale.yfactor_set;
  scale.firstx_set = scale.firstx_set || firstx;
  scale.deltax_set = scale.deltax_set || deltax;
  scale.yfactor_set = scale.yfactor_set || yfactor;
  if (scale.deltax == 0.0f) {
    con::Write(con::Message("ReadJcamp", 'E',
                            deltax ? "DELTAX is 0: all abscissas would be equal."
                                   : "No DELTAX label: the abscissas are unknown."));
    return false;
  }
  auto carried = [](std::string_view label, float value) {
    Warn("ReadJcamp", "No " + std::string(label) + " label; using " + con::FormatNum(value, 7) +
                          " from the previous file.");
  };
  if (carried_firstx) carried("FIRSTX", scale.firstx);
  if (carried_deltax) carried("DELTAX", scale.deltax);
  if (carried_yfactor) carried("YFACTOR", scale.yfactor);
  return true;
}

}  // namespace

JcampStatus ReadJcamp(plat::TextFile& unit, std::span<float> x, std::span<float> y, int nmax,
                      int& n, std::vector<std::string>& head, std::array<std::string, 2>& labels,
                      JcampScale& scale) {
  const int nhead = static_cast<int>(head.size());
  int room = std::max(nmax, 0);
  room = static_cast<int>(std::min({static_cast<std::size_t>(room), x.size(), y.size()}));
  n = 0;
  unit.Rewind();

  // Label pass. K is the next free header slot (1-based), K0 the first one.
  const int k0 = 1 + con::UsedHeaderLines(head);
  int k = k0;
  int lineno = 0;
  bool table = false;
  bool in_hand = false;  // the first table line has been read already
  std::string raw;
  while (unit.ReadLine(raw)) {
    ++lineno;
    const std::string line = con::Cut(raw, kLabelLine);
    if (BeginsWith(line, "/*") || BeginsWith(line, "  ==") || BeginsWith(line, "##XYDATA")) {
      table = true;
      break;
    }
    if (line.find("##") == std::string::npos) {
      if (BeginsLikeNumber(line)) {
        table = true;
        in_hand = true;
        break;
      }
      continue;  // a blank line, a comment, a label value's continuation
    }
    const std::string text = con::Trim(line.size() > 2 ? line.substr(2) : std::string());
    if (text.empty()) continue;
    if (k > nhead) continue;
    if (BeginsWith(text, "JCAMP-DX") || BeginsWith(text, "DATA TYPE") ||
        BeginsWith(text, "NPOINTS"))
      continue;
    if (BeginsWith(text, "XUNITS")) {
      if (text.size() >= 11 && text.substr(7, 4) == "1/CM") labels[0] = "Freq";
      continue;
    }
    if (BeginsWith(text, "YUNITS")) {
      labels[1] = con::Cut(text.size() > 7 ? text.substr(7) : std::string(), con::kLabelLen);
      continue;
    }
    bool repeated = false;
    for (int j = 1; j < k && !repeated; ++j)
      repeated = con::Trim(head[static_cast<std::size_t>(j - 1)]) == text;
    if (repeated) continue;
    if (k == k0) con::Write(" " + con::Cut(text, 76));
    head[static_cast<std::size_t>(k - 1)] = text;
    ++k;
  }
  if (!table) {
    // Labels to the end: the whole file is read again as the table.
    unit.Rewind();
    lineno = 0;
    for (int j = k0; j <= nhead; ++j) head[static_cast<std::size_t>(j - 1)].clear();
  }

  JcampStatus status = JcampStatus::kOk;
  if (!TakeScale(head, k, scale)) {
    status = JcampStatus::kNoScale;
  } else {
    std::vector<std::string> values;
    for (;;) {
      if (in_hand) {
        in_hand = false;
      } else {
        if (!unit.ReadLine(raw)) break;
        ++lineno;
      }
      if (BeginsWith(raw, "##END")) break;
      if (!SignedValues(raw, values)) {
        Unintelligible(lineno);
        continue;
      }
      for (const std::string& v : values) {
        if (n >= room) {
          con::Write(
              con::Message("ReadJcamp", 'W', "No. of data points exceeds " + con::FmtI(room, 5)));
          con::Write(" Returning to main program with first " + con::FmtI(n, 5) + " points");
          return JcampStatus::kFull;
        }
        const std::size_t i = static_cast<std::size_t>(n);
        x[i] = scale.firstx + static_cast<float>(n) * scale.deltax;
        y[i] = scale.yfactor * con::GetNthNum(1, v);
        ++n;
      }
    }
  }

  // The last eight stored label lines (the scale and range labels of the
  // usual files) are dropped; never those stored before this file.
  for (int j = std::max(k - 8, k0); j <= nhead; ++j) head[static_cast<std::size_t>(j - 1)].clear();
  return status;
}

con::ReadResult ReadJin(std::span<float> x, std::span<float> y, int nmax, int& n,
                        std::vector<std::string>& head, std::array<std::string, 2>& labels,
                        std::string& fname, JcampScale& scale) {
  for (std::string& h : head) h.clear();
  if (!con::CheckInputName("ReadJin", fname)) return con::ReadResult::kGaveUp;
  plat::TextFile unit;
  std::string error;
  if (!unit.Open(con::Trim(fname), error)) con::RuntimeError("cannot open " + error);
  const JcampStatus status = ReadJcamp(unit, x, y, nmax, n, head, labels, scale);
  unit.Close();
  if (n > 0) return con::ReadResult::kRead;
  // The refusal of a file without a usable scale has said why already.
  if (status != JcampStatus::kNoScale)
    con::Write(
        con::Message("ReadJin", 'E', "No readable data point in file " + con::Trim(fname) + "."));
  con::NoteFailure();
  fname.clear();
  return con::ReadResult::kNoData;
}

namespace {

bool AllOf(std::string_view text, std::size_t min, std::size_t max, bool (*ok)(char)) {
  if (text.size() < min || text.size() > max) return false;
  return std::all_of(text.begin(), text.end(), ok);
}

bool DateChar(char c) { return IsDigit(c); }
bool TimeChar(char c) { return IsDigit(c) || c == ':' || c == '.'; }
bool NameChar(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == '_' ||
         c == '-' || c == '/';
}

std::string From6th(const std::string& line) { return line.size() > 5 ? line.substr(5) : ""; }

}  // namespace

std::vector<std::string> FixDateRecords(std::string_view outname,
                                        const std::vector<std::string>& head,
                                        std::vector<std::string>& refused) {
  std::vector<std::string> records;
  refused.clear();
  const std::string name = con::Trim(outname);
  const bool name_ok = AllOf(name, 1, name.size(), NameChar);
  for (const std::string& h : head) {
    if (BeginsWith(h, "DATE")) {
      // DATE=A/B/C gives the date B-A-C.
      const std::string t = From6th(h);
      const std::size_t s1 = t.find('/');
      const std::size_t s2 = s1 == std::string::npos ? s1 : t.find('/', s1 + 1);
      if (s2 == std::string::npos || !name_ok) {
        refused.push_back(con::Trim(h));
        continue;
      }
      const std::string a = con::Trim(con::Cut(t.substr(0, s1), 2));
      const std::string b = con::Trim(con::Cut(t.substr(s1 + 1, s2 - s1 - 1), 2));
      const std::string c = con::Trim(con::Cut(t.substr(s2 + 1), 4));
      if (!AllOf(a, 1, 2, DateChar) || !AllOf(b, 1, 2, DateChar) || !AllOf(c, 1, 4, DateChar)) {
        refused.push_back(con::Trim(h));
        continue;
      }
      records.push_back("Touch " + name + " /d" + b + "-" + a + "-" + c);
    } else if (BeginsWith(h, "TIME")) {
      const std::string tt = con::Trim(con::Cut(From6th(h), 8));
      if (!name_ok || !AllOf(tt, 1, 8, TimeChar)) {
        refused.push_back(con::Trim(h));
        continue;
      }
      records.push_back("Touch " + name + " /T" + tt);
    }
  }
  return records;
}

void WriteFixDate(std::string_view outname, const std::vector<std::string>& head) {
  std::vector<std::string> refused;
  const std::vector<std::string> records = FixDateRecords(outname, head, refused);
  for (const std::string& line : refused) {
    Warn("WriteFixDate",
         "No command from header line '" + line + "' for " + con::Trim(outname) + "; left out.");
    con::NoteFailure();
  }
  plat::OutputFile out;
  std::string error;
  if (!out.Open(kFixDateFile, error)) con::RuntimeError("cannot write " + error);
  for (const std::string& r : records) out.WriteRecord(r);
  if (!out.Commit(error)) con::RuntimeError("error writing " + error);
}

}  // namespace util
