// The free-format reader over arbitrary records.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/listread.h"
#include "fuzz_support.h"

// Reads the input as records through ListRead, then whole through ParseListNumber, and aborts on a
// non-finite result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A first byte of 75 gives 5 items, 70 gives none.
  std::size_t count = size > 0 ? data[0] % 70 : 3;
  fuzz::ByteRecords src(size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0, true);
  for (int pass = 0; pass < 4; ++pass) {
    // Refilled with a finite value each pass, so items a read leaves unset still pass the check.
    std::vector<float> items(count, 1.5f);
    con::ListStatus st = con::ListRead(src, items);
    for (float v : items)
      if (!std::isfinite(v)) std::abort();  // a read never yields NaN or Inf
    if (st == con::ListStatus::kEnd) break;
  }
  double v = 0;
  std::string whole(reinterpret_cast<const char*>(data), size);
  // The value counts only when the text is accepted as a number.
  if (con::ParseListNumber(whole, v) && !std::isfinite(v)) std::abort();
  return 0;
}
