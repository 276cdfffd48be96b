// The conductivity plot of the interactive tail tuning.
#pragma once

#include <span>

namespace ix {

// Called at each entry of the phase routine: the next plot rescales and
// starts its curve count again; the ranges keep what the last plot left.
void ResetTailPlot();

// Draws sigma1 (Y) against frequency (X), the first N entries.
void PlotTailConductivity(std::span<float> x, std::span<float> y, int n);

}  // namespace ix
