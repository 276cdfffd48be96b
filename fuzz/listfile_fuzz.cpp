// ReadList over arbitrary list files, with capacities at, below and above
// the caller's array.
//
// Input layout: NMAX byte, array-size byte, a byte no longer used (kept so
// that the corpus keeps its meaning), then the file's bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "console/listfile.h"
#include "console/text.h"
#include "fuzz_support.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  fuzz::Taker in(data, size);
  const int nmax = static_cast<int>(in.Byte() % 90) - 5;  // -5 .. 84
  const std::size_t slots = in.Byte() % 90;
  in.Byte();
  const std::string path = fuzz::ScratchDir() + "/list.lof";
  fuzz::WriteFile(path, in.Rest());

  std::vector<std::string> list(slots, "untouched");
  int n = -7;
  bool exists = false;
  con::ReadList(list, nmax, n, path, exists);
  Check(exists);
  Check(list.size() == slots);
  const int cap = std::min(static_cast<int>(slots), std::max(nmax, 0));
  Check(n >= 0 && n <= cap);
  for (int i = 0; i < n; ++i) {
    const std::string& e = list[static_cast<std::size_t>(i)];
    Check(!e.empty());
    Check(e[0] != ' ' && e[0] != '\t');
  }
  for (std::size_t i = static_cast<std::size_t>(n); i < slots; ++i) Check(list[i] == "untouched");

  // A name that is not there is no error.
  std::vector<std::string> none(3);
  int m = 5;
  con::ReadList(none, 3, m, fuzz::ScratchDir() + "/missing.lof", exists);
  Check(!exists && m == 5);
  return 0;
}
