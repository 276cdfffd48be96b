// Reflectance phase by the Kramers-Kronig integral, the high-frequency
// power-law tail and the conductivity used to judge the tail:
//
//   theta(w) = (w / pi) * integral from 0 to infinity of
//              [ln R(x) - ln R(w)] / (w^2 - x^2) dx,
//
// a trapezoid sum over the data, the exact terms of a constant reflectance
// below the first and above the last point, and a series term for a
// reflectance falling as x^-DE from the last point up to WA and as x^-4
// beyond. Single precision throughout.
#pragma once

#include <span>

#include "trapsum.h"

namespace ix {

// The single-precision pi of the phase routines (3.141593, slightly above
// the nearest single-precision pi).
inline constexpr float kPi = 3.141593f;
// The single-precision 1/9 of the tail series.
inline constexpr float kNinth = 0.11111111f;

// Tail modes: the tail is added, added and tuned interactively, or left out.
inline constexpr char kTailAdd = 'Y';
inline constexpr char kTailInteractive = 'I';
inline constexpr char kTailNone = 'N';

// TAIL1 = ((4 - DE)/WA + DE/WN)/pi and TAIL3 = DE (1/9) / WN^3 / pi, so the
// tail adds (TAIL3 w^2 + TAIL1) w to the phase at w.
struct TailTerms {
  float tail1 = 0.0f;
  float tail3 = 0.0f;
};
TailTerms TailConstants(float wn, float wa, float de);

// The phase of every point without console output. W: NTOT frequencies
// (strictly ascending, positive); R: reflectance in (0, 1]; DW and L are
// work arrays of NTOT entries (DW = spacings, L = ln R on return). With
// ADDTAIL false the high-frequency tail is left out. PH(1) and PH(NTOT)
// copy their neighbours. Nothing is done for NTOT < 3.
// ReflPhaseSerial is the plain loop; ReflPhase gives bit-identical phases,
// vectorised and spread over the worker pool with at most THREADS threads
// (0: every usable CPU, or one thread for small spectra).
void ReflPhaseSerial(int ntot, std::span<const float> r, std::span<float> ph,
                     std::span<const float> w, float wa, float de, std::span<float> dw,
                     std::span<float> l, bool addtail = true);
void ReflPhase(int ntot, std::span<const float> r, std::span<float> ph, std::span<const float> w,
               float wa, float de, std::span<float> dw, std::span<float> l, bool addtail = true,
               const SumProgress& progress = {}, unsigned threads = 0);

// The phase routine of the program: announces the transform, shows the
// spinner, and in tail mode "I" lets the user tune DE and WA on a plot of
// the conductivity (WA and DE return the final values). DW and L are
// overwritten (the plot reuses them).
void PhaseFromRefl(int ntot, std::span<const float> r, std::span<float> ph,
                   std::span<const float> w, float& wa, float& de, std::span<float> dw,
                   std::span<float> l, char tailmode);

// Adds (SIGN = +1) or removes (SIGN = -1) the tail term at points 2..NTOT-1,
// then copies the end points.
void AddHighTail(int ntot, std::span<const float> w, std::span<float> ph, float sign, float wa,
                 float de);

// sigma1 = W n k / 30 in ohm-1 cm-1, with n, k from reflectance and phase.
float Sigma1FromRPhase(float w, float r, float phase);

}  // namespace ix
