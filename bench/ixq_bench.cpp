// The Kramers-Kronig integral of Ixq on 8200 points (the data and the six
// added points), the plain serial loop beside the vectorised, pooled routine
// the program uses. After the timed runs both are measured once more in the
// same process, compared bit for bit and the speed-up printed.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "best_time.h"
#include "engine.h"
#include "platform/pool.h"

namespace {

constexpr int kData = 8194;  // 8200 grid points with the six added

struct Grid {
  std::vector<float> x, g;
  ixq::Tails t;
  int ntotx = 0;
};

// eps2 of an oscillator at 500 cm-1 on a data grid from 10 to 30000 cm-1.
const Grid& TheGrid() {
  static const Grid grid = [] {
    Grid d;
    for (int i = 0; i < kData; ++i) {
      const float w = 10.0f * std::pow(3000.0f, static_cast<float>(i) / (kData - 1));
      d.x.push_back(w);
      const float y =
          1000.0f * w * 100.0f / ((w * w - 250000.0f) * (w * w - 250000.0f) / (w * w) + 10000.0f);
      d.g.push_back(ixq::TransformVariable(4, w, y));
    }
    ixq::ExtendSpectrumTails(d.x, d.g, kData, false, false, 4, 1.0, d.t);
    d.ntotx = kData + ixq::kNLow;
    return d;
  }();
  return grid;
}

void Serial(std::vector<float>& z, unsigned) {
  const Grid& d = TheGrid();
  ixq::IntegrateKramersKronigSerial(d.x, d.g, ixq::kNLow, d.ntotx, d.t, 1.0e6f, z);
}

void Fast(std::vector<float>& z, unsigned threads) {
  const Grid& d = TheGrid();
  ixq::IntegrateKramersKronig(d.x, d.g, ixq::kNLow, d.ntotx, d.t, 1.0e6f, z, threads);
}

void BM_IxqIntegralSerialLoop(benchmark::State& state) {
  std::vector<float> z(TheGrid().x.size());
  for (auto _ : state) {
    Serial(z, 1);
    benchmark::DoNotOptimize(z.data());
  }
}
BENCHMARK(BM_IxqIntegralSerialLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IxqIntegral(benchmark::State& state) {
  std::vector<float> z(TheGrid().x.size());
  for (auto _ : state) {
    Fast(z, static_cast<unsigned>(state.range(0)));
    benchmark::DoNotOptimize(z.data());
  }
}
BENCHMARK(BM_IxqIntegral)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!bench::RunTables(argc, argv)) return 1;

  const std::size_t size = TheGrid().x.size();
  std::vector<float> a(size), b(size), c(size);
  const double serial = 1e3 * bench::BestSeconds(3, [&] { Serial(a, 1); });
  const double one = 1e3 * bench::BestSeconds(5, [&] { Fast(b, 1); });
  const double all = 1e3 * bench::BestSeconds(10, [&] { Fast(c, 0); });
  const bool same = std::memcmp(a.data(), b.data(), size * sizeof(float)) == 0 &&
                    std::memcmp(a.data(), c.data(), size * sizeof(float)) == 0;
  std::printf("\nIxq integral, %zu grid points, %u usable CPUs (best of several runs):\n", size,
              plat::UsableCpus());
  std::printf("  plain serial loop      %8.2f ms\n", serial);
  std::printf("  vectorised, 1 thread   %8.2f ms   %6.1fx\n", one, serial / one);
  std::printf("  vectorised, pool       %8.2f ms   %6.1fx\n", all, serial / all);
  std::printf("  results bit-identical to the serial loop: %s\n", same ? "yes" : "NO");
  std::printf("  target (at least 20x): %s\n", serial / all >= 20.0 ? "met" : "NOT met");
  return same ? 0 : 1;
}
