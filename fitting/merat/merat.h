// Merat: least-squares fits of a Drude-Lorentz model to one spectrum, with
// trial parameter sets drawn over the data; without data it calculates the
// model on a frequency grid.
#pragma once

#include "fitting/driver.h"

namespace merat {

// The program.
extern const fit::FitterDef kMerat;

// Its three help pages; ESC after the first or second ends them.
void ShowMeratHelp();

// The older build 3.4a: the older form of the driver with Merat's model and
// texts. Not a program of its own (the tests run it).
extern const fit::FitterDef kMerat34a;

}  // namespace merat
