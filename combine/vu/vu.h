// Vu: the two-component (Drude plus mid-infrared) decomposition of
// conductivity spectra measured at several temperatures.
#pragma once

namespace vu {

// The help pages.
void ShowVuHelp();

// The program: command line, sets, the first pass, the iteration passes and
// the output files. Does not return.
[[noreturn]] void VuMain();

}  // namespace vu
