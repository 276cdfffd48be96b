// Runs of dob and the spectra they merge, shared by its end-to-end tests.
#pragma once

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "datafiles.h"
#include "harness.h"

namespace dobruns {

// A data file: a title, the marker, points X0, X0 + DX, ... up to X1.
inline std::string Spectrum(const std::string& title, double x0, double x1, double dx,
                            const std::function<double(double)>& f) {
  std::vector<std::vector<double>> rows;
  for (int i = 0; x0 + i * dx <= x1 + 1e-9; ++i) rows.push_back({x0 + i * dx, f(x0 + i * dx)});
  return e2e::DataText(title, rows);
}
inline std::function<double(double)> Constant(double v) {
  return [v](double) { return v; };
}
inline double Smooth(double x) { return 1.0 + 0.5 * std::sin(x / 90.0) + x / 1000.0; }

inline e2e::Run Dob(std::vector<std::string> args, std::string input,
                    std::map<std::string, std::string> files) {
  e2e::Run r;
  r.program = "dob";
  r.args = std::move(args);
  r.input = std::move(input);
  r.files = std::move(files);
  return r;
}

}  // namespace dobruns
