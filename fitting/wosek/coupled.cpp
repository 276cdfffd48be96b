#include "coupled.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "fitting/drude.h"
#include "optics/dielectric.h"
#include "platform/size.h"

// Compiled with -ffp-contract=off and -fno-math-errno, as the fitting core:
// the block loops round exactly as one point alone.

namespace wosek {

namespace {

using plat::Sz;

// eps = (A / B) eps for one group, A = WL2 - (W + i GL) W and B likewise:
// A B* / |B|^2, then the product.
inline void Factor(float w, float wl2, float gl, float wt2, float gt, float& re, float& im) {
  const float ar = wl2 - w * w;
  const float ai = 0.0f - gl * w;
  const float br = wt2 - w * w;
  const float bi = 0.0f - gt * w;
  const float bb = br * br + bi * bi;
  const float qr = (ar * br + ai * bi) / bb;
  const float qi = (ai * br - ar * bi) / bb;
  const float r = qr * re - qi * im;
  im = qr * im + qi * re;
  re = r;
}

inline float AlphaOf(float re, float im, float w) {
  float n = 0.0f, k = 0.0f;
  optics::PrincipalSqrt(re, im, n, k);
  return w * k * 12.56636f;
}

// The types of the model's table; any other is eps1 (the Drude-Lorentz
// numbering has eps2 as 7).
int Quantity(int itype) { return itype == fit::kEps2 ? fit::kEps1 : itype; }

__attribute__((target_clones("avx512f", "avx2", "default"))) void FactorsBlock(
    const float* __restrict w, std::size_t n, const float* __restrict p, int nosc, float eps_inf,
    int itype, float* __restrict y) {
  alignas(64) float re[fit::kModelBlock];
  alignas(64) float im[fit::kModelBlock];
  for (std::size_t i = 0; i < n; ++i) {
    re[i] = eps_inf;
    im[i] = 0.0f;
  }
  for (int j = 0; j < nosc; ++j) {
    const float* g = p + 4 * j;
    const float wl2 = g[0] * g[0], gl = g[1], wt2 = g[2] * g[2], gt = g[3];
    for (std::size_t i = 0; i < n; ++i) Factor(w[i], wl2, gl, wt2, gt, re[i], im[i]);
  }
  if (itype == fit::kAlpha) {
    for (std::size_t i = 0; i < n; ++i) y[i] = AlphaOf(re[i], im[i], w[i]);
  } else {
    fit::EpsQuantityBlock(re, im, w, n, Quantity(itype), y);
  }
}

// One point, the plain way. Kept out of line: the reference of the blocks.
__attribute__((noinline)) float ValueAt(float w, std::span<const float> p, int nosc, int itype) {
  float re = p[Sz(4 * nosc)];
  float im = 0.0f;
  for (int j = 0; j < nosc; ++j) {
    const float* g = p.data() + 4 * j;
    Factor(w, g[0] * g[0], g[1], g[2] * g[2], g[3], re, im);
  }
  if (itype == fit::kAlpha) return AlphaOf(re, im, w);
  return fit::DrudeLorentzQuantity(optics::Complex(re, im), w, Quantity(itype));
}

}  // namespace

float EvalCoupledOscillatorModel(float w, std::span<float> p, int npar,
                                 const fit::FitModelBlock& block) {
  fit::MakeNonNegative(p, npar);
  if (p.empty()) return 0.0f;
  return ValueAt(w, p, fit::UsableGroups(block.nosc, p.size(), 4), block.itype);
}

void CoupledOscillatorValues(std::span<const float> x, std::span<const float> p,
                             const fit::FitModelBlock& block, std::span<float> y) {
  const std::size_t n = std::min(x.size(), y.size());
  const int nosc = fit::UsableGroups(block.nosc, p.size(), 4);
  if (p.empty()) return;
  const float eps_inf = p[Sz(4 * nosc)];
  for (std::size_t b = 0; b < n; b += fit::kModelBlock) {
    FactorsBlock(x.data() + b, std::min(fit::kModelBlock, n - b), p.data(), nosc, eps_inf,
                 block.itype, y.data() + b);
  }
}

void CoupledOscillatorPlainValues(std::span<const float> x, std::span<const float> p,
                                  const fit::FitModelBlock& block, std::span<float> y) {
  const std::size_t n = std::min(x.size(), y.size());
  const int nosc = fit::UsableGroups(block.nosc, p.size(), 4);
  if (p.empty()) return;
  for (std::size_t i = 0; i < n; ++i) y[i] = ValueAt(x[i], p, nosc, block.itype);
}

fit::Model CoupledOscillatorModel(const fit::FitModelBlock& block) {
  return fit::Model{CoupledOscillatorValues, block, true};
}

fit::Model CoupledOscillatorPlainModel(const fit::FitModelBlock& block) {
  return fit::Model{CoupledOscillatorPlainValues, block, true};
}

}  // namespace wosek
