// Whole programs on generated files, each beside its reference in the same
// run:
//  - ix on 11980 points (read, transform, write its phase file), against the
//    plain serial loop of its phase sum alone on the same spectrum;
//  - qenuf on 30000 points, against awk doing the same conversion,
//    awk '{printf "%.7g %.7g\r\n", 1e7/$1, $2}'.
// Every process runs with its input from /dev/null and its console output
// thrown away; the programs' own files are removed before each run. After
// the timed runs the program repeats each a few times, in rounds of one run
// of each so that a change in the machine's load meets all of them alike,
// and prints the figures and whether the targets are met.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "best_time.h"

#include "phase.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kIxPoints = 11980;
constexpr int kQenufPoints = 30000;

struct Files {
  fs::path dir, refl, refl_out, wn, wn_out, awk_out;
  std::vector<float> w, r;  // the reflectance with ix's ten low points added
};

// The reflectance spectrum of the phase benchmark, written as ix reads it,
// and a transmittance in wavenumbers for the conversion.
const Files& TheFiles() {
  static const Files files = [] {
    Files f;
    const char* tmp = std::getenv("TMPDIR");
    f.dir = fs::path(tmp && *tmp ? tmp : "/tmp") / ("whole_bench." + std::to_string(::getpid()));
    fs::create_directories(f.dir);
    f.refl = f.dir / "refl.dat";
    f.refl_out = f.dir / "refl.RPH";
    f.wn = f.dir / "wn.dat";
    f.wn_out = f.dir / "wnL.dat";
    f.awk_out = f.dir / "wn.awk";
    std::FILE* out = std::fopen(f.refl.c_str(), "wb");
    std::fprintf(out, "Reflectance of a model metal\r\n%5d data points\r\nFreq      Refl\r\n/*\r\n",
                 kIxPoints);
    for (int i = 0; i < kIxPoints; ++i) {
      const float w = 0.05f * std::pow(1.0e6f, static_cast<float>(i) / (kIxPoints - 1));
      const float x = w / 9000.0f;
      float r = 0.96f / (1.0f + x * x * x * x) + 0.01f;
      r -= 0.2f * std::exp(-(w - 400.0f) * (w - 400.0f) / 800.0f);
      std::fprintf(out, "%.7g %.7g\r\n", w, r);
      f.w.push_back(w);
      f.r.push_back(r);
    }
    std::fclose(out);
    // The sum of the program runs over the data and its ten added points.
    const float w0 = f.w.front();
    for (int k = 10; k >= 1; --k) {
      f.w.insert(f.w.begin(), w0 * static_cast<float>(k) / 11.0f);
      f.r.insert(f.r.begin(), f.r.front());
    }
    out = std::fopen(f.wn.c_str(), "wb");
    std::fprintf(out, "Transmittance\r\n/*\r\n");
    for (int i = 0; i < kQenufPoints; ++i) {
      const double w = 400.0 + 0.5 * i;
      std::fprintf(out, "%.7g %.7g\r\n", w, 0.5 + 0.3 * std::sin(w / 100.0));
    }
    std::fclose(out);
    return f;
  }();
  return files;
}

std::string Program(const char* name) { return std::string(SOLIDSPEC_BIN_DIR) + "/" + name; }

// Runs ARGV with stdin from /dev/null and stdout to OUT; false when it did
// not end with status 0.
bool Spawn(const std::vector<std::string>& argv, const fs::path& out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, TheFiles().dir.c_str());
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool RunIx() {
  fs::remove(TheFiles().refl_out);
  return Spawn({Program("ix"), "refl.dat", "refl.RPH", "/Q"}, "/dev/null");
}

bool RunQenuf() {
  fs::remove(TheFiles().wn_out);
  return Spawn({Program("qenuf"), "wn.dat", "/Q"}, "/dev/null");
}

bool RunAwk() {
  return Spawn({"awk", "{printf \"%.7g %.7g\\r\\n\", 1e7/$1, $2}", "wn.dat"}, TheFiles().awk_out);
}

// The plain serial loop of ix's phase sum on the same spectrum.
bool RunSerialSum() {
  const Files& f = TheFiles();
  const int n = static_cast<int>(f.w.size());
  static std::vector<float> ph, dw, l;
  ph.resize(f.w.size());
  dw.resize(f.w.size());
  l.resize(f.w.size());
  ix::ReflPhaseSerial(n, f.r, ph, f.w, 1.0e6f, 1.0f, dw, l);
  benchmark::DoNotOptimize(ph.data());
  return true;
}

template <bool (*Run)()>
void BM_Run(benchmark::State& state) {
  for (auto _ : state)
    if (!Run()) state.SkipWithError("the run failed");
}
BENCHMARK(BM_Run<RunSerialSum>)->Name("IxPhaseSumSerialLoop")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Run<RunIx>)->Name("IxProcess")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Run<RunAwk>)->Name("AwkConversion")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Run<RunQenuf>)->Name("QenufProcess")->Unit(benchmark::kMillisecond)->UseRealTime();

struct Range {
  double best = 1e30, median = 0, worst = 0;
};

// The times of ROUNDS rounds of one call of each of RUNS, in milliseconds;
// empty when a run failed.
std::vector<Range> TimeInRounds(const std::vector<bool (*)()>& runs, int rounds) {
  std::vector<std::vector<double>> t(runs.size());
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t k = 0; k < runs.size(); ++k) {
      const auto t0 = std::chrono::steady_clock::now();
      if (!runs[k]()) return {};
      const auto t1 = std::chrono::steady_clock::now();
      t[k].push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
  }
  std::vector<Range> ranges;
  for (std::vector<double>& v : t) {
    std::sort(v.begin(), v.end());
    ranges.push_back({v.front(), v[v.size() / 2], v.back()});
  }
  return ranges;
}

void Print(const char* what, const Range& r) {
  std::printf("  %-34s %8.2f ms  (%.2f .. %.2f)\n", what, r.median, r.best, r.worst);
}

}  // namespace

int main(int argc, char** argv) {
  TheFiles();
  if (!bench::RunTables(argc, argv)) return 1;

  const std::vector<Range> times = TimeInRounds({RunSerialSum, RunIx, RunAwk, RunQenuf}, 15);
  fs::remove_all(TheFiles().dir);
  if (times.empty()) {
    std::printf("a run failed\n");
    return 1;
  }
  const Range &sum = times[0], &ixr = times[1], &awk = times[2], &qenuf = times[3];
  std::printf("\nWhole programs, median of the runs (best .. worst):\n");
  Print("ix phase sum, plain serial loop", sum);
  Print("ix on 11980 points (whole process)", ixr);
  Print("awk conversion of 30000 points", awk);
  Print("qenuf on 30000 points", qenuf);
  std::printf("  ix / serial sum: %.3f (target at most 0.1): %s\n", ixr.median / sum.median,
              ixr.median <= 0.1 * sum.median ? "met" : "NOT met");
  std::printf("  qenuf / awk:     %.3f (target below 1): %s\n", qenuf.median / awk.median,
              qenuf.median < awk.median ? "met" : "NOT met");
  return 0;
}
