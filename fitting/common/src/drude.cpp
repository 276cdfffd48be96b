/*
 * Computes an optical quantity of the Drude-Lorentz dielectric function, chosen by itype, for the
 * fits. The parameters are groups of strength, centre frequency and width, followed by eps_inf at
 * index 3 * nosc. Values come either in blocks, where the oscillators are summed into re and im
 * arrays and then converted, or one point at a time through ValueAt. Both ways use the same small
 * quantity functions but choose them in separate switches, so a new type has to be added to both.
 * The two Model makers wrap one way each.
 */
#include "fitting/drude.h"

#include <algorithm>
#include <cmath>

// This file is compiled with -ffp-contract=off (a fused multiply-add would
// round differently from one point at a time) and -fno-math-errno (so that
// square roots vectorise; no result changes).

namespace fit {

namespace {

// The quantities from eps = re + i im at frequency w.
inline float Eps1Of(float re, float, float) { return re; }
// With w = 600 and im = 2 this gives 600 * 2 / 60 = 20.
inline float Sigma1Of(float, float im, float w) { return w * im / 60.0f; }
// The imaginary part of -1/eps: re = 3 and im = 4 give 4 / 25 = 0.16. The divisor is 0 only when
// both parts are 0 or too small to square.
inline float LossOf(float re, float im, float) { return im / (re * re + im * im); }
inline float ReflectanceOf(float re, float im, float) {
  float n = 0.0f, k = 0.0f;
  optics::PrincipalSqrt(re, im, n, k);
  return optics::NormalReflectance(n, k);
}
inline float IndexNOf(float re, float im, float) {
  float n = 0.0f, k = 0.0f;
  optics::PrincipalSqrt(re, im, n, k);
  return n;
}
// Four pi times w times k, where k is the imaginary part of the root of eps.
inline float AlphaOf(float re, float im, float w) {
  float n = 0.0f, k = 0.0f;
  optics::PrincipalSqrt(re, im, n, k);
  return w * 3.141592f * k * 4.0f;
}
inline float Eps2Of(float, float im, float) { return im; }

// For two oscillators the constant is p[6]. Only an empty span is tested here, so nosc must
// already have been through UsableGroups for the size of p.
float EpsInfOf(std::span<const float> p, int nosc) {
  return p.empty() ? 0.0f : p[static_cast<std::size_t>(3 * nosc)];
}

// Q is a template argument, so it can be inlined and the loop vectorised; a choice by itype inside
// the loop would hinder that.
template <float (*Q)(float, float, float)>
inline void QuantityLoop(const float* re, const float* im, const float* w, float* __restrict y,
                         std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) y[i] = Q(re[i], im[i], w[i]);
}

// The Drude-Lorentz model over one block.
void ValuesBlock(const float* __restrict w, std::size_t n, const float* __restrict p, int nosc,
                 float eps_inf, int itype, float* __restrict y) {
  // The arrays hold one block, so n must not exceed kModelBlock; DrudeLorentzValues sees to that.
  alignas(64) float re[kModelBlock];
  alignas(64) float im[kModelBlock];
  // AddOscillatorsBlock adds to what it finds, so each block has to start from eps_inf and 0.
  for (std::size_t i = 0; i < n; ++i) {
    re[i] = eps_inf;
    im[i] = 0.0f;
  }
  AddOscillatorsBlock(w, n, p, nosc, re, im);
  EpsQuantityBlock(re, im, w, n, itype, y);
}

// One point, the plain way: the sum over the oscillators, then the
// quantity. Kept out of line: it is the reference the block loop is checked
// and measured against.
__attribute__((noinline)) float ValueAt(float w, std::span<const float> p,
                                        const FitModelBlock& block) {
  const int nosc = UsableGroups(block.nosc, p.size());
  return DrudeLorentzQuantity(optics::OscillatorSum(w, p, nosc, EpsInfOf(p, nosc)), w, block.itype);
}

}  // namespace

