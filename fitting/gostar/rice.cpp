#include "rice.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "fitting/drude.h"
#include "optics/dielectric.h"
#include "platform/size.h"

// Compiled with -ffp-contract=off and -fno-math-errno, as the fitting core:
// the block loops round exactly as one point alone.

namespace gostar {

namespace {

using plat::Sz;

// The groups P holds with eps_inf after them: the band and oscillators
// (NOSC), the phonons (NPH), each limited to the table.
struct Shape {
  int nosc = 0;
  int nph = 0;
};

Shape ShapeOf(int nosc, int nph, std::size_t size) {
  if (size == 0) return {};
  const int most = static_cast<int>(std::min<std::size_t>((size - 1) / 3, 10000));
  Shape s;
  s.nph = std::clamp(nph, 0, most);
  s.nosc = std::clamp(nosc, 0, most - s.nph);
  return s;
}

// The phonon sum's numerator lambda_k w_k^2 and w_k^2.
inline float Coupling(const float* t) { return t[0] * (t[1] * t[1]); }
inline float Square(float v) { return v * v; }

// The band term wp^2 / D, D = w0^2 (1 - S) - (W + i g) W, added to eps.
inline void AddBand(float w, float wp2, float w02, float g, float sr, float si, float& re,
                    float& im) {
  const float ar = w02 * (1.0f - sr);
  const float ai = w02 * (0.0f - si);
  const float dr = ar - w * w;
  const float di = ai - g * w;
  const float dd = dr * dr + di * di;
  re = re + wp2 * dr / dd;
  im = im + -(wp2 * di) / dd;
}

// Types outside the model's table give eps1 (the Drude-Lorentz numbering
// has eps2 as 7).
int Quantity(int itype) { return itype == fit::kEps2 ? fit::kEps1 : itype; }

__attribute__((target_clones("avx512f", "avx2", "default"))) void PhononsAndBand(
    const float* __restrict w, std::size_t n, const float* __restrict p, int nph,
    float* __restrict re, float* __restrict im) {
  alignas(64) float sr[fit::kModelBlock];
  alignas(64) float si[fit::kModelBlock];
  for (std::size_t i = 0; i < n; ++i) {
    sr[i] = 0.0f;
    si[i] = 0.0f;
  }
  for (int k = 0; k < nph; ++k) {
    const float* t = p + 3 + 3 * k;
    const float c = Coupling(t), wk2 = Square(t[1]), g = t[2];
    for (std::size_t i = 0; i < n; ++i) optics::AddResonance(w[i], c, wk2, g, sr[i], si[i]);
  }
  const float wp2 = Square(p[0]), w02 = Square(p[1]), g = p[2];
  for (std::size_t i = 0; i < n; ++i) AddBand(w[i], wp2, w02, g, sr[i], si[i], re[i], im[i]);
}

void ValuesBlock(const float* w, std::size_t n, const float* p, Shape shape, float eps_inf,
                 int itype, float* y) {
  alignas(64) float re[fit::kModelBlock];
  alignas(64) float im[fit::kModelBlock];
  for (std::size_t i = 0; i < n; ++i) {
    re[i] = eps_inf;
    im[i] = 0.0f;
  }
  if (shape.nosc >= 1) {
    PhononsAndBand(w, n, p, shape.nph, re, im);
    fit::AddOscillatorsBlock(w, n, p + 3 * (1 + shape.nph), shape.nosc - 1, re, im);
  }
  fit::EpsQuantityBlock(re, im, w, n, Quantity(itype), y);
}

// One point, the plain way. Kept out of line: the reference of the blocks.
__attribute__((noinline)) float ValueAt(float w, std::span<const float> p, Shape shape, int itype) {
  float re = p[Sz(3 * (shape.nosc + shape.nph))];
  float im = 0.0f;
  if (shape.nosc >= 1) {
    float sr = 0.0f, si = 0.0f;
    for (int k = 0; k < shape.nph; ++k) {
      const float* t = p.data() + 3 + 3 * k;
      optics::AddResonance(w, Coupling(t), Square(t[1]), t[2], sr, si);
    }
    AddBand(w, Square(p[0]), Square(p[1]), p[2], sr, si, re, im);
    for (int j = 2; j <= shape.nosc; ++j) {
      const float* t = p.data() + 3 * (shape.nph + j - 1);
      optics::AddOscillator(w, t[0], t[1], t[2], re, im);
    }
  }
  return fit::DrudeLorentzQuantity(optics::Complex(re, im), w, Quantity(itype));
}

}  // namespace

float EvalRiceModel(float w, std::span<float> p, int npar, const fit::FitModelBlock& block) {
  fit::MakeNonNegative(p, npar);
  if (p.empty()) return 0.0f;
  const int nph = std::max(npar, 0) / 3 - block.nosc;
  return ValueAt(w, p, ShapeOf(block.nosc, nph, p.size()), block.itype);
}

void RiceValues(std::span<const float> x, std::span<const float> p, const fit::FitModelBlock& block,
                std::span<float> y) {
  const std::size_t n = std::min(x.size(), y.size());
  const Shape shape = ShapeOf(block.nosc, block.nph, p.size());
  if (p.empty()) return;
  const float eps_inf = p[Sz(3 * (shape.nosc + shape.nph))];
  for (std::size_t b = 0; b < n; b += fit::kModelBlock) {
    ValuesBlock(x.data() + b, std::min(fit::kModelBlock, n - b), p.data(), shape, eps_inf,
                block.itype, y.data() + b);
  }
}

void RicePlainValues(std::span<const float> x, std::span<const float> p,
                     const fit::FitModelBlock& block, std::span<float> y) {
  const std::size_t n = std::min(x.size(), y.size());
  const Shape shape = ShapeOf(block.nosc, block.nph, p.size());
  if (p.empty()) return;
  for (std::size_t i = 0; i < n; ++i) y[i] = ValueAt(x[i], p, shape, block.itype);
}

fit::Model RiceModel(const fit::FitModelBlock& block) {
  return fit::Model{RiceValues, block, true};
}

fit::Model RicePlainModel(const fit::FitModelBlock& block) {
  return fit::Model{RicePlainValues, block, true};
}

}  // namespace gostar
