#include "kivelson.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "fitting/drude.h"
#include "optics/dielectric.h"
#include "platform/size.h"

// Compiled with -ffp-contract=off and -fno-math-errno, as the fitting core:
// the block loops round exactly as one point alone.

namespace navol {

namespace {

using plat::Sz;

// The work of a hyperbolic tangent at each point, in oscillator terms (measured:
// bench/fitters_bench.cpp).
constexpr int kPointWork = 40;

// Im eps of the Kivelson-Emery term at W: t S / (1 + (W / gamma)^2).
inline float TermIm(float w, float a1, float a2, float gamma, float temp) {
  const float t = std::tanh(0.72f * w / temp);
  const float q1 = a1 / w;
  const float q2 = a2 / gamma;
  const float s = 25.13274f * (q1 * q1) + 12.56637f * (q2 * q2);
  const float u = w / gamma;
  return t * s / (1.0f + u * u);
}

inline float Sigma1Of(float w, float im) { return w * im / 60.0f; }

void ValuesBlock(const float* w, std::size_t n, const float* p, int nosc, float temp, float* y) {
  alignas(64) float re[fit::kModelBlock];
  alignas(64) float im[fit::kModelBlock];
  for (std::size_t i = 0; i < n; ++i) {
    re[i] = 0.0f;
    im[i] = TermIm(w[i], p[0], p[1], p[2], temp);
  }
  fit::AddOscillatorsBlock(w, n, p + 3, nosc - 1, re, im);
  fit::EpsQuantityBlock(re, im, w, n, fit::kSigma1, y);
}

// One point, the plain way. Kept out of line: the reference of the blocks.
__attribute__((noinline)) float ValueAt(float w, std::span<const float> p, int nosc) {
  if (nosc < 1) return 0.0f;
  float re = 0.0f;
  float im = TermIm(w, p[0], p[1], p[2], p[Sz(3 * nosc)]);
  for (int j = 2; j <= nosc; ++j) {
    const float* t = p.data() + 3 * (j - 1);
    optics::AddOscillator(w, t[0], t[1], t[2], re, im);
  }
  return Sigma1Of(w, im);
}

}  // namespace

float EvalKivelsonEmeryModel(float w, std::span<float> p, int npar,
                             const fit::FitModelBlock& block) {
  fit::MakeNonNegative(p, npar);
  return ValueAt(w, p, fit::UsableGroups(block.nosc, p.size()));
}

void KivelsonEmeryValues(std::span<const float> x, std::span<const float> p,
                         const fit::FitModelBlock& block, std::span<float> y) {
  const std::size_t n = std::min(x.size(), y.size());
  const int nosc = fit::UsableGroups(block.nosc, p.size());
  if (nosc < 1) {
    std::fill_n(y.begin(), n, 0.0f);
    return;
  }
  const float temp = p[Sz(3 * nosc)];
  for (std::size_t b = 0; b < n; b += fit::kModelBlock)
    ValuesBlock(x.data() + b, std::min(fit::kModelBlock, n - b), p.data(), nosc, temp,
                y.data() + b);
}

void KivelsonEmeryPlainValues(std::span<const float> x, std::span<const float> p,
                              const fit::FitModelBlock& block, std::span<float> y) {
  const std::size_t n = std::min(x.size(), y.size());
  const int nosc = fit::UsableGroups(block.nosc, p.size());
  for (std::size_t i = 0; i < n; ++i) y[i] = ValueAt(x[i], p, nosc);
}

fit::Model KivelsonEmeryModel(const fit::FitModelBlock& block) {
  return fit::Model{KivelsonEmeryValues, block, true, kPointWork};
}

fit::Model KivelsonEmeryPlainModel(const fit::FitModelBlock& block) {
  return fit::Model{KivelsonEmeryPlainValues, block, true, kPointWork};
}

}  // namespace navol
