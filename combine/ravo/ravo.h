// Ravo: a power series fitted by linear least squares to the two columns of
// a data file, written as a 400-point curve.
#pragma once

#include <string>

namespace ravo {

// The text of N with only its NDIG leading digits kept, the others turned to
// zeros (12345 with 2 digits is "12000"), and a "-" in front when N < 0.
std::string IntToStr(int n, int ndig);

// The help page.
void ShowRavoHelp();

// The program. Does not return.
[[noreturn]] void RavoMain();

}  // namespace ravo
