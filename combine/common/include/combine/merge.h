// Merging of spectra: the arithmetic of joining a new spectrum onto the
// high-frequency end of the merged one, apart from the screen and the
// dialogue (mergeit.h).
//
// Point indices are 1-based, as in the tables they index: index i is element
// i - 1 of a span, 0 means below the first point and N + 1 above the last.
// Frequencies must ascend; N is bounded by the spans' sizes.
#pragma once

#include <span>

namespace combine {

// The points of the ascending XA(1..N) around X: JLO = JHI = 0 below XA(1)
// (and for an X that is not a number), N + 1 above XA(N); otherwise
// XA(JLO) <= X <= XA(JHI) with JHI = JLO + 1, or both the index of a point
// equal to X.
void FindBracket(std::span<const float> xa, int n, float x, int& jlo, int& jhi);

// The area of (X, Y)(1..N) over [XL, XR] by the trapezoid rule, the values at
// the ends interpolated linearly. False (AREA untouched) when an end lies
// outside X(1) .. X(N).
bool RegionArea(std::span<const float> x, std::span<const float> y, int n, float xl, float xr,
                float& area);

// The minimum and maximum over the values of A and then those of B. False
// (both untouched) when both are empty.
bool FindYRange(std::span<const float> a, std::span<const float> b, float& ymin, float& ymax);

// Whether X(1..N) rise strictly.
bool Ascending(std::span<const float> x, int n);

// A factor that can scale a set: finite and not zero.
bool UsableFactor(float gain);

// Where the new set (XN, NN) meets the merged set (XM, NM).
struct Overlap {
  bool overlap = false;
  int i0 = 0;      // last merged point at or below the new set's start (at least 1)
  int nlow = 0;    // merged points above the new set's start
  int i1 = 0;      // new points up to the merged set's end
  float w = 0.0f;  // margin of the plot window on either side of the overlap
};
// With an overlap (merged points above the new set's start and new points
// below the merged set's end) W is the overlap's width; without one
// I0 = NM, I1 = 1 and W a third of the new set's width.
Overlap FindOverlap(std::span<const float> xm, int nm, std::span<const float> xn, int nn);

// The plot window around the overlap: X from XM(I0) - W to XN(I1) + W, within
// the two sets; Y the value range of the points shown, 5% added either side.
// A range of no width stays so (the caller widens it before drawing).
struct PlotWindow {
  float xlo = 0.0f, xhi = 0.0f, ylo = 0.0f, yhi = 0.0f;
};
PlotWindow MergePlotWindow(std::span<const float> xm, std::span<const float> ym, int nm,
                           std::span<const float> xn, std::span<const float> yn, int nn,
                           const Overlap& ov);

// Whether both ends of [XL, XR] lie inside the frequency ranges of both sets.
bool RegionInside(std::span<const float> xm, int nm, std::span<const float> xn, int nn, float xl,
                  float xr);

// The fade over the merged points M = A .. B (A = the bracket's JLO of XL in
// XM, B that of XR): YM(M) becomes (1 - t) YM(M) + t v, v the new set
// interpolated at XM(M). With an overlap t runs linearly from 0 at XM(A) to 1
// at XM(B) (0 throughout when A = B); without one t = 1/2. Returns S, the
// first new point to append: the one above XM(B) (1 when A > B).
int FadeRegion(std::span<const float> xm, std::span<float> ym, int a, int b,
               std::span<const float> xn, std::span<const float> yn, int nn, bool overlap);

// The count of the merged set after appending XN(S .. NN) after point B.
inline int MergedCount(int b, int nn, int s) { return b + (nn - s + 1); }

// XM(B + K), YM(B + K) = XN(S + K - 1), YN(S + K - 1) for K = 1 .. NN - S + 1.
// The spans must hold MergedCount(B, NN, S) points.
void AppendNew(std::span<float> xm, std::span<float> ym, int b, std::span<const float> xn,
               std::span<const float> yn, int nn, int s);

}  // namespace combine
