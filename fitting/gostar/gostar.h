// Gostar: least-squares fits of the Rice model (a band coupled to phonons,
// Lorentz oscillators, eps_inf) to one spectrum, on the older form of the
// fitting driver; without data it calculates the model on a frequency grid.
#pragma once

#include "fitting/driver.h"

namespace gostar {

extern const fit::FitterDef kGostar;

// The help pages, shown for /H, /? or a help answer (the program then ends).
void ShowGostarHelp();

}  // namespace gostar
