// Transmittance phase by the Kramers-Kronig integral, and the conversion of
// a free-standing film's transmittance and phase into the reflectance and
// phase of the bulk film material.
#pragma once

#include <complex>
#include <functional>
#include <span>

#include "optics/dielectric.h"
#include "trapsum.h"

namespace ix {

using optics::Complex;

// The phase of the transmission amplitude of every point, without console
// output. T: transmittance (0 < T <= 1) at NTOT ascending positive
// frequencies W; WA, DE: the tail (as for reflectance); COND = -2 adds the
// series of a transmittance A w^2 below W(1), and with KEYPAR the model
// value ln(A W(1)^2) replaces ln T(1) (floored at 1E-9 like the data).
// DW and L are work arrays (L = ln T on return).
void TransPhase(int ntot, std::span<const float> t, std::span<float> ph, std::span<const float> w,
                float wa, float de, float cond, bool keypar, float a, std::span<float> dw,
                std::span<float> l, const SumProgress& progress = {}, unsigned threads = 0);

// The program's routine: announces the transform, shows its spinner and
// ends with " Finished.".
void PhaseFromTrans(int ntot, std::span<const float> t, std::span<float> ph,
                    std::span<const float> w, float wa, float de, float cond, bool keypar, float a,
                    std::span<float> dw, std::span<float> l);

// The point that FilmTransMismatch compares against.
struct FilmMatchBlock {
  Complex t{0.0f, 0.0f};   // measured amplitude sqrt(T) e^(i phi')
  float frequency = 0.0f;  // cm-1
  float thickness = 0.0f;  // cm
};
FilmMatchBlock& FilmMatch();

// The measured amplitude minus that of a free-standing slab of index N:
// t_slab = 4 N E / ((N + 1)^2 - (N - 1)^2 E^2), E = exp(i 2 pi N w d).
Complex FilmTransMismatch(Complex n);

// Muller's method for NROOTS complex roots of FN, with deflation by the
// NPREV roots already in ZEROS; ZEROS(NPREV+1 ..) hold the starting guesses
// on entry and the roots on return (0-based here: zeros[nprev + k]), NITER
// the evaluation counts. EP1: relative step tolerance (at least 1E-12), EP2:
// function tolerance (at least 1E-20). With FNREAL a negative discriminant
// is taken as zero.
using ComplexFn = std::function<Complex(Complex)>;
void SolveMuller(int nprev, int nroots, std::span<Complex> zeros, int maxit, float ep1, float ep2,
                 const ComplexFn& fn, bool fnreal, std::span<int> niter);

// Settings of the film conversion (asked for in FilmToRefl).
struct FilmSettings {
  float rel_tol = 1e-5f;
  float fn_tol = 1e-5f;
  float start = 0.0f;  // frequency from which Muller's method is used
};

// Bulk reflectance and phase from the film's transmittance T and phase PH
// (in place), THICK in Angstrom, with the settings given (no dialogue).
// Points up to the first frequency >= START use the thin-film formula, the
// later ones the exact slab solved by Muller's method from the previous
// point's index.
void FilmToReflWith(int ntot, std::span<float> t, std::span<float> ph, std::span<const float> w,
                    float thick, const FilmSettings& settings);

// The program's routine: explains the method, asks for the tolerances and
// the start frequency, then converts.
void FilmToRefl(int ntot, std::span<float> t, std::span<float> ph, std::span<const float> w,
                float thick);

}  // namespace ix
