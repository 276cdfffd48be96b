// The Rice model: an electronic band coupled to a set of phonons, beside
// independent Lorentz oscillators and eps_inf.
//
// Parameters, in this order: the band triple P(1) = wp (plasma frequency),
// P(2) = w0 (centre frequency), P(3) = gamma (damping); NPH phonon triples
// lambda_k (dimensionless coupling), w_k, gamma_k; NOSC - 1 oscillator
// triples wp_j, w0_j, gamma_j; eps_inf at P(3 (NOSC + NPH) + 1). Frequencies
// in cm-1. The band counts as the first of the NOSC oscillators.
//
//   eps(W) = eps_inf + wp^2 / (w0^2 (1 - S(W)) - W^2 - i gamma W)
//            + sum over j = 2 .. NOSC of wp_j^2 / (w0_j^2 - W^2 - i gamma_j W),
//   S(W)   = sum over k of lambda_k w_k^2 / (w_k^2 - W^2 - i gamma_k W).
//
// The quantities are those of the Drude-Lorentz model (fitting/drude.h),
// kEps1 .. kAlpha; any other type is eps1.
#pragma once

#include <span>

#include "fitting/model.h"

namespace gostar {

// The model function at one frequency: P(1) .. P(NPAR) made non-negative in
// place, NPH = NPAR / 3 - NOSC (integer division, so the same with or
// without eps_inf), then the quantity BLOCK.itype with BLOCK.nosc
// oscillators.
float EvalRiceModel(float w, std::span<float> p, int npar, const fit::FitModelBlock& block);

// At every point of X (P already non-negative), the phonons BLOCK.nph: the
// fitter's binding, vectorised across the points, and the same one point at
// a time (the reference it gives the bits of).
void RiceValues(std::span<const float> x, std::span<const float> p, const fit::FitModelBlock& block,
                std::span<float> y);
void RicePlainValues(std::span<const float> x, std::span<const float> p,
                     const fit::FitModelBlock& block, std::span<float> y);

fit::Model RiceModel(const fit::FitModelBlock& block = {});
fit::Model RicePlainModel(const fit::FitModelBlock& block = {});

}  // namespace gostar
