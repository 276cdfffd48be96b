// Navol: least-squares fits of the Kivelson-Emery model (with Lorentz
// oscillators, at a temperature) to a conductivity spectrum, on the early
// form of the fitting dialogue; without data it calculates the model on a
// frequency grid.
#pragma once

#include "fitting/driver.h"

namespace navol {

extern const fit::FitterDef kNavol;

// The help pages, shown for /H, /? or a help answer (the program then ends).
void ShowNavolHelp();

// The program: set-up, then cycles of trial sets and least-squares fits.
[[noreturn]] void NavolMain();

}  // namespace navol
