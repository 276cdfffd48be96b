/*
 * Computes optical quantities, such as reflectance, loss or scattering rate, from the complex
 * dielectric function at one frequency, with the kind picked by number. A table gives the kinds
 * their names, and QuantityOfEps holds the formulas. The two Drude-Lorentz routines evaluate eps1
 * and eps2 from the model parameters and hand them to it, for one point or for a whole spectrum.
 * The sum rules carry running totals from point to point in SumRuleBlock, so their points must
 * arrive in order, with its index counting from 1.
 */
#include "fitting/quantity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "console/text.h"
#include "fitting/drude.h"

namespace fit {

namespace {

// QuantityKindOf finds a row by its position and not by its first field, so the rows must stay in
// the order of the kind numbers: Epsilon_1, kind 3, sits in row 2.
constexpr std::array<QuantityKind, kQuantityKinds> kKinds = {{
    {kQSigma1, "Sigma_1", "S1", true},
    {kQSigma2, "Sigma_2", "S2", true},
    {kQEps1, "Epsilon_1", "E1", true},
    {kQEps2, "Epsilon_2", "E2", true},
    {kQReflectance, "Reflectance", "R", false},
    {kQIndexN, "Refr Index", "N", false},
    {kQIndexK, "Ext  Coeff.", "K", true},
    {kQAlpha, "Alpha", "ALP", true},
    {kQLoss, "Loss Fnctn", "LOS", false},
    {kQSurfaceLoss, "Surface Loss Fnctn", "SLO", false},
    {kQSelfEnergy2, "-Imag self-energy", "SE2", true},
    {kQSelfEnergy1, "Real self-energy", "SE1", true},
    {kQGamma1, "Gamma_1", "G1", true},
    {kQGamma2, "Gamma_2", "G2", true},
    {kQMass, "m*/m", "MST", true},
    {kQTau, "tau^-1*", "TAU", true},
    {kQSumSigma1, "Sum Rule, S_1", "SUM", true},
    {kQSumLoss, "Sum Rule, LossFn", "SOL", false},
    {kQSumSurfaceLoss, "Sumrule SurfaceLossFn", "SSL", false},
    {kQSuperfluid, "Superfluid plasma freq", "WPS", true},
    {kQLondon, "London penetra. depth ", "LAM", true},
    {kQSkinDepth, "Skin depth", "SKN", false},
    {kQEps1Drude, "E_1 vs 1/w^2", "FRE", false},
    {kQInverseSigma1, "1/S_1 vs w^2", "DSL", false},
    {kQAbsEps, "Abs(eps)", "AE", false},
    {kQAbsSigma, "Abs(sigma)", "AS", false},
    {kQTanDelta, "Tan(delta)", "TAN", false},
    {kQAbsTanDelta, "Abs(Tan(delta))", "ATN", false},
    {kQPhase, "Refl, phase", "RPH", false},
}};

// The sum rules' factor: the number of electrons per volume V (cubic
// Angstrom) for 60 times the integral of sigma1 (ohm-1 cm-2).
constexpr float kSumFactor = 7.1e-12f;

// One step of a sum rule: the trapezoid from the previous point, except
// that the first interval is a rectangle of the current value and that the
// loss sums take the current W at both ends.
void Advance(float w, float value, float& prev, float& sum, const SumRuleBlock& sums,
             bool conductivity) {
  // At the first point w_prev does not belong to this run yet; the branch for index 1 leaves dw
  // unused.
  const float dw = w - sums.w_prev;
  if (sums.index <= 1) {
    sum = 0.0f;
  } else if (sums.index == 2) {
    sum = conductivity ? 60.0f * value * dw : w * dw * value;
  } else {
    // The factor 30 is 60 times the trapezoid's one half. With sigma1 = 2, 4, 6 at W = 10, 20, 30
    // the sum goes 0, then 60 * 4 * 10 = 2400, then 2400 + 30 * 10 * (4 + 6) = 5400.
    sum = conductivity ? sum + 30.0f * dw * (prev + value) : sum + 0.5f * w * dw * (prev + value);
  }
  // Stored at the first point too, and only after the sum has used the old value.
  prev = value;
}

}  // namespace

std::span<const QuantityKind> QuantityKinds() { return kKinds; }

const QuantityKind* QuantityKindOf(int itype) {
  // Numbers outside the table give a null pointer, which the caller has to test for.
  if (itype < 1 || itype > kQuantityKinds) return nullptr;
  return &kKinds[static_cast<std::size_t>(itype - 1)];
}

std::string QuantityLabel(const QuantityKind& kind) { return con::Cut(kind.name, 12); }

float QuantityOfEps(optics::Complex eps, float eps_inf, float w, int itype, SumRuleBlock& sums) {
  // Here dw is the frequency itself in double precision, not a step as in Advance.
  const double e1 = eps.real(), e2 = eps.imag(), dw = w;
  // chi is the response without eps_inf. The kinds built on chi take off the model's eps_inf,
  // while those that use e1 - 1.0 take off the vacuum value whatever eps_inf is.
  const double chi1 = static_cast<double>(eps.real() - eps_inf), chi2 = e2;
  const double wp2 = static_cast<double>(sums.wp) * static_cast<double>(sums.wp);
  const double chi_abs2 = chi1 * chi1 + chi2 * chi2;
  const double pi = kQuantityPi;
  const auto f = [](double v) { return static_cast<float>(v); };
  // Lambdas, so that only the kinds that need sigma1 or the complex index compute them.
  const auto sigma1 = [&] { return DrudeLorentzQuantity(eps, w, kSigma1); };
  const auto index = [&] { return optics::PrincipalSqrt(eps); };
  switch (itype) {
    case kQSigma1:
      return sigma1();
    case kQSigma2:
      // At W = 100 and eps1 = -4999 this is 100 * 5000 / 60 = 8333.3.
      return f(-dw * (e1 - 1.0) / 60.0);
    case kQEps2:
      return DrudeLorentzQuantity(eps, w, kEps2);
    case kQReflectance:
      return DrudeLorentzQuantity(eps, w, kReflectance);
    case kQIndexN:
      return DrudeLorentzQuantity(eps, w, kIndexN);
    case kQIndexK:
      return index().imag();
    case kQAlpha:
      return DrudeLorentzQuantity(eps, w, kAlpha);
    case kQLoss:
      return DrudeLorentzQuantity(eps, w, kLoss);
    case kQSurfaceLoss:
      return f(e2 / ((e1 - 1.0) * (e1 - 1.0) + e2 * e2));
    case kQSelfEnergy2:  // S = W/2 + wp^2 / (2 W chi); 1 / chi = conj(chi) / |chi|^2
      // A plain Drude term checks these formulas: wp = 10000, gamma = 100 and eps_inf = 1 give chi
      // = -5000 + 5000 i at W = 100, so |chi|^2 = 5e7. This line then gives 5e5 * 5000 / 5e7 = 50,
      // half of gamma, and the real part below gives 50 - 50 = 0.
      return f(wp2 / (2.0 * dw) * chi2 / chi_abs2);
    case kQSelfEnergy1:
      return f(dw / 2.0 + wp2 / (2.0 * dw) * chi1 / chi_abs2);
    case kQGamma1:  // M = -wp^2 / (W chi) - W
      // The same Drude term gives 1e6 * 5000 / 5e7 = 100 here, its own gamma, and -100 + 100 = 0
      // for Gamma_2.
      return f(wp2 / dw * chi2 / chi_abs2);
    case kQGamma2:
      return f(wp2 / dw * chi1 / chi_abs2 + dw);
    case kQMass:
      // The minus sign makes the mass positive where chi1 is negative; the Drude term above gives
      // 1e4 * 5000 / 5e7 = 1.
      return f(-(wp2 / (dw * dw)) * chi1 / chi_abs2);
    case kQTau:
      return f(-dw * chi2 / chi1);
    case kQSumSigma1: {
      Advance(w, sigma1(), sums.sigma_prev, sums.sigma_sum, sums, true);
      // Must follow Advance, which needs the previous frequency for its interval.
      sums.w_prev = w;
      return kSumFactor * sums.volume * sums.sigma_sum;
    }
    case kQSumLoss: {
      // All the sums share w_prev, and both loss sums share loss_prev as well, so one block can
      // follow only one sum rule at a time; a second one at the same point would see a zero
      // interval.
      Advance(w, DrudeLorentzQuantity(eps, w, kLoss), sums.loss_prev, sums.loss_sum, sums, false);
      sums.w_prev = w;
      return kSumFactor * sums.volume * sums.loss_sum;
    }
    case kQSumSurfaceLoss: {
      const float ls = f(e2 / ((e1 - 1.0) * (e1 - 1.0) + e2 * e2));
      Advance(w, ls, sums.loss_prev, sums.surface_sum, sums, false);
      sums.w_prev = w;
      return kSumFactor * sums.volume * sums.surface_sum;
    }
    case kQSuperfluid:
      // The absolute value keeps the root real for either sign of chi1; chi1 = -5000 at W = 100
      // gives about 7071.
      return f(dw * std::sqrt(std::fabs(chi1)));
    case kQLondon:
      return f(1.0e8 / (2.0 * pi * dw * std::sqrt(std::fabs(chi1))));
    case kQSkinDepth:
      return f(1.0e8 / (2.0 * pi * static_cast<double>(index().imag()) * dw));
    case kQInverseSigma1: {
      const float s1 = sigma1();
      // A zero sigma1 gives this small number in place of a division by zero.
      return s1 == 0.0f ? 1.0e-11f : 1.0f / s1;
    }
    case kQAbsEps:
      return f(std::sqrt(e1 * e1 + e2 * e2));
    case kQAbsSigma: {
      const double s1 = sigma1();
      // The sign is opposite to that of Sigma_2 above, which the square below removes.
      const double s2 = dw * (e1 - 1.0) / 60.0;
      return f(std::sqrt(s1 * s1 + s2 * s2));
    }
    case kQTanDelta:
      return f(e2 / e1);
    case kQAbsTanDelta:
      return f(std::fabs(e2 / e1));
    case kQPhase:
      return optics::ReflectanceFromIndex(index()).phase;
    // A number outside the table ends here too and gives eps1.
    default:  // eps1 (kinds 3 and 23)
      return eps.real();
  }
}

// Leaves sums.index alone: for a sum rule the caller sets it before each point, starting at 1.
float EvalDrudeLorentzQuantity(float w, std::span<float> p, int npar, const FitModelBlock& block,
                               SumRuleBlock& sums) {
  const float e1 = EvalDrudeLorentz(w, p, npar, {block.nosc, kEps1, block.temp});
  const float e2 = EvalDrudeLorentz(w, p, npar, {block.nosc, kEps2, block.temp});
  // eps_inf is read after the two evaluations, which make the entries of p up to npar non-negative
  // in place.
  return QuantityOfEps(optics::Complex(e1, e2), DrudeLorentzEpsInf(p, block.nosc), w, block.itype,
                       sums);
}

void DrudeLorentzQuantityValues(std::span<const float> x, std::span<float> p, int npar,
                                const FitModelBlock& block, SumRuleBlock& sums,
                                std::span<float> y) {
  // Only the points that both x and y can hold are computed; the rest of y stays as it was.
  const std::size_t n = std::min(x.size(), y.size());
  std::vector<float> e1(n), e2(n);
  Evaluate(DrudeLorentzModel({block.nosc, kEps1, block.temp}), x.first(n), p, npar, e1);
  Evaluate(DrudeLorentzModel({block.nosc, kEps2, block.temp}), x.first(n), p, npar, e2);
  const float eps_inf = DrudeLorentzEpsInf(p, block.nosc);
  for (std::size_t i = 0; i < n; ++i) {
    // Restarting at 1 makes each call begin its sums afresh. The loop has to run serially and in
    // order, since a sum at one point builds on the point before.
    sums.index = static_cast<int>(i) + 1;
    y[i] = QuantityOfEps(optics::Complex(e1[i], e2[i]), eps_inf, x[i], block.itype, sums);
  }
}

}  // namespace fit
