// Natural cubic spline resampling of a spectrum.
//
// Interval indices (KLO, JLO) are 1-based as in the tables they index:
// JLO = j means X lies between XX(j) and XX(j+1), i.e. xx[j-1] and xx[j];
// 0 means below the table and N above it.
#pragma once

#include <span>
#include <vector>

namespace con {

// End slopes above this select the natural end (second derivative 0).
inline constexpr float kNaturalEnd = 0.99e30f;

// Replaces Y(1..N), given at ascending X(1..N), by its values at XNEW(1..NNEW):
// the natural cubic spline inside [X(1), X(N)], Y(1) below and Y(N) above.
// Y must hold max(N, NNEW) values, Y2 N and WORK max(N, NNEW). Equal
// neighbouring abscissas are merged (their values averaged) first; one point
// gives a constant, none gives zeros.
void ResampleBySpline(std::span<const float> x, int n, std::span<const float> xnew, int nnew,
                      std::span<float> y, std::span<float> y2, std::span<float> work);

// The values Y(1..N) given at X(1..N), resampled at XNEW(1..NNEW) as
// ResampleBySpline does (the arrays are left as they are).
std::vector<float> SplineResampled(std::span<const float> x, std::span<const float> y, int n,
                                   std::span<const float> xnew, int nnew);

// Second derivatives Y2(1..N) of the spline through (X, Y); YP1 and YPN are
// the end slopes (above kNaturalEnd: natural end). U is scratch of N values.
// A zero-width interval contributes no slope (the result stays finite).
void SplineSetup(std::span<const float> x, std::span<const float> y, int n, float yp1, float ypn,
                 std::span<float> y2, std::span<float> u);

// Y = the spline value at X; KLO is the interval remembered between calls
// (updated). Outside the table the end interval's cubic is used. Equal
// abscissas around X give the "Bad XA input." pause and the mean of the two
// values.
void SplineEval(std::span<const float> xa, std::span<const float> ya, std::span<const float> y2a,
                int n, float x, float& y, int& klo);

// JLO such that X lies between XX(JLO) and XX(JLO+1), for an ascending or a
// descending table, hunting from the JLO given; 0 below the table, N above.
void HuntInterval(std::span<const float> xx, int n, float x, int& jlo);

}  // namespace con
