#include "fitting/model.h"

#include <algorithm>
#include <cmath>

namespace fit {

void Evaluate(const Model& model, std::span<const float> x, std::span<float> p, int npar,
              std::span<float> yfit, unsigned threads) {
  (void)threads;
  const std::size_t n = npar <= 0 ? 0 : std::min(static_cast<std::size_t>(npar), p.size());
  for (std::size_t i = 0; i < n; ++i) p[i] = std::fabs(p[i]);
  const std::size_t npts = std::min(x.size(), yfit.size());
  if (model.values == nullptr || npts == 0) return;
  model.values(x.first(npts), p, model.block, yfit.first(npts));
}

}  // namespace fit
