#include "fitting/drude.h"

#include <algorithm>
#include <cmath>

namespace fit {

namespace {

// The oscillators P can hold with eps_inf after them.
int UsableOscillators(int nosc, std::size_t size) {
  if (nosc <= 0 || size == 0) return 0;
  return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(nosc), (size - 1) / 3));
}

optics::Complex Eps(float w, std::span<const float> p, int nosc) {
  const int n = UsableOscillators(nosc, p.size());
  const float eps_inf = p.empty() ? 0.0f : p[static_cast<std::size_t>(3 * n)];
  return optics::OscillatorSum(w, p, n, eps_inf);
}

}  // namespace

float DrudeLorentzQuantity(optics::Complex eps, float w, int itype) {
  const float e1 = eps.real();
  const float e2 = eps.imag();
  switch (itype) {
    case kSigma1:
      return w * e2 / 60.0f;
    case kLoss:
      return e2 / (e1 * e1 + e2 * e2);
    case kReflectance:
      return optics::NormalReflectance(optics::PrincipalSqrt(eps));
    case kIndexN:
      return optics::PrincipalSqrt(eps).real();
    case kAlpha:
      return w * 3.141592f * optics::PrincipalSqrt(eps).imag() * 4.0f;
    case kEps2:
      return e2;
    default:
      return e1;
  }
}

float EvalDrudeLorentz(float w, std::span<float> p, int npar, const FitModelBlock& block) {
  const std::size_t n = npar <= 0 ? 0 : std::min(static_cast<std::size_t>(npar), p.size());
  for (std::size_t i = 0; i < n; ++i) p[i] = std::fabs(p[i]);
  return DrudeLorentzQuantity(Eps(w, p, block.nosc), w, block.itype);
}

void DrudeLorentzValues(std::span<const float> x, std::span<const float> p,
                        const FitModelBlock& block, std::span<float> y) {
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i)
    y[i] = DrudeLorentzQuantity(Eps(x[i], p, block.nosc), x[i], block.itype);
}

Model DrudeLorentzModel(const FitModelBlock& block) {
  return Model{DrudeLorentzValues, block, true};
}

}  // namespace fit
