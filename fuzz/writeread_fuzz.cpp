// The writers and the readers together: whatever values a program hands to
// WriteXY or Write3Cols, every record written reads back, as the same
// points, and a point with a value that is not finite is left out, never
// written as a field of asterisks (any finite value is written, in
// E-notation where the short form would lose digits).
//
// Input layout: a settings byte (bit 0: three columns), then the values as
// 4-byte floats, a point after another.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "console/datafile.h"
#include "console/formatnum.h"
#include "fuzz_support.h"

namespace {

using fuzz::Check;

bool Writable(float v) { return std::isfinite(v); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  fuzz::Taker in(data, size);
  const bool three = in.Byte() & 1;
  const std::size_t ncol = three ? 3 : 2;
  std::string_view rest = in.Rest();
  const std::size_t n = std::min<std::size_t>(rest.size() / (4 * ncol), 200);
  std::vector<float> cols[3];
  for (auto& c : cols) c.assign(n, 0.0f);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t c = 0; c < ncol; ++c)
      std::memcpy(&cols[c][i], rest.data() + 4 * (ncol * i + c), 4);

  // The points a writer may keep: every value laid out as a number.
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < n; ++i) {
    bool ok = true;
    for (std::size_t c = 0; c < ncol; ++c) ok = ok && Writable(cols[c][i]);
    if (ok) kept.push_back(i);
  }

  const std::string path = fuzz::ScratchDir() + "/out.dat";
  std::error_code ec;
  std::filesystem::remove(path, ec);
  std::vector<std::string> head = {"Title"};
  const int count = static_cast<int>(n);
  bool written;
  if (three) {
    std::array<std::string, 3> titles{"Freq", "A", "B"};
    written = con::Write3Cols(cols[0], cols[1], cols[2], count, head, titles, path);
  } else {
    std::array<std::string, 2> labels{"Freq", "A"};
    written = con::WriteXY(cols[0], cols[1], count, head, labels, path);
  }
  // Nothing is written exactly when points were given and none could be.
  Check(written == (n == 0 || !kept.empty()));
  Check(std::filesystem::exists(path) == written);
  if (!written || kept.empty()) return 0;

  // Read back: the points kept, each value the number FormatFileNum wrote.
  std::vector<float> x(n + 1), y(n + 1), z(n + 1);
  std::vector<std::string> rhead(60);
  std::string fname = path;
  int m = -1;
  con::ReadResult r;
  if (three) {
    std::array<std::string, 3> l3;
    r = con::READ3IN(x, y, z, -static_cast<int>(n + 1), m, rhead, l3, fname);
  } else {
    std::array<std::string, 2> l2;
    int ix = 1, iy = 2;
    r = con::READIN(x, y, -static_cast<int>(n + 1), m, ix, iy, rhead, l2, fname);
  }
  Check(r == con::ReadResult::kRead);
  Check(m == static_cast<int>(kept.size()));
  float* back[3] = {x.data(), y.data(), z.data()};
  for (std::size_t k = 0; k < kept.size(); ++k)
    for (std::size_t c = 0; c < ncol; ++c)
      Check(back[c][k] == static_cast<float>(std::strtod(
                              con::FormatFileNum(cols[c][kept[k]], 7).c_str(), nullptr)));
  return 0;
}
