// The reflectance phase integral on the program's largest spectrum (11990
// points: 11980 measured and ten added), the plain serial loop beside the
// vectorised, threaded routine the program uses. After the timed runs the
// program measures both once more in the same process, checks that the
// phases are bit-identical and prints the speed-up.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "best_time.h"
#include "phase.h"
#include "platform/pool.h"
#include "trapsum.h"

namespace {

constexpr int kPoints = 11990;

struct Spectrum {
  std::vector<float> w, r;
};

// A metal with a phonon-like dip, from 0.04 to about 50000 cm-1.
const Spectrum& Data() {
  static const Spectrum s = [] {
    Spectrum d;
    for (int i = 0; i < kPoints; ++i) {
      const float w = 0.04f * std::pow(1.25e6f, static_cast<float>(i) / (kPoints - 1));
      const float x = w / 9000.0f;
      float r = 0.96f / (1.0f + x * x * x * x) + 0.01f;
      r -= 0.2f * std::exp(-(w - 400.0f) * (w - 400.0f) / 800.0f);
      d.w.push_back(w);
      d.r.push_back(r);
    }
    return d;
  }();
  return s;
}

struct Work {
  std::vector<float> ph = std::vector<float>(kPoints), dw = std::vector<float>(kPoints),
                     l = std::vector<float>(kPoints);
};

void Serial(Work& k) {
  const Spectrum& s = Data();
  ix::ReflPhaseSerial(kPoints, s.r, k.ph, s.w, 1e6f, 1.0f, k.dw, k.l);
}

void Fast(Work& k, unsigned threads) {
  const Spectrum& s = Data();
  ix::ReflPhase(kPoints, s.r, k.ph, s.w, 1e6f, 1.0f, k.dw, k.l, true, {}, threads);
}

void BM_PhaseSerialLoop(benchmark::State& state) {
  Work k;
  for (auto _ : state) {
    Serial(k);
    benchmark::DoNotOptimize(k.ph.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_PhaseSerialLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_PhaseFromRefl(benchmark::State& state) {
  Work k;
  const unsigned threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    Fast(k, threads);
    benchmark::DoNotOptimize(k.ph.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_PhaseFromRefl)
    ->Arg(1)
    ->Arg(0)  // all cores
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

// The break-even of the worker pool: the sums of smaller spectra on one
// thread and on every usable CPU. The program sums once per run, so each
// timed call finds the pool asleep (a pause before it, not timed).
void BM_TrapezoidSumsBySize(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const unsigned threads = state.range(1) == 0 ? plat::UsableCpus() : 1u;
  std::vector<float> w(n), l(n), dw(n), s(n);
  for (int i = 0; i < n; ++i) {
    w[i] = 10.0f + 3.0f * static_cast<float>(i);
    l[i] = -0.1f - 0.001f * static_cast<float>(i % 97);
  }
  for (int i = 0; i + 1 < n; ++i) dw[i] = w[i + 1] - w[i];
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto t0 = std::chrono::steady_clock::now();
    ix::TrapezoidSums(w, l, dw, l[0], s, {}, threads);
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(s.data());
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.SetLabel(threads == 1 ? "one thread" : "pool, woken");
}
BENCHMARK(BM_TrapezoidSumsBySize)
    ->ArgsProduct({{200, 400, 700, 1000, 1414, 2000, 4000}, {1, 0}})
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  if (!bench::RunTables(argc, argv)) return 1;

  // The comparison of the same run.
  Work a, b, c;
  const double serial = 1e3 * bench::BestSeconds(3, [&] { Serial(a); });
  const double one = 1e3 * bench::BestSeconds(5, [&] { Fast(b, 1); });
  const double all = 1e3 * bench::BestSeconds(10, [&] { Fast(c, 0); });
  const bool same1 = std::memcmp(a.ph.data(), b.ph.data(), kPoints * sizeof(float)) == 0;
  const bool same = std::memcmp(a.ph.data(), c.ph.data(), kPoints * sizeof(float)) == 0;
  std::printf("\nPhaseFromRefl, %d points, %u usable CPUs (best of several runs):\n", kPoints,
              plat::UsableCpus());
  std::printf("  plain serial loop      %9.1f ms\n", serial);
  std::printf("  vectorised, 1 thread   %9.1f ms   %6.1fx\n", one, serial / one);
  std::printf("  vectorised, pool       %9.1f ms   %6.1fx\n", all, serial / all);
  std::printf("  phases bit-identical to the serial loop: %s\n", same && same1 ? "yes" : "NO");
  std::printf("  target (at least 20x): %s\n", serial / all >= 20.0 ? "met" : "NOT met");
  return same && same1 ? 0 : 1;
}
