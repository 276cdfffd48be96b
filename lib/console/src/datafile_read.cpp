// Reading of two- and three-column data files.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "console/cmdline.h"
#include "console/console.h"
#include "console/datafile.h"
#include "console/fixedfmt.h"
#include "console/listread.h"
#include "console/text.h"
#include "platform/files.h"
#include "platform/printable.h"

namespace con {

bool FileRecords::Next(std::string& record) {
  if (!unit_.ReadLine(record)) return false;
  if (record.size() > maxlen_) record.resize(maxlen_);
  return true;
}

bool IsMarkerLine(std::string_view line) {
  return line.substr(0, 2) == "/*" || line.substr(0, 4) == "  ==";
}

bool IsLabelLine(std::string_view line, std::string& text) {
  int len = TrimLen(line);
  if (len == 0) return false;
  char first = line[0];
  char last = line[static_cast<std::size_t>(len - 1)];
  if (len >= 2 && ((first == '<' && last == '>') || (first == '>' && last == '<'))) {
    text = std::string(line.substr(1, static_cast<std::size_t>(len - 2)));
    return true;
  }
  // A column word FREQ / WAVE first after the leading blanks, all four of its
  // letters within the first twelve characters.
  std::size_t p = line.find_first_not_of(' ');
  if (p == std::string_view::npos || p + 4 > 12) return false;
  std::string_view w = line.substr(p, 4);
  static constexpr std::string_view kWords[] = {"FREQ", "Freq", "freq", "WAVE", "Wave", "wave"};
  for (std::string_view k : kWords) {
    if (w == k) {
      text = std::string(line.substr(0, static_cast<std::size_t>(len)));
      return true;
    }
  }
  return false;
}

bool IsReservedName(std::string_view fname) {
  std::string last = plat::LastComponent(Trim(fname));
  std::size_t dot = last.find('.');
  std::string base = (dot == std::string::npos || dot == 0) ? last : last.substr(0, dot);
  base = UpperCased(base);
  return base == "ERR" || base == "NUL" || base == "CON" || base == "PRN";
}

namespace {

// Gives up on the name: FNAME blank. A name from the command line that is
// given up is a failure of the run (exit status 1).
bool GiveUp(std::string& fname, bool from_command_line) {
  fname.clear();
  if (from_command_line) NoteFailure();
  return false;
}

}  // namespace

bool CheckInputName(std::string_view tag, std::string& fname) {
  const bool from_command_line = IsCommandLineFile(fname);
  for (;;) {
    std::string name = Trim(fname);
    if (IsReservedName(name)) {
      Write("+The name of " + name + " is reserved. I can rename it. ");
      Prompt(" Enter new file name (<cr> to skip)? ");
      std::string answer = Trim(ReadLine(kPathLen));
      if (IsBlank(answer)) return GiveUp(fname, from_command_line);
      std::string newpath, error;
      if (answer.find_first_of("/\\") == std::string::npos) {
        if (!plat::RenameInPlace(name, answer, newpath, error)) {
          Write(" Cannot rename " + name + " to " + answer + ": " + error);
          newpath = plat::DirectoryPart(name) + answer;
        }
      } else {
        // The rename works in the file's own directory: a new name with a
        // directory is not renamed to, only used as the next name.
        Write(" Cannot rename " + name + " to " + answer +
              ": the new name must be a file name without a directory");
        newpath = answer;
      }
      fname = newpath;
      continue;
    }
    if (!plat::FileExists(name)) {
      std::string shown = name.empty() ? std::string(" ") : name;
      Prompt(Message(tag, 'E', "File " + shown + " not found! "));
      Pause(kRetryPause);
      Prompt(" Name of input data file? <cr> to skip. ");
      fname = ReadLine(kPathLen);
      if (IsBlank(fname)) return GiveUp(fname, from_command_line);
      continue;
    }
    return true;
  }
}

namespace {

// The count of fields of one record when every field is a number (-1
// otherwise). A "/" ends the record, as in the free-format reader.
int RecordValues(std::string line) {
  if (line.size() > 512) line.resize(512);
  BlankTabs(line);
  int l = TrimLen(line);
  int count = 0;
  bool all = true;
  std::string token;
  int tl = 0;
  while (l > 0) {
    NextToken(token, tl, line, l);
    if (tl <= 0) continue;
    const std::string t = Trim(token);
    if (t == "/") break;
    double v = 0.0;
    if (ParseListNumber(t, v)) {
      ++count;
    } else {
      all = false;
    }
  }
  return all ? count : -1;
}

// The count of values of the file's first data record: the first record
// (after the marker line, or from the top without one) that reads as
// numbers, so that a comment line above the data does not set it. A record
// with a field that is no number ("100 NaN") never counts as one of fewer
// columns: 0 when no record is all numbers. The file is rewound.
int FirstRecordValues(DataUnit& unit) {
  unit.Rewind();
  std::string line;
  bool marker = false;
  while (unit.ReadLine(line)) {
    if (IsMarkerLine(line)) {
      marker = true;
      break;
    }
  }
  if (!marker) unit.Rewind();
  int found = 0;
  while (unit.ReadLine(line)) {
    const int nv = RecordValues(line);
    if (nv > 0) {
      found = nv;
      break;
    }
  }
  unit.Rewind();
  return found;
}

// A record as the whole input of one read.
class OneRecord : public RecordSource {
 public:
  explicit OneRecord(const std::string& record) : record_(record) {}
  bool Next(std::string& record) override {
    if (given_) return false;
    given_ = true;
    record = record_;
    return true;
  }

