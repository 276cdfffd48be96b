// Output naming and writing of two- and three-column data files.
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/datafile.h"
#include "console/fixedfmt.h"
#include "console/formatnum.h"
#include "console/text.h"
#include "platform/files.h"

namespace con {

std::string DefaultOutputName(std::string_view inname, std::string_view defext) {
  std::string name = Trim(inname);
  std::string dir = plat::DirectoryPart(name);
  std::string last = plat::LastComponent(name);
  std::size_t dot = last.find('.');
  if (dot != std::string::npos && dot > 0) last.resize(dot);
  // Without an extension the name ends at its base: "X." would be a name of
  // its own here, not another spelling of "X".
  if (IsBlank(defext)) return dir + last;
  return dir + last + "." + Trim(defext);
}

std::string WithExtension(std::string_view answer, std::string_view defext) {
  std::string name = Trim(answer);
  if (IsBlank(defext)) return name;
  std::string last = plat::LastComponent(name);
  if (last.size() > 1 && last.find('.', 1) != std::string::npos) return name;
  return name + "." + Trim(defext);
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
      Prompt(" Output filespec? (<cr> => " + Trim(def) + ")  ");
      std::string answer = ReadLine(kNameLen);
      outname = KeepsDefault(answer) ? def : WithExtension(answer, defext);
    } else {
      Prompt(" Output filespec? (<cr> if none) ");
      std::string answer = ReadLine(kNameLen);
      if (KeepsDefault(answer)) {
        outname = Trim(answer);
        return false;
      }
      outname = WithExtension(answer, defext);
    }
  }
  outname = Trim(outname);
  while (plat::FileExists(outname)) {
    std::string text = " ";
    text += kBell;
    text += "?-";
    text += tag;
    text += "-W-File " + outname + " exists. Overwrite? (N) ";
    Prompt(text);
    std::string yn = ReadLine(1);
    if (yn == "Y" || yn == "y") break;
    Prompt(" Output filespec? ");
    std::string answer = ReadLine(kNameLen);
    if (KeepsDefault(answer)) {
      // A lone "/" is no file name either: nothing is written.
      outname.clear();
      return false;
    }
    outname = WithExtension(answer, defext);
  }
  return true;
}

// Header lines and the count line of a file being written.
void WriteHeader(plat::OutputFile& out, const std::vector<std::string>& head, int n) {
  for (const std::string& h : head) {
    std::string line = Cut(h, kHeadLen);
    // A line that would read back as the marker is not written either.
    if (IsBlank(line) || IsMarkerLine(line) ||
        line.find("data points") != std::string::npos)
      continue;
    out.WriteRecord(Trim(line));
  }
  out.WriteRecord(FmtI(n, 5) + " data points");
}

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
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

}  // namespace

void WriteXY(std::span<const float> x, std::span<const float> y, int n,
             const std::vector<std::string>& head, const std::array<std::string, 2>& labels,
             std::string_view fname) {
  n = Count(n, {x.size(), y.size()});
  plat::OutputFile out;
  OpenOutput(out, fname);
  WriteHeader(out, head, n);
  if (!IsBlank(labels[0])) out.WriteRecord(FmtA(labels[0], 9) + " " + FmtA(labels[1], 9));
  out.WriteRecord("/*");
  for (int i = 0; i < n; ++i) {
    std::size_t k = static_cast<std::size_t>(i);
    std::string line = Padded(FormatNum(x[k], 7), 7) + " " + FormatNum(y[k], 7);
    out.WriteRecord(Trim(line));
  }
  CommitOutput(out);
}

void Write3Cols(std::span<const float> x, std::span<const float> y, std::span<const float> z,
                int n, const std::vector<std::string>& head,
                const std::array<std::string, 3>& titles, std::string_view fname) {
  n = Count(n, {x.size(), y.size(), z.size()});
  plat::OutputFile out;
  OpenOutput(out, fname);
  WriteHeader(out, head, n);
  if (!IsBlank(titles[0]))
    out.WriteRecord(FmtA(titles[0], 9) + " " + FmtA(titles[1], 9) + " " + FmtA(titles[2], 9));
  out.WriteRecord("/*");
  for (int i = 0; i < n; ++i) {
    std::size_t k = static_cast<std::size_t>(i);
    std::string line = Padded(FormatNum(x[k], 7), 7) + "   " + Padded(FormatNum(y[k], 7), 7) +
                       "   " + FormatNum(z[k], 7);
    out.WriteRecord(Trim(line));
  }
  CommitOutput(out);
}

void Putout(std::string_view inname, std::string& outname, std::string_view defext,
            std::span<const float> x, std::span<const float> y, int n,
            const std::vector<std::string>& head, const std::array<std::string, 2>& labels,
            bool quiet, bool askdef) {
  if (!OutputName("Putout", inname, outname, defext, quiet, askdef)) return;
  WriteXY(x, y, n, head, labels, outname);
}

void Put3Out(std::string_view inname, std::string& outname, std::string_view defext,
             std::span<const float> x, std::span<const float> y, std::span<const float> z, int n,
             const std::vector<std::string>& head, const std::array<std::string, 3>& titles,
             bool quiet, bool askdef) {
  if (!OutputName("Put3Out", inname, outname, defext, quiet, askdef)) return;
  Write3Cols(x, y, z, n, head, titles, outname);
}

}  // namespace con
