// Pulvenor: fits of a stack of thin films on a substrate to its measured
// transmittance, with its reflectance and backside reflectance shown and
// modelled beside it, the three stacked in bands of one plot.
#pragma once

#include <string>
#include <vector>

#include "console/spectrum.h"
#include "plot/qqp.h"
#include "thinfilm/filmdriver.h"

namespace pulvenor {

// One measured spectrum of the sample: its points, the shift that stacks it
// in its band of the plot (added to the data once, and to every model of
// it), and how the stack is seen when it is measured.
struct Spectrum : con::Spectrum {
  float shift = 0.0f;
  thin::SampleBlock sample;
  int data_colour = 0, model_colour = 0;  // the points of a redraw
  double chisq = 0.0;                     // the reduced chi-square of its model as last drawn
};

// One run of the program.
struct Session {
  Session();

  thin::FilmModel model;
  thin::FitSettings fit;
  // The transmittance's name (or the deviations' file after MODE 1) and the
  // header lines of the last data file read.
  thin::DataNotes data;

  Spectrum refl, back, trans;
  // The standard deviations of the transmittance, and the one model array
  // every model calculation fills (the transmittance's after each stage).
  std::vector<float> sigma, yfit;
  float vlo = 0.0f, vhi = 0.0f;  // the least and greatest transmittance frequency

  int ix = 0, iy = 0;    // data columns (0, 0: chosen from the file)
  plot::QuickView view;  // the plot ranges and the quick plot's state

  bool have_data = false;
  bool first = true;
  bool ask_layers = true, ask_thick = true;
  char answer = 'L';  // default of the question after a trial pass
  // The transmittance's chi-square after the trial stage or the fit.
  double chisq = 0.0;

  // The file words, and of them the layer files in order.
  std::vector<std::string> words, layer_words;
};

// The three help pages.
void ShowPulvenorHelp();

// The whole run; returns at its end (the start mode set back), for tests
// that look at the screen afterwards.
void RunPulvenorSession(Session& s);

// The program (after con::Start): the run, then its end.
[[noreturn]] void PulvenorMain();

}  // namespace pulvenor
