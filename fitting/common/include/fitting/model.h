// The model of a fitting program, bound as one routine over a span of
// points, and its evaluation.
//
// Each program binds its own model (Drude-Lorentz in Merat, the Rice, marginal
// Fermi liquid, coupled-oscillator and Kivelson-Emery models in the others).
// The grid search, the trial fits and the model spectra all go through
// Evaluate, which makes the parameters non-negative once and then has the
// model fill the values of every point.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

namespace fit {

// What the driver tells its model besides the parameters.
struct FitModelBlock {
  int nosc = 1;       // oscillators (groups) of the model
  int itype = 0;      // output quantity; 0: not chosen yet
  float temp = 0.0f;  // temperature in cm-1 (models that have one)
  int nph = 0;        // phonons coupled to the band (the Rice model)
};

// Y(i) = the model quantity at frequency X(i) for the parameter table P,
// whose entries are already non-negative. P is the whole table: a model may
// read a term after the parameters in use (the Drude-Lorentz model takes
// eps_inf at 3 NOSC + 1 whatever the count), never beyond P. X and Y have
// the same size.
using ModelValues = void (*)(std::span<const float> x, std::span<const float> p,
                             const FitModelBlock& block, std::span<float> y);

struct Model {
  ModelValues values = nullptr;
  FitModelBlock block;
  // True when each point's value depends on its own frequency alone, so that
  // parts of a spectrum may be evaluated apart, on several threads at once.
  // A model that carries running values from point to point sets it false
  // and always gets the whole span, in point order, on one thread.
  bool pointwise = true;
  // The work of one point beside its groups, in units of one oscillator
  // term: what its logarithms or hyperbolic functions cost. It decides how
  // soon a spectrum is spread over several threads.
  int point_work = 0;
};

// P(1) .. P(NPAR) (at most P's size) made non-negative in place, as every
// model of the suite takes its parameters.
void MakeNonNegative(std::span<float> p, int npar);

// The groups of GROUP terms a table of SIZE terms holds with the one term
// that follows them (eps_inf, or a temperature), at most NOSC; 0 for NOSC <= 0
// or an empty table.
inline int UsableGroups(int nosc, std::size_t size, int group = 3) {
  if (nosc <= 0 || size == 0) return 0;
  const std::size_t most = (size - 1) / static_cast<std::size_t>(group);
  return static_cast<int>(std::min(static_cast<std::size_t>(nosc), most));
}

// One evaluation of the model: P(1) .. P(NPAR) made non-negative in place
// (every model of the suite does so; the search goes on from the rewritten
// values), then YFIT(i) for every point of X (YFIT has X's size). THREADS
// bounds the threads used (0: as many as the machine offers; small spectra
// stay on the calling thread); the values do not depend on it.
void Evaluate(const Model& model, std::span<const float> x, std::span<float> p, int npar,
              std::span<float> yfit, unsigned threads = 0);

}  // namespace fit
