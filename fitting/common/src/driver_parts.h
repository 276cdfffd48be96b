// The pieces the stages of the fitting driver share (driver.cpp, the start-up
// and the cycles; switches.cpp; trial.cpp; fixfree.cpp; leastsq.cpp;
// outputs.cpp). Not for the programs: they use fitting/driver.h.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/datafile.h"
#include "fitting/driver.h"
#include "platform/size.h"

namespace fit {

using con::kHeadLines;
using plat::Sz;

// The E/W/I-message TEXT under the program's tag.
void Message(const FitSession& s, char severity, const std::string& text);
// A one-character answer that keeps DEF when blank or "/".
char AskWithDefault(std::string_view prompt, char def);

// The curve V over the session's X in DRAWING mode and COLOUR.
void Curve(FitSession& s, std::span<const float> v, int drawing, int colour);
// V drawn on a new plot or over the current one (QQP).
void Quick(FitSession& s, std::vector<float>& v);

// The chi-square of the model YFIT reduced by NFREE.
double ChiSqNow(FitSession& s, int nfree);

// The fix/free dialogue of the groups and the constant term.
void FixFreeGroups(FitSession& s, const FixFreeForm& form);

// B: the end of a trial cycle (the model drawn, the trial outputs).
void EndTrial(FitSession& s);
// E: the fitted parameter file and spectrum.
void FitOutputs(FitSession& s);

}  // namespace fit
