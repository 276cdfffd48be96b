// Merune: optical functions of a Drude-Lorentz parameter set (29 quantities,
// with a spectrum per oscillator for the additive ones) at the frequencies of
// a data file or of a calculated grid, cycle after cycle.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/datafile.h"
#include "plot/qqp.h"

namespace merune {

inline constexpr int kMaxPoints = 12000;
inline constexpr int kMaxParams = 152;
using con::kHeadLines;

// What the switches set.
struct Settings {
  int n = 1000;   // grid points of an X range (NP)
  int itype = 0;  // the quantity; 0: asked
  bool quick = false;
  bool components = true;         // NO clears it
  bool force_components = false;  // IN
  int icolx = 0, icoly = 0;       // data columns
  // The plot ranges (the X range also that of a grid) and the quick plot's
  // state.
  plot::QuickView view;
  float volume = 0.0f;  // per electron, cubic Angstrom
  float wp = 0.0f;      // plasma frequency, cm-1
};

// One switch word (upper-cased, without its "/" or "-"), tested against the
// switches in their fixed order, the first match winning. False for a word
// that matches none (the caller warns). An NP below 2 or above 12000 is
// replaced, with a warning.
bool ApplySwitch(std::string_view word, Settings& s, plot::PlotOptionsBlock& options);

// The four file words: data, parameters, spectrum output, component output.
// A first word holding "PRM" (in any case) names the parameter file, and the
// second the data.
struct FileWords {
  std::string data, params, output, components;
};
FileWords FileWordsOf(const std::vector<std::string>& files);

// The DC conductivity of the Drude terms (w_0 = 0) of P: the sum of w_p^2 /
// gamma over 60. A Drude term with gamma = 0 gets gamma = 1E-10 in P first.
float DrudeDcConductivity(std::span<float> p, int nosc);

// The number text of a component: COUNT in one column when at most 9, else
// in two, in a field of two characters.
std::string ComponentNumber(int count);

// The third header line of a component file: "w_p = ... 1/tau = ... Sdc  =
// ..." for a Drude term (w_0 = 0), "w_p = ... w_0 = ... gamma = ..." for a
// Lorentz term.
std::string OscillatorLine(float wp, float w0, float gamma);

// The three help pages, Enter between them.
void ShowMeruneHelp();

// The program. Does not return.
[[noreturn]] void MeruneMain();

}  // namespace merune
