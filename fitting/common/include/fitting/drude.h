// The Drude-Lorentz model of the fitters and its output quantities.
//
// Parameters: oscillator j (j = 1 .. NOSC) is the triple P(3j-2) = strength
// (plasma frequency) w_p, P(3j-1) = centre frequency w_0, P(3j) = width
// gamma, all in cm-1 (w_0 = 0 for a Drude term); eps_inf is P(3 NOSC + 1).
// The sum is the one of EpsDrudeLorentz (optics/dielectric.h), which takes
// eps_inf from the last entry instead.
#pragma once

#include <cstddef>
#include <span>

#include "fitting/model.h"
#include "optics/dielectric.h"

namespace fit {

// The output quantities (FitModelBlock::itype); any other value is eps1.
inline constexpr int kEps1 = 1;
inline constexpr int kSigma1 = 2;       // W eps2 / 60, ohm-1 cm-1
inline constexpr int kLoss = 3;         // -Im(1 / eps)
inline constexpr int kReflectance = 4;  // |(N - 1) / (N + 1)|^2
inline constexpr int kIndexN = 5;       // Re N
inline constexpr int kAlpha = 6;        // 4 pi W k, cm-1 (pi as 3.141592)
inline constexpr int kEps2 = 7;

// The quantity ITYPE of the dielectric function EPS at frequency W; N is the
// principal square root of eps (PrincipalSqrt).
float DrudeLorentzQuantity(optics::Complex eps, float w, int itype);

// The model function at one frequency: P(1) .. P(NPAR) made non-negative in
// place, then the quantity BLOCK.itype of eps = P(3 NOSC + 1) + the sum over
// the NOSC = BLOCK.nosc oscillators (NOSC limited to the triples P holds).
float EvalDrudeLorentz(float w, std::span<float> p, int npar, const FitModelBlock& block);

// The model's eps_inf: P(3 NOSC + 1), NOSC limited as above (0 for an empty
// P).
float DrudeLorentzEpsInf(std::span<const float> p, int nosc);

// The same at every point of X (P already non-negative): the fitters'
// binding, vectorised across the points.
void DrudeLorentzValues(std::span<const float> x, std::span<const float> p,
                        const FitModelBlock& block, std::span<float> y);
// The same one point at a time: the reference the vectorised loop gives the
// bits of.
void DrudeLorentzPlainValues(std::span<const float> x, std::span<const float> p,
                             const FitModelBlock& block, std::span<float> y);

// Pieces of the span models of the fitters, over a block of at most
// kModelBlock points: every point gets the operations of one point alone, in
// the same order, so the blocks give the bits of a plain loop over points.
inline constexpr std::size_t kModelBlock = 256;
// RE, IM += the terms of the COUNT oscillator triples at P (AddOscillator),
// one triple after the other over the whole block.
void AddOscillatorsBlock(const float* w, std::size_t n, const float* p, int count, float* re,
                         float* im);
// Y = the quantity ITYPE (kEps1 .. kEps2, any other eps1) of eps = RE + i IM.
void EpsQuantityBlock(const float* re, const float* im, const float* w, std::size_t n, int itype,
                      float* y);

// The Drude-Lorentz model bound for Evaluate and GRIDLS, and the same bound
// to the plain loop.
Model DrudeLorentzModel(const FitModelBlock& block = {});
Model DrudeLorentzPlainModel(const FitModelBlock& block = {});

}  // namespace fit
