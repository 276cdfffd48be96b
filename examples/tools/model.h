// The Drude-Lorentz models behind the shipped examples, in double precision:
// read from a parameter file in the fit-parameter layout, and the optical
// quantities they give. The example data are made with these functions and
// the tests compare what the programs write with them, so they are kept
// apart from the suite's own single-precision routines.
#pragma once

#include <cmath>
#include <complex>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace example {

using Complex = std::complex<double>;

inline constexpr double kPi = 3.14159265358979323846;

struct Oscillator {
  double s = 0, w0 = 0, g = 0;  // strength, centre frequency, width (cm-1)
};

struct Model {
  std::vector<Oscillator> osc;
  double eps_inf = 1;
};

// Reads a parameter file: a count line "NPAR NOSC", then NPAR groups of four
// numbers (Iter, Parm, DeltaParm, SigmaParm) of which Parm is kept: NOSC
// triples S, w0, g, then eps_inf when NPAR > 3 NOSC. Nothing when the file
// cannot be read in that layout.
inline std::optional<Model> ReadModel(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  std::istringstream count(line);
  int npar = 0, nosc = 0;
  if (!(count >> npar >> nosc) || nosc < 0 || npar < 3 * nosc || npar > 3 * nosc + 1)
    return std::nullopt;
  std::vector<double> parm;
  double group[4];
  while (static_cast<int>(parm.size()) < npar && std::getline(in, line)) {
    std::istringstream rec(line);
    if (!(rec >> group[0])) continue;  // a blank line between groups
    if (!(rec >> group[1] >> group[2] >> group[3])) return std::nullopt;
    parm.push_back(group[1]);
  }
  if (static_cast<int>(parm.size()) < npar) return std::nullopt;
  Model m;
  for (int j = 0; j < nosc; ++j) m.osc.push_back({parm[3 * j], parm[3 * j + 1], parm[3 * j + 2]});
  if (npar > 3 * nosc) m.eps_inf = parm[3 * nosc];
  return m;
}

// eps(w) = eps_inf + sum of S^2 / (w0^2 - w^2 - i g w).
inline Complex Eps(const Model& m, double w) {
  Complex eps = m.eps_inf;
  for (const Oscillator& o : m.osc) eps += o.s * o.s / Complex(o.w0 * o.w0 - w * w, -o.g * w);
  return eps;
}

// N = n + i k with k >= 0.
inline Complex Index(const Model& m, double w) {
  Complex n = std::sqrt(Eps(m, w));
  return n.imag() < 0 ? -n : n;
}

// The normal-incidence reflection amplitude (N - 1)/(N + 1).
inline Complex ReflAmplitude(const Model& m, double w) {
  const Complex n = Index(m, w);
  return (n - 1.0) / (n + 1.0);
}

inline double Reflectance(const Model& m, double w) { return std::norm(ReflAmplitude(m, w)); }

// The phase of the reflection amplitude, between 0 and pi for an absorbing solid.
inline double Phase(const Model& m, double w) { return std::arg(ReflAmplitude(m, w)); }

// sigma1 + i sigma2 in ohm-1 cm-1: sigma1 = w eps2 / 60, sigma2 = -(eps1 - 1) w / 60.
inline Complex Sigma(const Model& m, double w) {
  const Complex eps = Eps(m, w);
  return {w * eps.imag() / 60.0, -(eps.real() - 1.0) * w / 60.0};
}

// The transmittance of a free-standing film of the model, THICKNESS in
// Angstrom, with the reflections inside the film added coherently.
inline double FilmTransmittance(const Model& m, double w, double thickness) {
  const Complex n = Index(m, w);
  const Complex e = std::exp(Complex(0, 2.0 * kPi * w * thickness * 1e-8) * n);
  const Complex t = 4.0 * n * e / ((n + 1.0) * (n + 1.0) - (n - 1.0) * (n - 1.0) * e * e);
  return std::norm(t);
}

}  // namespace example
