// The best wall-clock time of a few runs of a piece of work, for the
// comparisons of one run that the benchmarks print after their tables.
#pragma once

#include <algorithm>
#include <chrono>

namespace bench {

// Seconds of the fastest of REPS calls of WORK.
template <typename Work>
double BestSeconds(int reps, Work&& work) {
  double best = 1e30;
  for (int i = 0; i < reps; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  return best;
}

}  // namespace bench
