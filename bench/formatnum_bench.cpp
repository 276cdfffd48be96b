// FormatNum per number, beside the routine as first written (pow on long
// double and sixteen decimals through snprintf), on the values a data file
// holds: frequencies over six decades and values between 0 and 1, with
// seven digits as the writers pass. After the timed runs the program
// measures both once more in the same process and prints the ratio.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "best_time.h"
#include "console/formatnum.h"
#include "reference/formatnum_ref.h"

namespace {

const std::vector<float>& Values() {
  static const std::vector<float> v = [] {
    std::mt19937 gen(1);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<float> out;
    for (int i = 0; i < 4096; ++i) {
      out.push_back(10.0f * std::pow(1.0e6f, u(gen)));  // frequency
      out.push_back(u(gen));                            // reflectance
    }
    return out;
  }();
  return v;
}

void BM_FormatNumReference(benchmark::State& state) {
  const auto& v = Values();
  std::size_t i = 0;
  for (auto _ : state) {
    std::string t = reference::ReferenceFormatNum(v[i++ & 8191], 7);
    benchmark::DoNotOptimize(t.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatNumReference);

void BM_FormatNum(benchmark::State& state) {
  const auto& v = Values();
  std::size_t i = 0;
  for (auto _ : state) {
    std::string t = con::FormatNum(v[i++ & 8191], 7);
    benchmark::DoNotOptimize(t.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatNum);

// The writers' form: into a buffer, no string made.
void BM_FormatNumToBuffer(benchmark::State& state) {
  const auto& v = Values();
  std::size_t i = 0;
  char buf[con::kFormatNumMax];
  for (auto _ : state) {
    benchmark::DoNotOptimize(con::FormatNum(v[i++ & 8191], 7, buf));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatNumToBuffer);

template <typename F>
double NsPerNumber(F f) {
  const auto& v = Values();
  std::size_t sink = 0;
  const double ms = 1e3 * bench::BestSeconds(7, [&] {
                      for (float x : v) sink += f(x);
                    });
  benchmark::DoNotOptimize(sink);
  return ms * 1e6 / static_cast<double>(v.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::RunTables(argc, argv)) return 1;

  const double ref =
      NsPerNumber([](float x) { return reference::ReferenceFormatNum(x, 7).size(); });
  const double fast = NsPerNumber([](float x) { return con::FormatNum(x, 7).size(); });
  bool same = true;
  for (float x : Values())
    same = same && reference::ReferenceFormatNum(x, 7) == con::FormatNum(x, 7);
  std::printf("\nFormatNum, seven digits (best of several runs):\n");
  std::printf("  first form (pow, snprintf)  %7.1f ns per number\n", ref);
  std::printf("  FormatNum                   %7.1f ns per number   %5.1fx\n", fast, ref / fast);
  std::printf("  texts identical: %s\n", same ? "yes" : "NO");
  std::printf("  target (at least 8x): %s\n", ref / fast >= 8.0 ? "met" : "NOT met");
  return same ? 0 : 1;
}
