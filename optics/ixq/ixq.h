// Ixq, the general Kramers-Kronig transform program: driver and help.
#pragma once

namespace ixq {

// The whole program: command line, banner, input file, transformation menu,
// extrapolation questions, transform and output. Does not return.
[[noreturn]] void IxqMain();

// The three help pages, each on a cleared screen.
void ShowIxqHelp();

}  // namespace ixq
