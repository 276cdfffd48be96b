#include "grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace marovelle {
namespace {

// Indices beyond this are not exact in double: the steps cannot be told apart.
constexpr double kMaxIndex = 4503599627370496.0;  // 2^52
// Extra indices tried on either side of the estimated range, which the
// rounding to single precision may move by one.
constexpr double kMargin = 3.0;

// The grid value of index K: VALUE(K) rounded once to single precision;
// +-infinity beyond the single-precision range.
template <class Value>
float Rounded(Value value, double k) {
  const double v = value(k);
  constexpr double kMax = std::numeric_limits<float>::max();
  if (!(v <= kMax)) return std::numeric_limits<float>::infinity();
  if (v < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

// Fills GRID with the values of the indices K0 .. K1 (estimates from the
// exact bounds) that satisfy DLO <= value <= HI, HI being the smaller of XHI
// and DHI. The values grow with the index, so the kept ones are the range
// around the estimates.
template <class Value>
GridStatus Fill(Value value, double k0, double k1, float dlo, float hi, int max,
                std::vector<float>& grid) {
  grid.clear();
  k0 = std::max(0.0, k0 - kMargin);
  k1 = k1 + kMargin;
  if (!(k1 >= k0)) return GridStatus::kOk;  // nothing inside
  if (k1 - k0 + 1.0 > static_cast<double>(max) + 2.0 * kMargin + 1.0) return GridStatus::kTooMany;
  if (k1 > kMaxIndex) return GridStatus::kTooFine;
  for (double k = k0; k <= k1; k += 1.0) {
    const float v = Rounded(value, k);
    if (v < dlo || v > hi) continue;
    if (!grid.empty() && v <= grid.back()) {
      grid.clear();
      return GridStatus::kTooFine;
    }
    grid.push_back(v);
  }
  if (grid.size() > static_cast<std::size_t>(std::max(max, 0))) {
    grid.clear();
    return GridStatus::kTooMany;
  }
  return GridStatus::kOk;
}

}  // namespace

GridStatus LinearGrid(float xlo, float xhi, float delta, float dlo, float dhi, int max,
                      std::vector<float>& grid) {
  grid.clear();
  if (!(delta > 0.0f)) return GridStatus::kTooFine;
  const float hi = std::min(xhi, dhi);
  const double start = xlo, step = delta;
  // Estimated first and last kept index.
  const double k0 = std::ceil((static_cast<double>(dlo) - start) / step);
  const double k1 = std::floor((static_cast<double>(hi) - start) / step);
  return Fill([=](double k) { return start + k * step; }, k0, k1, dlo, hi, max, grid);
}

GridStatus LogGrid(float xlo, float xhi, float ratio, float dlo, float dhi, int max,
                   std::vector<float>& grid) {
  grid.clear();
  if (!(xlo > 0.0f)) return GridStatus::kBadStart;
  if (!(ratio > 1.0f)) return GridStatus::kTooFine;
  const float hi = std::min(xhi, dhi);
  if (!(hi > 0.0f)) return GridStatus::kOk;  // every grid value is above 0
  const double start = xlo, r = ratio, lr = std::log(r);
  const double k0 = dlo > xlo ? std::ceil(std::log(static_cast<double>(dlo) / start) / lr) : 0.0;
  const double k1 = std::floor(std::log(static_cast<double>(hi) / start) / lr);
  return Fill([=](double k) { return start * std::pow(r, k); }, k0, k1, dlo, hi, max, grid);
}

std::vector<float> Within(std::span<const float> xs, float lo, float hi) {
  std::vector<float> out;
  for (float v : xs)
    if (lo <= v && v <= hi) out.push_back(v);
  return out;
}

}  // namespace marovelle
