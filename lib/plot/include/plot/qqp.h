// The quick plot: round axis ranges (linear or logarithmic) from the data or
// from the user's answers, a frame of four axes and the curve, overlays in
// new colours, and an optional A,B rescaling of the data.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "plot/axes.h"
#include "plot/curves.h"
#include "plot/state.h"

namespace plot {

// What a caller keeps from one quick plot to the next: the axis ranges, whether
// the next plot determines them and draws a new frame (RESCALE), and the count
// of curves drawn (CURVE; negative draws in grey).
struct QuickView {
  float xlo = 0.0f, xhi = 0.0f, ylo = 0.0f, yhi = 0.0f;
  bool rescale = true;
  int curve = 0;
};

// The axes XLO..XHI, YLO..YHI, logarithmic where the session's options say.
PlotView SessionView(float xlo, float xhi, float ylo, float yhi);
// The axes of VIEW's ranges.
PlotView SessionView(const QuickView& view);

// Round axis bounds for the values A * ARRAY[k + i * inc] + B, i = 0 ..
// npts - 1 (indices outside ARRAY are not read; non-finite values are left
// out). VMIN, VMAX receive the value range (both 0 when no finite value was
// seen); FIRSTV, LASTV the round start and end of an axis of AXLEN
// divisions whose step is 1..10 times a power of ten. When the values span
// no width, FIRSTV and LASTV are left unchanged. Returns the number of
// finite values seen.
int Scale(std::span<const float> array, float a, float b, float axlen, int npts, int k, int inc,
          float& firstv, float& lastv, float& vmin, float& vmax);

// The range dialogue of one axis ('X' or 'Y'): shows the data bounds,
// optionally asks for a logarithmic scale, then asks for LO,HI (blank or "/"
// keeps them). Equal bounds, and on a logarithmic scale bounds of 0 or
// below, are refused and asked again. DMIN may be changed (a non-positive
// minimum on a logarithmic scale becomes DMAX / 10^6).
void GetRange(char axis, float& lo, float& hi, float& dmin, float dmax, bool& logsc, bool asklog);

// The largest HI * 10^-k (k >= 1) not above DMIN: a positive lower bound of a
// logarithmic axis below the smallest data value. HI and DMIN must be > 0.
float LogLowerBound(float hi, float dmin);

// Colour indices for a mode of C colours: axis lines C-1, ticks max(C-4, 1),
// axis titles max(C-3, 1), tick labels max(C-2, 1), connecting lines (grey)
// min(8, C-1), the curve before a transform min(7, C-1).
struct PlotColours {
  int axis, tick, title, label, grey, before;
  AxisColours Axes() const { return {axis, tick, title, label}; }
};
PlotColours PlotColoursOf(int colours);

// The bottom and top axes of a frame around the plot rectangle, linear (with
// the tick plan made here from XLO, XHI) or logarithmic; labels on the bottom
// one. Blank titles.
void DrawXAxes(float xlo, float xhi, bool xlog, TickPlan& plan, const PlotColours& colours);
// The left and right axes; labels and YTITLE on the left one.
void DrawYAxes(float ylo, float yhi, bool ylog, std::string_view ytitle, TickPlan& plan,
               const PlotColours& colours);

// Bounds around a single value V, for a range of no width: 1% of |V| either
// side (the nearest floats apart when that rounds away), or -0.001 to 0.001
// around zero or a value that is not finite.
void WidenFlatRange(float v, float& lo, float& hi);

// Shows X, Y (n points) on the graphics screen. With VIEW.rescale the ranges
// are determined (and asked for, as PlotOptions says) and a new frame is
// drawn; otherwise the curve is laid over the current axes. The ranges are
// written back to VIEW; VIEW.rescale is false on return. VIEW.curve counts the
// curves (each gets the next colour); a negative count draws in grey and stays
// as it is. X and Y change only through the transform dialogue.
void QQP(std::span<float> x, std::span<float> y, int n, QuickView& view);

// As QQP, with its own message tag and the left Y axis titled for the
// three-spectrum display. Its Y axis spans the bands of the three spectra,
// so with YFixed the automatic logarithmic Y (the question's default) is
// judged on YLO .. YHI rather than on the values of the spectrum passed: a
// range that reaches 0 stays linear.
void QQP2(std::span<float> x, std::span<float> y, int n, QuickView& view);

}  // namespace plot
