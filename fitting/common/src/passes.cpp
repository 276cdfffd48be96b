/*
 * Repeats a fitting pass until a stop rule ends the run, then words the outcome. RunPasses owns
 * the loop and knows nothing of the model: the caller hands in the pass as a function that returns
 * the new chi-square, and StopAfterPass judges it against the previous one. TallySteps helps the
 * caller to tell a stalled pass, and ReportPassEnd must get the same limits as the run for its
 * numbers to be right.
 */
#include "fitting/passes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/console.h"
#include "console/fixedfmt.h"
#include "console/formatnum.h"
#include "platform/screen.h"

namespace fit {

// Adds to the tally without clearing it, so each pass needs a fresh one. A term is free when its
// order number lies in 1..iter.size().
void TallySteps(std::span<const int> iter, std::span<const float> steps, StepTally& tally) {
  const std::size_t n = std::min(iter.size(), steps.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (iter[i] < 1 || static_cast<std::size_t>(iter[i]) > iter.size()) continue;
    ++tally.free;
    if (steps[i] == 0.0f) ++tally.zero;
  }
}

// The order of the tests matters: an interrupt wins over everything, and a chi-square of 0 has to
// leave before the divisions below.
std::optional<PassEnd> StopAfterPass(const PassLimits& limits, int count, int& worse, double old,
                                     const PassStep& step) {
  if (step.interrupted) return PassEnd::kInterrupted;
  const double chisq = step.chisq;
  if (chisq == 0.0) return PassEnd::kPerfect;
  if (step.stalled) return PassEnd::kStalled;
  if (chisq > old) {
    // Counts rises in a row, not in total. A rising pass returns here without a look at the pass
    // limit; even a maxit of 0 allows one rise before the end.
    if (++worse >= std::max(limits.maxit, 1)) return PassEnd::kRising;
    return std::nullopt;
  }
  worse = 0;
  // The two rules differ at their edges. With tol 0 an unchanged chi-square ends only the second
  // one, and with maxit 10 the first stops after pass 11, the second after pass 10.
  if (limits.rule == StopRule::kDecrease) {
    if ((old - chisq) / chisq < limits.tol) return PassEnd::kConverged;
    if (count > limits.maxit) return PassEnd::kPassLimit;
  } else {
    if (std::fabs(chisq - old) / chisq <= limits.tol) return PassEnd::kConverged;
    if (count >= limits.maxit) return PassEnd::kPassLimit;
  }
  return std::nullopt;
}

PassesDone RunPasses(const PassLimits& limits, double chisq, const std::function<PassStep()>& pass,
                     const std::function<void(int)>& after) {
  PassesDone done;
  done.chisq = chisq;
  int worse = 0;
  for (int count = 1;; ++count) {
    plat::SetTextPosition(1, 1);
    con::Write("+Iteration no. " + con::FmtI(count, 5) + " -- Press <ESC> to interrupt.");
    const double old = done.chisq;
    const PassStep step = pass();
    done.chisq = step.chisq;
    done.passes = count;
    // Called before the stop test, so the last pass is shown as well.
    if (after) after(count);
    if (const std::optional<PassEnd> end = StopAfterPass(limits, count, worse, old, step)) {
      done.end = *end;
      return done;
    }
  }
}

void ReportPassEnd(std::string_view tag, const PassesDone& done, const PassLimits& limits,
                   char control) {
  if (done.end == PassEnd::kInterrupted) {
    con::Write(con::Message(tag, 'W', "Interrupted by user!", control));
  } else if (done.end == PassEnd::kRising) {
    con::Write(con::Message(tag, 'W',
                            "Chi-square rose in " + std::to_string(std::max(limits.maxit, 1)) +
                                " passes in a row; fit ended."));
  } else if (done.end == PassEnd::kPassLimit) {
    con::Write(con::Message(tag, 'W',
                            "Pass limit " + std::to_string(limits.maxit) +
                                " reached before the tolerance was met; the fit may not have "
                                "converged."));
  } else if (done.end == PassEnd::kStalled) {
    con::Write(con::Message(tag, 'W',
                            "Pass " + std::to_string(done.passes) +
                                " left every free term a step of 0; fit ended."));
  }
}

std::string ResultNote(int n, double chisq, int nfree, bool n_chisq) {
  std::string count = con::FormatFileNum(static_cast<float>(n), 7);
  if (!count.empty() && count.back() == '.') count.pop_back();
  std::string note = count + " pts. Chisq = " + con::FormatFileNum(static_cast<float>(chisq), 7);
  // Multiplies by nfree, not by n, which undoes the reduction: 1.5 with nfree 90 gives 135.
  if (n_chisq) note += " N*Chisq = " + con::FormatFileNum(static_cast<float>(chisq * nfree), 7);
  return note;
}

}  // namespace fit
