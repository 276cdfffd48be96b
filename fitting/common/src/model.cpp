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
// takes (at 16000 points and 10 oscillators four tasks gain some 1.4 x for
// four times the processor time, at 20 oscillators some 1.7 x).
constexpr std::size_t kWorkPerTask = 80000;
constexpr std::size_t kFewestTasks = 4;
// Task boundaries fall on whole vector blocks.
constexpr std::size_t kAlign = 64;

}  // namespace

void MakeNonNegative(std::span<float> p, int npar) {
  const std::size_t n = npar <= 0 ? 0 : std::min(static_cast<std::size_t>(npar), p.size());
  for (std::size_t i = 0; i < n; ++i) p[i] = std::fabs(p[i]);
}

namespace {

// Runs RANGE(lo, len) over the NPTS points of a spectrum whose evaluation
// costs WORK: at once for a small one (or a model that must see the whole
// span), else in equal parts on whole blocks on the pool.
template <typename Range>
void OverPoints(std::size_t npts, std::size_t work, bool pointwise, unsigned threads,
                Range&& range) {
  const unsigned usable = threads == 0 ? plat::UsableCpus() : threads;
  std::size_t tasks = std::min<std::size_t>(usable, work / kWorkPerTask);
  if (!pointwise || tasks < kFewestTasks) {
    range(0, npts);
    return;
  }
  // Each task writes its own points only.
  const std::size_t per = (npts / tasks + kAlign - 1) / kAlign * kAlign;
  tasks = (npts + per - 1) / per;
  plat::RunTasks(
      tasks,
      [&](std::size_t t) {
        const std::size_t lo = t * per;
        range(lo, std::min(per, npts - lo));
      },
      usable);
}

std::size_t PointWork(const Model& model, int terms) {
  return static_cast<std::size_t>(std::max(terms, 0) + 3 + std::max(model.point_work, 0));
}

// RE, IM (N points) = CONSTANT + the COUNT terms at TERM_RE, TERM_IM (term
// k's values at k * STRIDE), added in turn; imaginary part from 0.
__attribute__((target_clones("avx512f", "avx2", "default")))
void SumTerms(float constant, const float* __restrict term_re, const float* __restrict term_im,
              std::size_t stride, int count, std::size_t n, float* __restrict re,
              float* __restrict im) {
  for (std::size_t i = 0; i < n; ++i) {
    re[i] = constant;
    im[i] = 0.0f;
  }
  for (int k = 0; k < count; ++k) {
    const float* tr = term_re + static_cast<std::size_t>(k) * stride;
    const float* ti = term_im + static_cast<std::size_t>(k) * stride;
    for (std::size_t i = 0; i < n; ++i) {
      re[i] = re[i] + tr[i];
      im[i] = im[i] + ti[i];
    }
  }
}

}  // namespace

void Evaluate(const Model& model, std::span<const float> x, std::span<float> p, int npar,
              std::span<float> yfit, unsigned threads) {
  MakeNonNegative(p, npar);
  const std::size_t npts = std::min(x.size(), yfit.size());
  if (model.values == nullptr || npts == 0) return;
  const std::span<const float> cp(p);
  OverPoints(npts, npts * PointWork(model, model.block.nosc), model.pointwise, threads,
             [&](std::size_t lo, std::size_t len) {
               model.values(x.subspan(lo, len), cp, model.block, yfit.subspan(lo, len));
             });
}

TermEvaluation::TermEvaluation(const Model& model, std::span<const float> x,
                               std::size_t table_size)
    : model_(model), x_(x), table_size_(table_size) {
  if (model.terms == nullptr || model.values == nullptr || !model.pointwise) return;
  constant_ = model.terms->layout(table_size, model.block, starts_);
  if (constant_ < 0 || static_cast<std::size_t>(constant_) >= table_size || starts_.empty()) {
    constant_ = -1;
    return;
  }
  const std::size_t terms = starts_.size() - 1;
  re_.assign(terms * x.size(), 0.0f);
  im_.assign(terms * x.size(), 0.0f);
}

void TermEvaluation::All(std::span<float> p, int npar, std::span<float> yfit, unsigned threads) {
  if (!Usable() || p.size() != table_size_) {
    Evaluate(model_, x_, p, npar, yfit, threads);
    return;
  }
  MakeNonNegative(p, npar);
  Run(p, 0, static_cast<int>(starts_.size()) - 1, yfit, threads);
}

void TermEvaluation::One(std::span<float> p, int npar, int j, std::span<float> yfit,
                         unsigned threads) {
  if (!Usable() || p.size() != table_size_) {
    Evaluate(model_, x_, p, npar, yfit, threads);
    return;
  }
  MakeNonNegative(p, npar);
  if (j == constant_) {
    Run(p, 0, 0, yfit, threads);
    return;
  }
  const int terms = static_cast<int>(starts_.size()) - 1;
  for (int k = 0; k < terms; ++k) {
    if (j >= starts_[static_cast<std::size_t>(k)] && j < starts_[static_cast<std::size_t>(k) + 1]) {
      Run(p, k, k + 1, yfit, threads);
      return;
    }
  }
  Run(p, 0, terms, yfit, threads);
}

void TermEvaluation::Run(std::span<const float> p, int first, int last, std::span<float> yfit,
                         unsigned threads) {
  const std::size_t npts = std::min(x_.size(), yfit.size());
  if (npts == 0) return;
  const std::size_t stride = x_.size();
  const int terms = static_cast<int>(starts_.size()) - 1;
  const float constant = p[static_cast<std::size_t>(constant_)];
  OverPoints(npts, npts * PointWork(model_, last - first), true, threads,
             [&](std::size_t lo, std::size_t len) {
               alignas(64) float re[kModelBlock];
               alignas(64) float im[kModelBlock];
               for (std::size_t b = lo; b < lo + len; b += kModelBlock) {
                 const std::size_t n = std::min(kModelBlock, lo + len - b);
                 for (int k = first; k < last; ++k) {
                   const std::size_t at = static_cast<std::size_t>(k) * stride + b;
                   model_.terms->term(x_.data() + b, n, p, model_.block, k,
                                      re_.data() + at, im_.data() + at);
                 }
                 SumTerms(constant, re_.data() + b, im_.data() + b, stride, terms, n, re, im);
                 model_.terms->quantity(re, im, x_.data() + b, n, model_.block,
                                        yfit.data() + b);
               }
             });
}

}  // namespace fit
