// The factorised model of longitudinal and transverse optical phonons: each
// phonon multiplies eps_inf by the ratio of its longitudinal to its
// transverse resonance factor.
//
// Parameters in groups of four, group j = 1 .. NOSC: W_l (longitudinal
// frequency), G_l (its damping), W_t (transverse frequency), G_t (its
// damping), all in cm-1; eps_inf in the slot after them, P(4 NOSC + 1).
//
//   eps(W) = eps_inf x product over j of (W_lj^2 - W^2 - i G_lj W) / (W_tj^2 - W^2 - i G_tj W)
//
// The quantities are those of the Drude-Lorentz model (fitting/drude.h)
// kEps1 .. kAlpha, alpha formed as W k 12.56636; any other type is eps1.
#pragma once

#include <span>

#include "fitting/model.h"

namespace wosek {

// The model function at one frequency: P(1) .. P(NPAR) made non-negative in
// place, then the quantity BLOCK.itype with BLOCK.nosc groups.
float EvalCoupledOscillatorModel(float w, std::span<float> p, int npar,
                                 const fit::FitModelBlock& block);

// At every point of X (P already non-negative): the fitter's binding,
// vectorised across the points, and the same one point at a time (the
// reference it gives the bits of).
void CoupledOscillatorValues(std::span<const float> x, std::span<const float> p,
                             const fit::FitModelBlock& block, std::span<float> y);
void CoupledOscillatorPlainValues(std::span<const float> x, std::span<const float> p,
                                  const fit::FitModelBlock& block, std::span<float> y);

fit::Model CoupledOscillatorModel(const fit::FitModelBlock& block = {});
fit::Model CoupledOscillatorPlainModel(const fit::FitModelBlock& block = {});

}  // namespace wosek
