// The coupled-oscillator model as written, in double precision: the exact
// value the program's single-precision model is held to.
#pragma once

#include <complex>
#include <vector>

namespace exact {

using C = std::complex<double>;

// eps of the set P (NOSC groups W_l, G_l, W_t, G_t, then eps_inf).
inline C CoupledEps(double w, const std::vector<double>& p, int nosc) {
  C eps = p[4 * nosc];
  for (int j = 0; j < nosc; ++j) {
    const double* g = &p[4 * j];
    eps *= C(g[0] * g[0] - w * w, -g[1] * w) / C(g[2] * g[2] - w * w, -g[3] * w);
  }
  return eps;
}

inline double Reflectance(C eps) {
  const C n = std::sqrt(eps);
  return std::norm((n - 1.0) / (n + 1.0));
}

}  // namespace exact
