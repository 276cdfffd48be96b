// Reading an 11980-point reflectance file as READIN does, beside the reader
// as first written (one getc per character, every number copied and passed
// to strtod) making the same passes: the column count from the first data
// record, the header lines up to the marker, then one free-format read of
// two values per point. After the timed runs both are measured once more in
// the same process, their points compared and the ratio printed.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "best_time.h"
#include "console/console.h"
#include "console/datafile.h"
#include "reference/readers_ref.h"

namespace {

constexpr int kPoints = 11980;

// The file, written once into the scratch directory.
const std::string& File() {
  static const std::string name = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string n = std::string(tmp && *tmp ? tmp : "/tmp") + "/readin_bench." +
                    std::to_string(::getpid()) + ".dat";
    std::FILE* f = std::fopen(n.c_str(), "wb");
    // No title line: READIN would echo it at every read.
    std::fprintf(f, "%5d data points\r\n/*\r\n", kPoints);
    for (int i = 0; i < kPoints; ++i) {
      const double w = 20.0 * std::pow(1.0e4, static_cast<double>(i) / (kPoints - 1));
      const double x = w / 9000.0;
      std::fprintf(f, "%.7g %.7g\r\n", w, 0.96 / (1.0 + x * x * x * x) + 0.01);
    }
    std::fclose(f);
    return n;
  }();
  return name;
}

struct Points {
  std::vector<float> x = std::vector<float>(kPoints), y = std::vector<float>(kPoints);
  int n = 0;
};

void ReadNew(Points& p) {
  std::vector<std::string> head(60);
  std::array<std::string, 2> labels;
  std::string name = File();
  int ix = 0, iy = 0;
  con::READIN(p.x, p.y, kPoints, p.n, ix, iy, head, labels, name);
}

void ReadReference(Points& p) {
  using reference::ReferenceReadLine;
  std::FILE* f = std::fopen(File().c_str(), "rb");
  bool at_end = false;
  std::string line;
  auto marker = [](const std::string& l) {
    return l.rfind("/*", 0) == 0 || l.rfind("  ==", 0) == 0;
  };
  // The columns: up to the marker, the first record, then back to the start.
  while (ReferenceReadLine(f, at_end, line) && !marker(line)) {
  }
  ReferenceReadLine(f, at_end, line);
  std::rewind(f);
  at_end = false;
  // The header lines, then the points.
  std::vector<std::string> head;
  while (ReferenceReadLine(f, at_end, line) && !marker(line)) head.push_back(line);
  std::vector<std::string> records;
  while (ReferenceReadLine(f, at_end, line)) records.push_back(line);
  std::fclose(f);
  reference::ReferenceRecords src{&records};
  float work[2];
  p.n = 0;
  while (reference::ReferenceListRead<float>(src, work) == con::ListStatus::kOk && p.n < kPoints) {
    p.x[static_cast<std::size_t>(p.n)] = work[0];
    p.y[static_cast<std::size_t>(p.n)] = work[1];
    ++p.n;
  }
}

void BM_ReadinReference(benchmark::State& state) {
  Points p;
  for (auto _ : state) {
    ReadReference(p);
    benchmark::DoNotOptimize(p.x.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ReadinReference)->Unit(benchmark::kMillisecond);

void BM_Readin(benchmark::State& state) {
  Points p;
  for (auto _ : state) {
    ReadNew(p);
    benchmark::DoNotOptimize(p.x.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_Readin)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Points a, b;
  const double ref = 1e3 * bench::BestSeconds(10, [&] { ReadReference(a); });
  const double fast = 1e3 * bench::BestSeconds(10, [&] { ReadNew(b); });
  const bool same = a.n == b.n && a.n == kPoints &&
                    std::memcmp(a.x.data(), b.x.data(), kPoints * sizeof(float)) == 0 &&
                    std::memcmp(a.y.data(), b.y.data(), kPoints * sizeof(float)) == 0;
  if (!bench::RunTables(argc, argv)) return 1;
  std::remove(File().c_str());
  std::printf("\nReading %d points through READIN's reader (best of ten runs):\n", kPoints);
  std::printf("  first form (getc, strtod)  %7.2f ms\n", ref);
  std::printf("  READIN                     %7.2f ms   %5.1fx\n", fast, ref / fast);
  std::printf("  points identical: %s\n", same ? "yes" : "NO");
  std::printf("  target (at least 4x): %s\n", ref / fast >= 4.0 ? "met" : "NOT met");
  return same ? 0 : 1;
}
