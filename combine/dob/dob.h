// The merge-and-average program Dob.
#pragma once

#include <string>
#include <string_view>

namespace dob {

// The most points of one input set, and of the merged spectrum.
inline constexpr int kMaxIn = 6000;
inline constexpr int kMaxOut = 16000;
// The most sets one run merges.
inline constexpr int kMaxSets = 80;

// The output name from the name given: ".MRG" added to a name without an
// extension, and a list name ("x.LOF", "x.lof") turned into "x.MRG".
std::string OutputName(std::string_view name);
// The list of sets read for an output name: its base name with ".LOF".
std::string ListName(std::string_view name);

// The whole program; ends the process.
[[noreturn]] void DobMain();

// The two help pages.
void ShowDobHelp();

}  // namespace dob
