// The numerical steps of the two-component decomposition.
#include "drude.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "combine/linfit.h"

namespace vu {

// Recovers a Drude term by a straight-line fit of inverse conductivity against squared frequency.
// FitCount sets how many leading points FitDrude may use, and PadEstimate widens an estimate's
// range for interpolation. The fit's Wp and Gamma feed the curve and dc formulas, and
// RelativeChange compares two such pairs.
float DrudeSigma(float w, float wp, float gamma) {
  return wp * wp / (60.0f * gamma) / (w * w / (gamma * gamma) + 1.0f);
}

float SigmaDC(float wp, float gamma) { return wp * wp / (60.0f * gamma); }

float RhoDC(float wp, float gamma) { return 1.0e6f / SigmaDC(wp, gamma); }

DrudeFit FitDrude(std::span<const float> w, std::span<const float> s, std::span<const float> smir,
                  int nfit, std::span<float> w2, std::span<float> yw, std::span<float> model) {
  DrudeFit fit;
  std::vector<float> sig;
  sig.reserve(static_cast<std::size_t>(std::max(nfit, 0)));
  // The points that take part, packed to the front of W2 and YW.
  for (int i = 0; i < nfit; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const float inverse = 1.0f / (60.0f * (s[k] - smir[k]));
    // Equal S and SMIR divide by zero; the infinity must stay out of the sums.
    if (!std::isfinite(inverse)) {
      ++fit.left_out;
      continue;
    }
    const std::size_t u = static_cast<std::size_t>(fit.used++);
    yw[u] = inverse;
    w2[u] = w[k] * w[k];
    // Pushed only for kept points, so SIG stays in step with the packed W2 and YW.
    sig.push_back(0.01f * std::fabs(inverse));
  }
  if (fit.used >= 2) {
    std::array<float, 2> a{};
    std::array<int, 2> lista = {1, 2};
    std::array<float, 4> covar{};
    float chisq = 0;
    fit.solved = combine::LinFit(w2, yw, sig, fit.used, a, 2, lista, 2, covar, 2, chisq);
    if (fit.solved) {
      if (a[0] <= 0.0f) {
        fit.wp = -1.0f;
      } else if (a[1] <= 0.0f) {
        fit.gamma = -1.0f;
      } else {
        // With a[0] = 8e-6 and a[1] = 2e-10 this gives Wp = 5000 and Gamma = 200.
        fit.wp = std::pow(a[0] * a[1], -0.25f);
        fit.gamma = std::sqrt(a[0] / a[1]);
      }
    }
  }
  const bool good = fit.solved && fit.wp > 0.0f && fit.gamma > 0.0f;
  for (int i = 0; i < nfit; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    // YW held the packed inverses until here, so this must follow the fit.
    yw[k] = s[k] - smir[k];
    if (good) model[k] = DrudeSigma(w[k], fit.wp, fit.gamma);
  }
  return fit;
}

int FitCount(std::span<const float> x, int n, float wmax) {
  for (int i = 0; i < n; ++i)
    if (x[static_cast<std::size_t>(i)] >= wmax) return i + 1;
  return n;
}

Estimate PadEstimate(std::span<const float> x, std::span<const float> y, int n, int cap) {
  Estimate e;
  if (n <= 0) return e;
  if (x[0] != 0.0f && n < cap) {
    e.x.push_back(0.0f);
    e.y.push_back(0.0f);
  }
  e.x.insert(e.x.end(), x.begin(), x.begin() + n);
  e.y.insert(e.y.end(), y.begin(), y.begin() + n);
  // Tested after the leading zero went in: with N = CAP - 1 that zero takes the last place.
  if (static_cast<int>(e.x.size()) < cap) {
    e.x.push_back(x[static_cast<std::size_t>(n - 1)] + 10000.0f);
    e.y.push_back(y[static_cast<std::size_t>(n - 1)]);
  }
  return e;
}

float RelativeChange(float wp, float gamma, float wp_old, float gamma_old) {
  // Relative to the new values: Wp from 4000 to 5000 with Gamma unchanged gives 0.2.
  return std::fabs((wp - wp_old) / wp + (gamma - gamma_old) / gamma);
}

}  // namespace vu