 private:
  const std::string& record_;
  bool given_ = false;
};

void OpenUnit(DataUnit& unit, const std::string& fname) {
  std::string error;
  if (!unit.Open(Trim(fname), error)) RuntimeError("cannot open " + error);
}

// The header pass of a read: the header lines up to the marker line, stored
// after those HEAD holds already, and the column labels of the label line.
template <std::size_t NL>
class HeaderPass {
 public:
  HeaderPass(std::vector<std::string>& head, std::array<std::string, NL>& labels, int ix,
             std::span<const int> iys)
      : head_(head),
        labels_(labels),
        ix_(ix),
        iys_(iys),
        nhead_(static_cast<int>(head.size())),
        first_slot_(1 + UsedHeaderLines(head)),
        k_(first_slot_) {}

  // Reads the lines before the marker line; true when there is one. Without
  // one the file is rewound and the slots of this read are blank again: the
  // whole file is data.
  bool Run(DataUnit& unit) {
    std::string line;
    while (unit.ReadLine(line)) {
      if (line.size() > static_cast<std::size_t>(kHeadLen)) line.resize(kHeadLen);
      if (IsMarkerLine(line)) return true;
      Take(line);
    }
    unit.Rewind();
    for (int j = first_slot_; j <= nhead_; ++j) Slot(j).clear();
    return false;
  }

  // The line number before the first data record, as the messages count it.
  int LinesBefore() const { return b_ + k_; }

 private:
  std::string& Slot(int j) { return head_[static_cast<std::size_t>(j - 1)]; }

  void Take(const std::string& line) {
    if (IsBlank(line)) return;
    if (k_ > nhead_) return;
    if (line.find("data points") != std::string::npos) return;
    std::string words;
    if (stored_ > 0 && IsLabelLine(line, words)) {
      TakeLabelLine(line, words);
      return;
    }
    std::string_view trimmed(line.data(), static_cast<std::size_t>(TrimLen(line)));
    if (StoredBeforeSlot(trimmed, k_)) {
      ++b_;
      return;
    }
    Slot(k_) = std::string(trimmed);
    ++k_;
    if (stored_ == 0) Write(" " + plat::Printable(trimmed));
    ++stored_;
  }

  // Whether TEXT equals a header line before slot UPTO (1-based).
  bool StoredBeforeSlot(std::string_view text, int upto) {
    for (int j = 1; j < upto && j <= nhead_; ++j)
      if (Trim(Slot(j)) == text) return true;
    return false;
  }

