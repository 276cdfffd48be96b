#include "fitting/model.h"

#include <algorithm>
#include <cmath>

#include "platform/pool.h"

namespace fit {

namespace {

// The work of one task, in points times (oscillators + 3): some tens of
// microseconds of the vectorised Drude-Lorentz model. A spectrum is spread
// over the pool only when it makes at least kFewestTasks such tasks: below
// that, measured within a fit (where every evaluation is followed by the
// chi-square on the calling thread), the split does not pay for the hands it
// takes (at 3000 points no split is faster than the calling thread alone; at
// 16000 points and 10 oscillators four tasks gain some 1.4 x for four times
// the processor time, at 20 oscillators some 1.7 x).
constexpr std::size_t kWorkPerTask = 80000;
constexpr std::size_t kFewestTasks = 4;
// Task boundaries fall on whole vector blocks.
constexpr std::size_t kAlign = 64;

}  // namespace

void MakeNonNegative(std::span<float> p, int npar) {
  const std::size_t n = npar <= 0 ? 0 : std::min(static_cast<std::size_t>(npar), p.size());
  for (std::size_t i = 0; i < n; ++i) p[i] = std::fabs(p[i]);
}

void Evaluate(const Model& model, std::span<const float> x, std::span<float> p, int npar,
              std::span<float> yfit, unsigned threads) {
  MakeNonNegative(p, npar);
  const std::size_t npts = std::min(x.size(), yfit.size());
  if (model.values == nullptr || npts == 0) return;
  const std::span<const float> cp(p);
  const unsigned usable = threads == 0 ? plat::UsableCpus() : threads;
  const std::size_t work = npts * static_cast<std::size_t>(std::max(model.block.nosc, 0) + 3 +
                                                           std::max(model.point_work, 0));
  std::size_t tasks = std::min<std::size_t>(usable, work / kWorkPerTask);
  if (!model.pointwise || tasks < kFewestTasks) {
    model.values(x.first(npts), cp, model.block, yfit.first(npts));
    return;
  }
  // Equal parts on whole blocks; each task writes its own points only.
  const std::size_t per = (npts / tasks + kAlign - 1) / kAlign * kAlign;
  tasks = (npts + per - 1) / per;
  plat::RunTasks(
      tasks,
      [&](std::size_t t) {
        const std::size_t lo = t * per;
        const std::size_t len = std::min(per, npts - lo);
        model.values(x.subspan(lo, len), cp, model.block, yfit.subspan(lo, len));
      },
      usable);
}

}  // namespace fit
