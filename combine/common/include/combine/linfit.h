// Linear least squares for models linear in their coefficients, with the
// basis fixed to powers of x: y(x) = A(1) + A(2) x + A(3) x^2 + ...
//
// Data and results are single precision; the normal equations are built,
// solved and the chi-square summed in double, so that wavenumber abscissas
// (sums of x^8 near 1e32 and beyond) keep their coefficients.
//
// Matrices are column-major with a leading dimension: element (j, k),
// 1-based, of a matrix with leading dimension NP is m[(k - 1) * NP + j - 1].
#pragma once

#include <span>

namespace combine {

// At most this many coefficients (MA, MFIT and N of the solver).
inline constexpr int kMaxCoef = 5;

// The rounding unit of double precision.
inline constexpr double kEpsilon = 2.220446049250313e-16;

// How the solver's texts ("Singular matrix.", "Improper set in LISTA") reach
// the user: a pause (the line read is ignored), or a console record only, for
// a run that asks nothing (a quick run must never wait).
enum class Report { kPause, kRecord };

// The smallest pivot, relative to the largest one of the elimination, that
// LinFit accepts on the scaled normal matrix of NDATA points: a sum of NDATA
// terms is known to about NDATA rounding units, and a pivot within that of
// 0 is one that rounding made (at least 4 units, for the fewest points).
double TinyPivot(int ndata);

// P(1) = 1 and P(j) = P(j - 1) X for j = 2 .. NP; with NP < 2 only P(1) is
// set. P must hold max(NP, 1) values.
void EvalPowers(float x, std::span<float> p, int np);
void EvalPowers(double x, std::span<double> p, int np);

// Gauss-Jordan elimination with full pivoting, in place: A (N x N of an
// NP x NP matrix) is replaced by its inverse and the M right-hand sides in B
// (NP x MP) by the solutions. A pivot that has been used twice pauses with
// "Singular matrix" and the scan goes on; a zero pivot pauses with
// "Singular matrix." and the elimination stops without dividing: the result
// is false and A and B hold the partly eliminated system. A pivot of
// magnitude TINY times the largest pivot before it (the first pivot itself
// against 0) or less counts as zero. N above kMaxCoef, or arrays too small
// for NP and MP, also give false (nothing is touched). REPORT: how the texts
// are shown.
bool SolveGaussJordan(std::span<double> a, int n, int np, std::span<double> b, int m, int mp,
                      double tiny = 0.0, Report report = Report::kPause);

// Weighted least squares of Y(1 .. NDATA) at X with standard deviations SIG
// for the MA coefficients A. LISTA(1 .. MFIT) names the coefficients to fit;
// LinFit fills LISTA(MFIT + 1 .. MA) with the held ones in ascending order
// (their values in A are inputs). A coefficient named twice or not at all
// pauses with "Improper set in LISTA" and work goes on. On return COVAR's
// first MFIT x MFIT block (leading dimension NCVM) holds the inverse of the
// normal matrix in the order of LISTA, the fitted coefficients are in A and
// CHISQ is the sum of squared weighted residuals over all MA coefficients.
//
// The normal matrix is solved with its rows and columns scaled to a unit
// diagonal, where a pivot within the rounding of its sums of zero
// (TinyPivot, relative to the largest pivot) is a singular system; so is a
// fit of fewer distinct abscissas than coefficients to fit, whatever the
// rounding: no number of points at one x (nor two equal abscissas for three
// coefficients) is turned into a solution.
//
// False when the system is singular or the call is outside the limits (MA
// above kMaxCoef, MFIT outside 1 .. MA, NCVM below MFIT, a LISTA entry
// outside 1 .. MA, arrays shorter than the counts): A and CHISQ are then
// left unchanged.
bool LinFit(std::span<const float> x, std::span<const float> y, std::span<const float> sig,
            int ndata, std::span<float> a, int ma, std::span<int> lista, int mfit,
            std::span<float> covar, int ncvm, float& chisq, Report report = Report::kPause);

}  // namespace combine
