// The grid-search least squares of the thin-film fits.
//
// One call of GRIDLS2d is one pass over the free terms of every layer: layer
// by layer, and within a layer in the order of the terms' IORD, each term
// walks in fixed steps until the chi-square rises, a parabola through the
// last three chi-squares puts it at its minimum, and its step is rescaled by
// the number of walk steps over 2.114. It is the walk of the one-spectrum
// search (fitting/gridls.h) with its own rules:
//   - NFREE counts every term of every layer, fixed or free;
//   - equal chi-squares after the first step: one more step; still equal,
//     the term ends there (two steps on) with step 0, its uncertainty kept;
//   - no rescue of small steps; a zero step is reported on every pass;
//   - the scan stopping on an equal chi-square puts the term at the
//     midpoint of its last two points (the parabola's limit);
//   - a walk that meets a chi-square that is not finite ends on its best
//     point, uncertainty unchanged;
//   - ESC during a walk takes the term back to its last evaluated value;
//     ESC after a term's search keeps the search's result; either way YFIT
//     and the returned chi-square are those of the terms returned;
//   - points with a zero standard deviation (MODE > 0) carry weight 1, with
//     one warning per fit.
// Every model evaluation is the fast StackResponses of the whole spectrum;
// each chi-square is summed in point order in double.
#pragma once

#include <functional>
#include <span>

#include "fitting/gridls.h"
#include "thinfilm/layers.h"

namespace thin {

// The weighted chi-square over NFREE degrees of freedom (0 when NFREE <= 0;
// the weights of fit::ChiSqWeight).
double CalcChiSq(std::span<const float> y, std::span<const float> sigmay, int nfree, int mode,
                 std::span<const float> yfit);

// What the progress records of one term show.
struct GridProgress2d {
  int layer = 0;       // 1-based
  int term = 0;        // 1-based
  float p = 0.0f;      // its new value
  float save = 0.0f;   // its value at the start of its search
  float delta = 0.0f;  // its new step
  double chisq = 0.0;  // the chi-square of the last scan point
};
using Progress2dFn = std::function<void(const GridProgress2d&)>;

// The progress records at row 2 of the text window: "+Layer ll Parm jj: p
// <==save. Delta = d" (G15.7, G15.7, G13.5) overwriting the row, then
// " CHISQ = " in 1PG10.2.
void ShowGridProgress2d(const GridProgress2d& g);

struct GridOptions2d {
  fit::PollFn poll;       // empty: con::PollKey
  Progress2dFn progress;  // empty: ShowGridProgress2d
  unsigned threads = 0;   // for the model evaluations (0: all the machine offers)
};

// The stack a fit works on: the first NL layers of the caller's tables, the
// sample and the substrate, and the substrate's eps per point (read only
// with SUBSTRATE.subdata).
struct StackFit {
  int nl = 1;
  SampleBlock sample;
  SubstrateBlock substrate;
  std::span<const float> subeps1, subeps2;
};

// One pass over the free terms of TABLES (NPTS is the size of DATA.x; Y and
// YFIT hold as many). Updates P, DP and SIGMAP of the terms it varies, YFIT
// (the model at the returned tables), RUN.keys at every poll, and returns
// the chi-square of the returned tables. Returns 0 at once, changing
// nothing, when NFREE <= 0.
double GRIDLS2d(const fit::FitData& data, const StackFit& stack, LayerTables& tables,
                std::span<float> yfit, fit::FitRun& run, const GridOptions2d& options = {});

}  // namespace thin
