// The weighted, reduced chi-square of a model spectrum against the data.
//
// MODE selects the weight of a point: MODE > 0 weights it by 1 / sigma^2,
// MODE = 0 weights every point equally, MODE < 0 by 1 / |y|. A point whose y
// is 0 (MODE < 0), or whose sigma is 0 (MODE > 0), carries weight 1.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace fit {

// The weight of one point (in double precision).
double ChiSqWeight(int mode, float y, float sigma);

// The sum of w (Y(i) - YFIT(i))^2 over the points, formed in double
// precision in point order. A sum that is not finite (a model value that is
// not) is +infinity, worse than any finite one. SIGMAY is read only when
// MODE > 0 (a point beyond its end counts as sigma 0).
double WeightedSumSq(std::span<const float> y, std::span<const float> sigmay, int mode,
                     std::span<const float> yfit);

// The weights of every point of Y (ChiSqWeight), formed once for the many
// evaluations of a pass, and the same sum with them: the same bits as
// WeightedSumSq.
std::vector<double> ChiSqWeights(std::span<const float> y, std::span<const float> sigmay, int mode);
double WeightedSumSq(std::span<const float> y, std::span<const double> weights,
                     std::span<const float> yfit);

// The reduced chi-square: the weighted sum divided by NFREE. NFREE <= 0
// writes "Nfree = ", NFREE, "Not enough data points!" and gives 0.
double CalcReducedChiSq(std::span<const float> y, std::span<const float> sigmay, int nfree,
                        int mode, std::span<const float> yfit);

// The number of points whose standard deviation is 0 while MODE > 0 (they get
// weight 1); 0 for any other MODE.
int ZeroSigmaPoints(std::span<const float> sigmay, int mode, int npts);

// The points of the model YFIT without a finite value.
int NonFinitePoints(std::span<const float> yfit);

// Whether a fit can start from the model YFIT: at a point without a finite
// value the chi-square is no number a search can lower, every step would
// look flat and the files would claim a fit that never moved. Otherwise
// "?-TAG-E-The model has no finite value at K of the N points; no fit!"
// (N the points of YFIT) and false.
bool FiniteModel(std::string_view tag, std::span<const float> yfit);

}  // namespace fit
