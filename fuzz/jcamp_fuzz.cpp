// ReadJcamp over arbitrary files, with the scale values carried from one
// input to the next as in a run, and the date batch records made from what
// it stored.
//
// Input layout: a settings byte (room for points, whether the scale values
// and labels of the previous input are kept), then the file's bytes.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "console/datafile.h"
#include "fuzz_support.h"
#include "platform/files.h"
#include "utilities/jcamp.h"

namespace {

using fuzz::Check;

bool SafeRecordChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ' ||
         c == '.' || c == '/' || c == '_' || c == '-' || c == ':';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  // A value the reader finds mistyped is asked for again: answered with 0.
  fuzz::ScriptAnswers("0", 256);
  static util::JcampScale scale;
  static std::array<std::string, 2> labels;
  fuzz::Taker in(data, size);
  const uint8_t mode = in.Byte();
  const int nmax = 1 + (mode & 0x3F);
  if (mode & 0x40) {
    scale = {};
    labels = {};
  }
  const std::string path = fuzz::ScratchDir() + "/in.dx";
  fuzz::WriteFile(path, in.Rest());

  plat::TextFile unit;
  std::string error;
  Check(unit.Open(path, error));
  std::vector<float> x(static_cast<std::size_t>(nmax), -7.0f), y(x);
  std::vector<std::string> head(60);
  if (mode & 0x80) head[0] = "kept";
  int n = -1;
  const util::JcampStatus status = util::ReadJcamp(unit, x, y, nmax, n, head, labels, scale);
  Check(n >= 0 && n <= nmax);
  Check(status != util::JcampStatus::kNoScale || n == 0);
  Check(scale.deltax != 0.0f || n == 0);
  // A scale value that is no number is refused, never kept for the next file.
  Check(std::isfinite(scale.firstx) && std::isfinite(scale.deltax) && std::isfinite(scale.yfactor));
  for (int i = 0; i < n; ++i) {
    Check(!std::isnan(x[static_cast<std::size_t>(i)]));
    Check(!std::isnan(y[static_cast<std::size_t>(i)]));
  }
  Check(head.size() == 60);
  if (mode & 0x80) Check(head[0] == "kept");
  for (const std::string& h : head) Check(h.size() <= static_cast<std::size_t>(con::kHeadLen));
  for (const std::string& l : labels) Check(l.size() <= static_cast<std::size_t>(con::kLabelLen));

  // Whatever the header holds, a batch record holds plain words only.
  std::vector<std::string> refused;
  for (const std::string& name : {std::string("OUT.JX"), head[1]}) {
    for (const std::string& r : util::FixDateRecords(name, head, refused)) {
      Check(r.rfind("Touch ", 0) == 0);
      for (char c : r) Check(SafeRecordChar(c));
    }
  }
  return 0;
}
