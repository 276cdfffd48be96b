// A calculated frequency grid: the model programs' dialogue for a spectrum
// without data ("Vlo,Vhi", linear or logarithmic spacing, the step or the
// number of points), the point count and the points.
//
// Beside the plain dialogue: a range with Vlo above Vhi, a Vlo below 0 or a
// bound that is not finite is refused and asked again, and so is a step that
// is not above 0 or is wider than the range; a grid of more points than the
// program's limit is cut to the limit with the warning "?-TAG-W-At most L
// points; L used.": a typed count before the step of a logarithmic grid is
// made from it (so that the grid still ends at Vhi), a grid of steps (linear,
// or of a ratio) after its count (it then ends short of Vhi).
#pragma once

#include <span>
#include <string_view>

namespace fit {

// What differs from program to program.
struct GridRules {
  std::string_view tag = "Merune";  // the program's message tag
  int limit = 12000;                // the most points
  // On a logarithmic grid a Vlo of 0 becomes Vhi / LOG_FLOOR.
  float log_floor = 1000.0f;
  // The default step of a linear grid from VLO to VHI.
  float (*default_step)(float vlo, float vhi) = nullptr;
  // A logarithmic grid asks for the ratio of neighbouring frequencies,
  // " Enter ratio of freqs. (V[i+1]/V[i]): (/ ==> " with (Vhi / Vlo)^0.01
  // (F5.2) and ") ", above 1, instead of the number of points.
  bool ratio = false;
};

// A grid of N points: VLO + (i - 1) DV, i = 1 .. N, or the exponentials of
// those when LOGARITHMIC (VLO, VHI and DV are then logarithms).
struct FrequencyGrid {
  float vlo = 0.0f;
  float vhi = 0.0f;
  float dv = 0.0f;
  int n = 0;
  bool logarithmic = false;
};

// The number of points from VLO to VHI at the step DV: INT((VHI - VLO) /
// DV + 1E-4) + 1, formed in double precision and with the tolerance widened
// by a millionth of the quotient (a step rounded to single precision may
// fall short of a whole count by that much), so that a range holding a
// whole number of steps gets its last point. At least 1 and at most LIMIT;
// a quotient that is not a number gives 1.
int GridCount(float vlo, float vhi, float dv, int limit);

// X(i) for i = 1 .. GRID.n (at most X's size), in single precision.
void FillGrid(const FrequencyGrid& grid, std::span<float> x);

// A point count typed or given by a switch, as an integer: the integer part,
// held to the 16 bits of the count (NaN gives 0).
int PointCount(float value);

// The dialogue. ASK_RANGE false takes VLO, VHI as the range (when they make
// one; otherwise the refusal is written and the range asked after all).
// Then " Type L for Linear, G for loG spacing: (L) ":
//   G: a Vlo of 0 becomes Vhi / log_floor; " Enter number of points
//      desired: (/ ==> " with N (the default, in six columns) and ") ",
//      at least 2 ("?-Merune?-E-Need at least 2 points!" otherwise, in every
//      program), at most the limit; DV = ln(VHI / VLO) / (N - 1);
//   otherwise linear: " Enter frequency steps (Dv) (/ ==> " with the default
//      step (F10.3) and ") "; a Vlo of 0 becomes the step.
// The count is then GridCount, held to the limit. False when the range answer
// is blank (the program ends); GRID is then unchanged.
bool AskFrequencyGrid(const GridRules& rules, bool ask_range, float vlo, float vhi, int n,
                      FrequencyGrid& grid);

// The range check of the dialogue: true when VLO, VHI make a range; otherwise
// writes the refusal ("?-<tag>?-E-Vlo and Vhi are the same!" and its
// fellows) and returns false.
bool CheckFrequencyRange(const GridRules& rules, float vlo, float vhi);

}  // namespace fit
