// What the fitters' end-to-end tests read back: parameter files, the result
// note, and how far a written spectrum lies from a model.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datafiles.h"
#include "harness.h"

namespace fitfiles {

// A start set near one Lorentz oscillator (1500, 1000, 80) with eps_inf 3,
// the reflectance that the end-to-end fits recover.
inline constexpr const char* kLorentzStart =
    "    4         1\n"
    " 1 1400.     140.      0.\n"
    " 2 980.      98.       0.\n"
    " 3 100.      10.       0.\n"
    " 4 2.7       .27       0.\n";

struct Prm {
  int npar = 0, nosc = 0;
  std::vector<int> iter;
  std::vector<double> parm, dparm, sigma;
  std::vector<std::string> notes;  // the lines after the parameters
};

inline Prm ReadPrm(const std::string& text) {
  Prm p;
  std::vector<std::string> lines = e2e::Lines(text);
  if (lines.empty()) return p;
  std::istringstream(lines[0]) >> p.npar >> p.nosc;
  std::size_t k = 1;
  while (k < lines.size() && static_cast<int>(p.iter.size()) < p.npar) {
    std::istringstream in(lines[k++]);
    int it;
    double a, b, c;
    if (!(in >> it >> a >> b >> c)) continue;
    p.iter.push_back(it);
    p.parm.push_back(a);
    p.dparm.push_back(b);
    p.sigma.push_back(c);
  }
  for (; k < lines.size(); ++k)
    if (lines[k].find_first_not_of(' ') != std::string::npos) p.notes.push_back(lines[k]);
  return p;
}

// How a fit ended, as the transcript OUT of a fitter or a thin-film fit tells
// it: MESSAGE, the W-message of a fit that did not converge, right after the
// last of PASSES passes and before the elapsed time; empty for a converged
// fit, which says neither.
inline void ExpectFitEnding(const std::string& out, const std::string& message, int passes,
                            const std::string& name) {
  for (const char* kind : {"Pass limit", "left every free term"})
    EXPECT_EQ(e2e::Count(out, kind), message.find(kind) != std::string::npos ? 1 : 0)
        << name << ": " << kind << "\n"
        << out;
  if (message.empty()) return;
  EXPECT_EQ(e2e::Count(out, "Iteration no."), passes) << name;
  EXPECT_TRUE(e2e::Contains(out, message + "\nElapsed time =")) << name << "\n" << out;
}

inline bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The largest relative difference between a file's points and F.
inline double WorstRelative(const std::string& text, const std::function<double(double)>& f) {
  double worst = 0;
  for (const std::vector<double>& row : e2e::Numbers(text)) {
    const double want = f(row[0]);
    worst = std::max(worst, std::fabs(row[1] - want) / std::fabs(want));
  }
  return worst;
}

// The reduced chi-square of a result note; -1 without one.
inline double NoteChiSq(const Prm& p) {
  for (const std::string& n : p.notes) {
    const std::size_t k = n.find("Chisq = ");
    if (k != std::string::npos) return std::strtod(n.c_str() + k + 8, nullptr);
  }
  return -1;
}

// The chi-square times the degrees of freedom of an older result note; -1
// without one.
inline double NoteNChiSq(const Prm& p) {
  for (const std::string& n : p.notes) {
    const std::size_t k = n.find("N*Chisq = ");
    if (k != std::string::npos) return std::strtod(n.c_str() + k + 10, nullptr);
  }
  return -1;
}

}  // namespace fitfiles
