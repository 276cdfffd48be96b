// The weighted, reduced chi-square of a model spectrum against the data.
//
// MODE selects the weight of a point: MODE > 0 weights it by 1 / sigma^2,
// MODE = 0 weights every point equally, MODE < 0 by 1 / |y|. A point whose y
// is 0 (MODE < 0), or whose sigma is 0 (MODE > 0), carries weight 1.
#pragma once

#include <span>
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
std::vector<double> ChiSqWeights(std::span<const float> y, std::span<const float> sigmay,
                                 int mode);
double WeightedSumSq(std::span<const float> y, std::span<const double> weights,
                     std::span<const float> yfit);

// The reduced chi-square: the weighted sum divided by NFREE. NFREE <= 0
// writes "Nfree = ", NFREE, "Not enough data points!" and gives 0.
double CalcReducedChiSq(std::span<const float> y, std::span<const float> sigmay, int nfree,
                        int mode, std::span<const float> yfit);

// The number of points whose standard deviation is 0 while MODE > 0 (they get
// weight 1); 0 for any other MODE.
int ZeroSigmaPoints(std::span<const float> sigmay, int mode, int npts);

}  // namespace fit
