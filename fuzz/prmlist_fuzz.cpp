// The free-format reader of a fit parameter file (NPAR groups of four in one
// read) over arbitrary records, at the limits and group sizes of the
// programs that use it. The first byte picks the limit and the group size.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "fuzz_support.h"
#include "optics/prmfile.h"

namespace {

using fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  constexpr int kLimits[4] = {50, 61, 100, 152};
  const int limit = kLimits[data[0] & 3];
  const int group = (data[0] & 4) != 0 ? 4 : 3;
  // The table may be smaller than the limit: it bounds the read too.
  const int capacity = (data[0] & 8) != 0 ? 40 : limit;
  fuzz::ByteRecords src(data + 1, size - 1, false);
  optics::ParamTable t(capacity);
  for (int i = 0; i < capacity; ++i) t.parm[static_cast<std::size_t>(i)] = 7.0f;
  t.npar = 2;
  t.nosc = 5;
  optics::PrmCounts counts;
  const optics::PrmStatus st = optics::ReadPrmList(src, limit, group, t, &counts);
  if (st != optics::PrmStatus::kOk) {
    Check(t.npar == 2 && t.nosc == 5);
    for (int i = 0; i < capacity; ++i) Check(t.parm[static_cast<std::size_t>(i)] == 7.0f);
    return 0;
  }
  Check(t.npar >= 1 && t.npar <= limit && t.npar <= capacity);
  Check(t.nosc >= 0 && group * t.nosc + 1 <= std::min(limit, capacity));
  Check(counts.npar == t.npar && counts.nosc == t.nosc);
  for (int i = 0; i < t.npar; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    Check(std::isfinite(t.parm[k]) && std::isfinite(t.dparm[k]) && std::isfinite(t.sigma[k]));
  }
  return 0;
}
