// Low-frequency extrapolations: ten points below the first measured
// frequency, with values from a model chosen by COND, so that the phase
// integral can run down to zero frequency.
//
// The measured spectrum X(1..N), Y(1..N) is copied up by NADD places into
// the extended arrays (NADD = 10; 9 when X(1) is exactly 0, whose point the
// added ones replace; 0 for the superconducting transmittance model), and
// the added frequencies are XX(11) / D(i), D = 500, 300, 100, 30, 10, 5, 2,
// 1.7, 1.4, 1.1 (XX(11) being the first non-zero measured frequency).
#pragma once

#include <span>
#include <string>

#include "optics/model.h"

namespace ix {

// Smallest value the driver and the extrapolations give a reflectance or a
// transmittance (the logarithms need it positive).
inline constexpr float kFloor = 1e-9f;

// Reflectance models (COND).
inline constexpr float kCondConstant = 0.0f;
inline constexpr float kCondMetal = -1.0f;     // R = 1 - A w^(1/2)
inline constexpr float kCondTwoFluid = -2.0f;  // R = 1 - A w^2
inline constexpr float kCondMarginal = -3.0f;  // R = 1 - A w
inline constexpr float kCondSuper = -4.0f;     // R = 1 - A w^4
inline constexpr float kCondFit = -5.0f;       // Drude-Lorentz parameters
// Transmittance models: 0 constant, -1 T = A + B w^2, -2 T = A w^2 (no points).
inline constexpr float kCondTransMetal = -1.0f;
inline constexpr float kCondTransSuper = -2.0f;

// Whether COND names one of the reflectance models (any positive value is a
// DC conductivity) or one of the transmittance models.
bool IsReflModel(float cond);
bool IsTransModel(float cond);

// Number of points added for a spectrum starting at X1.
int AddedPoints(float x1, bool transmittance, float cond);

// Copies the data up by NADD places and sets the added frequencies. Returns
// NTOT. The spans must hold N + 10 entries.
int ShiftAndExtend(std::span<const float> x, std::span<const float> y, int n, int nadd,
                   std::span<float> xx, std::span<float> vv);

// The Drude-Lorentz parameter table of the fit model (50 terms), the one the
// converters use.
using DLParams = optics::ModelTable;

// Reflectance of the Drude-Lorentz model at W: |(N - 1)/(N + 1)|^2 with
// N = sqrt(eps).
float ModelReflectance(float w, DLParams& params);

// Outcome of reading a parameter file.
enum class ParamFileStatus { kOk, kNotFound, kTooManyTerms, kBadContents };

// Reads a fit parameter file with the converters' reader (ReadModelRecords):
// the count line (NPAR, NOSC), then NPAR groups of Iter, Parm, DeltaParm,
// SigmaParm of which Parm is kept. Afterwards NPAR = 3 NOSC + 1 and
// eps_inf = P(3 NOSC + 1) (1.0 when the file holds only the triples).
// MESSAGE tells what is wrong when the status is not kOk.
ParamFileStatus ReadParamFile(const std::string& name, DLParams& params, std::string& message);

// The parameter dialogue of the Drude-Lorentz extrapolation: file question
// (default from INNAME), file or keyboard entry. The table is kept for the
// run (its oscillator count is the next default).
void GetDLParams(const std::string& inname, DLParams& params);

// The default parameter-file name for an input name.
std::string DefaultParamName(const std::string& inname);

// The reflectance extension. X: N >= 3 ascending frequencies (X(2) > 0 when
// X(1) is 0, and then N >= 4); Y: scaled and clipped reflectance. COND = -5
// runs the parameter dialogue. Other COND values at or below 0 that name no
// model use the constant model.
void ExtendLowRefl(std::span<const float> x, std::span<const float> y, int n, std::span<float> xx,
                   std::span<float> rr, int& ntot, float cond, const std::string& inname);
// The same with a parameter table given (no dialogue).
void ExtendLowReflWith(std::span<const float> x, std::span<const float> y, int n,
                       std::span<float> xx, std::span<float> rr, int& ntot, float cond,
                       DLParams& params);

// The transmittance extension. N >= 5 unless COND = -2. KEYPAR asks for the
// coefficients at the keyboard. Added values below kFloor are floored.
void ExtendLowTrans(std::span<const float> x, std::span<const float> y, int n, std::span<float> xx,
                    std::span<float> tt, int& ntot, float cond, bool keypar, float& a, float& b);

// Fits TT(ISTART .. ISTART+NFIT-1) (1-based): COND = 0 gives A = the mean
// (B unchanged), otherwise the least-squares line T = A + B w^2.
void FitLowTrans(std::span<const float> xx, std::span<const float> tt, int istart, int nfit,
                 float& a, float& b, float cond);

}  // namespace ix
