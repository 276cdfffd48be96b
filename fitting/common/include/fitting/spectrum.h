// The points of a spectrum to fit: the leading points without a positive
// frequency dropped, a partial range kept (the data and their standard
// deviations alike).
#pragma once

#include <span>

namespace fit {

// Moves down the points so that the first one has X > 0, carrying Y (and Z
// when given) along. Returns the new count; 0 when no point has X > 0.
int DropLeadingNonPositive(int n, std::span<float> x, std::span<float> y, std::span<float> z = {});

// Keeps, in order, the points with LO < X < HI (both limits excluded),
// carrying Y (and Z when given) along. Returns the new count.
int KeepInside(float lo, float hi, int n, std::span<float> x, std::span<float> y,
               std::span<float> z = {});

}  // namespace fit