  // The label line names the columns; when another label line follows it,
  // it was a header sentence that only begins like one (the wavelength and
  // JCAMP converters add such lines above their own label line), and it is
  // stored at its place among the header lines after all.
  void TakeLabelLine(const std::string& line, std::string& words) {
    StorePendingLabel();
    pending_label_ = std::string(line.data(), static_cast<std::size_t>(TrimLen(line)));
    pending_slot_ = k_;
    int wl = TrimLen(words);
    std::string token;
    int tl = 0;
    std::vector<std::string> tokens;
    while (wl > 0) {
      NextToken(token, tl, words, wl);
      tokens.push_back(Cut(token, kLabelLen));
    }
    auto take = [&](int col, std::string& label) {
      if (col >= 1 && col <= static_cast<int>(tokens.size()))
        label = tokens[static_cast<std::size_t>(col - 1)];
    };
    take(ix_, labels_[0]);
    const int nys = static_cast<int>(iys_.size());
    for (int j = 0; j < nys && j + 1 < static_cast<int>(NL); ++j)
      take(iys_[static_cast<std::size_t>(j)], labels_[static_cast<std::size_t>(j + 1)]);
  }

  void StorePendingLabel() {
    if (pending_slot_ == 0) return;
    const int slot = pending_slot_;
    pending_slot_ = 0;
    if (StoredBeforeSlot(pending_label_, slot)) {
      ++b_;
      return;
    }
    if (k_ > nhead_) head_.back().clear();  // the last line gives way, as when read in order
    for (int j = std::min(k_, nhead_); j > slot; --j) Slot(j) = Slot(j - 1);
    Slot(slot) = pending_label_;
    if (k_ <= nhead_) ++k_;
    ++stored_;
  }

