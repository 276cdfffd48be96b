// The Kramers-Kronig program Ix: reflectance (or transmittance) to phase.
#pragma once

namespace ix {

// Point limit of the input and size of the program's arrays.
inline constexpr int kNmax = 11980;
inline constexpr int kArraySize = 12000;
inline constexpr int kNhead = 60;

// The three help pages; the program ends after them.
void ShowIxHelp();

// The whole run, from the command line to the output file; ends the program.
[[noreturn]] void IxMain();

}  // namespace ix
