// The numerical steps of the two-component decomposition: the Drude fit to
// what remains of a conductivity spectrum after the mid-infrared estimate is
// taken off, the Drude curve, the padded estimate and the settling measure.
#pragma once

#include <span>
#include <vector>

namespace vu {

// sigma_D(w) = Wp^2 / (60 Gamma) / (1 + w^2 / Gamma^2), ohm-1 cm-1.
float DrudeSigma(float w, float wp, float gamma);
// sigma_dc = Wp^2 / (60 Gamma) and rho_dc = 10^6 / sigma_dc (micro-ohm cm).
float SigmaDC(float wp, float gamma);
float RhoDC(float wp, float gamma);

struct DrudeFit {
  float wp = 0;         // -1: the intercept of the 1/sigma plot was not positive
  float gamma = 0;      // -1: its slope was not positive
  int used = 0;         // points in the fit
  int left_out = 0;     // points where the spectrum meets the estimate
  bool solved = false;  // false: fewer than two points, or a singular system
};

// Fits 1 / (60 (S - SMIR)) = A1 + A2 W^2 over points 1 .. NFIT, each weighed
// by one per cent of its value: Wp = (A1 A2)^(-1/4), Gamma = sqrt(A1 / A2).
// Points where S - SMIR gives no finite 1/(60 (S - SMIR)) (the spectrum meets
// the estimate) are left out. On return YW(1 .. NFIT) = S - SMIR and, for a
// fit with positive Wp and Gamma, MODEL(1 .. NFIT) the Drude curve; W2 is
// work space. All arrays hold at least NFIT values.
DrudeFit FitDrude(std::span<const float> w, std::span<const float> s, std::span<const float> smir,
                  int nfit, std::span<float> w2, std::span<float> yw, std::span<float> model);

// The number of points of the Drude fit: up to and including the first
// frequency at or above WMAX, all N when none reaches it.
int FitCount(std::span<const float> x, int n, float wmax);

// An estimate as the fits interpolate it: a point of value 0 at frequency 0
// in front (unless the first frequency is 0 already or CAP points are
// reached) and the last value again at the last frequency + 10000 cm-1
// (unless CAP points are reached).
struct Estimate {
  std::vector<float> x, y;
};
Estimate PadEstimate(std::span<const float> x, std::span<const float> y, int n, int cap);

// The change of the mean Drude parameters from one pass to the next:
// |(Wp - Wp_old) / Wp + (Gamma - Gamma_old) / Gamma|.
float RelativeChange(float wp, float gamma, float wp_old, float gamma_old);

}  // namespace vu
