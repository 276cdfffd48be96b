// The fit parameter file: the record code that every reader and the writer
// of the suite share.
//
// Layout, one record a line (CR LF):
//   count line   NPAR and NOSC, right-justified in 5 columns each, 5 blanks
//                between
//   NPAR lines   one parameter each: Iter right-justified in 2 columns (as
//                many as it needs when it does not fit), a blank, then Parm,
//                DeltaParm and SigmaParm with 7 significant digits, the first
//                two padded with blanks to 7 characters, three blanks between;
//                trailing blanks removed
//   " "          after every NGROUP-th parameter line, and once after the last
//   comments     the header lines of the data the parameters belong to
//
// Iter 0 fixes a parameter; k >= 1 makes it the k-th one varied in each
// grid-search pass. Two readers serve the suite:
//   ReadPrmLines  the fitters' reader: one parameter a line, blank lines
//                 skipped, shortened lines accepted (a bare value is a free
//                 parameter in natural order; a missing step is Parm / 10, a
//                 missing uncertainty Parm / 100);
//   ReadPrmList   one free-format read of NPAR groups of four values (Ix, the
//                 converters and the fitters with readers of their own).
// Both check the counts against the caller's limit before anything is read,
// and both leave the caller's table untouched unless the whole file was read.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/listread.h"

namespace optics {

// One search position per parameter.
using IterOrderBlock = std::vector<int>;

// A model's parameters: value, grid-search step, uncertainty and search
// position of each, with room for the program's parameter limit. Entries from
// NPAR on keep whatever they held (a model may read the term after a set that
// has no eps_inf).
struct ParamTable {
  std::vector<float> parm, dparm, sigma;
  IterOrderBlock iter;
  int npar = 0;  // parameters in use
  int nosc = 0;  // oscillators (groups) of the model

  ParamTable() = default;
  explicit ParamTable(int capacity)
      : parm(Size(capacity)), dparm(Size(capacity)), sigma(Size(capacity)), iter(Size(capacity)) {}
  int Capacity() const { return static_cast<int>(parm.size()); }

 private:
  static std::size_t Size(int n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }
};

enum class PrmStatus {
  kOk,
  kNoCounts,       // the count line is missing, or is not two whole numbers
  kBadCounts,      // NPAR below 1 or NOSC below 0
  kTooManyTerms,   // NPAR above the limit
  kTooManyGroups,  // NOSC groups and the constant term above the limit
  kShort,          // the file ends before its last parameter
  kNotNumber,      // a parameter group holds something that is not a number
};

// The problem in words, for messages: "the file ends before its last term".
std::string_view PrmProblem(PrmStatus status);

// The counts of a file's count line.
struct PrmCounts {
  int npar = 0;
  int nosc = 0;
};

// Reads NPAR and NOSC in free format (anywhere on the first record, or on
// the next ones) and checks them: 1 <= NPAR <= LIMIT, NOSC >= 0 and
// GROUP * NOSC + 1 <= LIMIT. COUNTS is set when the counts are whole numbers
// (whatever the checks find; values beyond any table are held to +-1000000).
PrmStatus ReadPrmCounts(con::RecordSource& source, int limit, int group, PrmCounts& counts);

// The free-format reader: the counts, then NPAR groups of Iter, Parm,
// DeltaParm and SigmaParm in one read (groups may share or span lines, blank
// lines are passed over, lines after the last group are not read). The
// limit is LIMIT or the table's capacity, whichever is smaller. On kOk the
// first NPAR entries of every column, NPAR and NOSC are set. COUNTS, when
// given, receives what the count line said.
PrmStatus ReadPrmList(con::RecordSource& source, int limit, int group, ParamTable& table,
                      PrmCounts* counts = nullptr);

// The fitters' reader. For each parameter: lines are read (80 characters)
// until one is not blank; it is left-justified and up to four values are
// taken from it (text from a "/" on is ignored): a kept first field F, then
// Parm, DeltaParm and SigmaParm. A line with a blank inside its text gets
// Iter = the integer part of F; a single field is a free parameter in
// natural order (Iter = its index, Parm = F). A zero step becomes Parm / 10,
// a zero uncertainty Parm / 100. KEPT_FIRST is the first field kept from line
// to line and from file to file (an empty first field keeps the previous
// one). A number that cannot be read is reported and typed again at the
// console. COUNTS as for ReadPrmList.
// How ReadPrmLines tells a line of several fields from a bare value.
enum class PrmFields {
  kFirstBlank,  // a blank inside the line's text
  kSeparators,  // more than one field by Parse4Num's separators (blank, tab, comma)
};
PrmStatus ReadPrmLines(con::RecordSource& source, int limit, int group, ParamTable& table,
                       float& kept_first, PrmCounts* counts = nullptr,
                       PrmFields fields = PrmFields::kFirstBlank);

// Whether a header line goes into a parameter file: not blank, not
// beginning with "/*" and not holding "data points".
bool IsHeadRecord(std::string_view line);

// The integer part of a search position (or a flag) read as a real, held to
// the 16 bits of Iter; NaN gives 0.
int IterValue(float value);

// The Iter column: right-justified in 2 columns, or as wide as the value
// needs.
std::string FormatIter(int iter);

// The records of a parameter file: the count line, the parameter lines with
// a separator after every NGROUP-th (none when NGROUP < 1), the closing
// separator, then the header lines that are not blank, do not begin with
// "/*" and do not hold "data points", without trailing blanks.
std::vector<std::string> PrmRecords(const ParamTable& table, std::span<const std::string> head,
                                    int ngroup);

// The index (0-based) of the first of the NPAR parameters with a value the
// file cannot hold (not finite; any finite value is written, in E-notation
// where the short form would lose digits), -1 when every value can be
// written.
int FirstUnwritable(const ParamTable& table);

// Adds ".PRM" to a name whose last path component has no '.'.
std::string WithPrmExtension(std::string_view name);

}  // namespace optics
