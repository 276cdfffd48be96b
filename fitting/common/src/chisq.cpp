/*
 * Computes weighted sums of squared residuals between data and a model, and the reduced chi-square
 * built on them. One weight function serves both the direct sum and the precomputed weight vector,
 * so both routes weigh a point alike. The sums run over the shortest of the data, model and weight
 * arrays and turn NaN or overflow into plus infinity, which keeps trial models comparable. The
 * counting functions tell callers how many points lack a usable sigma or model value.
 */
#include "fitting/chisq.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "console/console.h"
#include "console/fixedfmt.h"

namespace fit {

// A zero divisor falls back to weight 1 instead of dividing. Sigma 0.5 in a positive mode gives 4,
// y = -4 in a negative mode gives 0.25, and mode 0 ignores both.
double ChiSqWeight(int mode, float y, float sigma) {
  if (mode > 0) {
    if (sigma == 0.0f) return 1.0;
    const double s = sigma;
    return 1.0 / (s * s);
  }
  if (mode < 0) {
    if (y == 0.0f) return 1.0;
    return 1.0 / std::fabs(static_cast<double>(y));
  }
  return 1.0;
}

namespace {

// The standard deviation of point I, read only when MODE > 0.
float SigmaAt(std::span<const float> sigmay, int mode, std::size_t i) {
  // A point beyond the end of the sigmas gets 0, which ChiSqWeight turns into weight 1.
  return mode > 0 && i < sigmay.size() ? sigmay[i] : 0.0f;
}

// A sum that is not finite is worse than any finite one.
double Finite(double sum) {
  return std::isfinite(sum) ? sum : std::numeric_limits<double>::infinity();
}

}  // namespace

double WeightedSumSq(std::span<const float> y, std::span<const float> sigmay, int mode,
                     std::span<const float> yfit) {
  const std::size_t n = std::min(y.size(), yfit.size());
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double d = static_cast<double>(y[i]) - static_cast<double>(yfit[i]);
    sum = sum + ChiSqWeight(mode, y[i], SigmaAt(sigmay, mode, i)) * d * d;
  }
  return Finite(sum);
}

std::vector<double> ChiSqWeights(std::span<const float> y, std::span<const float> sigmay,
                                 int mode) {
  std::vector<double> w(y.size());
  for (std::size_t i = 0; i < y.size(); ++i)
    w[i] = ChiSqWeight(mode, y[i], SigmaAt(sigmay, mode, i));
  return w;
}

double WeightedSumSq(std::span<const float> y, std::span<const double> weights,
                     std::span<const float> yfit) {
  const std::size_t n = std::min({y.size(), weights.size(), yfit.size()});
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double d = static_cast<double>(y[i]) - static_cast<double>(yfit[i]);
    sum = sum + weights[i] * d * d;
  }
  return Finite(sum);
}

double CalcReducedChiSq(std::span<const float> y, std::span<const float> sigmay, int nfree,
                        int mode, std::span<const float> yfit) {
  // The 0 returned here stands for "no chi-square", not for a perfect fit.
  if (nfree <= 0) {
    con::Write(" Nfree = " + con::FmtI(nfree, 6) + " Not enough data points!");
    return 0.0;
  }
  return WeightedSumSq(y, sigmay, mode, yfit) / nfree;
}

int ZeroSigmaPoints(std::span<const float> sigmay, int mode, int npts) {
  if (mode <= 0) return 0;
  int count = 0;
  for (int i = 0; i < npts; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    // Counts the points that a positive mode weighs with 1, including those the array does not
    // reach.
    if (k >= sigmay.size() || sigmay[k] == 0.0f) ++count;
  }
  return count;
}

int NonFinitePoints(std::span<const float> yfit) {
  return static_cast<int>(
      std::count_if(yfit.begin(), yfit.end(), [](float v) { return !std::isfinite(v); }));
}

bool FiniteModel(std::string_view tag, std::span<const float> yfit) {
  const int lost = NonFinitePoints(yfit);
  if (lost == 0) return true;
  con::Write(con::Message(tag, 'E',
                          "The model has no finite value at " + std::to_string(lost) + " of the " +
                              std::to_string(yfit.size()) + " points; no fit!"));
  return false;
}

}  // namespace fit
