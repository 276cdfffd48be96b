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
#include <vector>

namespace fit {

// The points a model's span loops take at a time (their working arrays are
// this long).
inline constexpr std::size_t kModelBlock = 256;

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

// A model whose dielectric function is a constant (eps_inf) plus a sum of
// terms, each formed from its own run of parameters, and whose value is a
// quantity of that sum, told term by term: the grid search keeps the terms
// a parameter's walk does not change and forms only the walking one anew.
// The sum is formed as the model's own loop forms it (the constant, then
// each term added in turn, imaginary part from 0), so that the values are
// the same bits.
struct ModelTerms {
  // The terms of a table of SIZE entries: STARTS gets the first parameter
  // (0-based) of each term in ascending order and then the end of the last
  // one's run; returns the constant's index, or -1 when the table holds
  // none (the model is then evaluated whole).
  int (*layout)(std::size_t size, const FitModelBlock& block, std::vector<int>& starts);
  // RE, IM = term K at the N <= kModelBlock frequencies W (P as in
  // ModelValues).
  void (*term)(const float* w, std::size_t n, std::span<const float> p, const FitModelBlock& block,
               int k, float* re, float* im);
  // Y = the model's value at W from its sum RE + i IM.
  void (*quantity)(const float* re, const float* im, const float* w, std::size_t n,
                   const FitModelBlock& block, float* y);
};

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
  // The model told term by term, when it is such a sum (else null).
  const ModelTerms* terms = nullptr;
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

// Evaluations of one model on one spectrum that keep every term's values
// (MODEL.terms), so that after an evaluation the next one, with only one
// parameter changed, forms only that parameter's term anew. Each gives the
// bits of Evaluate at the same parameters.
class TermEvaluation {
 public:
  // For tables of TABLE_SIZE entries; Usable() is false when the model is
  // not told term by term.
  TermEvaluation(const Model& model, std::span<const float> x, std::size_t table_size);
  bool Usable() const { return constant_ >= 0; }
  // As Evaluate, every term formed anew (when not Usable(): Evaluate).
  void All(std::span<float> p, int npar, std::span<float> yfit, unsigned threads = 0);
  // As Evaluate after All (or One) at the same parameters but P(J): only the
  // term of P(J) formed anew (none when P(J) is the constant; all, as by
  // All, when it belongs to no term).
  void One(std::span<float> p, int npar, int j, std::span<float> yfit, unsigned threads = 0);

 private:
  // Forms terms FIRST .. LAST - 1 (none when FIRST == LAST) anew, then the
  // sums and the values.
  void Run(std::span<const float> p, int first, int last, std::span<float> yfit,
           unsigned threads);

  const Model& model_;
  std::span<const float> x_;
  std::size_t table_size_;
  int constant_ = -1;
  std::vector<int> starts_;
  std::vector<float> re_, im_;  // term k's values at re_[k * points + i]
};

}  // namespace fit