  std::vector<std::string>& head_;
  std::array<std::string, NL>& labels_;
  int ix_;
  std::span<const int> iys_;
  int nhead_;
  int first_slot_;
  int k_;           // next header slot (1-based)
  int b_ = 1;       // line counter of the messages
  int stored_ = 0;  // header lines stored in this call
  std::string pending_label_;
  int pending_slot_ = 0;  // 0: none
};

// The points a read may store: |NMAX|, and no more than the arrays hold.
int PointLimit(int nmax, std::span<float> x, std::span<std::span<float>> ys) {
  int nm = std::abs(std::max(nmax, -2147483647));
  nm = static_cast<int>(std::min(x.size(), static_cast<std::size_t>(nm)));
  for (const std::span<float>& y : ys) nm = std::min(nm, static_cast<int>(y.size()));
  return nm;
}

// The data pass: one record is one point. A record with a field that is no
// number, or with fewer values than the columns, is left out (one warning
// for a run of such records) and never continues on the next line. LINE is
// the line number before the first record; MARKER whether the file has a
// marker line.
void ReadPoints(std::string_view tag, DataUnit& unit, std::span<float> x,
                std::span<std::span<float>> ys, std::span<const int> iys, int nmax, int& n,
                std::span<float> work, int ncol, int ix, int line, bool marker) {
  int b = line;
  const int nm = PointLimit(nmax, x, ys);
  std::span<float> items = work.subspan(0, static_cast<std::size_t>(ncol));
  std::fill(items.begin(), items.end(), 0.0f);
  FileRecords records(unit);
  std::string record;
  bool first_bad = true;
  for (;;) {
    if (!records.Next(record)) return;
    if (record.find_first_not_of(" \t\r") == std::string::npos || record[0] == '\x1a') continue;
    OneRecord one(record);
    ListStatus st = RecordReadable(record) ? ListRead(one, items) : ListStatus::kError;
    if (st != ListStatus::kOk) {
      if (first_bad) {
        const std::string what = st == ListStatus::kEnd ? "Too few values" : "Unintelligible data";
        Write(Message(tag, 'W',
                      what + " in line " + FmtI(b + n + 1, 5) + " of file. Skipped, continuing."));
        // A line left out of the data ends the run as failed; one above the
        // first record of a file without a marker is a comment line.
        if (marker || n > 0) NoteFailure();
        ++b;
      }
      first_bad = false;
      continue;
    }
    first_bad = true;
    ++n;
    if (n > nm) {
      --n;
      Write(Message(tag, 'W', "No. of data points exceeds " + FmtI(nm, 5)));
      Write(" Returning with first " + FmtI(n, 5) + " points");
      NoteFailure();
      return;
    }
    std::size_t i = static_cast<std::size_t>(n - 1);
    x[i] = ix == 0 ? static_cast<float>(n) : work[static_cast<std::size_t>(ix - 1)];
    for (std::size_t j = 0; j < ys.size(); ++j)
      ys[j][i] = work[static_cast<std::size_t>(iys[j] - 1)];
    if (nmax > 0 && n > 1 && x[i] == x[i - 1]) {
      Write(Message(tag, 'W',
                    "Duplicate data in line " + FmtI(b + n, 5) + " of file. Skipped, continuing."));
      for (std::size_t j = 0; j < ys.size(); ++j)
        ys[j][i - 1] = static_cast<float>(
            (static_cast<double>(ys[j][i - 1]) + static_cast<double>(ys[j][i])) / 2.0);
      ++b;
      --n;
    }
  }
}

// The header pass and the data pass shared by ReadDATIN (one value column)
// and Read3DAT (two).
// False (after an E-message, nothing read) when the columns asked for lie
// beyond the values of the file's first data record.
template <std::size_t NL>
bool ReadData(std::string_view tag, DataUnit& unit, std::span<float> x,
              std::span<std::span<float>> ys, std::span<const int> iys, int nmax, int& n,
              std::span<float> work, int ncol, int ix, std::vector<std::string>& head,
              std::array<std::string, NL>& labels) {
  n = 0;
  const int values = FirstRecordValues(unit);

  // The columns must lie inside the work array.
  const int nwork = static_cast<int>(std::min<std::size_t>(work.size(), 32767));
  bool columns_ok = ix >= 0 && ix <= nwork && nwork > 0;
  int need = std::max(ix, 0);
  for (const int iy : iys) {
    if (iy < 1 || iy > nwork) columns_ok = false;
    need = std::max(need, iy);
  }
  if (ncol > 0) ncol = std::min(std::max(ncol, need), nwork);

  HeaderPass<NL> header(head, labels, ix, iys);
  const bool marker = header.Run(unit);

  if (ncol <= 0) return true;  // no data record to read
  if (!columns_ok) {
    Write(Message(tag, 'E', "Column no. outside 1 .." + FmtI(nwork, 3) + " of a record."));
    return true;
  }
  // Columns beyond the values of a record would take each point's values
  // from the lines after it: nothing is read.
  if (values > 0 && need > values) {
    Write(Message(tag, 'E',
                  "File " + unit.Path() + " has " + std::to_string(values) +
                      (values == 1 ? " value" : " values") + " a record; " + std::to_string(need) +
                      " are needed."));
    return false;
  }
  ReadPoints(tag, unit, x, ys, iys, nmax, n, work, ncol, ix, header.LinesBefore(), marker);
  return true;
}

void BlankHead(std::vector<std::string>& head) {
  for (std::string& h : head) h.clear();
}

// The end of a reader: an input without a single readable point (or without
// the columns asked for) is reported, read as no file (FNAME blank) and noted
// as a failure of the run.
ReadResult Finish(std::string_view tag, bool columns_fit, int n, std::string& fname) {
  if (columns_fit && n > 0) return ReadResult::kRead;
  if (columns_fit) Write(Message(tag, 'E', "No readable data point in file " + Trim(fname) + "."));
  NoteFailure();
  fname.clear();
  return ReadResult::kNoData;
}

ReadResult ReadInBuild(std::span<float> x, std::span<float> y, int nmax, int& n, int& ix, int& iy,
                       bool return_columns, int nwork, std::vector<std::string>& head,
                       std::array<std::string, 2>& labels, std::string& fname) {
  BlankHead(head);
  if (!CheckInputName("READIN", fname)) return ReadResult::kGaveUp;
  DataUnit unit;
  OpenUnit(unit, fname);
  std::array<float, kWorkValues> work{};
  std::span<float> w(work.data(), static_cast<std::size_t>(nwork));
  int ncol = 0, cx = ix, cy = iy;
  if (!return_columns || (ix == 0 && iy == 0)) {
    ChooseColumns(unit, ncol, cx, cy, nwork);
    if (return_columns && ncol > 2) {
      ix = cx;
      iy = cy;
    }
  } else {
    ncol = std::max(ix, iy);
  }
  const bool fit = ReadDATIN(unit, x, y, nmax, n, w, ncol, cx, cy, head, labels);
  unit.Close();
  return Finish("READIN", fit, n, fname);
}

}  // namespace

ReadResult READIN(std::span<float> x, std::span<float> y, int nmax, int& n, int& ix, int& iy,
                  std::vector<std::string>& head, std::array<std::string, 2>& labels,
                  std::string& fname) {
  return ReadInBuild(x, y, nmax, n, ix, iy, true, kWorkValues, head, labels, fname);
}

ReadResult READIN(std::span<float> x, std::span<float> y, int nmax, int& n,
                  std::vector<std::string>& head, std::array<std::string, 2>& labels,
                  std::string& fname) {
  int ix = 0, iy = 0;
  return ReadInBuild(x, y, nmax, n, ix, iy, false, kWorkValues8, head, labels, fname);
}

ReadResult READ3IN(std::span<float> x, std::span<float> y1, std::span<float> y2, int nmax, int& n,
                   std::vector<std::string>& head, std::array<std::string, 3>& labels,
                   std::string& fname) {
  BlankHead(head);
  if (!CheckInputName("READ3IN", fname)) return ReadResult::kGaveUp;
  DataUnit unit;
  OpenUnit(unit, fname);
  std::array<float, kWorkValues> work{};
  const bool fit = Read3DAT(unit, x, y1, y2, nmax, n, work, 3, 1, 2, 3, head, labels);
  unit.Close();
  return Finish("READ3IN", fit, n, fname);
}

void ChooseColumns(DataUnit& unit, int& ncol, int& ix, int& iy, int maxcol) {
  int nf = FirstRecordValues(unit);
  maxcol = std::max(maxcol, 1);
  nf = std::min(nf, maxcol);
  ix = 1;
  iy = 2;
  if (nf == 0) {
    ix = 0;
    iy = 0;
  } else if (nf == 1) {
    ix = 0;
    iy = 1;
  } else if (nf > 2) {
    auto ask = [&](char axis, int def, bool y_axis) {
      for (;;) {
        Prompt(std::string(" Column no. for ") + axis + "-data? (/=" + FmtI(def, 2) +
               "; Max=" + FmtI(nf, 2) + ") ");
        std::string answer = ReadLine(80);
        std::string t = Trim(answer);
        LeftJustify(t);
        if (t.empty() || t == "/") return def;
        float v = GetNthNum(1, answer);
        int c;
        if (!(v > -1.0e6f)) c = -1;
        else if (v > 1.0e6f) c = 1000000;
        else c = static_cast<int>(v);  // integer part
        if (y_axis) {
          if (c <= 0) c = 2;
        } else if (c < 0) {
          c = 0;
        }
        if (c <= nf) return c;
        // Beyond the values of a record: asked again.
      }
    };
    ix = ask('X', 1, false);
    iy = ask('Y', 2, true);
  }
  ncol = nf;
}

bool ReadDATIN(DataUnit& unit, std::span<float> x, std::span<float> y, int nmax, int& n,
               std::span<float> work, int ncol, int ix, int iy, std::vector<std::string>& head,
               std::array<std::string, 2>& labels) {
  std::span<float> ys[1] = {y};
  const int iys[1] = {iy};
  return ReadData("ReadDATIN", unit, x, ys, iys, nmax, n, work, ncol, ix, head, labels);
}

bool Read3DAT(DataUnit& unit, std::span<float> x, std::span<float> y1, std::span<float> y2,
              int nmax, int& n, std::span<float> work, int ncol, int ix, int iy1, int iy2,
              std::vector<std::string>& head, std::array<std::string, 3>& labels) {
  std::span<float> ys[2] = {y1, y2};
  const int iys[2] = {iy1, iy2};
  return ReadData("Read3DAT", unit, x, ys, iys, nmax, n, work, ncol, ix, head, labels);
}

}  // namespace con
