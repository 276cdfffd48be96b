// Multilayer optics at normal incidence: the reflectance, backside
// reflectance or transmittance of a stack of layers on a substrate.
//
// Every layer has the dielectric function
//   eps = eps_inf + sum over k of S_k^2 / (w0_k^2 - w^2 - i g_k w)
// with its terms used as they stand (a negative width is gain), and the index
// N = sqrt(eps) with Re N >= 0 (Im N >= 0 on the cut). The films are coherent
// (2x2 characteristic matrices); the substrate is a further coherent layer, a
// semi-infinite medium, or a thick incoherent slab with a reflecting back.
//
// Media, in the order the light meets them: vacuum, the layers (front order
// 1 .. NL, or from the substrate side NL, NL-1 .. 1), vacuum. Each medium
// carries its own index and phase thickness DELTA = N k0 d (k0 = 2 pi w,
// d in cm). What is computed:
//   reflectance, back surface not seen   the last layer is semi-infinite
//   reflectance, back seen, not thick    all layers coherent, vacuum behind
//   transmittance, not thick             all layers coherent, vacuum behind
//   back seen or transmittance, thick    the substrate incoherent:
//     front:  R = R1 + T1 T2 Rb A / (1 - Rb R2 A),  T = T1 Tb A1 / (1 - Rb R2 A)
//     back:   R = Rb + Tin Tb R2 A / (1 - Rb R2 A), T = Tin T2 A1 / (1 - Rb R2 A)
//   with (T1, R1) the films on the substrate seen from the front, (T2, R2)
//   the films seen from inside the substrate, Rb and Tb = |2N/(1+N)|^2 of the
//   substrate's bare surface, Tin = |2/(1+N)|^2, A1 = exp(-2 Im DELTA) of
//   the substrate and A = A1^2.
//
// The coherent product limits the imaginary part of each phase thickness to
// 88 / (NN - 1) (NN the interfaces multiplied), so that a thick absorbing
// film stops depending on its thickness instead of overflowing. Each
// interface matrix is taken times exp(i DELTA) of its medium and t times the
// product of those factors: the same r and t as diag(1/E, E) [[1, rho],
// [rho, 1]], without the growth of 1/E through a stack of absorbing films.
//
// Zero denominators have their limits: an oscillator at its centre with zero
// width adds i 1e30 (its strength not 0) or nothing (strength 0); a layer
// with eps = 0 takes the index 1e-4 (its limit within the precision of the
// sums: at N = 0 the interface matrices around it are singular); two
// neighbouring media whose indices sum to 0 are one medium (rho = 0, t = 1).
//
// CalcStackResponse is one point; StackResponses computes a spectrum with the
// points spread over SIMD lanes and the worker pool. Both run the same
// operations on every point (the complex division in double, the principal
// root of optics::PrincipalSqrt, the exponential by one polynomial of our
// own), so their results are
// bit-identical. This library is compiled without fused multiply-add and
// without errno from the math functions.
#pragma once

#include <array>
#include <complex>
#include <span>

#include "thinfilm/layers.h"

namespace thin {

inline constexpr int kMedia = kLayers + 2;  // vacuum, 12 layers, vacuum

// A complex number over one point (F = float) or over lanes.
template <class F>
struct CxT {
  F re{}, im{};
};
using Cx = CxT<float>;

inline std::complex<float> ToComplex(Cx z) { return {z.re, z.im}; }

// The media of one evaluation: index N and phase thickness DELTA of each, in
// the order the light meets them (0-based: medium 0 is the incidence
// medium), and NN, the interfaces of the coherent product (media 0 .. NN).
template <class F>
struct OpticsBlockT {
  std::array<CxT<F>, kMedia> n{}, delta{};
  int nn = 0;
};
using OpticsBlock = OpticsBlockT<float>;

// The accumulated 2x2 matrix M and the current interface's matrix B.
template <class F>
struct MatrixBlockT {
  CxT<F> m[2][2]{}, b[2][2]{};
};
using MatrixBlock = MatrixBlockT<float>;

// The response of the first NL layers of TABLES (NL held to 1 .. 12) at
// frequency FREQ (cm-1): the reflectance (front or backside) unless
// SAMPLE.type is 2, else the transmittance. With SUBSTRATE.subdata the last
// layer's eps and thickness are SUBSTRATE.subeps and .subthk, and only the
// first NL - 1 layers come from the tables. OPTICS and MATRIX are the
// caller's working blocks (rewritten on every call; the thick path leaves
// the media reversed). Term and oscillator counts are held to what a layer
// slot holds.
float CalcStackResponse(float freq, const LayerTables& tables, int nl, const SampleBlock& sample,
                        const SubstrateBlock& substrate, OpticsBlock& optics, MatrixBlock& matrix);

// The coherent stack over media 0 .. OPTICS.nn: T = |t|^2 and R = |r|^2 of
// light from medium 0 (T without a ratio of indices). Limits Im DELTA in
// OPTICS in place (see above).
void CalcCoherentRT(OpticsBlock& optics, MatrixBlock& matrix, float& t, float& r);

// M := M B.
void MulComplexMatrix(MatrixBlock& matrix);

// YFIT(i) = the response at X(i) for every point (YFIT has X's size). With
// SUBSTRATE.subdata the substrate's eps at point i is SUBEPS1(i) + i
// SUBEPS2(i) (SUBSTRATE.subeps beyond the arrays' ends). At most THREADS
// threads (0: as many as the machine offers; small spectra stay on the
// calling thread); the values do not depend on it.
void StackResponses(std::span<const float> x, const LayerTables& tables, int nl,
                    const SampleBlock& sample, const SubstrateBlock& substrate,
                    std::span<const float> subeps1, std::span<const float> subeps2,
                    std::span<float> yfit, unsigned threads = 0);

// The same as a plain loop over CalcStackResponse: the reference of the fast
// path.
void StackResponsesSerial(std::span<const float> x, const LayerTables& tables, int nl,
                          const SampleBlock& sample, const SubstrateBlock& substrate,
                          std::span<const float> subeps1, std::span<const float> subeps2,
                          std::span<float> yfit);

// The substrate's eps from its reflectance R and phase PHI (radians): the
// index N = (1 + r) / (1 - r) with r = sqrt(R) exp(i PHI) (the small-angle
// form below PHI 0.1 with R above 0.995), then eps = N^2.
std::complex<float> SubstrateEps(float r, float phi);

// The thick-substrate rule: with the frequency step (VHI - VLO) / N of a
// spectrum coarser than 1e8 / (2 D) cm-1 (D the substrate thickness in
// Angstrom) the fringes cannot be seen: when THICK is not set yet the record
// " Resolution too low to see fringes; substrate treated as        "thick"."
// is written and THICK set. Returns whether it set THICK.
bool ApplyThickRule(float vlo, float vhi, int n, float d, SubstrateBlock& substrate);

}  // namespace thin
