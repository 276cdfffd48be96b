// Merat: least-squares fits of a Drude-Lorentz model to one spectrum, with
// trial parameter sets drawn over the data; without data it calculates the
// model on a frequency grid.
#pragma once

#include "fitting/driver.h"

namespace merat {

// The program.
extern const fit::FitterDef kMerat;

// Its older build 3.4a (the program merat34a): Merat on the older form of
// the driver, without the D and Z switches, its own banner and help.
extern const fit::FitterDef kMerat34a;

// The help pages, shown for /H, /? or a help answer (the program then ends).
void ShowMeratHelp();

}  // namespace merat
