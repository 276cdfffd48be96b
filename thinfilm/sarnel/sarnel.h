// Sarnel: fits of a stack of thin films on a substrate to one measured
// reflectance, backside reflectance or transmittance spectrum, or model
// spectra of such a stack on a grid of frequencies.
#pragma once

#include <string>
#include <vector>

#include "console/spectrum.h"
#include "fitting/prm.h"
#include "plot/qqp.h"
#include "thinfilm/filmdriver.h"

namespace sarnel {

// The spectrum (frequencies and data) with what goes with each of its points:
// the standard deviations, the model, and with a substrate file its eps1 and
// eps2. Every array is sized to the points.
struct Spectrum : con::Spectrum {
  std::vector<float> sigma, yfit, subeps1, subeps2;

  // Sizes every array to N points (none for N <= 0).
  void Resize(int n);
};

// One run of the program.
struct Session {
  Session();

  thin::FilmModel model;
  thin::FitSettings fit;
  thin::DataNotes data;  // the data file (or the deviations' file after MODE 1)

  Spectrum spec;
  float vlo = 0.0f, vhi = 0.0f;  // the least and the greatest frequency

  int ix = 0, iy = 0;    // data columns (0, 0: chosen from the file)
  plot::QuickView view;  // the plot ranges and the quick plot's state

  bool have_data = false;
  bool first = true;
  bool ask_layers = true, ask_back = true, ask_thick = true;
  char answer = 'L';  // default of the question after a trial pass
  double chisq = 0.0;
  fit::PrmSession prm;  // the layer files' reader, for the whole run

  // The file words: the data file (when word 1 is not a parameter file), and
  // from LAYER_WORD on the layer files.
  std::vector<std::string> words;
  std::size_t layer_word = 0;
};

// The three help pages.
void ShowSarnelHelp();

// The whole run; returns at its end (the start mode set back), for tests
// that look at the screen afterwards.
void RunSarnelSession(Session& s);

// The program (after con::Start): the run, then its end.
[[noreturn]] void SarnelMain();

}  // namespace sarnel
