// Merging of spectra on the screen: MERGEit plots the merged set and a new
// set around their overlap, lets the user mark the region over which they are
// joined, scales the new set to the merged one's area there (or by a typed
// factor), fades from one to the other across the region, appends the rest
// and asks whether the result is acceptable. The arithmetic is in merge.h.
#pragma once

#include <span>

namespace combine {

enum class MergeOutcome {
  kMerged,   // the new set was joined on
  kGivenUp,  // the result would not fit; the merged set is as it was
};

// Joins the new set XN, YN (NN points, ascending) onto the high-frequency end
// of the merged set XM, YM (NM points, ascending, capacity MAXM). WX, WY (MAXT
// points) hold the merged set from the region on while a pass is tried.
// GAIN: in the previous factor, out the factor used; with QUICK or CUMUL the
// new set is first multiplied by the incoming GAIN and the GAIN returned
// includes it. QUICK asks no questions. On return XM, YM, NM hold the merged
// result, YN the new set as scaled, XL and XR the region. The result is
// given up only when it cannot fit into MAXM points and there is no region
// to choose.
MergeOutcome MERGEit(std::span<float> xn, std::span<float> yn, int nn, std::span<float> xm,
                     std::span<float> ym, int& nm, float& xl, float& xr, float& gain, bool quick,
                     bool cumul, std::span<float> wx, std::span<float> wy, int maxm, int maxt);

// The area of (X, Y)(1..N) over [XL, XR]. FIRST: AREA = the area; otherwise
// GAIN = AREA / the area. ERR when an end lies outside the data: the message
// "GFACT-F-Data out of range", AREA and GAIN left as they were.
void GFACT(std::span<const float> x, std::span<const float> y, int n, float xl, float xr,
           bool first, float& area, float& gain, bool& err);

// Asks for A and B (blank or "/" keeps 1 and 0; one number sets A only) and
// replaces Y(1..N) by A Y + B.
void RescaleData(std::span<float> y, int n, float& a, float& b);

}  // namespace combine
