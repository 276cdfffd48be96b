#include "optics/dielectric.h"

#include <algorithm>
#include <cmath>

namespace optics {

namespace {
constexpr float kPi = 3.141593f;
}  // namespace

Complex OscillatorSum(float w, std::span<const float> p, int nosc, float eps_inf) {
  const std::size_t n =
      nosc <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(nosc), p.size() / 3);
  float re = eps_inf, im = 0.0f;
  for (std::size_t j = 0; j < n; ++j)
    AddOscillator(w, p[3 * j], p[3 * j + 1], p[3 * j + 2], re, im);
  return Complex(re, im);
}

Complex EpsDrudeLorentz(float w, std::span<float> p) {
  if (p.empty()) return Complex(0.0f, 0.0f);
  const std::size_t npar = p.size();
  for (float& v : p) v = std::fabs(v);
  return OscillatorSum(w, p, static_cast<int>((npar - 1) / 3), p[npar - 1]);
}

Complex EpsDrudeLorentz(float w, std::span<float> p, int npar) {
  const std::size_t n = npar <= 0 ? 0 : std::min<std::size_t>(npar, p.size());
  return EpsDrudeLorentz(w, p.first(n));
}

Complex IndexFromReflectance(float r, float theta) {
  const float rho = std::sqrt(r);
  if (theta < kSmallAnglePhase && r > kSmallAngleR) {
    const float d = (1.0f - rho) * (1.0f - rho) + rho * theta * theta;
    return Complex((1.0f - r) / d, 2.0f * rho * theta / d);
  }
  const Complex amp(rho * std::cos(theta), rho * std::sin(theta));
  return (1.0f + amp) / (1.0f - amp);
}

RPhase ReflectanceFromIndex(Complex index) {
  const float n = index.real();
  const float k = index.imag();
  RPhase out;
  out.r = NormalReflectance(index);
  const float den = n * n + k * k - 1.0f;
  if (k >= 0.0f) {
    // The argument of (N - 1) / (N + 1): its numerator 2k and denominator
    // n^2 + k^2 - 1 up to the positive factor |N + 1|^2. A k of -0 counts
    // as 0 (atan2 would give -pi for it when n < 1).
    out.phase = std::atan2(k == 0.0f ? 0.0f : 2.0f * k, den);
  } else {
    out.phase = std::atan(2.0f * k / den);
    if (out.phase < 0.0f) out.phase += kPi;
  }
  return out;
}

Complex EpsFromIndex(Complex n) { return n * n; }

Complex IndexFromEps(Complex eps) {
  // A zero eps2 of either sign is no absorption: a negative eps1 then gives
  // N = i sqrt(-eps1), never the root with k < 0 that a -0 would select (the
  // inverse of a real loss function carries one).
  if (eps.imag() == 0.0f) eps = Complex(eps.real(), 0.0f);
  return std::sqrt(eps);
}

Complex SigmaFromEps(Complex eps, float w) {
  return Complex(w * eps.imag() / 60.0f, -(eps.real() - 1.0f) * w / 60.0f);
}

Complex EpsFromSigma(Complex sigma, float w, float eps_inf) {
  return Complex(eps_inf - 60.0f * sigma.imag() / w, 60.0f * sigma.real() / w);
}

Complex LossFromEps(Complex eps) { return 1.0f / eps; }

Complex EpsFromLoss(Complex loss) { return 1.0f / loss; }

bool IsFinite(Complex z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

}  // namespace optics
