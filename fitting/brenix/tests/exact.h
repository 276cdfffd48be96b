// The marginal-Fermi-liquid model as written, in double precision: the
// exact value the program's single-precision model is held to.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace exact {

using C = std::complex<double>;

// Sigma(W) at the temperature T (cm-1) of the carriers (lambda, wc).
inline C SelfEnergy(double w, double lambda, double wc, double t) {
  const double pit = M_PI * t;
  const double x = std::min(w, wc) / (2 * pit);
  return lambda * pit * (2 * x * std::log(C(1, -x) * pit / wc) - C(0, M_PI));
}

// eps of the set P (carriers, NOSC - 1 oscillators, eps_inf).
inline C MflEps(double w, const std::vector<double>& p, int nosc, double t) {
  C eps = p[3 * nosc];
  for (int j = 2; j <= nosc; ++j) {
    const int k = 3 * (j - 1);
    eps += p[k] * p[k] / C(p[k + 1] * p[k + 1] - w * w, -p[k + 2] * w);
  }
  return eps - p[0] * p[0] / (w * (w - 2.0 * SelfEnergy(w, p[1], p[2], t)));
}

inline double Reflectance(C eps) {
  const C n = std::sqrt(eps);
  return std::norm((n - 1.0) / (n + 1.0));
}

}  // namespace exact
