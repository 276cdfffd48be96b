#include "mfl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "fitting/drude.h"
#include "optics/dielectric.h"
#include "platform/size.h"

// Compiled with -ffp-contract=off and -fno-math-errno, as the fitting core:
// the block loops round exactly as one point alone.

namespace brenix {

namespace {

using plat::Sz;

// The work of a logarithm, an arctangent and a root at each point, in oscillator terms (measured:
// bench/fitters_bench.cpp).
constexpr int kPointWork = 60;

constexpr float kPi = 3.141593f;

// The self-energy at W of the carriers (wp2 is not needed), and their term
// -wp^2 / (W (W - 2 Sigma)) subtracted from eps.
struct Carriers {
  float wp2, lambda, wc, pit;
};

inline Carriers CarriersOf(const float* p, float temp) {
  return {p[0] * p[0], p[1], p[2], temp * kPi};
}

inline void SelfEnergy(float w, const Carriers& c, float& sr, float& si) {
  const float r = c.wc / c.pit;
  const float x = (c.wc >= w ? w : c.wc) / (2.0f * c.pit);
  // ln((1 - i x) / r), the principal logarithm.
  const float zr = 1.0f / r;
  const float zi = -x / r;
  const float lr = std::log(std::hypot(zr, zi));
  const float li = std::atan2(zi, zr);
  const float f = c.lambda * c.pit;
  sr = f * (2.0f * x * lr);
  si = f * (2.0f * x * li - kPi);
}

inline void SubtractCarriers(float w, const Carriers& c, float sr, float si, float& re, float& im) {
  const float dr = w * (w - 2.0f * sr);
  const float di = w * (0.0f - 2.0f * si);
  const float dd = dr * dr + di * di;
  re = re - c.wp2 * dr / dd;
  im = im + c.wp2 * di / dd;
}

// The quantity of eps = re + i im and Sigma = sr + i si at W.
inline float QuantityOf(int itype, float re, float im, float sr, float si, float w) {
  switch (itype) {
    case kSigma1:
      return fit::DrudeLorentzQuantity(optics::Complex(re, im), w, fit::kSigma1);
    case kReflectance:
      return fit::DrudeLorentzQuantity(optics::Complex(re, im), w, fit::kReflectance);
    case kReSigma:
      return sr;
    case kMinusImSigma:
      return -si;
    case kMass:
      return 1.0f - sr / w;
    default:
      return re;
  }
}

// The carriers' part of a block, point after point (a logarithm and an
// arctangent each).
void CarriersBlock(const float* w, std::size_t n, const Carriers& c, float* sr, float* si,
                   float* re, float* im) {
  for (std::size_t i = 0; i < n; ++i) {
    SelfEnergy(w[i], c, sr[i], si[i]);
    SubtractCarriers(w[i], c, sr[i], si[i], re[i], im[i]);
  }
}

void ValuesBlock(const float* w, std::size_t n, const float* p, int nosc, float eps_inf, float temp,
                 int itype, float* y) {
  alignas(64) float re[fit::kModelBlock];
  alignas(64) float im[fit::kModelBlock];
  alignas(64) float sr[fit::kModelBlock];
  alignas(64) float si[fit::kModelBlock];
  for (std::size_t i = 0; i < n; ++i) {
    re[i] = eps_inf;
    im[i] = 0.0f;
  }
  fit::AddOscillatorsBlock(w, n, p + 3, nosc - 1, re, im);
  CarriersBlock(w, n, CarriersOf(p, temp), sr, si, re, im);
  switch (itype) {
    case kSigma1:
      fit::EpsQuantityBlock(re, im, w, n, fit::kSigma1, y);
      break;
    case kReflectance:
      fit::EpsQuantityBlock(re, im, w, n, fit::kReflectance, y);
      break;
    default:
      for (std::size_t i = 0; i < n; ++i)
        y[i] = QuantityOf(itype, re[i], im[i], sr[i], si[i], w[i]);
      break;
  }
}

// One point, the plain way. Kept out of line: the reference of the blocks.
__attribute__((noinline)) float ValueAt(float w, std::span<const float> p, int nosc, float temp,
                                        int itype) {
  float re = p[Sz(3 * nosc)];
  float im = 0.0f;
  for (int j = 2; j <= nosc; ++j) {
    const float* t = p.data() + 3 * (j - 1);
    optics::AddOscillator(w, t[0], t[1], t[2], re, im);
  }
  float sr = 0.0f, si = 0.0f;
  if (nosc >= 1) {
    const Carriers c = CarriersOf(p.data(), temp);
    SelfEnergy(w, c, sr, si);
    SubtractCarriers(w, c, sr, si, re, im);
  }
  return QuantityOf(itype, re, im, sr, si, w);
}

}  // namespace

float EvalMarginalFermiModel(float w, std::span<float> p, int npar,
                             const fit::FitModelBlock& block) {
  fit::MakeNonNegative(p, npar);
  if (p.empty()) return 0.0f;
  return ValueAt(w, p, fit::UsableGroups(block.nosc, p.size()), block.temp, block.itype);
}

void MarginalFermiValues(std::span<const float> x, std::span<const float> p,
                         const fit::FitModelBlock& block, std::span<float> y) {
  const std::size_t n = std::min(x.size(), y.size());
  const int nosc = fit::UsableGroups(block.nosc, p.size());
  if (p.empty()) return;
  if (nosc < 1) {
    MarginalFermiPlainValues(x, p, block, y);
    return;
  }
  const float eps_inf = p[Sz(3 * nosc)];
  for (std::size_t b = 0; b < n; b += fit::kModelBlock) {
    ValuesBlock(x.data() + b, std::min(fit::kModelBlock, n - b), p.data(), nosc, eps_inf,
                block.temp, block.itype, y.data() + b);
  }
}

void MarginalFermiPlainValues(std::span<const float> x, std::span<const float> p,
                              const fit::FitModelBlock& block, std::span<float> y) {
  const std::size_t n = std::min(x.size(), y.size());
  const int nosc = fit::UsableGroups(block.nosc, p.size());
  if (p.empty()) return;
  for (std::size_t i = 0; i < n; ++i) y[i] = ValueAt(x[i], p, nosc, block.temp, block.itype);
}

fit::Model MarginalFermiModel(const fit::FitModelBlock& block) {
  return fit::Model{MarginalFermiValues, block, true, kPointWork};
}

fit::Model MarginalFermiPlainModel(const fit::FitModelBlock& block) {
  return fit::Model{MarginalFermiPlainValues, block, true, kPointWork};
}

}  // namespace brenix
