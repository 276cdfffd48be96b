// Output naming and writing of two- and three-column data files.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/datafile.h"
#include "console/driver.h"
#include "console/fixedfmt.h"
#include "console/formatnum.h"
#include "console/text.h"
#include "platform/files.h"
#include "platform/pool.h"

namespace con {

int UsedHeaderLines(std::span<const std::string> head) {
  return static_cast<int>(
      std::count_if(head.begin(), head.end(), [](const std::string& h) { return !IsBlank(h); }));
}

bool AppendHeaderLine(std::vector<std::string>& head, std::string_view line) {
  const std::size_t used = static_cast<std::size_t>(UsedHeaderLines(head));
  if (used >= head.size()) return false;
  head[used] = Cut(line, kHeadLen);
  return true;
}

NameParts SplitExtension(std::string_view name) {
  NameParts parts;
  parts.stem = Trim(name);
  const std::size_t start = parts.stem.size() - plat::LastComponent(parts.stem).size();
  const std::size_t first = parts.stem.find_first_not_of('.', start);
  const std::size_t dot = parts.stem.rfind('.');
  if (first == std::string::npos || dot == std::string::npos || dot < first) return parts;
  parts.ext = parts.stem.substr(dot + 1);
  parts.stem.resize(dot);
  parts.has_ext = true;
  return parts;
}

std::string DefaultOutputName(std::string_view inname, std::string_view defext) {
  const std::string stem = SplitExtension(inname).stem;
  // Without an extension the name ends at its stem: "X." would be a name of
  // its own here, not another spelling of "X".
  if (IsBlank(defext)) return stem;
  return stem + "." + Trim(defext);
}

std::string WithExtension(std::string_view answer, std::string_view defext) {
  std::string name = Trim(answer);
  if (IsBlank(defext)) return name;
  std::string last = plat::LastComponent(name);
  if (last.size() > 1 && last.find('.', 1) != std::string::npos) return name;
  return name + "." + Trim(defext);
}

bool ConfirmOutputName(std::string_view tag, std::string& name, std::string_view defext,
                       std::string_view prompt, void (*help)()) {
  name = Trim(name);
  for (;;) {
    std::string reason;
    if (plat::KindOf(name) == plat::FileKind::kMissing) {
      if (plat::MayCreate(name, reason)) return true;
      // A missing directory or a name too long: the system's reason.
      Write(Message(tag, 'E', "File " + name + " cannot be created: " + reason + "."));
    } else if (!plat::MayReplace(name, reason)) {
      // Only a regular file the user may write is replaced.
      Write(Message(tag, 'E', "File " + name + " " + reason + "; it is not replaced."));
    } else {
      Prompt(Message(tag, 'W', "File " + name + " exists. Overwrite? (N) "));
      std::string yn = ReadLine(1);
      if (yn == "Y" || yn == "y") return true;
    }
    Prompt(prompt);
    std::string answer = ReadLine(kPathLen);
    if (help != nullptr && IsHelpAnswer(answer)) help();
    if (KeepsDefault(answer)) {
      // A lone "/" is no file name either: nothing is written.
      name.clear();
      return false;
    }
    name = WithExtension(answer, defext);
  }
}

namespace {

// The output-name dialogue shared by Putout and Put3Out. False when nothing
// is to be written.
bool OutputName(std::string_view tag, std::string_view inname, std::string& outname,
                std::string_view defext, bool quiet, bool askdef) {
  std::string def;
  bool hasdef = askdef;
  if (IsBlank(outname)) {
    if (IsBlank(inname)) hasdef = false;
    else def = DefaultOutputName(inname, defext);
    if (quiet && hasdef) {
      outname = def;
    } else if (hasdef) {
      // The default is shown in its field; the whole name is used.
      Prompt(" Output filespec? (<cr> => " + Cut(Trim(def), kNameLen) + ")  ");
      std::string answer = ReadLine(kPathLen);
      outname = KeepsDefault(answer) ? def : WithExtension(answer, defext);
    } else {
      Prompt(" Output filespec? (<cr> if none) ");
      std::string answer = ReadLine(kPathLen);
      if (KeepsDefault(answer)) {
        outname = Trim(answer);
        return false;
      }
      outname = WithExtension(answer, defext);
    }
  }
  return ConfirmOutputName(tag, outname, defext);
}

// Header lines and the count line of a file being written.
void WriteHeader(plat::OutputFile& out, const std::vector<std::string>& head, int n) {
  for (const std::string& h : head) {
    std::string line = Cut(h, kHeadLen);
    // A line that would read back as the marker is not written either.
    if (IsBlank(line) || IsMarkerLine(line) || line.find("data points") != std::string::npos)
      continue;
    out.WriteRecord(Trim(line));
  }
  out.WriteRecord(FmtI(n, 5) + " data points");
}

void OpenOutput(plat::OutputFile& out, std::string_view fname) {
  std::string error;
  if (!out.Open(Trim(fname), error)) RuntimeError("cannot write " + error);
}

void CommitOutput(plat::OutputFile& out) {
  std::string error;
  if (!out.Commit(error)) RuntimeError("error writing " + error);
}

int Count(int n, std::initializer_list<std::size_t> sizes) {
  std::size_t c = static_cast<std::size_t>(std::max(n, 0));
  for (std::size_t s : sizes) c = std::min(c, s);
  return static_cast<int>(c);
}

// Points left out are named one by one up to this many, then counted.
constexpr int kNamedLeftOut = 10;

// A value for a message, also one that is not finite.
std::string ValueText(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  std::string t = FmtE(v, 14, 6, 1);
  LeftJustify(t);
  return t;
}

// Points a task of the writers formats, and the fewest points for which the
// formatting is spread over the worker pool (below that one thread is done
// before woken workers would join). Woken workers join one by one, some
// hundred microseconds apart: small tasks keep the early ones busy meanwhile.
constexpr int kPointsPerTask = 256;
constexpr int kPooledPoints = 4096;

// One task's share of the point lines: the lines of points FIRST .. LAST - 1
// with their CR LF, and the points left out (index, and the value that
// cannot be laid out).
struct LineBlock {
  std::string text;
  std::vector<std::pair<int, float>> left_out;
};

void FormatBlock(std::initializer_list<std::span<const float>> columns, int first, int last,
                 std::string_view gap, LineBlock& block) {
  block.text.reserve(static_cast<std::size_t>(last - first) * 32);
  for (int i = first; i < last; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const std::size_t start = block.text.size();
    const float* bad = nullptr;
    std::size_t c = 0;
    for (std::span<const float> col : columns) {
      char text[kFormatNumMax];
      const std::size_t len = FormatFileNum(col[k], 7, text);
      if (std::memchr(text, '*', len) != nullptr) {
        bad = &col[k];
        break;
      }
      if (c > 0) block.text.append(gap);
      block.text.append(text, len);
      if (c + 1 < columns.size() && len < 7) block.text.append(7 - len, ' ');
      ++c;
    }
    if (bad != nullptr) {
      block.text.resize(start);
      block.left_out.emplace_back(i, *bad);
      continue;
    }
    while (block.text.size() > start && block.text.back() == ' ') block.text.pop_back();
    block.text += "\r\n";
  }
}

// The blocks' lines, written together.
void WriteBlocks(plat::OutputFile& out, const std::vector<LineBlock>& records) {
  std::vector<std::string_view> texts;
  texts.reserve(records.size());
  for (const LineBlock& block : records) texts.push_back(block.text);
  out.WriteRaw(texts);
}

// The point lines of a file: each value through FormatFileNum, every column
// but the last padded to seven characters, joined by GAP. A point with a
// value that is not finite (its field of asterisks would not read back) is
// left out with a warning. The lines, each with its CR LF, come back in
// RECORDS, a text per block of points (large files are formatted on the
// worker pool, the warnings written afterwards in point order), and are
// counted in COUNT. False, after the E-message and NoteFailure, when points
// were given and none is left.
bool PointLines(std::string_view tag, std::string_view fname,
                std::initializer_list<std::span<const float>> columns, int n, std::string_view gap,
                std::vector<LineBlock>& records, int& count) {
  const int blocks = (std::max(n, 0) + kPointsPerTask - 1) / kPointsPerTask;
  records.assign(static_cast<std::size_t>(blocks), LineBlock{});
  plat::RunTasks(
      static_cast<std::size_t>(blocks),
      [&](std::size_t b) {
        const int first = static_cast<int>(b) * kPointsPerTask;
        FormatBlock(columns, first, std::min(n, first + kPointsPerTask), gap, records[b]);
      },
      n >= kPooledPoints ? 0 : 1);
  int left_out = 0;
  for (const LineBlock& block : records) {
    for (const auto& [i, value] : block.left_out) {
      if (++left_out <= kNamedLeftOut)
        Write(Message(tag, 'W',
                      "Point " + std::to_string(i + 1) + " left out: " + ValueText(value) +
                          " cannot be written as a number."));
    }
  }
  count = std::max(n, 0) - left_out;
  if (left_out > kNamedLeftOut)
    Write(Message(tag, 'W', std::to_string(left_out) + " points left out in all."));
  if (n > 0 && count == 0) {
    Write(Message(tag, 'E', "No point can be written; " + Trim(fname) + " is not written."));
    NoteFailure();
    return false;
  }
  return true;
}

}  // namespace

bool WriteXY(std::span<const float> x, std::span<const float> y, int n,
             const std::vector<std::string>& head, const std::array<std::string, 2>& labels,
             std::string_view fname) {
  n = Count(n, {x.size(), y.size()});
  std::vector<LineBlock> records;
  int count = 0;
  if (!PointLines("WriteXY", fname, {x, y}, n, " ", records, count)) return false;
  plat::OutputFile out;
  OpenOutput(out, fname);
  WriteHeader(out, head, count);
  if (!IsBlank(labels[0])) out.WriteRecord(FmtA(labels[0], 9) + " " + FmtA(labels[1], 9));
  out.WriteRecord("/*");
  WriteBlocks(out, records);
  CommitOutput(out);
  return true;
}

bool Write3Cols(std::span<const float> x, std::span<const float> y, std::span<const float> z, int n,
                const std::vector<std::string>& head, const std::array<std::string, 3>& titles,
                std::string_view fname) {
  n = Count(n, {x.size(), y.size(), z.size()});
  std::vector<LineBlock> records;
  int count = 0;
  if (!PointLines("Write3Cols", fname, {x, y, z}, n, "   ", records, count)) return false;
  plat::OutputFile out;
  OpenOutput(out, fname);
  WriteHeader(out, head, count);
  if (!IsBlank(titles[0]))
    out.WriteRecord(FmtA(titles[0], 9) + " " + FmtA(titles[1], 9) + " " + FmtA(titles[2], 9));
  out.WriteRecord("/*");
  WriteBlocks(out, records);
  CommitOutput(out);
  return true;
}

void Putout(std::string_view inname, std::string& outname, std::string_view defext,
            std::span<const float> x, std::span<const float> y, int n,
            const std::vector<std::string>& head, const std::array<std::string, 2>& labels,
            bool quiet, bool askdef) {
  if (!OutputName("Putout", inname, outname, defext, quiet, askdef)) return;
  if (!WriteXY(x, y, n, head, labels, outname)) outname.clear();
}

void Put3Out(std::string_view inname, std::string& outname, std::string_view defext,
             std::span<const float> x, std::span<const float> y, std::span<const float> z, int n,
             const std::vector<std::string>& head, const std::array<std::string, 3>& titles,
             bool quiet, bool askdef) {
  if (!OutputName("Put3Out", inname, outname, defext, quiet, askdef)) return;
  if (!Write3Cols(x, y, z, n, head, titles, outname)) outname.clear();
}

}  // namespace con
