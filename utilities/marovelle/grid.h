// The grids of the interpolation program: plain functions over the bounds,
// the step and the range of the data, without console output.
#pragma once

#include <span>
#include <vector>

namespace marovelle {

// Points of the data and of any grid.
inline constexpr int kMaxPoints = 25000;

enum class GridStatus {
  kOk,        // GRID holds the values (possibly none)
  kTooMany,   // more than MAX values would be kept
  kTooFine,   // the step does not separate neighbouring values in single
              // precision (equal grid values), or it is not a step at all
  kBadStart,  // a logarithmic grid from XLO <= 0, which never grows
};

// The linear grid: the k-th value is XLO + k DELTA, computed in double and
// rounded once to single precision (no rounding error accumulates), for
// k = 0, 1, ... while the value does not exceed XHI; the values inside
// [DLO, DHI] (the data's range) are kept, in order. The values are counted
// before GRID is filled: over MAX, GRID stays empty.
GridStatus LinearGrid(float xlo, float xhi, float delta, float dlo, float dhi, int max,
                      std::vector<float>& grid);

// The logarithmic grid: the k-th value is XLO RATIO^k (in double, rounded
// once), otherwise as LinearGrid. Needs XLO > 0 and RATIO > 1.
GridStatus LogGrid(float xlo, float xhi, float ratio, float dlo, float dhi, int max,
                   std::vector<float>& grid);

// The values of XS inside [LO, HI], in their order.
std::vector<float> Within(std::span<const float> xs, float lo, float hi);

}  // namespace marovelle
