// Dasvel: averages fit parameter files of one Drude-Lorentz model (fits of
// repeated measurements) into one, with a review of the oscillators and
// eps_inf and a repair of duplicate search positions.
#pragma once

#include <vector>

#include "optics/prmfile.h"

namespace dasvel {

// The parameter table of the program (the ReadPRM limit).
inline constexpr int kMaxParams = 100;
// Oscillators the table holds with eps_inf after them.
inline constexpr int kMaxOscillators = (kMaxParams - 1) / 3;

// Running sums over the files read, per parameter: value, step,
// uncertainty, search position, and the number of files that held it.
struct ParamSums {
  std::vector<float> parm, dparm, sigma;
  std::vector<int> iter, files;

  explicit ParamSums(int capacity = kMaxParams);
  // Adds the first NPAR parameters of a table just read.
  void Add(const optics::ParamTable& table);
  // The averages of the first NPAR parameters into TABLE, each over the files
  // that held it (Iter in integer arithmetic, truncated); a parameter no file
  // held is left as the table has it.
  void AverageInto(optics::ParamTable& table, int npar) const;
};

// The help page, shown for /H, /? or a help answer (the program then ends).
void ShowDasvelHelp();

// The program.
[[noreturn]] void DasvelMain();

}  // namespace dasvel
