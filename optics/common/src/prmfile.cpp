/*
 * Reads, checks and formats parameter files: a count line, then one term after another with its
 * iter, parm, dparm and sigma. Both readers pass the count line through ReadPrmCounts first, since
 * its limits keep the later writes inside the table. ReadPrmList takes the terms as one run of
 * numbers, while ReadPrmLines goes line by line and fills in values left out. Either one changes
 * the caller's table only when the whole read succeeds. PrmRecords turns a table back into lines,
 * and FirstUnwritable finds a term with a value that is not finite.
 */
#include "optics/prmfile.h"

#include <cmath>

#include "console/fixedfmt.h"
#include "console/formatnum.h"
#include "console/text.h"
#include "platform/files.h"

namespace optics {

namespace {

// Parameter lines are read as 80 characters.
constexpr std::size_t kLineLen = 80;

// Whether a count read as a real is a whole number.
bool IsWhole(double v) { return std::isfinite(v) && std::floor(v) == v; }

}  // namespace

std::string_view PrmProblem(PrmStatus status) {
  switch (status) {
    case PrmStatus::kOk:
      return "no problem";
    case PrmStatus::kNoCounts:
      return "the count line is not two counts";
    case PrmStatus::kBadCounts:
      return "a term count below 1 or a negative oscillator count";
    case PrmStatus::kTooManyTerms:
      return "more terms than the table holds";
    case PrmStatus::kTooManyGroups:
      return "more oscillators than the table holds";
    case PrmStatus::kShort:
      return "the file ends before its last term";
    case PrmStatus::kNotNumber:
      return "a term that is not a number";
  }
  // Reached only by a value that matches no enumerator.
  return "unknown problem";
}

// Checks the unclamped values, but stores the clamped counts first, so a caller can still report
// them after a refusal for size or sign. If the line is not two whole numbers, counts stays as it
// was.
PrmStatus ReadPrmCounts(con::RecordSource& source, int limit, int group, PrmCounts& counts) {
  float values[2] = {static_cast<float>(counts.npar), static_cast<float>(counts.nosc)};
  if (con::ListRead(source, values) != con::ListStatus::kOk) return PrmStatus::kNoCounts;
  const double fnpar = values[0];
  const double fnosc = values[1];
  if (!IsWhole(fnpar) || !IsWhole(fnosc)) return PrmStatus::kNoCounts;
  // Counts beyond any table are held to a value that still fails the checks.
  counts.npar = static_cast<int>(std::fmax(std::fmin(fnpar, 1e6), -1e6));
  // Converting a double outside the range of int is undefined, hence the clamp before the cast.
  counts.nosc = static_cast<int>(std::fmax(std::fmin(fnosc, 1e6), -1e6));
  if (fnpar > limit) return PrmStatus::kTooManyTerms;
  if (fnpar < 1.0 || fnosc < 0.0) return PrmStatus::kBadCounts;
  // The extra 1 is the term after the groups. With limit 50 and group 3, 16 oscillators need 49
  // terms and pass; 17 need 52 and fail.
  if (static_cast<double>(group > 0 ? group : 1) * fnosc + 1.0 > limit)
    return PrmStatus::kTooManyGroups;
  return PrmStatus::kOk;
}

PrmStatus ReadPrmList(con::RecordSource& source, int limit, int group, ParamTable& table,
                      PrmCounts* counts) {
  PrmCounts c{table.npar, table.nosc};
  const PrmStatus status = ReadPrmCounts(source, std::min(limit, table.Capacity()), group, c);
  if (counts != nullptr) *counts = c;
  if (status != PrmStatus::kOk) return status;
  const int npar = c.npar, nosc = c.nosc;
  // Four values per term in file order, so term i starts at 4 * i and the second term uses
  // values[4] to values[7].
  std::vector<float> values(4 * static_cast<std::size_t>(npar), 0.0f);
  switch (con::ListRead(source, values)) {
    case con::ListStatus::kOk:
      break;
    case con::ListStatus::kEnd:
      return PrmStatus::kShort;
    case con::ListStatus::kError:
      return PrmStatus::kNotNumber;
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(npar); ++i) {
    table.iter[i] = IterValue(values[4 * i]);
    table.parm[i] = values[4 * i + 1];
    table.dparm[i] = values[4 * i + 2];
    table.sigma[i] = values[4 * i + 3];
  }
  table.npar = npar;
  table.nosc = nosc;
  return PrmStatus::kOk;
}

PrmStatus ReadPrmLines(con::RecordSource& source, int limit, int group, ParamTable& table,
                       float& kept_first, PrmCounts* counts, PrmFields fields) {
  PrmCounts c{table.npar, table.nosc};
  const PrmStatus status = ReadPrmCounts(source, std::min(limit, table.Capacity()), group, c);
  if (counts != nullptr) *counts = c;
  if (status != PrmStatus::kOk) return status;
  const int npar = c.npar, nosc = c.nosc;

  // The lines go into a copy, so that a file that ends early leaves the
  // table as it was.
  ParamTable read = table;
  // Carried from line to line, and handed back through kept_first only when every term was read.
  float f = kept_first;
  for (int i = 0; i < npar; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    read.iter[k] = 0;
    read.parm[k] = read.dparm[k] = read.sigma[k] = 0.0f;
    std::string line;
    do {
      if (!source.Next(line)) return PrmStatus::kShort;
      line = con::Cut(line, kLineLen);
      con::BlankTabs(line);
    } while (con::IsBlank(line));
    con::LeftJustify(line);
    const int l = con::TrimLen(line);
    // The first blank of the line as an 80-character field: just after the
    // text when the text holds none, 0 when the text fills the field.
    const std::size_t blank = line.find(' ');
    const int b = blank != std::string::npos ? static_cast<int>(blank) + 1
                  : line.size() < kLineLen   ? static_cast<int>(line.size()) + 1
                                             : 0;
    // Without separators, text beyond the first blank means several fields: "1 500." has b = 2 and
    // l = 6. A lone "500." has b = 5 and l = 4, so it is the parameter itself and iter becomes the
    // term number.
    const bool several = fields == PrmFields::kSeparators ? con::CountFields(line) > 1 : l > b;
    con::Parse4Num(line, f, read.parm[k], read.dparm[k], read.sigma[k]);
    if (several) {
      read.iter[k] = IterValue(f);
    } else {
      read.iter[k] = i + 1;
      read.parm[k] = f;
    }
    // Must follow the choice of parm above. A lone 500 gets dparm 50 and sigma 5; an explicit 0 is
    // replaced in the same way.
    if (read.dparm[k] == 0.0f) read.dparm[k] = read.parm[k] / 10.0f;
    if (read.sigma[k] == 0.0f) read.sigma[k] = read.parm[k] / 100.0f;
  }
  read.npar = npar;
  read.nosc = nosc;
  table = std::move(read);
  kept_first = f;
  return PrmStatus::kOk;
}

// Truncates toward zero and saturates at the 16-bit limits, so 40000 gives 32767. The negated
// comparisons also catch NaN, which gives 0 and never reaches the cast.
int IterValue(float value) {
  if (!(value > -32768.0f)) return value < 0.0f ? -32768 : 0;
  if (!(value < 32767.0f)) return 32767;
  return static_cast<int>(value);
}

std::string FormatIter(int iter) {
  std::string text = con::FmtI(iter, 2);
  // Asterisks mean the number did not fit two columns; it is then written at its full width.
  if (text.find('*') != std::string::npos) text = std::to_string(iter);
  return text;
}

std::vector<std::string> PrmRecords(const ParamTable& table, std::span<const std::string> head,
                                    int ngroup) {
  std::vector<std::string> out;
  out.push_back(con::FmtI(table.npar, 5) + "     " + con::FmtI(table.nosc, 5));
  auto padded = [](float v) {
    std::string text = con::FormatFileNum(v, 7);
    if (text.size() < 7) text.resize(7, ' ');
    return text;
  };
  const int n = std::min(table.npar, table.Capacity());
  int in_group = 0;
  for (int i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    std::string line = FormatIter(table.iter[k]) + " " + padded(table.parm[k]) + "   " +
                       padded(table.dparm[k]) + "   " + con::FormatFileNum(table.sigma[k], 7);
    out.push_back(con::Trim(line));
    // With ngroup = 3, four terms give three lines, a blank, the last line and the closing blank.
    // An ngroup of 0 or less never matches and adds no separators.
    if (++in_group == ngroup) {
      out.push_back(" ");
      in_group = 0;
    }
  }
  out.push_back(" ");
  for (const std::string& h : head)
    if (IsHeadRecord(h)) out.push_back(con::Trim(h));
  return out;
}

bool IsHeadRecord(std::string_view line) {
  return !con::IsBlank(line) && line.compare(0, 2, "/*") != 0 &&
         line.find("data points") == std::string::npos;
}

// Returns the 0-based index of the first such term, or -1 when there is none.
int FirstUnwritable(const ParamTable& table) {
  const int n = std::min(table.npar, table.Capacity());
  for (int i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    for (float v : {table.parm[k], table.dparm[k], table.sigma[k]}) {
      if (!std::isfinite(v)) return i;
    }
  }
  return -1;
}

std::string WithPrmExtension(std::string_view name) {
  std::string out = con::Trim(name);
  // Only the last path component counts: "dir.x/d" becomes "dir.x/d.PRM", while "d.txt" is kept.
  if (plat::LastComponent(out).find('.') == std::string::npos) out += ".PRM";
  return out;
}

}  // namespace optics
