// The marginal-Fermi-liquid model: a free-carrier term whose self-energy
// Sigma depends on frequency and temperature, beside Lorentz oscillators and
// eps_inf.
//
// Parameters: P(1) = wp (the carriers' plasma frequency, cm-1), P(2) =
// lambda (dimensionless coupling), P(3) = wc (cutoff frequency, cm-1); NOSC -
// 1 oscillator triples wp_j, w0_j, gamma_j; eps_inf in the slot after them,
// P(3 NOSC + 1). The temperature T (cm-1) comes with the model block.
//
//   eps(W)   = eps_inf + sum over j = 2 .. NOSC of wp_j^2 / (w0_j^2 - W^2 - i gamma_j W)
//              - wp^2 / (W (W - 2 Sigma(W))),
//   Sigma(W) = lambda pi T [2x ln((1 - i x) pi T / wc) - i pi],  x = min(W, wc) / (2 pi T).
#pragma once

#include <span>

#include "fitting/model.h"

namespace brenix {

// The quantities (FitModelBlock::itype); any other value is eps1.
inline constexpr int kEps1 = 1;
inline constexpr int kSigma1 = 2;        // W Im eps / 60
inline constexpr int kReflectance = 3;   // |(N - 1) / (N + 1)|^2
inline constexpr int kReSigma = 4;       // Re Sigma, cm-1
inline constexpr int kMinusImSigma = 5;  // -Im Sigma, cm-1
inline constexpr int kMass = 6;          // M*/M = 1 - Re Sigma / W

// The model function at one frequency: P(1) .. P(NPAR) made non-negative in
// place, then the quantity BLOCK.itype with BLOCK.nosc groups at the
// temperature BLOCK.temp (cm-1).
float EvalMarginalFermiModel(float w, std::span<float> p, int npar,
                             const fit::FitModelBlock& block);

// At every point of X (P already non-negative): the fitter's binding, and
// the same one point at a time (the reference it gives the bits of).
void MarginalFermiValues(std::span<const float> x, std::span<const float> p,
                         const fit::FitModelBlock& block, std::span<float> y);
void MarginalFermiPlainValues(std::span<const float> x, std::span<const float> p,
                              const fit::FitModelBlock& block, std::span<float> y);

fit::Model MarginalFermiModel(const fit::FitModelBlock& block = {});
fit::Model MarginalFermiPlainModel(const fit::FitModelBlock& block = {});

}  // namespace brenix
