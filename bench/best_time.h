// Helpers of the benchmark programs: the run of their tables, and the best
// wall-clock time of a few runs of a piece of work, for the comparisons of one
// run that they print after their tables.
#pragma once

#include <algorithm>
#include <chrono>

#include <benchmark/benchmark.h>

namespace bench {

// Runs the benchmark tables the command line asks for; false when it holds
// words the benchmark library does not know (they have been reported).
inline bool RunTables(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return true;
}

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
