#include "tailplot.h"

#include "plot/qqp.h"

namespace ix {
namespace {

// Plot state kept between the passes of one tuning session: the ranges start
// at 0 and keep what the quick plot leaves in them.
// lint: allow mutable-static begin
float g_xlo = 0.0f, g_xhi = 0.0f, g_ylo = 0.0f, g_yhi = 0.0f;
bool g_rescale = true;
int g_curves = 0;
// lint: allow mutable-static end

}  // namespace

void ResetTailPlot() {
  g_rescale = true;
  g_curves = 0;
}

void PlotTailConductivity(std::span<float> x, std::span<float> y, int n) {
  plot::QQP(x, y, n, g_xlo, g_xhi, g_ylo, g_yhi, g_rescale, g_curves);
}

}  // namespace ix
