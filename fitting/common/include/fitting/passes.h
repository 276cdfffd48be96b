// The least-squares loop of every fitting program: grid-search passes one
// after the other until the chi-square settles, the pass limit is reached or
// the user presses ESC. The pass itself (GRIDLS, or the thin-film search)
// and what is drawn after it are the caller's.
//
// A pass that makes the chi-square worse is followed by another without the
// tolerance and pass-limit tests; so that every fit ends unattended, MAXIT
// such passes in a row end it (with a warning, see ReportPassEnd). A
// chi-square of 0 (a perfect fit) ends it as converged. A pass that leaves
// every free term a step of 0 ends it too: no later pass could move a term.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fit {

enum class StopRule {
  // REL = (OLD - CHISQ) / CHISQ: the fit has converged when REL < TOL; it
  // ends when the pass count is above MAXIT (MAXIT + 1 passes at most).
  kDecrease,
  // REL = |CHISQ - OLD| / CHISQ: converged when REL <= TOL; it ends when the
  // pass count has reached MAXIT (the older drivers, the thin-film fits).
  kChange,
};

struct PassLimits {
  StopRule rule = StopRule::kDecrease;
  double tol = 0.002;
  int maxit = 200;
};

enum class PassEnd {
  kInterrupted,  // ESC during the last pass
  kConverged,    // the relative change fell within the tolerance
  kPerfect,      // the chi-square reached 0
  kPassLimit,    // MAXIT passes (MAXIT + 1 with kDecrease)
  kRising,       // MAXIT passes in a row made the chi-square worse
  kStalled,      // the pass left every free term's step at 0
};

// What one pass gave: the new chi-square, whether ESC stopped it, and
// whether it left every free term's step at 0 (see StepTally).
struct PassStep {
  double chisq = 0.0;
  bool interrupted = false;
  bool stalled = false;
};

// The steps of the free terms after a pass, counted over one or more tables
// of terms (the thin-film layers).
struct StepTally {
  int free = 0;  // terms with a search position
  int zero = 0;  // of them, those whose step is 0
  // At least one free term, and none with a step to move by.
  bool Stalled() const { return free > 0 && zero == free; }
};

// Counts the terms of ITER (0 fixed, k the k-th term varied; positions above
// ITER's size are never reached) and their steps in STEPS into TALLY.
void TallySteps(std::span<const int> iter, std::span<const float> steps, StepTally& tally);

struct PassesDone {
  PassEnd end = PassEnd::kConverged;
  int passes = 0;
  double chisq = 0.0;  // after the last pass
};

// The stop test after pass COUNT, which took the chi-square from OLD to
// STEP.chisq; WORSE counts the worse passes in a row (updated here). ESC, a
// chi-square of 0 and then a stalled pass end the fit before the other tests.
// Empty when the next pass follows.
std::optional<PassEnd> StopAfterPass(const PassLimits& limits, int count, int& worse, double old,
                                     const PassStep& step);

// Runs passes: each writes "+Iteration no. ", the count (5 columns) and
// " -- Press <ESC> to interrupt." on row 1 of the text window, runs PASS,
// then AFTER(count) (the curve of the new model), then the stop test.
// CHISQ is the chi-square before the first pass.
PassesDone RunPasses(const PassLimits& limits, double chisq, const std::function<PassStep()>& pass,
                     const std::function<void(int)>& after);

// How the loop ended, for the console: CONTROL (the carriage control), BEL,
// "?-TAG-W-Interrupted by user!" after ESC; and with " ", BEL, "?-TAG-W-":
// "Chi-square rose in N passes in a row; fit ended." after kRising, "Pass
// limit N reached before the tolerance was met; the fit may not have
// converged." after kPassLimit (N = MAXIT), "Pass N left every free term a
// step of 0; fit ended." after kStalled; nothing after a converged or
// perfect fit.
void ReportPassEnd(std::string_view tag, const PassesDone& done, const PassLimits& limits,
                   char control = ' ');

// The result note of a fit of N points: N (FormatNum, 7 digits, without its
// closing point), " pts. Chisq = " and CHISQ (single precision, 7 digits),
// and with N_CHISQ " N*Chisq = " and NFREE times CHISQ.
std::string ResultNote(int n, double chisq, int nfree, bool n_chisq);

}  // namespace fit
