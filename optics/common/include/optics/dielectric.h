// Optical constants of a solid at normal incidence and the Drude-Lorentz
// dielectric function.
//
// Quantities, all single precision, frequencies in cm-1:
//   reflectance R (fraction) and phase theta (radians) of the reflection
//     amplitude r = sqrt(R) exp(i theta);
//   complex refractive index N = n + i k, with N = (1 + r) / (1 - r);
//   dielectric function eps = eps1 + i eps2 = N^2;
//   optical conductivity sigma = sigma1 + i sigma2 in ohm-1 cm-1, with
//     sigma1 = W eps2 / 60 and sigma2 = -(eps1 - 1) W / 60;
//   loss function L = 1 / eps.
// The routines do no checking: a point without a finite value (R = 1 with
// zero phase, W = 0, eps = 0 ...) gives infinities or NaN, and callers test
// the results with IsFinite.
#pragma once

#include <cmath>
#include <complex>
#include <span>

namespace optics {

using Complex = std::complex<float>;

// One oscillator's term S^2 / D with D = w0^2 - (W + i g) W, added to the
// running sum (RE, IM) in single precision: S^2 and w0^2 rounded, the
// division as S^2 times the conjugate of D over |D|^2. The one sum of the
// suite's Drude-Lorentz models, written once; loops over many points call it
// point by point (every point gets the same operations in the same order,
// so a vectorised loop gives the same bits). W, RE and IM may be a float or
// a vector of float lanes (the thin-film stack runs it over lanes). Returns
// |D|^2: 0 marks the pole (g = 0 with W at w0), where the term is 0 / 0.
// Code using it is compiled without fused multiply-add.
//
// AddResonance is the same term with its numerator C and squared centre
// frequency W02 given: C / D, D = W02 - (W + i g) W (the phonon terms of the
// Rice model).
template <class F>
inline __attribute__((always_inline)) F AddResonance(F w, float c, float w02, float g, F& re,
                                                     F& im) {
  const F dr = w02 - w * w;
  const F di = 0.0f - g * w;
  const F dd = dr * dr + di * di;
  re = re + c * dr / dd;
  im = im + -(c * di) / dd;
  return dd;
}

template <class F>
inline __attribute__((always_inline)) F AddOscillator(F w, float s, float w0, float g, F& re,
                                                      F& im) {
  return AddResonance(w, s * s, w0 * w0, g, re, im);
}

// eps_inf + the terms of the first NOSC triples (strength, centre frequency,
// width) of P, in ascending order. P's entries are used as they are (callers
// make them non-negative first); NOSC is limited to the triples P holds.
Complex OscillatorSum(float w, std::span<const float> p, int nosc, float eps_inf);

// eps(W) = eps_inf + sum over j of S_j^2 / (w0_j^2 - W^2 - i g_j W).
// P holds NOSC = (size - 1) / 3 triples (strength, centre frequency, width),
// then eps_inf as its last entry; entries between the last whole triple and
// the last entry take no part. Every entry of P is made non-negative in
// place. An empty P gives 0.
Complex EpsDrudeLorentz(float w, std::span<float> p);
// The same over the first NPAR entries of P (NPAR is limited to P's size).
Complex EpsDrudeLorentz(float w, std::span<float> p, int npar);

// Reflectance and phase of one point.
struct RPhase {
  float r = 0.0f;
  float phase = 0.0f;
};

// Phase below which (with R above kSmallAngleR) the small-angle form is used.
inline constexpr float kSmallAnglePhase = 0.1f;
inline constexpr float kSmallAngleR = 0.995f;

// N from reflectance and phase. When theta < 0.1 and R > 0.995 (both strict)
// the small-angle form D = (1 - rho)^2 + rho theta^2, n = (1 - R) / D,
// k = 2 rho theta / D (rho = sqrt R) avoids the nearly singular division by
// 1 - r; otherwise N = (1 + r) / (1 - r).
Complex IndexFromReflectance(float r, float theta);
// Reflectance and phase of N: R = ((n-1)^2 + k^2) / ((n+1)^2 + k^2); for
// k >= 0 the phase is the argument of (N - 1) / (N + 1), in [0, pi]; for
// k < 0 it is atan(2k / (n^2 + k^2 - 1)) brought into [0, pi) by adding pi
// when negative.
RPhase ReflectanceFromIndex(Complex n);

// Normal-incidence reflectance |(N - 1) / (N + 1)|^2 of N = n + i k, as
// ((n - 1)^2 + k^2) / ((n + 1)^2 + k^2).
inline float NormalReflectance(float n, float k) {
  return ((n - 1.0f) * (n - 1.0f) + k * k) / ((n + 1.0f) * (n + 1.0f) + k * k);
}
inline float NormalReflectance(Complex index) {
  return NormalReflectance(index.real(), index.imag());
}

// The principal square root n + i k of eps = a + i b (n >= 0; b = 0 counts
// as +0, so a negative real eps gives k > 0), in single precision by
// explicit formulas: |eps| = s sqrt(1 + (r / s)^2) with s and r the larger
// and the smaller of |a| and |b| (no overflow for any finite eps), t =
// sqrt((|a| + |eps|) / 2), d = b / 2t; then n = t, k = d for a >= 0, and
// n = |d|, k = t with the sign of b otherwise. Loops over many points give
// the same bits as one point.
//
// The formulas over F, a float or a vector of float lanes, with OPS::Abs
// and OPS::Sqrt its absolute value and correctly rounded square root.
template <class Ops, class F>
inline __attribute__((always_inline)) void PrincipalSqrtOf(F a, F b, F& n, F& k) {
  const F zero{};
  const F aa = Ops::Abs(a);
  const F ab = Ops::Abs(b);
  const F big = aa > ab ? aa : ab;
  const F small = aa > ab ? ab : aa;
  const F q = big > zero ? small / big : zero;
  const F m = big * Ops::Sqrt(1.0f + q * q);
  const F t = Ops::Sqrt((aa + m) * 0.5f);
  const F d = t > zero ? b / (t + t) : zero;
  n = a >= zero ? t : Ops::Abs(d);
  k = a >= zero ? d + 0.0f : (b < zero ? -t : t);
}
struct FloatOps {
  static float Abs(float x) { return std::fabs(x); }
  static float Sqrt(float x) { return std::sqrt(x); }
};
inline void PrincipalSqrt(float a, float b, float& n, float& k) {
  PrincipalSqrtOf<FloatOps>(a, b, n, k);
}
inline Complex PrincipalSqrt(Complex eps) {
  float n = 0.0f, k = 0.0f;
  PrincipalSqrt(eps.real(), eps.imag(), n, k);
  return Complex(n, k);
}

// eps = N^2.
Complex EpsFromIndex(Complex n);
// N = the principal square root of eps (real part not negative); a zero eps2
// counts as +0, so a real negative eps gives k > 0.
Complex IndexFromEps(Complex eps);
// sigma1 = W eps2 / 60, sigma2 = -(eps1 - 1) W / 60.
Complex SigmaFromEps(Complex eps, float w);
// eps1 = eps_inf - 60 sigma2 / W, eps2 = 60 sigma1 / W.
Complex EpsFromSigma(Complex sigma, float w, float eps_inf = 1.0f);
// L = 1 / eps and back.
Complex LossFromEps(Complex eps);
Complex EpsFromLoss(Complex loss);

// Both parts finite.
bool IsFinite(Complex z);

}  // namespace optics
