// Dialogues every fitting program puts, the thin-film fits included: the
// data file read for a fit, and the questions of a least-squares set-up
// (weighting, step fraction, tolerance and pass limit).
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fit {

// The answer to PROMPT: one line of up to 80 characters.
std::string Ask(std::string_view prompt);

// What came of reading the data file.
enum class SpectrumRead {
  kRead,      // N > 0 points, the first at a positive frequency
  kNone,      // the user gave up on the name: go on without data
  kAskAgain,  // the file held nothing to fit (reported): ask for another name
};

// Reads the data file NAME with READIN (at most MAX_POINTS points, columns
// IX, IY, the header lines and the labels) and drops the points before the
// first positive frequency. A file whose points all lie at 0 or below
// writes " ", BEL, "?-TAG-E-No point of NAME has a frequency above 0!" (and
// counts as a failure when the name came from the command line); such a
// file, and one without a readable point, give kAskAgain with NAME blank.
SpectrumRead ReadFitSpectrum(std::string_view tag, int max_points, std::span<float> x,
                             std::span<float> y, int& n, int& ix, int& iy,
                             std::vector<std::string>& head, std::array<std::string, 2>& labels,
                             std::string& name);

// 1 + the number of header lines that are not blank: the first line a
// program fills with its own notes.
int FirstNoteLine(const std::vector<std::string>& head);

// " Enter fit mode: 1 ==> 1/Std. Dev; 0 ==> none; -1 ==> 1/abs(y): (" MODE
// (I2) ")  ": a blank answer or "/" keeps MODE, otherwise its first number,
// truncated.
void AskFitMode(int& mode);

// " No. of terms to be fitted = " NFIT (I5), then LEAD and the prompt
// " type the fraction, else type 0  (/==> " FRAC (F7.3) ")  ": a blank
// answer or "/" keeps FRAC.
void AskStepFraction(
    float& frac, int nfit,
    std::string_view lead = " If you wish to fix each DPARM at a fraction of PARM,");

// The tolerance and the pass limit, as far as they are asked: both
// " Enter tolerance for ChiSq, Max. no. of iterations (/ ==>" TOL (F7.3)
// COMMA MAXIT (I4) ") " (two values, the limit truncated), or one of
// " Enter tolerance for ChiSq, (/ ==>" TOL ") " and " Enter Max. no. of
// iterations (/ ==>" MAXIT ") ". A blank answer or "/" keeps the values.
void AskStopLimits(float& tol, int& maxit, bool ask_tol, bool ask_maxit,
                   std::string_view comma = ",");

}  // namespace fit
