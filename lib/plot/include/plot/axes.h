// Axes, ticks and labels: one straight axis of a plot frame with its line,
// long and short ticks, numeric tick labels in the annotation font and a
// centred title in the labelling font.
//
// Positions are pixels with y counted upward from the bottom screen row (a y
// of v is drawn on screen row ymax - v). (DX, DY) is the unit step of the
// axis: (1, 0) left to right, (0, 1) bottom to top. Ticks and text offsets go
// along the perpendicular (-DY, DX) times a side sign.
//
// Side signs: side[0] = +1 when labels are drawn, else -1; side[1] = the tick
// side (+1 or -1); side[2] = the label orientation (+1 labels along the axis,
// as under an X axis; -1 across it, as beside a Y axis).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plot/state.h"

namespace plot {

using Sides = std::array<int, 3>;

// A tick plan for a linear axis from LO to HI: NDIV divisions (8..80 after
// scaling the width by powers of ten; 10 for a range of no width), a long
// tick and label every NSTEP divisions (NLAB the same). When LO < 0 <= HI,
// OFFSET becomes the label phase that puts a label on zero; otherwise it
// keeps its value.
void PlanTicks(float lo, float hi, int& ndiv, int& nstep, int& nlab, int& offset);

// One tick of an axis: its value, where it falls along the axis (0 at the
// start, 1 at the end) and whether it is a long, labelled one.
struct AxisTick {
  float value = 0.0f;
  float where = 0.0f;
  bool major = false;
};

// The ticks of a linear axis from VLO to VHI in |NDIV| divisions, long every
// |NSTEP| counted from |OFFSET|, both ends included (none when a value is
// not finite). A value within 1e-5 of a division of zero is 0.
std::vector<AxisTick> LinearTicks(float vlo, float vhi, int ndiv, int nstep, int offset);

// The ticks of a logarithmic axis between VLO and VHI (in either order),
// from the smaller one: 1 .. 9 times each power of ten inside the axis for
// |NSUB| = 9, long at the decades. None unless both values are above zero
// and distinct.
std::vector<AxisTick> LogTicks(float vlo, float vhi, int nsub);

// Where an axis lies: from (X0, Y0), |LEN| pixels along (DX, DY), with TITLE
// centred beside it; LEN < 0 draws no labels.
struct AxisPlace {
  int x0 = 0, y0 = 0, len = 0, dx = 1, dy = 0;
  std::string_view title = " ";
};

// The colours of an axis line, its ticks, its title and its tick labels.
struct AxisColours {
  int axis = 0, tick = 0, title = 0, label = 0;
};

// The divisions of a linear axis: NDIV of them (negative: ticks on the minus
// side), long ticks and labels every NSTEP counted from OFFSET (the sign of
// NSTEP is the label orientation).
struct AxisDivisions {
  int ndiv = 10, nstep = 2, offset = 0;
};

// A linear axis at AT from value VLO to VHI in DIV. Returns the label step
// (NSTEP).
int DrawAxis(const AxisPlace& at, float vlo, float vhi, const AxisDivisions& div,
             const AxisColours& colours);

// A logarithmic axis: ticks at 1..9 times each power of ten (NSUB steps per
// decade, its sign the label orientation), long and labelled at the decades;
// the sign of TSIDE is the tick side. Both values must be above zero (else
// only the line and the title are drawn).
void DrawLogAxis(const AxisPlace& at, float vlo, float vhi, int tside, int nsub,
                 const AxisColours& colours);

// One tick at (X, Y): long when MINOR is 0, else short, on side SIDE.
void DrawTick(int x, int y, int dx, int dy, int minor, int side, int color);

// The text of a tick label. Values with 0 < |v| < 1e-4 or |v| >= 1e5 take
// the exponent form: a mantissa with one digit before the point (e.g. " 2.5")
// and an exponent text below it ("E5"); other values are written with five
// significant digits, a text that begins with its point with a leading zero
// ("0.5", "1000.", "0."; 0.99999997 gives "1.", -0.25 "-.25").
struct TickLabelText {
  std::string mantissa;
  std::string exponent;  // empty unless in exponent form
  bool exponent_form = false;
};
TickLabelText TickLabel(float value);

// The label of VALUE for the tick at (X, Y); sets the session's label offset.
void DrawTickLabel(int x, int y, int dx, int dy, float value, const Sides& side, int color);

// TITLE centred at (X, Y), beyond the labels drawn last (a title of one
// character or less is not drawn). Leaves the labelling font selected.
void DrawAxisTitle(int x, int y, int dx, int dy, std::string_view title, const Sides& side,
                   int color);

}  // namespace plot