// The clones let the compiler use the widest vector unit of the machine.
__attribute__((target_clones("avx512f", "avx2", "default"))) void AddOscillatorsBlock(
    const float* __restrict w, std::size_t n, const float* __restrict p, int count,
    float* __restrict re, float* __restrict im) {
  // Oscillators outside, points inside: the inner loop vectorises, and at each point the terms are
  // still added in the order of j, which fixes the rounding.
  for (int j = 0; j < count; ++j) {
    const float s = p[3 * j], w0 = p[3 * j + 1], g = p[3 * j + 2];
    for (std::size_t i = 0; i < n; ++i) optics::AddOscillator(w[i], s, w0, g, re[i], im[i]);
  }
}

__attribute__((target_clones("avx512f", "avx2", "default"))) void EpsQuantityBlock(
    const float* __restrict re, const float* __restrict im, const float* __restrict w,
    std::size_t n, int itype, float* __restrict y) {
  // The type is chosen once per block. An unknown type gives the real part of eps, as in
  // DrudeLorentzQuantity.
  switch (itype) {
    case kSigma1:
      QuantityLoop<Sigma1Of>(re, im, w, y, n);
      break;
    case kLoss:
      QuantityLoop<LossOf>(re, im, w, y, n);
      break;
    case kReflectance:
      QuantityLoop<ReflectanceOf>(re, im, w, y, n);
      break;
    case kIndexN:
      QuantityLoop<IndexNOf>(re, im, w, y, n);
      break;
    case kAlpha:
      QuantityLoop<AlphaOf>(re, im, w, y, n);
      break;
    case kEps2:
      QuantityLoop<Eps2Of>(re, im, w, y, n);
      break;
    default:
      QuantityLoop<Eps1Of>(re, im, w, y, n);
      break;
  }
}

float DrudeLorentzQuantity(optics::Complex eps, float w, int itype) {
  const float re = eps.real(), im = eps.imag();
  switch (itype) {
    case kSigma1:
      return Sigma1Of(re, im, w);
    case kLoss:
      return LossOf(re, im, w);
    case kReflectance:
      return ReflectanceOf(re, im, w);
    case kIndexN:
      return IndexNOf(re, im, w);
    case kAlpha:
      return AlphaOf(re, im, w);
    case kEps2:
      return Eps2Of(re, im, w);
    default:
      return Eps1Of(re, im, w);
  }
}

float DrudeLorentzEpsInf(std::span<const float> p, int nosc) {
  return EpsInfOf(p, UsableGroups(nosc, p.size()));
}

float EvalDrudeLorentz(float w, std::span<float> p, int npar, const FitModelBlock& block) {
  // This changes the caller's parameters. The two functions over many points take them as const
  // and leave that step to their caller.
  MakeNonNegative(p, npar);
  return ValueAt(w, p, block);
}

void DrudeLorentzValues(std::span<const float> x, std::span<const float> p,
                        const FitModelBlock& block, std::span<float> y) {
  const std::size_t n = std::min(x.size(), y.size());
  const int nosc = UsableGroups(block.nosc, p.size());
  const float eps_inf = EpsInfOf(p, nosc);
  // The last block may be short: std::min takes the n - b points that remain.
  for (std::size_t b = 0; b < n; b += kModelBlock) {
    ValuesBlock(x.data() + b, std::min(kModelBlock, n - b), p.data(), nosc, eps_inf, block.itype,
                y.data() + b);
  }
}

void DrudeLorentzPlainValues(std::span<const float> x, std::span<const float> p,
                             const FitModelBlock& block, std::span<float> y) {
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) y[i] = ValueAt(x[i], p, block);
}

Model DrudeLorentzModel(const FitModelBlock& block) {
  return Model{DrudeLorentzValues, block, true};
}

Model DrudeLorentzPlainModel(const FitModelBlock& block) {
  return Model{DrudeLorentzPlainValues, block, true};
}

}  // namespace fit
