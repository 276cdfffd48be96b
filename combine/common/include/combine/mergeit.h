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

// The sets of a merge: the new set XN, YN (NN points, ascending), the merged
// set XM, YM (NM points, ascending, capacity MAXM), and WX, WY (MAXT points),
// which hold the merged set from the region on while a pass is tried.
struct MergeSets {
  std::span<float> xn, yn;
  int nn = 0;
  std::span<float> xm, ym;
  int nm = 0;
  int maxm = 0;
  std::span<float> wx, wy;
  int maxt = 0;
};

// What the user chose: the region XL..XR and the factor GAIN (in, the
// previous factor). QUICK asks no questions; with QUICK or CUMUL the new set
// is first multiplied by the incoming GAIN and the GAIN returned includes it.
struct MergeChoice {
  float xl = 0.0f, xr = 0.0f;
  float gain = 1.0f;
  bool quick = false, cumul = false;
};

// Joins the new set onto the high-frequency end of the merged one. On return
// XM, YM, NM hold the merged result, YN the new set as scaled, XL and XR the
// region, GAIN the factor used. The result is given up only when it cannot
// fit into MAXM points and there is no region to choose.
MergeOutcome MERGEit(MergeSets& sets, MergeChoice& choice);

// The area of (X, Y)(1..N) over [XL, XR]. FIRST: AREA = the area; otherwise
// GAIN = AREA / the area. ERR when an end lies outside the data: the message
// "GFACT-F-Data out of range", AREA and GAIN left as they were.
void GFACT(std::span<const float> x, std::span<const float> y, int n, float xl, float xr,
           bool first, float& area, float& gain, bool& err);

// Asks for A and B (blank or "/" keeps 1 and 0; one number sets A only) and
// replaces Y(1..N) by A Y + B.
void RescaleData(std::span<float> y, int n, float& a, float& b);

}  // namespace combine
