// The stack response written once over "lanes": Scalar runs one point in
// float and double, Lanes8 and Lanes4 run 8 or 4 points at once in GCC
// vector types. Every
// operation is an IEEE operation on each lane (the library is compiled
// without fused multiply-add), so a lane's result is the scalar result bit
// for bit. Nothing here may call a math library function whose vector and
// scalar forms could round differently: the exponential, sine and cosine are
// our own polynomials, the square root is the correctly rounded one.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "optics/dielectric.h"
#include "thinfilm/stack.h"

#define THIN_INLINE inline __attribute__((always_inline))

namespace thin::kernel {

struct Scalar {
  using F = float;
  using D = double;
  using I64 = std::int64_t;
  static constexpr int kWidth = 1;
  static THIN_INLINE D Wide(F x) { return static_cast<D>(x); }
  static THIN_INLINE F Narrow(D x) { return static_cast<F>(x); }
  static THIN_INLINE D Sqrt(D x) { return std::sqrt(x); }
  static THIN_INLINE F Sqrt(F x) { return std::sqrt(x); }
  static THIN_INLINE F Abs(F x) { return std::fabs(x); }
  static THIN_INLINE I64 Bits(D x) { return std::bit_cast<I64>(x); }
  static THIN_INLINE D FromBits(I64 x) { return std::bit_cast<D>(x); }
  static THIN_INLINE F Splat(float x) { return x; }
  static THIN_INLINE D SplatD(double x) { return x; }
};

// W lanes of float and of double, both in the machine's own vector
// registers for the instruction set they are used with (8 lanes with
// AVX-512, 4 with AVX2): wider types would be split into single elements at
// every comparison.
#define THIN_LANES(NAME, W)                                                    \
  struct NAME {                                                                \
    static constexpr int kWidth = W;                                           \
    typedef float F __attribute__((vector_size(4 * W)));                       \
    typedef double D __attribute__((vector_size(8 * W)));                      \
    typedef long long I64 __attribute__((vector_size(8 * W)));                 \
    static THIN_INLINE D Wide(F x) { return __builtin_convertvector(x, D); }   \
    static THIN_INLINE F Narrow(D x) { return __builtin_convertvector(x, F); } \
    static THIN_INLINE D Sqrt(D x) {                                           \
      D r;                                                                     \
      for (int i = 0; i < W; ++i) r[i] = __builtin_sqrt(x[i]);                 \
      return r;                                                                \
    }                                                                          \
    static THIN_INLINE F Sqrt(F x) {                                           \
      F r;                                                                     \
      for (int i = 0; i < W; ++i) r[i] = __builtin_sqrtf(x[i]);                \
      return r;                                                                \
    }                                                                          \
    typedef int I32 __attribute__((vector_size(4 * W)));                       \
    static THIN_INLINE F Abs(F x) { return (F)((I32)x & 0x7fffffff); }         \
    static THIN_INLINE I64 Bits(D x) { return (I64)x; }                        \
    static THIN_INLINE D FromBits(I64 x) { return (D)x; }                      \
    static THIN_INLINE F Splat(float x) { return F{} + x; }                    \
    static THIN_INLINE D SplatD(double x) { return D{} + x; }                  \
  };
THIN_LANES(Lanes8, 8)
THIN_LANES(Lanes4, 4)
#undef THIN_LANES

template <class K>
using C = CxT<typename K::F>;

// ------------------------------------------------------------ complex float

template <class F>
THIN_INLINE CxT<F> Add(const CxT<F>& a, const CxT<F>& b) {
  return {a.re + b.re, a.im + b.im};
}
template <class F>
THIN_INLINE CxT<F> Sub(const CxT<F>& a, const CxT<F>& b) {
  return {a.re - b.re, a.im - b.im};
}
template <class F>
THIN_INLINE CxT<F> Mul(const CxT<F>& a, const CxT<F>& b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
// A / B, formed in double (no overflow of |B|^2 for any float B).
template <class K>
THIN_INLINE C<K> Div(const C<K>& a, const C<K>& b) {
  using D = typename K::D;
  const D ar = K::Wide(a.re), ai = K::Wide(a.im), br = K::Wide(b.re), bi = K::Wide(b.im);
  const D den = br * br + bi * bi;
  return {K::Narrow((ar * br + ai * bi) / den), K::Narrow((ai * br - ar * bi) / den)};
}
// The index of eps: optics::PrincipalSqrt over lanes.
template <class K>
THIN_INLINE C<K> Root(const C<K>& eps) {
  C<K> n;
  optics::PrincipalSqrtOf<K>(eps.re, eps.im, n.re, n.im);
  return n;
}

// ---------------------------------------------------- exponential, sin, cos

// e^x in double for x in float range; below -700 it is e^-700 (0 once in
// float), above 700 e^700.
template <class K>
THIN_INLINE typename K::D Exp(typename K::D x) {
  using D = typename K::D;
  const D lo = K::SplatD(-700.0), hi = K::SplatD(700.0);
  x = x < lo ? lo : x;
  x = x > hi ? hi : x;
  const D shifter = K::SplatD(0x1.8p52);
  const D t = x * 1.4426950408889634 + shifter;  // k rounded to the nearest integer
  const D kd = t - shifter;
  D r = x - kd * 6.93147180369123816490e-01;  // ln 2 in two parts: k ln2hi is exact
  r = r - kd * 1.90821492927058770002e-10;
  // e^r for |r| <= ln2 / 2 to 1e-14.
  D p = r * (1.0 / 39916800.0) + (1.0 / 3628800.0);
  p = p * r + (1.0 / 362880.0);
  p = p * r + (1.0 / 40320.0);
  p = p * r + (1.0 / 5040.0);
  p = p * r + (1.0 / 720.0);
  p = p * r + (1.0 / 120.0);
  p = p * r + (1.0 / 24.0);
  p = p * r + (1.0 / 6.0);
  p = p * r + 0.5;
  p = p * r + 1.0;
  p = p * r + 1.0;
  const typename K::I64 k = K::Bits(t) - K::Bits(shifter);
  return p * K::FromBits((k + 1023) << 52);
}

// sin x and cos x in double. Arguments are reduced by pi/2 in three parts
// (exact up to |x| of about 1.6e6 radians, and bounded beyond; phases are
// held to 1e15, where a float phase is noise anyway).
template <class K>
THIN_INLINE void SinCos(typename K::D x, typename K::D& s, typename K::D& c) {
  using D = typename K::D;
  using I = typename K::I64;
  const D big = K::SplatD(1e15);
  x = x > big ? big : x;
  x = x < -big ? -big : x;
  const D shifter = K::SplatD(0x1.8p52);
  const D t = x * 6.36619772367581382433e-01 + shifter;
  const D kd = t - shifter;
  D r = x - kd * 1.57079632673412561417e+00;
  r = r - kd * 6.07710050630396597660e-11;
  r = r - kd * 2.02226624879595063154e-21;
  const D r2 = r * r;
  D sp = r2 * (1.0 / 6227020800.0) - (1.0 / 39916800.0);
  sp = sp * r2 + (1.0 / 362880.0);
  sp = sp * r2 - (1.0 / 5040.0);
  sp = sp * r2 + (1.0 / 120.0);
  sp = sp * r2 - (1.0 / 6.0);
  sp = r + r * r2 * sp;
  D cp = r2 * (-1.0 / 87178291200.0) + (1.0 / 479001600.0);
  cp = cp * r2 - (1.0 / 3628800.0);
  cp = cp * r2 + (1.0 / 40320.0);
  cp = cp * r2 - (1.0 / 720.0);
  cp = cp * r2 + (1.0 / 24.0);
  cp = cp * r2 - 0.5;
  cp = cp * r2 + 1.0;
  const I q = K::Bits(t) - K::Bits(shifter);
  const auto swap = (q & 1) != 0;
  const D s1 = swap ? cp : sp;
  const D c1 = swap ? sp : cp;
  s = (q & 2) != 0 ? -s1 : s1;
  c = ((q + 1) & 2) != 0 ? -c1 : c1;
}

// exp(i DELTA) = e^(-Im DELTA) (cos Re DELTA + i sin Re DELTA).
template <class K>
THIN_INLINE C<K> ExpI(const C<K>& delta) {
  using D = typename K::D;
  const D e = Exp<K>(-K::Wide(delta.im));
  D s, c;
  SinCos<K>(K::Wide(delta.re), s, c);
  return {K::Narrow(e * c), K::Narrow(e * s)};
}

template <class K>
THIN_INLINE typename K::F ExpF(typename K::F x) {
  return K::Narrow(Exp<K>(K::Wide(x)));
}

// -------------------------------------------------------------- the optics

// eps added for an oscillator at its centre with zero width: the limit of a
// vanishing positive width, large enough that the layer reflects fully.
inline constexpr float kPoleEps2 = 1e30f;

// The index taken for a layer of index 0 (eps = 0): inside a stack such a
// medium makes every interface matrix of the product singular (rho = -1 and
// +1 on its two sides) and r and t 0 / 0; a small index gives their limit to
// within the precision of the sums.
inline constexpr float kZeroIndex = 1e-4f;

// eps of one layer: eps_inf plus its oscillators.
template <class K>
THIN_INLINE C<K> LayerEps(typename K::F w, const float* p, int nosc, float eps_inf) {
  using F = typename K::F;
  const F zero = K::Splat(0.0f);
  F re = K::Splat(eps_inf), im = zero;
  for (int k = 0; k < nosc; ++k) {
    const float s = p[3 * k], w0 = p[3 * k + 1], g = p[3 * k + 2];
    const F re0 = re, im0 = im;
    const F dd = optics::AddOscillator(w, s, w0, g, re, im);
    const auto pole = dd == zero;
    const F jump = K::Splat(s * s == 0.0f ? 0.0f : kPoleEps2);
    re = pole ? re0 : re;
    im = pole ? im0 + jump : im;
  }
  return {re, im};
}

// A layer's index: the root of its eps, kZeroIndex for eps = 0.
template <class K>
THIN_INLINE C<K> LayerIndex(const C<K>& eps) {
  const typename K::F zero = K::Splat(0.0f);
  const C<K> n = Root<K>(eps);
  const auto none = (n.re == zero) & (n.im == zero);
  return {none ? K::Splat(kZeroIndex) : n.re, n.im};
}

template <class K>
THIN_INLINE void MulMatrix(MatrixBlockT<typename K::F>& mb) {
  C<K> c[2][2];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      c[i][j] = Add(Mul(mb.m[i][0], mb.b[0][j]), Mul(mb.m[i][1], mb.b[1][j]));
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) mb.m[i][j] = c[i][j];
}

template <class K>
THIN_INLINE void CoherentRT(OpticsBlockT<typename K::F>& o, MatrixBlockT<typename K::F>& mb,
                            typename K::F& t, typename K::F& r) {
  using F = typename K::F;
  const F zero = K::Splat(0.0f), one = K::Splat(1.0f);
  const int nn = std::clamp(o.nn, 1, kMedia - 1);
  const int kk = nn - 1 > 0 ? nn - 1 : 1;
  const F cap = K::Splat(88.0f / static_cast<float>(kk));
  for (int m = 1; m <= kk && m < kMedia; ++m) {
    F& im = o.delta[static_cast<std::size_t>(m)].im;
    im = im > cap ? cap : im;
  }
  mb.m[0][0] = mb.m[1][1] = {one, zero};
  mb.m[0][1] = mb.m[1][0] = {zero, zero};
  C<K> tp{one, zero};
  for (int j = 0; j < nn; ++j) {
    const C<K>& n1 = o.n[static_cast<std::size_t>(j)];
    const C<K>& n2 = o.n[static_cast<std::size_t>(j) + 1];
    const C<K> sum = Add(n1, n2);
    const auto same = (sum.re == zero) & (sum.im == zero);  // two media of index 0
    const C<K> den{same ? one : sum.re, same ? zero : sum.im};
    const C<K> rho = Div<K>(Sub(n2, n1), den);
    const C<K> tj = Div<K>(Add(n1, n1), den);
    tp = Mul(tp, C<K>{same ? one : tj.re, same ? zero : tj.im});
    const C<K> e = ExpI<K>(o.delta[static_cast<std::size_t>(j)]);
    const C<K> e2 = Mul(e, e);
    tp = Mul(tp, e);
    const C<K> rho0{same ? zero : rho.re, same ? zero : rho.im};
    mb.b[0][0] = {one, zero};
    mb.b[0][1] = rho0;
    mb.b[1][0] = Mul(rho0, e2);
    mb.b[1][1] = e2;
    MulMatrix<K>(mb);
  }
  const C<K> tt = Div<K>(tp, mb.m[0][0]);
  const C<K> rr = Div<K>(mb.m[1][0], mb.m[0][0]);
  t = tt.re * tt.re + tt.im * tt.im;
  r = rr.re * rr.re + rr.im * rr.im;
}

// NUM / DEN of the incoherent sums; a zero NUM (no light back through the
// films) is 0 even where DEN is 0.
template <class K>
THIN_INLINE typename K::F Fraction(typename K::F num, typename K::F den) {
  const typename K::F zero = K::Splat(0.0f);
  const auto none = num == zero;
  return none ? zero : num / (none ? K::Splat(1.0f) : den);
}

template <class K>
THIN_INLINE typename K::F StackResponse(typename K::F freq, const LayerTables& tab, int nl,
                                        const SampleBlock& sample, const SubstrateBlock& sub,
                                        const C<K>& subeps, OpticsBlockT<typename K::F>& o,
                                        MatrixBlockT<typename K::F>& mb) {
  using F = typename K::F;
  const F zero = K::Splat(0.0f), one = K::Splat(1.0f);
  nl = std::clamp(nl, 1, kLayers);
  const int np = sub.subdata ? nl - 1 : nl;
  const F k0 = freq * 6.283185f;

  // Each layer's index and phase thickness.
  C<K> nlay[kLayers], dlay[kLayers];
  for (int l = 0; l < np; ++l) {
    const std::size_t ls = static_cast<std::size_t>(l);
    const int nt = std::clamp(tab.nt[ls], 2, kTerms);
    const int nosc = std::clamp(tab.nosc[ls], 0, (nt - 2) / 3);
    const float* p = tab.p[ls].data();
    nlay[l] = LayerIndex<K>(LayerEps<K>(freq, p, nosc, p[nt - 2]));
    const float dcm = p[nt - 1] * 1e-8f;
    dlay[l] = {nlay[l].re * k0 * dcm, nlay[l].im * k0 * dcm};
  }
  if (sub.subdata) {
    nlay[nl - 1] = LayerIndex<K>(subeps);
    const float dcm = sub.subthk * 1e-8f;
    dlay[nl - 1] = {nlay[nl - 1].re * k0 * dcm, nlay[nl - 1].im * k0 * dcm};
  }

  // The media: from the front, or from the substrate side.
  const C<K> vacuum{one, zero}, none{zero, zero};
  o.n[0] = vacuum;
  o.delta[0] = none;
  for (int m = 1; m <= nl; ++m) {
    const int l = sample.backside ? nl - m : m - 1;
    o.n[static_cast<std::size_t>(m)] = nlay[l];
    o.delta[static_cast<std::size_t>(m)] = dlay[l];
  }
  o.n[static_cast<std::size_t>(nl) + 1] = vacuum;
  o.delta[static_cast<std::size_t>(nl) + 1] = none;

  const bool transmittance = sample.type == 2;
  F t, r;
  if (!sub.thick || !(transmittance || sample.backseen)) {
    o.nn = !transmittance && !sample.backseen ? nl : nl + 1;
    CoherentRT<K>(o, mb, t, r);
    return transmittance ? t : r;
  }

  // The thick substrate: its bare surface and one pass through it.
  F t1 = zero, r1 = zero;
  const std::size_t s = sample.backside ? 1 : static_cast<std::size_t>(nl);
  if (!sample.backside) {
    o.nn = nl;
    CoherentRT<K>(o, mb, t1, r1);
  }
  const F n = o.n[s].re, k = o.n[s].im, dsi = o.delta[s].im;
  const F den = (n + 1.0f) * (n + 1.0f) + k * k;
  const F rb = ((n - 1.0f) * (n - 1.0f) + k * k) / den;
  const F tb = 4.0f * (n * n + k * k) / den;
  const F a1 = ExpF<K>(-2.0f * dsi);
  const F a = transmittance ? a1 * a1 : ExpF<K>(-4.0f * dsi);

  // The films seen from inside the substrate: substrate, films, vacuum.
  if (sample.backside) {
    for (int m = 0; m <= nl; ++m)
      o.n[static_cast<std::size_t>(m)] = o.n[static_cast<std::size_t>(m) + 1];
    for (int m = 1; m < nl; ++m)
      o.delta[static_cast<std::size_t>(m)] = o.delta[static_cast<std::size_t>(m) + 1];
  } else {
    std::reverse(o.n.begin(), o.n.begin() + nl + 1);
    std::reverse(o.delta.begin() + 1, o.delta.begin() + nl);
  }
  o.delta[0] = none;
  o.nn = nl;
  F t2, r2;
  CoherentRT<K>(o, mb, t2, r2);
  const F back = 1.0f - rb * r2 * a;
  if (sample.backside) {
    const F tin = 4.0f / den;
    return transmittance ? Fraction<K>(tin * t2 * a1, back)
                         : rb + Fraction<K>(tin * tb * r2 * a, back);
  }
  return transmittance ? Fraction<K>(t1 * tb * a1, back) : r1 + Fraction<K>(t1 * t2 * rb * a, back);
}

}  // namespace thin::kernel
