// Curves and symbols: one data set drawn into the plot rectangle in window
// coordinates, as connected lines, single pixels or both, with optional
// markers, on linear or logarithmic axes.
#pragma once

#include <array>
#include <span>

namespace plot {

// Draws points (SCALE[0] * X[i] + OFFSET[0], SCALE[1] * Y[i] + OFFSET[1]),
// i < N, inside the plot rectangle whose axes run from XLO to XHI and YLO to
// YHI (log10 of them on a logarithmic axis; XLO stays at the left edge even
// when XHI < XLO). MODE > 0 lines, 0 single pixels, < 0 both, in COLOR.
// SYMTYPE != 0 puts a marker of that type and SYMCOLOR on points 0, SYMSTEP,
// 2 SYMSTEP, ... Points that are not finite, or not above zero on a
// logarithmic axis, are skipped (a line joins their neighbours). Leaves the
// viewport at the whole screen and the colour as it was.
void PlotCurve(std::span<const float> x, bool xlog, float xlo, float xhi, std::span<const float> y,
               bool ylog, float ylo, float yhi, const std::array<float, 2>& scale,
               const std::array<float, 2>& offset, int n, int mode, int color, int symtype,
               int symcolor, int symstep);

// One marker centred at view coordinates (X, Y) (y downward) with radius
// SIZE. TYPE % 10: 1 triangle apex up, 2 square, 3 diamond, 4 hexagon, other
// the shape of the previous call (none before the first); TYPE > 10 draws the
// outline only, else the shape is filled.
void DrawSymbol(int type, int color, int x, int y, float size);

}  // namespace plot
