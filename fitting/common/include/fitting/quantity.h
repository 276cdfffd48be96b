// The optical quantities of a Drude-Lorentz parameter set that the model
// calculator writes: 29 kinds derived from eps, among them the effective
// self-energy and scattering rate of the carriers, the superfluid response,
// and three sum rules that integrate over the points of a spectrum.
//
// The dielectric function is the fitters' (fitting/drude.h): eps = eps_inf
// + the sum over the NOSC oscillators of the parameter table, eps_inf at
// P(3 NOSC + 1). chi = eps - eps_inf is the oscillators' part. The
// quantities are formed from eps in double precision and rounded to single.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "fitting/model.h"
#include "optics/dielectric.h"

namespace fit {

// The kinds (FitModelBlock::itype), 1 .. 29.
inline constexpr int kQuantityKinds = 29;
inline constexpr int kQSigma1 = 1;  // W eps2 / 60
inline constexpr int kQSigma2 = 2;  // -W (eps1 - 1) / 60
inline constexpr int kQEps1 = 3;
inline constexpr int kQEps2 = 4;
inline constexpr int kQReflectance = 5;  // |r|^2, r = (N - 1) / (N + 1)
inline constexpr int kQIndexN = 6;
inline constexpr int kQIndexK = 7;
inline constexpr int kQAlpha = 8;            // 4 pi k W
inline constexpr int kQLoss = 9;             // eps2 / |eps|^2
inline constexpr int kQSurfaceLoss = 10;     // eps2 / ((eps1 - 1)^2 + eps2^2)
inline constexpr int kQSelfEnergy2 = 11;     // -Im S, S = W/2 + wp^2 / (2 W chi)
inline constexpr int kQSelfEnergy1 = 12;     // Re S
inline constexpr int kQGamma1 = 13;          // Im M, M = -wp^2 / (W chi) - W
inline constexpr int kQGamma2 = 14;          // -Re M
inline constexpr int kQMass = 15;            // -(wp^2 / W^2) Re(1 / chi)
inline constexpr int kQTau = 16;             // -W chi2 / chi1
inline constexpr int kQSumSigma1 = 17;       // 7.1E-12 V times the sum of sigma1
inline constexpr int kQSumLoss = 18;         // ... of the loss function
inline constexpr int kQSumSurfaceLoss = 19;  // ... of the surface loss function
inline constexpr int kQSuperfluid = 20;      // W sqrt(|chi1|)
inline constexpr int kQLondon = 21;          // 1E8 / (2 pi W sqrt(|chi1|)), Angstrom
inline constexpr int kQSkinDepth = 22;       // 1E8 / (2 pi k W), Angstrom
inline constexpr int kQEps1Drude = 23;       // eps1 (against 1 / W^2)
inline constexpr int kQInverseSigma1 = 24;   // 1 / sigma1 (1E-11 where sigma1 = 0)
inline constexpr int kQAbsEps = 25;          // |eps|
inline constexpr int kQAbsSigma = 26;        // |sigma|
inline constexpr int kQTanDelta = 27;        // eps2 / eps1
inline constexpr int kQAbsTanDelta = 28;     // |eps2 / eps1|
inline constexpr int kQPhase = 29;           // the phase of r, radians

// One kind: its menu name (the second column label, cut to 12 characters),
// its tag (the default extension of its file) and whether component spectra
// are written for it by default.
struct QuantityKind {
  int itype;
  std::string_view name;
  std::string_view tag;
  bool components;
};

// The 29 kinds in the order of ITYPE.
std::span<const QuantityKind> QuantityKinds();
// The kind ITYPE (1 .. 29); nullptr for any other value.
const QuantityKind* QuantityKindOf(int itype);
// The column label of a kind: its name cut to 12 characters.
std::string QuantityLabel(const QuantityKind& kind);

// Pi as the quantities take it.
inline constexpr float kQuantityPi = 3.141592f;

// What the quantities read besides eps, and the running values of the sum
// rules (17 - 19), which integrate over the points in the order they are
// evaluated: the caller sets INDEX before each point, 1 for the first point
// of a spectrum, where every sum starts at 0.
struct SumRuleBlock {
  int index = 0;             // the point of the spectrum (1 for the first)
  float wp = 0.0f;           // plasma frequency, cm-1 (kinds 11 - 15)
  float volume = 0.0f;       // volume per electron, cubic Angstrom (17 - 19)
  float sigma_prev = 0.0f;   // sigma1 at the previous point (17)
  float loss_prev = 0.0f;    // L (18) or the surface loss (19) at the previous point
  float sigma_sum = 0.0f;    // the running sums: sigma1 (17),
  float loss_sum = 0.0f;     //   the loss function (18),
  float surface_sum = 0.0f;  //   the surface loss function (19)
  float w_prev = 0.0f;       // the previous frequency
};

// The kind ITYPE at frequency W from the dielectric function EPS and its
// constant term EPS_INF. The sum rules advance SUMS (and only they change
// it). ITYPE outside 1 .. 29 gives eps1.
float QuantityOfEps(optics::Complex eps, float eps_inf, float w, int itype, SumRuleBlock& sums);

// The model function of the calculator at one frequency: P(1) .. P(NPAR)
// made non-negative in place, then the kind BLOCK.itype of the model with
// BLOCK.nosc oscillators.
float EvalDrudeLorentzQuantity(float w, std::span<float> p, int npar, const FitModelBlock& block,
                               SumRuleBlock& sums);

// The same at every point of X, in point order: P(1) .. P(NPAR) made
// non-negative, eps evaluated through the fitters' span routine (Evaluate),
// then the kind point by point with SUMS.index = 1, 2, ... Y has X's size.
void DrudeLorentzQuantityValues(std::span<const float> x, std::span<float> p, int npar,
                                const FitModelBlock& block, SumRuleBlock& sums, std::span<float> y);

}  // namespace fit
