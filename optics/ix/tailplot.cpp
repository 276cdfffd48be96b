#include "tailplot.h"

#include "plot/qqp.h"

namespace ix {
namespace {

// Plot state kept between the passes of one tuning session: the ranges start
// at 0 and keep what the quick plot leaves in them.
// lint: allow mutable-static begin
plot::QuickView g_view;
// lint: allow mutable-static end

}  // namespace

void ResetTailPlot() {
  g_view.rescale = true;
  g_view.curve = 0;
}

void PlotTailConductivity(std::span<float> x, std::span<float> y, int n) {
  plot::QQP(x, y, n, g_view);
}

}  // namespace ix
