// The Rice model as written, in double precision: the exact value the
// program's single-precision model is held to.
#pragma once

#include <complex>
#include <vector>

namespace exact {

// eps of the set P (band, NPH phonons, NOSC - 1 oscillators, eps_inf).
inline std::complex<double> RiceEps(double w, const std::vector<double>& p, int nosc, int nph) {
  using C = std::complex<double>;
  C s = 0;
  for (int k = 0; k < nph; ++k) {
    const double l = p[3 + 3 * k], wk = p[4 + 3 * k], g = p[5 + 3 * k];
    s += l * wk * wk / C(wk * wk - w * w, -g * w);
  }
  C eps = p[3 * (nosc + nph)];
  eps += p[0] * p[0] / (p[1] * p[1] * (1.0 - s) - w * w - C(0, p[2] * w));
  for (int j = 2; j <= nosc; ++j) {
    const int k = 3 * (nph + j - 1);
    eps += p[k] * p[k] / C(p[k + 1] * p[k + 1] - w * w, -p[k + 2] * w);
  }
  return eps;
}

inline double Reflectance(std::complex<double> eps) {
  const std::complex<double> n = std::sqrt(eps);
  return std::norm((n - 1.0) / (n + 1.0));
}

}  // namespace exact
