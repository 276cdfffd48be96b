/*
 * Both functions thin the parallel arrays of a spectrum in place, keep the order of the points
 * that stay and return their count; entries past it keep old values.
 */
#include "fitting/spectrum.h"

#include <algorithm>

#include "platform/size.h"

namespace fit {

namespace {

using plat::Sz;

}  // namespace

int DropLeadingNonPositive(int n, std::span<float> x, std::span<float> y, std::span<float> z) {
  n = std::min(n, static_cast<int>(std::min(x.size(), y.size())));
  int first = 0;
  while (first < n && !(x[Sz(first)] > 0.0f)) ++first;
  // The negated test above also skips NaN. Only the head goes: x = -1, 0, 2, 0 gives first = 2 and
  // keeps 2, 0.
  if (first == 0) return n;
  const int kept = n - first;
  std::copy_n(x.begin() + first, kept, x.begin());
  std::copy_n(y.begin() + first, kept, y.begin());
  if (static_cast<int>(z.size()) >= n) std::copy_n(z.begin() + first, kept, z.begin());
  return kept;
}

int KeepInside(float lo, float hi, int n, std::span<float> x, std::span<float> y,
               std::span<float> z) {
  n = std::min(n, static_cast<int>(std::min(x.size(), y.size())));
  const bool with_z = static_cast<int>(z.size()) >= n;
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    // Both bounds are exclusive, and NaN fails.
    if (!(x[Sz(i)] > lo && x[Sz(i)] < hi)) continue;
    x[Sz(kept)] = x[Sz(i)];
    y[Sz(kept)] = y[Sz(i)];
    if (with_z) z[Sz(kept)] = z[Sz(i)];
    ++kept;
  }
  return kept;
}

}  // namespace fit
