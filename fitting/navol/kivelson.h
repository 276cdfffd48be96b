// The Kivelson-Emery model of the optical conductivity at a temperature,
// beside Lorentz oscillators.
//
// Parameters: P(1) = alph1 and P(2) = alph2, the two strengths of the
// Kivelson-Emery term (cm-1), P(3) = gamma, its width (cm-1); NOSC - 1
// oscillator triples wp_j, w0_j, g_j (cm-1); the temperature T in kelvin in
// the slot after them, P(3 NOSC + 1).
//
//   sigma1(W) = (W / 60) [ tanh(0.72 W / T) (8 pi (a1 / W)^2 + 4 pi (a2 / gamma)^2)
//                          / (1 + (W / gamma)^2)
//               + sum over j = 2 .. NOSC of Im(wp_j^2 / (w0_j^2 - W^2 - i g_j W)) ]
//
// 0.72 K cm is hc / 2k to two figures: 0.72 W / T is the photon energy over
// twice the thermal energy.
#pragma once

#include <span>

#include "fitting/model.h"

namespace navol {

// The model function at one frequency: P(1) .. P(NPAR) made non-negative in
// place, then sigma1 (ohm-1 cm-1) with BLOCK.nosc groups (whatever the type).
float EvalKivelsonEmeryModel(float w, std::span<float> p, int npar,
                             const fit::FitModelBlock& block);

// At every point of X (P already non-negative): the fitter's binding, and
// the same one point at a time (the reference it gives the bits of).
void KivelsonEmeryValues(std::span<const float> x, std::span<const float> p,
                         const fit::FitModelBlock& block, std::span<float> y);
void KivelsonEmeryPlainValues(std::span<const float> x, std::span<const float> p,
                              const fit::FitModelBlock& block, std::span<float> y);

fit::Model KivelsonEmeryModel(const fit::FitModelBlock& block = {});
fit::Model KivelsonEmeryPlainModel(const fit::FitModelBlock& block = {});

}  // namespace navol
