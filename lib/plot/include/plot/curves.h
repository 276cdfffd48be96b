// Curves and symbols: one data set drawn into the plot rectangle in window
// coordinates, as connected lines, single pixels or both, with optional
// markers, on linear or logarithmic axes.
#pragma once

#include <array>
#include <span>

namespace plot {

// The axes of the plot rectangle: X from XLO to XHI, Y from YLO to YHI, each
// linear or logarithmic.
struct PlotView {
  float xlo = 0.0f, xhi = 1.0f, ylo = 0.0f, yhi = 1.0f;
  bool xlog = false, ylog = false;
};

// How a data set is drawn: MODE > 0 lines, 0 single pixels, < 0 both, in
// COLOR; SYMTYPE != 0 puts a marker of that type and SYMCOLOR on points 0,
// SYMSTEP, 2 SYMSTEP, ...; point i stands at (SCALE[0] * X[i] + OFFSET[0],
// SCALE[1] * Y[i] + OFFSET[1]).
struct CurveStyle {
  int mode = 1;
  int color = 0;
  int symtype = 0;
  int symcolor = 0;
  int symstep = 1;
  std::array<float, 2> scale = {1.0f, 1.0f};
  std::array<float, 2> offset = {0.0f, 0.0f};
};

// Draws the points i < N of X, Y in STYLE inside the plot rectangle whose
// axes VIEW gives (log10 of the bounds on a logarithmic axis; XLO stays at
// the left edge even when XHI < XLO). Points that are not finite, or not
// above zero on a logarithmic axis, are skipped (a line joins their
// neighbours). Leaves the viewport at the whole screen and the colour as it
// was.
void PlotCurve(const PlotView& view, std::span<const float> x, std::span<const float> y, int n,
               const CurveStyle& style);

// One marker centred at view coordinates (X, Y) (y downward) with radius
// SIZE. TYPE % 10: 1 triangle apex up, 2 square, 3 diamond, 4 hexagon, other
// the shape of the previous call (none before the first); TYPE > 10 draws the
// outline only, else the shape is filled.
void DrawSymbol(int type, int color, int x, int y, float size);

}  // namespace plot
