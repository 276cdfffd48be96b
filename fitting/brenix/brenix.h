// Brenix: least-squares fits of a marginal-Fermi-liquid carrier term at a
// given temperature, with Lorentz oscillators and eps_inf, to one spectrum;
// without data it calculates the model on a frequency grid.
#pragma once

#include "fitting/driver.h"

namespace brenix {

extern const fit::FitterDef kBrenix;

// The help pages, shown for /H, /? or a help answer (the program then ends).
void ShowBrenixHelp();

// Kelvin to the model's cm-1.
inline constexpr float kKelvinToWavenumber = 0.695f;

}  // namespace brenix
