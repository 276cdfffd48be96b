// JCAMP-DX import: the reader of the subset the suite accepts, and the batch
// file that gives an imported file the measurement's date and time.
//
// The subset, line by line:
//   label lines     any line holding "##"; its first two characters are
//                   removed and the rest is the label text ('TITLE=Run 5').
//                   Most labels become header lines; JCAMP-DX, DATA TYPE and
//                   NPOINTS are dropped, XUNITS=1/CM sets the x label "Freq",
//                   YUNITS sets the y label. A line without "##" that does not
//                   begin like a number (a blank line, a "$$" comment, the
//                   continuation of a long label value) is dropped.
//   table start     after a line beginning with "##XYDATA", "/*" or two
//                   blanks and "==", or at the first line that begins like a
//                   number (that line is the first table line)
//   table lines     every value carries its own sign and runs up to the next
//                   sign ('400+512-3+17' holds +512, -3 and +17; a sign after
//                   "E" belongs to the exponent); the abscissa written first
//                   is not read: x(i) = FIRSTX + (i - 1) DELTAX, y(i) = YFACTOR
//                   times the value. A line that is not of this form is
//                   skipped with a warning, so unsigned and compressed tables
//                   yield no points.
//   table end       a line beginning with "##END", or the end of the file
// Scale numbers are read from the text after the "=" (blanks allowed); a file
// whose scale label is not a finite number ('YFACTOR=nan') is refused.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/datafile.h"
#include "platform/files.h"

namespace util {

// The scale values of the reader. They live for a whole run: a file without
// one of the labels uses the value of the file before it (with a warning
// naming the label).
struct JcampScale {
  float firstx = 0.0f;
  float deltax = 0.0f;
  float yfactor = 1.0f;  // no scaling until a file says otherwise
  // Whether an earlier file set the value (a value it carries over).
  bool firstx_set = false, deltax_set = false, yfactor_set = false;
};

enum class JcampStatus {
  kOk,       // the table was read to its end
  kFull,     // more values than NMAX: the first NMAX are kept
  kNoScale,  // no DELTAX (or DELTAX = 0), or a FIRSTX, DELTAX or YFACTOR that
             // is not a finite number: nothing read
};

// Reads the open file UNIT from its first line. X, Y: room for NMAX points
// (bounded by their sizes); N the points read. HEAD: header lines, 80
// characters each; lines already stored on entry are kept and the labels go
// after them. LABELS: the x and y labels, set only by XUNITS and YUNITS (so
// they carry over when the caller keeps them).
JcampStatus ReadJcamp(plat::TextFile& unit, std::span<float> x, std::span<float> y, int nmax,
                      int& n, std::vector<std::string>& head, std::array<std::string, 2>& labels,
                      JcampScale& scale);

// The file dialogue and the read, with READIN's results: HEAD is blanked, the
// name goes through the reserved-name and not-found dialogues (tag
// "ReadJin"), then ReadJcamp. kGaveUp: the user gave up on the name (FNAME
// blank, N unchanged). kNoData: the file gave no point (reported with an
// E-message and noted as a failure of the run; FNAME blank).
con::ReadResult ReadJin(std::span<float> x, std::span<float> y, int nmax, int& n,
                        std::vector<std::string>& head, std::array<std::string, 2>& labels,
                        std::string& fname, JcampScale& scale);

// The name of the batch file, written in the current directory.
inline constexpr std::string_view kFixDateFile = "FIXDATE.BAT";

// The batch records for OUTNAME from the DATE and TIME header lines:
// 'DATE=12/05/94' gives 'Touch OUT /d05-12-94' and 'TIME=14:03:22' gives
// 'Touch OUT /T14:03:22'. These lines are commands for a command processor,
// so a record is made only from plain values: day, month one or two digits,
// year one to four, the time only digits, ":" and "."; the output name only
// letters, digits and ". _ - /". A header line that gives no such record is
// named in REFUSED.
std::vector<std::string> FixDateRecords(std::string_view outname,
                                        const std::vector<std::string>& head,
                                        std::vector<std::string>& refused);

// Writes FIXDATE.BAT (replacing an existing one) from FixDateRecords, with a
// warning for every header line left out. The file is never run.
void WriteFixDate(std::string_view outname, const std::vector<std::string>& head);

}  // namespace util
