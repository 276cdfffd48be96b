// Wosek: least-squares fits of the factorised model of longitudinal and
// transverse optical phonons to one spectrum; without data it calculates the
// model on a frequency grid.
#pragma once

#include "fitting/driver.h"

namespace wosek {

extern const fit::FitterDef kWosek;

// The help pages, shown for /H, /? or a help answer (the program then ends).
void ShowWosekHelp();

}  // namespace wosek
