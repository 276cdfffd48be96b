// Two- and three-column spectrum data files: reading (with the file-name,
// reserved-name and column dialogues) and writing (with the output-name and
// overwrite dialogues).
//
// The file format, as read:
//   header lines       free text; the first non-blank one is the title; blank
//                      lines and lines holding "data points" are not headers
//   label line         optional, after a header line: "<...>" or ">...<", or
//                      a line starting (after blanks, within its first twelve
//                      characters) with FREQ/Freq/freq/WAVE/Wave/wave; its
//                      words name the columns
//   marker line        begins with "/*" or with two blanks and "=="
//   data records       free-format values, one point a record; extra values
//                      are ignored; a record with a field that is no number,
//                      or with fewer values than the columns, is left out
//                      with a warning (it never continues on the next line)
// A file without a marker line is data from its first line on.
//
// As written: the header lines, "    N data points", the label line (when the
// first label is not blank), "/*", one line per point; CR LF line ends.
//
// Conventions of the arguments:
//   X, Y (Y2)  the caller's arrays; NMAX's magnitude is their capacity (the
//              spans' sizes bound it too). NMAX > 0 averages equal consecutive
//              abscissas, NMAX <= 0 keeps them.
//   N          the number of points read.
//   IX, IY     1-based columns of x and y in a record; IX = 0 makes x the
//              point number 1, 2, ...
//   HEAD       header lines (NHEAD = HEAD.size(), 80 characters each); on
//              return the header lines in file order, the rest blank.
//   LABELS     column labels, 12 characters each; one is set only when the
//              label line has a word at its column.
//   FNAME      the file name; left all blank when the user gives up, and
//              when the file holds nothing to read (see ReadResult).
//
// Only regular files are read: a directory, device, FIFO or socket is
// reported like a file that cannot be opened (the run-time error). Names are
// kept whole.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/listread.h"
#include "platform/files.h"

namespace con {

// Sizes of the fixed working texts and arrays.
inline constexpr int kHeadLines = 60;                    // header lines a program keeps from a file
inline constexpr int kHeadLen = 80;                      // a header line
inline constexpr int kLabelLen = 12;                     // a column label
inline constexpr int kNameLen = 60;                      // a file name shown in a fixed layout
inline constexpr std::size_t kPathLen = plat::kPathMax;  // a file name typed at a prompt
inline constexpr int kWorkValues = 64;   // values of one record (ten-argument READIN)
inline constexpr int kWorkValues8 = 33;  // values of one record (eight-argument READIN)

// An open data file: the "unit" the readers work on.
using DataUnit = plat::TextFile;

// The records of an open file as a source for the free-format reader.
// Lines are cut to MAXLEN characters.
class FileRecords : public RecordSource {
 public:
  explicit FileRecords(DataUnit& unit, std::size_t maxlen = plat::TextFile::kMaxLine)
      : unit_(unit), maxlen_(maxlen) {}
  bool Next(std::string& record) override;

