// The Kramers-Kronig program Ix: reflectance (or transmittance) to phase.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "console/datafile.h"

namespace ix {

// Point limit of the input and size of the program's arrays.
inline constexpr int kNmax = 11980;
inline constexpr int kArraySize = 12000;
inline constexpr int kNhead = con::kHeadLines;

// Y = (Y - RZERO) * FACTR for the first N values, clipped to [1E-9,
// 0.99999988]; a spectrum whose first (unscaled) value is exactly 1.0 keeps
// its leading values of 1.0 up to the first scaled value below 1.
void ScaleAndClip(std::span<float> y, int n, float factr, float rzero);

// The elapsed-time line for T seconds: " Time for Ix is " MIN " min, " SEC
// " sec." (I5 each).
std::string ElapsedLine(float t);

// The three help pages; the program ends after them.
void ShowIxHelp();

// The whole run, from the command line to the output file; ends the program.
[[noreturn]] void IxMain();

}  // namespace ix
