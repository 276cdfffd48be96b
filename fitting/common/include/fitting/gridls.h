// The grid-search least squares of the one-spectrum fitters.
//
// One call of GRIDLS is one pass over the free parameters: each in turn (in
// the order of its Iter) walks in fixed steps until the reduced chi-square
// rises, a parabola through the last three chi-squares puts it at its
// minimum, and its step is rescaled by the number of walk steps over 3. The
// driver calls it pass after pass and decides when to stop.
//
// Beside the plain algorithm:
//   - a walk whose three chi-squares are all equal (a parameter that does not
//     change the model, or a zero step) leaves the parameter, its step and
//     its uncertainty as they were; the progress line is still written;
//   - a chi-square that is not finite counts as worse than any finite one; a
//     walk that met one ends on its best point, uncertainty unchanged;
//   - ESC takes back a step not yet evaluated, and YFIT is evaluated once for
//     the parameters returned, so that they and YFIT always belong together;
//   - points with a zero standard deviation (MODE > 0) carry weight 1, with
//     one warning per fit.
#pragma once

#include <functional>
#include <span>

#include "fitting/model.h"
#include "optics/prmfile.h"

namespace fit {

// The ESC state of a running fit, shared with the driver.
struct KeyBlock {
  bool interrupted = false;  // the last poll saw ESC
  int key = 0;               // the last poll: 0, or 256 + the character
};

// A key poll: 0 when no key waits, else 256 + the character (con::PollKey).
using PollFn = std::function<int()>;

// One poll: KEYS.key = POLL(); KEYS.interrupted = (the key is ESC). Returns
// KEYS.interrupted.
bool PollKeys(KeyBlock& keys, const PollFn& poll);

// What the progress records of one parameter show.
struct GridProgress {
  int j = 0;           // the parameter (1-based)
  float a = 0.0f;      // its new value
  float aold = 0.0f;   // its value before the search
  float delta = 0.0f;  // its new step
  double chisq = 0.0;  // the chi-square of the last walk point
};
using ProgressFn = std::function<void(const GridProgress&)>;

// The progress records at row 2 of the text window: "+Parm jj. a <==aold.
// Delta = d" (G16.6 each) overwriting the row, then " CHISQ = " in 1PG12.4.
void ShowGridProgress(const GridProgress& p);

struct GridOptions {
  PollFn poll;           // empty: con::PollKey
  ProgressFn progress;   // empty: ShowGridProgress
  unsigned threads = 0;  // for the model evaluations (0: all the machine offers)
  // The plain pass: every evaluation on the calling thread and the
  // chi-square weights formed anew at every point, as the search reads on
  // paper. The reference the fast pass is checked and measured against; the
  // results are the same bits.
  bool plain = false;
};

// The spectrum of a fit. SIGMAY is read only when MODE > 0.
struct FitData {
  std::span<const float> x, y, sigmay;
  int mode = 0;
};

// What one least-squares fit carries from pass to pass, besides the
// parameters: the driver makes one at the start of each fit.
struct FitRun {
  KeyBlock keys;
  bool zero_sigma_warned = false;
};

// One pass over the free parameters of P (the first NTERMS entries; NPTS is
// the size of X, and Y and YFIT hold as many). Updates PARM, DPARM and SIGMA
// of the parameters it varies, YFIT (the model at the returned parameters),
// RUN.keys at every poll, and returns the reduced chi-square of the final
// parameters (NFREE = NPTS - NTERMS). Returns 0 at once, changing nothing,
// when NFREE <= 0, and 0 after an interrupt (ESC at a poll).
double GRIDLS(const FitData& data, int nterms, optics::ParamTable& p, std::span<float> yfit,
              const Model& model, FitRun& run, const GridOptions& options = {});

// The parabola through the chi-squares C1, C2, C3 of three points a step
// DELTA apart (C2 the lowest, the walk now at C3's point): the step back from
// C3's point to the minimum, DELTA (1 / (1 + (C1 - C2) / (C3 - C2)) + 0.5).
double ParabolaStep(double delta, double c1, double c2, double c3);

}  // namespace fit