 private:
  DataUnit& unit_;
  std::size_t maxlen_;
};

// Whether LINE is a marker line ("/*" first, or two blanks and "==").
bool IsMarkerLine(std::string_view line);
// Whether LINE is a label line; when it is, TEXT receives its words (the
// brackets of a "<...>" or ">...<" line removed).
bool IsLabelLine(std::string_view line, std::string& text);
// Whether the base name of FNAME's last component (up to its first ".") is
// one of the reserved device names ERR, NUL, CON, PRN (in any case).
bool IsReservedName(std::string_view fname);

// What READIN and READ3IN did.
enum class ReadResult {
  kRead,    // N > 0 points were read
  kGaveUp,  // the user gave up on the name (FNAME blank); nothing read. A
            // name from the command line given up is noted as a failure.
  kNoData,  // the file holds no readable point, or fewer values a record
            // than the columns need: reported with an E-message, noted as a
            // failure (exit status 1), FNAME blank. No output is to be
            // written from it.
};

// The name dialogues every reader runs before it opens FNAME: a reserved
// device name is offered a rename, a missing file gives TAG's "not found"
// message, the DIR pause and the question for another name. True when FNAME
// names an existing file; false, with FNAME blank, when the user gave up (a
// name from the command line given up is noted as a failure).
bool CheckInputName(std::string_view tag, std::string& fname);

// Reads x and y from the file FNAME (ten-argument build). When IX = IY = 0 on
// entry the columns are chosen by ChooseColumns; with more than two columns
// the choice is returned in IX and IY.
ReadResult READIN(std::span<float> x, std::span<float> y, int nmax, int& n, int& ix, int& iy,
                  std::vector<std::string>& head, std::array<std::string, 2>& labels,
                  std::string& fname);

// The eight-argument build: the columns are chosen for every file and never
// returned; one record holds at most kWorkValues8 values.
ReadResult READIN(std::span<float> x, std::span<float> y, int nmax, int& n,
                  std::vector<std::string>& head, std::array<std::string, 2>& labels,
                  std::string& fname);

// Reads x, y1 and y2 from columns 1, 2 and 3 of the file FNAME.
ReadResult READ3IN(std::span<float> x, std::span<float> y1, std::span<float> y2, int nmax, int& n,
                   std::vector<std::string>& head, std::array<std::string, 3>& labels,
                   std::string& fname);

// Counts the values of the first data record of the open file (NCOL) and sets
// IX, IY: one value gives IX = 0, IY = 1; two give 1, 2; more are asked for
// (at most MAXCOL columns are offered). The first data record is the first
// record after the marker line (or from the top without one) that reads as
// numbers: a comment line above the data does not count. An empty data
// section gives NCOL = 0. The file is rewound.
void ChooseColumns(DataUnit& unit, int& ncol, int& ix, int& iy, int maxcol = kWorkValues);

// Reads the open file from its start: header lines, labels, then points of
// NCOL values each (WORK holds one record; its size bounds NCOL). False, with
// an E-message and nothing read, when the columns lie beyond the values of
// the file's first data record (a later short record is left out).
bool ReadDATIN(DataUnit& unit, std::span<float> x, std::span<float> y, int nmax, int& n,
               std::span<float> work, int ncol, int ix, int iy, std::vector<std::string>& head,
               std::array<std::string, 2>& labels);

// As ReadDATIN with two value columns IY1 and IY2.
bool Read3DAT(DataUnit& unit, std::span<float> x, std::span<float> y1, std::span<float> y2,
              int nmax, int& n, std::span<float> work, int ncol, int ix, int iy1, int iy2,
              std::vector<std::string>& head, std::array<std::string, 3>& labels);

// The number of header lines in HEAD that are not blank.
int UsedHeaderLines(std::span<const std::string> head);

// Stores LINE (cut to kHeadLen characters) at position 1 + UsedHeaderLines,
// when that position exists: a program's note after the header lines it
// read. Returns whether it was stored.
bool AppendHeaderLine(std::vector<std::string>& head, std::string_view line);

// A file name (trailing blanks trimmed) cut at the extension of its last
// component: the text after that component's last ".". Leading dots belong to
// the base (".profile" has no extension), and "\" separates like "/".
struct NameParts {
  std::string stem;      // the name before the extension's "." (the whole name without one)
  std::string ext;       // the extension ("" without one, and for a name ending in ".")
  bool has_ext = false;  // the last component holds a "." after its leading dots
};
NameParts SplitExtension(std::string_view name);

// The default output name: INNAME with the extension of its last component
// replaced by "." and DEFEXT (appended when it has none); the directory is
// kept, so "data/sample.300K.RPH" gives "data/sample.300K.S12". A blank DEFEXT
// leaves the stem alone.
std::string DefaultOutputName(std::string_view inname, std::string_view defext);

// A typed output name with "." and DEFEXT appended when its last component
// has no "." after its first character and DEFEXT is not blank.
std::string WithExtension(std::string_view answer, std::string_view defext);

// Step 6 of the output-name dialogue, shared by every output question: while
// a file NAME exists, asks " ?-<TAG>-W-File <NAME> exists. Overwrite? (N) "
// and, unless the answer is "Y", asks PROMPT for another name (DEFEXT added
// as by WithExtension). A name that may not be replaced (a directory, device,
// FIFO, socket or read-only file) is refused with an E-message and another
// name asked the same way; so is a name that cannot be created (a missing
// directory, a component too long), its E-message giving the system's
// reason. False when the user gave no name (NAME blank).
// HELP, when given, is called for a help answer to PROMPT and does not return.
bool ConfirmOutputName(std::string_view tag, std::string& name, std::string_view defext,
                       std::string_view prompt = " Output filespec? ", void (*help)() = nullptr);

// The output-name dialogue, then WriteXY. OUTNAME not blank on entry skips
// the name questions (the overwrite question is still asked). QUIET takes the
// default name without asking; ASKDEF false offers no default. On return
// OUTNAME holds the name written, or is blank (or "/") when nothing was
// written.
void Putout(std::string_view inname, std::string& outname, std::string_view defext,
            std::span<const float> x, std::span<const float> y, int n,
            const std::vector<std::string>& head, const std::array<std::string, 2>& labels,
            bool quiet, bool askdef);

// The same for three columns, written by Write3Cols.
void Put3Out(std::string_view inname, std::string& outname, std::string_view defext,
             std::span<const float> x, std::span<const float> y, std::span<const float> z, int n,
             const std::vector<std::string>& head, const std::array<std::string, 3>& titles,
             bool quiet, bool askdef);

// Writes a two-column file FNAME (replacing an existing one only when the new
// one is complete). A file that cannot be written is the run-time error.
// Values go through FormatFileNum with seven digits (E-notation where the
// short form would lose digits). A point with a value that is not finite is
// left out with a warning naming it. When that leaves out every one of
// N > 0 points, nothing is written: an E-message, NoteFailure, and false.
// N = 0 writes the file without points.
bool WriteXY(std::span<const float> x, std::span<const float> y, int n,
             const std::vector<std::string>& head, const std::array<std::string, 2>& labels,
             std::string_view fname);

// Writes a three-column file FNAME, as WriteXY.
bool Write3Cols(std::span<const float> x, std::span<const float> y, std::span<const float> z, int n,
                const std::vector<std::string>& head, const std::array<std::string, 3>& titles,
                std::string_view fname);

}  // namespace con
