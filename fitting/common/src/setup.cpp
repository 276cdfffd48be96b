/*
 * Asks the questions that prepare a fit and reads the spectrum to be fitted. Each question shows
 * the present value and changes the caller's variable in place, so the variable serves as both
 * default and result. ReadFitSpectrum reports through its return value whether the caller has
 * data, should ask for another name or should stop.
 */
#include "fitting/setup.h"

#include <string>

#include "console/cmdline.h"
#include "console/console.h"
#include "console/datafile.h"
#include "console/fixedfmt.h"
#include "console/text.h"
#include "fitting/spectrum.h"
#include "optics/prmfile.h"

namespace fit {

std::string Ask(std::string_view prompt) {
  con::Prompt(prompt);
  return con::ReadLine(80);
}

SpectrumRead ReadFitSpectrum(std::string_view tag, int max_points, std::span<float> x,
                             std::span<float> y, int& n, int& ix, int& iy,
                             std::vector<std::string>& head, std::array<std::string, 2>& labels,
                             std::string& name) {
  // Kept because the reader gets name by reference and may change it, while the messages need the
  // name as it was given.
  const std::string given = name;
  int read = 0;
  const con::ReadResult r = con::READIN(x, y, max_points, read, ix, iy, head, labels, name);
  if (r == con::ReadResult::kGaveUp) return SpectrumRead::kNone;
  if (r == con::ReadResult::kRead) {
    // n is set only after a completed read, and a spectrum with nothing left after the cut counts
    // as unread.
    n = DropLeadingNonPositive(read, x, y);
    if (n > 0) return SpectrumRead::kRead;
    con::Write(con::Message(tag, 'E', "No point of " + given + " has a frequency above 0!"));
    if (con::IsCommandLineFile(given)) con::NoteFailure();
  }
  // An empty name makes the caller ask for a new one.
  name.clear();
  return SpectrumRead::kAskAgain;
}

int FirstNoteLine(const std::vector<std::string>& head) { return 1 + con::UsedHeaderLines(head); }

void AskFitMode(int& mode) {
  const std::string answer =
      Ask(" Enter fit mode: 1 ==> 1/Std. Dev; 0 ==> none; -1 ==> 1/abs(y): (" + con::FmtI(mode, 2) +
          ")  ");
  if (!con::KeepsDefault(answer)) mode = optics::IterValue(con::GetNthNum(1, answer));
}

// A fraction of 0 tells the set-up to keep the steps already in the parameter table.
void AskStepFraction(float& frac, int nfit, std::string_view lead) {
  con::Write(" No. of terms to be fitted = " + con::FmtI(nfit, 5));
  con::Write(lead);
  const std::string answer =
      Ask(" type the fraction, else type 0  (/==> " + con::FmtF(frac, 7, 3) + ")  ");
  if (!con::KeepsDefault(answer)) frac = con::GetNthNum(1, answer);
}

void AskStopLimits(float& tol, int& maxit, bool ask_tol, bool ask_maxit, std::string_view comma) {
  if (ask_tol && ask_maxit) {
    std::string answer =
        Ask(" Enter tolerance for ChiSq, Max. no. of iterations (/ ==>" + con::FmtF(tol, 7, 3) +
            std::string(comma) + con::FmtI(maxit, 4) + ") ");
    // The parser fills floats, so maxit travels through one. Both variables go in with their
    // present values, the defaults shown in the prompt.
    float limit = static_cast<float>(maxit);
    con::Parse2Num(answer, tol, limit);
    maxit = optics::IterValue(limit);
  } else if (ask_tol) {
    const std::string answer =
        Ask(" Enter tolerance for ChiSq, (/ ==>" + con::FmtF(tol, 7, 3) + ") ");
    if (!con::KeepsDefault(answer)) tol = con::GetNthNum(1, answer);
  } else if (ask_maxit) {
    const std::string answer =
        Ask(" Enter Max. no. of iterations (/ ==>" + con::FmtI(maxit, 4) + ") ");
    if (!con::KeepsDefault(answer)) maxit = optics::IterValue(con::GetNthNum(1, answer));
  }
}

}  // namespace fit
