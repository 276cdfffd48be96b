// Merat: least-squares fits of a Drude-Lorentz model to one spectrum, with
// trial parameter sets drawn over the data; without data it calculates the
// model on a frequency grid.
#pragma once

#include "fitting/driver.h"

namespace merat {

// The program.
extern const fit::FitterDef kMerat;

// The help pages, shown for /H, /? or a help answer (the program then ends).
void ShowMeratHelp();

}  // namespace merat
