// What one grid-search pass leaves, and the comparison of two passes bit for
// bit: the benchmarks of GRIDLS time the fast pass against the plain one and
// check they give the same bits.
#pragma once

#include <cstring>
#include <vector>

#include "optics/prmfile.h"

namespace bench {

struct PassOutcome {
  optics::ParamTable p;
  std::vector<float> yfit;
  double chisq = 0.0;
};

template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// Parameters, steps, uncertainties, the model and the chi-square.
inline bool SameBits(const PassOutcome& a, const PassOutcome& b) {
  return SameBits(a.p.parm, b.p.parm) && SameBits(a.p.dparm, b.p.dparm) &&
         SameBits(a.p.sigma, b.p.sigma) && SameBits(a.yfit, b.yfit) &&
         std::memcmp(&a.chisq, &b.chisq, sizeof a.chisq) == 0;
}

}  // namespace bench
