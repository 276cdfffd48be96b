// The stack response of the thin-film fits on 10,000 frequencies through 10
// layers of one oscillator each (the back surface seen, and the thick
// substrate path), the plain serial loop over CalcStackResponse beside the
// vectorised, threaded StackResponses. After the timed runs the program
// measures both once more in the same process, checks that the spectra are
// bit-identical and prints the speed-up.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "best_time.h"
#include "platform/pool.h"
#include "thinfilm/stack.h"

namespace {

constexpr int kPoints = 10000;
constexpr int kLayers = 10;

// Nine films and a substrate, each with one oscillator, from 50 to 20000 cm-1.
struct Problem {
  std::vector<float> x;
  thin::LayerTables tables;
  Problem() {
    for (int i = 0; i < kPoints; ++i)
      x.push_back(50.0f * std::pow(400.0f, static_cast<float>(i) / (kPoints - 1)));
    for (int l = 0; l < kLayers; ++l) {
      auto& p = tables.p[static_cast<std::size_t>(l)];
      p[0] = 800.0f + 300.0f * l;                            // strength
      p[1] = 200.0f + 450.0f * l;                            // centre
      p[2] = 20.0f + 15.0f * l;                              // width
      p[3] = 2.0f + 0.4f * l;                                // eps_inf
      p[4] = l + 1 < kLayers ? 1500.0f + 700.0f * l : 5e6f;  // thickness
      tables.nt[static_cast<std::size_t>(l)] = 5;
      tables.nosc[static_cast<std::size_t>(l)] = 1;
    }
  }
};

const Problem& Data() {
  static const Problem p;
  return p;
}

const thin::SampleBlock kSample{1, false, true};

thin::SubstrateBlock Substrate(bool thick) {
  thin::SubstrateBlock s;
  s.thick = thick;
  return s;
}

void Serial(std::vector<float>& y, bool thick) {
  const Problem& p = Data();
  thin::StackResponsesSerial(p.x, p.tables, kLayers, kSample, Substrate(thick), {}, {}, y);
}

void Fast(std::vector<float>& y, bool thick, unsigned threads) {
  const Problem& p = Data();
  thin::StackResponses(p.x, p.tables, kLayers, kSample, Substrate(thick), {}, {}, y, threads);
}

void BM_StackSerialLoop(benchmark::State& state) {
  std::vector<float> y(kPoints);
  for (auto _ : state) {
    Serial(y, state.range(0) != 0);
    benchmark::DoNotOptimize(y.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_StackSerialLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StackResponses(benchmark::State& state) {
  std::vector<float> y(kPoints);
  const unsigned threads = static_cast<unsigned>(state.range(1));
  for (auto _ : state) {
    Fast(y, state.range(0) != 0, threads);
    benchmark::DoNotOptimize(y.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_StackResponses)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// Small spectra one after the other (a grid search's model calls): where the
// pool starts to pay.
void BM_StackResponsesBySize(benchmark::State& state) {
  const Problem& p = Data();
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const int nl = static_cast<int>(state.range(1));
  const unsigned threads = static_cast<unsigned>(state.range(2));
  std::vector<float> y(n);
  const std::span<const float> x(p.x.data(), n);
  for (auto _ : state) {
    thin::StackResponses(x, p.tables, nl, kSample, {}, {}, {}, y, threads);
    benchmark::DoNotOptimize(y.data());
  }
}
BENCHMARK(BM_StackResponsesBySize)
    ->ArgsProduct({{200, 500, 1000, 3000}, {2}, {1, 0}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!bench::RunTables(argc, argv)) return 1;

  std::printf("\nStack response, %d points x %d layers, %u usable CPUs (best of several runs):\n",
              kPoints, kLayers, plat::UsableCpus());
  constexpr double kTarget = 20.0;
  bool identical = true;
  for (bool thick : {false, true}) {
    std::vector<float> a(kPoints), b(kPoints);
    const double serial = bench::BestSeconds(10, [&] { Serial(a, thick); }) * 1e3;
    const double fast = bench::BestSeconds(50, [&] { Fast(b, thick, 0); }) * 1e3;
    const bool same = std::memcmp(a.data(), b.data(), sizeof(float) * kPoints) == 0;
    identical = identical && same;
    std::printf(
        "  %-18s serial loop %6.2f ms | StackResponses %6.3f ms %5.1fx | %s | target %.0fx %s\n",
        thick ? "thick substrate" : "back surface seen", serial, fast, serial / fast,
        same ? "bit-identical" : "DIFFERENT", kTarget,
        serial / fast >= kTarget ? "met" : "NOT met");
  }
  return identical ? 0 : 1;
}
