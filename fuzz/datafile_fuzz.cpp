// The data-file readers over arbitrary files: ReadDATIN and Read3DAT on an
// open unit (columns preset or chosen by ChooseColumns, whose prompts are
// answered from the input), and READIN / READ3IN by name, with both signs of
// NMAX and small or full-size arrays.
//
// Input layout: a settings byte, NMAX's magnitude byte, two column bytes,
// one answer line for each column prompt, then the file's bytes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "console/datafile.h"
#include "console/text.h"
#include "fuzz_support.h"

namespace {

using fuzz::Check;

void CheckPoints(int n, int cap, const std::vector<float>& x,
                 const std::vector<const std::vector<float>*>& ys) {
  Check(n >= 0 && n <= cap);
  for (int i = 0; i < n; ++i) {
    Check(std::isfinite(x[static_cast<std::size_t>(i)]));
    for (const auto* y : ys) Check(std::isfinite((*y)[static_cast<std::size_t>(i)]));
  }
}

template <std::size_t NL>
void CheckText(const std::vector<std::string>& head, std::size_t nhead,
               const std::array<std::string, NL>& labels) {
  Check(head.size() == nhead);
  for (const std::string& h : head) Check(h.size() <= static_cast<std::size_t>(con::kHeadLen));
  for (const std::string& l : labels) Check(l.size() <= static_cast<std::size_t>(con::kLabelLen));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  fuzz::Taker in(data, size);
  const uint8_t mode = in.Byte();
  const uint8_t mag = in.Byte();
  const int cx = in.Byte() % 70;  // beyond the 64 values of the work array too
  const int cy = in.Byte() % 70;
  const std::string ax = in.Line(20);
  const std::string ay = in.Line(20);
  const std::string path = fuzz::ScratchDir() + "/in.dat";
  fuzz::WriteFile(path, in.Rest());

  // |NMAX| small enough to be passed, or the full 16-bit range.
  int nmax = (mode & 0x10) ? 32767 : mag % 40;
  if (mode & 0x08) nmax = -nmax;
  // The arrays may be smaller than |NMAX| says: the reader must keep to them.
  const std::size_t cap = (mode & 0x20) ? 24 : 400;
  const int bound =
      static_cast<int>(std::min<std::size_t>(cap, static_cast<std::size_t>(std::abs(nmax))));
  const std::size_t nhead = (mode & 0x40) ? 3 : 60;
  std::vector<float> x(cap, 0.0f), y(cap, 0.0f), y2(cap, 0.0f);
  std::vector<std::string> head(nhead);
  if (mode & 0x80) head[0] = "already there";
  std::array<std::string, 2> labels{"X", "Y"};
  std::array<std::string, 3> labels3{"X", "Y1", "Y2"};
  int n = -1;
  fuzz::ScriptAnswersAfter(ax + "\n" + ay, "/");

  switch (mode & 0x07) {
    case 0: {  // ChooseColumns, then ReadDATIN, as the ten-argument READIN does
      con::DataUnit unit;
      std::string error;
      Check(unit.Open(path, error));
      int ncol = 0, ix = 0, iy = 0;
      con::ChooseColumns(unit, ncol, ix, iy);
      Check(ncol >= 0 && ncol <= con::kWorkValues);
      Check(ix >= 0 && ix <= std::max(ncol, 0) && iy >= 0 && iy <= std::max(ncol, 0));
      std::array<float, con::kWorkValues> work{};
      con::ReadDATIN(unit, x, y, nmax, n, work, ncol, ix, iy, head, labels);
      CheckPoints(n, bound, x, {&y});
      break;
    }
    case 1: {  // preset columns, possibly outside the record
      con::DataUnit unit;
      std::string error;
      Check(unit.Open(path, error));
      std::array<float, con::kWorkValues> work{};
      con::ReadDATIN(unit, x, y, nmax, n, work, std::max(cx, cy), cx, cy, head, labels);
      CheckPoints(n, bound, x, {&y});
      break;
    }
    case 2: {  // Read3DAT with preset columns
      con::DataUnit unit;
      std::string error;
      Check(unit.Open(path, error));
      std::array<float, con::kWorkValues> work{};
      const int cz = (cx + cy) % 70;
      con::Read3DAT(unit, x, y, y2, nmax, n, work, std::max({cx, cy, cz}), cx, cy, cz, head,
                    labels3);
      CheckPoints(n, bound, x, {&y, &y2});
      break;
    }
    case 3: {  // READIN, ten arguments, columns chosen or given
      std::string fname = path;
      int ix = (mode & 0x20) ? 0 : cx, iy = (mode & 0x20) ? 0 : cy;
      con::READIN(x, y, nmax, n, ix, iy, head, labels, fname);
      CheckPoints(n, bound, x, {&y});
      break;
    }
    case 4: {  // READIN, eight arguments (33 values a record)
      std::string fname = path;
      con::READIN(x, y, nmax, n, head, labels, fname);
      CheckPoints(n, bound, x, {&y});
      break;
    }
    case 5: {  // READ3IN
      std::string fname = path;
      con::READ3IN(x, y, y2, nmax, n, head, labels3, fname);
      CheckPoints(n, bound, x, {&y, &y2});
      break;
    }
    case 6: {  // ChooseColumns with a work array of one record of 33 values
      con::DataUnit unit;
      std::string error;
      Check(unit.Open(path, error));
      int ncol = 0, ix = 0, iy = 0;
      con::ChooseColumns(unit, ncol, ix, iy, con::kWorkValues8);
      Check(ncol >= 0 && ncol <= con::kWorkValues8);
      std::array<float, con::kWorkValues8> work{};
      con::ReadDATIN(unit, x, y, nmax, n, work, ncol, ix, iy, head, labels);
      CheckPoints(n, bound, x, {&y});
      break;
    }
    default: {  // a tiny work array and a column count larger than it
      con::DataUnit unit;
      std::string error;
      Check(unit.Open(path, error));
      std::array<float, 2> work{};
      con::ReadDATIN(unit, x, y, nmax, n, work, cx, cx % 3, cy % 3, head, labels);
      CheckPoints(n, bound, x, {&y});
      break;
    }
  }
  CheckText(head, nhead, labels);
  CheckText(head, nhead, labels3);
  return 0;
}
