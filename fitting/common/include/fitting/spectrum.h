// The spectrum of a fitting program: a calculated frequency grid, asked at
// the console when there is no data file, and the choice of the points to
// fit (the leading points without a positive frequency dropped, a partial
// range kept).
#pragma once

#include <span>
#include <string_view>

namespace fit {

// What differs between the programs that ask for a calculated grid.
struct GridDialogue {
  // Message tag of the range and step messages: "?-TAG?-E-Vlo and Vhi are
  // the same!". The count message keeps its own tag for every program:
  // "?-Merune?-E-Need at least 2 points!".
  std::string_view tag;
  int max_points = 16000;
  // A lower bound of 0 on a logarithmic grid becomes Vhi / LOG_ZERO_DIVISOR.
  float log_zero_divisor = 1000.0f;
  // A logarithmic grid asks for the ratio of neighbouring frequencies
  // (default (Vhi / Vlo)^0.01) instead of the point count.
  bool ratio = false;
  // The default step of a linear grid is Vhi / LINEAR_DIVISOR.
  float linear_divisor = 100.0f;
};

// N = INT((VHI - VLO) / DV + 1E-4) + 1, at least 1 and at most MAX_POINTS:
// the small margin keeps the last point of a grid whose span is a whole
// number of steps (a logarithmic grid of N points would otherwise often get
// N - 1, stopping short of Vhi).
int GridCount(float vlo, float vhi, float dv, int max_points);

// X(i) = VLO + (i - 1) DV for i = 1 .. N, or its exponential for a
// logarithmic grid (VLO and DV then in ln units).
void FillGrid(float vlo, float dv, int n, bool logarithmic, std::span<float> x);

// The grid dialogue: the range " Specify frequency range (Vlo,Vhi): "
// (unless XLO, XHI from a switch differ and make a range), the spacing
// " Type L for Linear, G for loG spacing: (L) ", then the point count (N on
// entry is its default), the ratio or the step. Equal bounds, Vlo above Vhi,
// a negative Vlo, a step not above 0, a ratio not above 1 and fewer than 2
// points are refused with a message and asked again (a range from the
// switch that is refused is then asked for). X receives N points. Returns
// false when the range answer is blank (the program ends).
bool AskFrequencyGrid(const GridDialogue& dialogue, float xlo, float xhi, int& n,
                      std::span<float> x);

// Moves down the points so that the first one has X > 0, carrying Y (and Z
// when given) along. Returns the new count; 0 when no point has X > 0.
int DropLeadingNonPositive(int n, std::span<float> x, std::span<float> y,
                           std::span<float> z = {});

// Keeps, in order, the points with LO < X < HI (both limits excluded),
// carrying Y (and Z when given) along. Returns the new count.
int KeepInside(float lo, float hi, int n, std::span<float> x, std::span<float> y,
               std::span<float> z = {});

}  // namespace fit
