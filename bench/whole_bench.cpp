// Whole programs on generated files, each beside its reference in the same
// run:
//  - ix on 11980 points (read, transform, write its phase file), against the
//    plain serial loop of its phase sum alone on the same spectrum;
//  - qenuf on 30000 points, against awk doing the same conversion,
//    awk '{printf "%.7g %.7g\r\n", 1e7/$1, $2}';
//  - the worker pool: ix, a merat fit of 16000 points (300 passes) and a
//    gostar fit of 3000 points (200 passes), each on every usable CPU beside
//    the same run held to one CPU, wall and processor time;
//  - drawing: a merat fit of 3000 points (300 passes) and the gostar fit,
//    each with nothing to show the screen (no snapshot directory, no live
//    window: nothing is drawn) beside the same run with a snapshot directory
//    (every curve drawn, a picture written at every keyboard wait).
// Every process runs with its input from /dev/null (the fits: from a file of
// their answers) and its console output thrown away; the programs' own files are removed before
// each run. After the timed runs the program repeats each a few times, in rounds of one run of each
// so that a change in the machine's load meets all of them alike, and prints the figures and
// whether the targets are met.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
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
  fs::path dir, refl, refl_out, wn, wn_out, awk_out, snaps;
  std::vector<float> w, r;  // the reflectance with ix's ten low points added
};

// The fits' spectra: reflectance of a model with 0.3 % noise, and a start
// 15 to 25 % off. Merat: a Drude term and three Lorentz oscillators; gostar:
// a band coupled to one phonon and two oscillators.
const double kMeratTruth[] = {9000, 0, 250, 900, 190, 11, 450, 340, 14, 300, 490, 17, 2.8};
const double kGostarTruth[] = {2000, 300, 80, .3, 150, 8, 900, 800, 40, 600, 1500, 60, 2.5};

double Reflectance(std::complex<double> eps) {
  const std::complex<double> n = std::sqrt(eps);
  return std::norm((n - 1.0) / (n + 1.0));
}

std::complex<double> Term(double s, double w0, double g, double w) {
  return s * s / std::complex<double>(w0 * w0 - w * w, -g * w);
}

double MeratModel(double w) {
  std::complex<double> eps = kMeratTruth[12];
  for (int j = 0; j < 4; ++j)
    eps += Term(kMeratTruth[3 * j], kMeratTruth[3 * j + 1], kMeratTruth[3 * j + 2], w);
  return Reflectance(eps);
}

double GostarModel(double w) {
  const double* p = kGostarTruth;
  const std::complex<double> s =
      p[3] * p[4] * p[4] / std::complex<double>(p[4] * p[4] - w * w, -p[5] * w);
  std::complex<double> eps =
      p[12] + p[0] * p[0] / (p[1] * p[1] * (1.0 - s) - w * w - std::complex<double>(0.0, p[2] * w));
  eps += Term(p[6], p[7], p[8], w) + Term(p[9], p[10], p[11], w);
  return Reflectance(eps);
}

void WriteSpectrum(const fs::path& path, int points, double lo, double hi,
                   double (*model)(double)) {
  std::mt19937 random(17);
  std::normal_distribution<double> noise(0.0, 0.003);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fprintf(out, "Model reflectance\r\n%5d data points\r\nFreq      Refl\r\n/*\r\n", points);
  for (int i = 0; i < points; ++i) {
    const double w = lo + (hi - lo) * i / (points - 1);
    std::fprintf(out, "%.7g %.7g\r\n", w, model(w) * (1.0 + noise(random)));
  }
  std::fclose(out);
}

// Every parameter free but those that are 0 (a Drude term's w0), in groups
// of three.
void WriteStart(const fs::path& path, const double* truth, int npar, int nosc) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fprintf(out, "%5d     %5d\r\n", npar, nosc);
  for (int i = 0; i < npar; ++i) {
    const double v = truth[i] * (i % 2 == 1 ? 1.2 : 0.85);
    std::fprintf(out, "%2d %.7g   %.7g   0.\r\n", v == 0.0 ? 0 : 1, v, 0.033 * v);
    if (i % 3 == 2 || i == npar - 1) std::fprintf(out, " \r\n");
  }
  std::fclose(out);
}

void WriteText(const fs::path& path, const std::string& text) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fputs(text.c_str(), out);
  std::fclose(out);
}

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
    WriteSpectrum(f.dir / "m3000.dat", 3000, 20, 2000, MeratModel);
    WriteSpectrum(f.dir / "m16000.dat", 16000, 20, 2000, MeratModel);
    WriteStart(f.dir / "m.prm", kMeratTruth, 13, 4);
    WriteSpectrum(f.dir / "g3000.dat", 3000, 20, 3000, GostarModel);
    WriteStart(f.dir / "g.prm", kGostarTruth, 13, 3);
    // The answers: no sigma file (merat) or trial spectrum (gostar), L,
    // Enter at each fix/free question, the two file names, Enter (Quit).
    WriteText(f.dir / "fit.in", "\nL\n\n\n\n\n\nfit.prm\nfit.FIT\n\n");
    f.snaps = f.dir / "snaps";
    fs::create_directories(f.snaps);
    return f;
  }();
  return files;
}

std::string Program(const char* name) { return std::string(SOLIDSPEC_BIN_DIR) + "/" + name; }

// How a program is run.
struct Launch {
  std::vector<std::string> argv;
  fs::path in = "/dev/null", out = "/dev/null";
  bool one_cpu = false;    // held to the first CPU of the process
  bool snapshots = false;  // SOLIDSPEC_SNAPSHOTS set to a directory
};

// What a run took, in seconds.
struct Took {
  double wall = 0.0, cpu = 0.0;
};

// Runs L in the files' directory; false when it did not end with status 0.
bool Spawn(const Launch& l, Took* took = nullptr) {
  std::vector<char*> args;
  for (const std::string& a : l.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string(*e).rfind("SOLIDSPEC_SNAPSHOTS=", 0) != 0) env_text.emplace_back(*e);
  if (l.snapshots) env_text.push_back("SOLIDSPEC_SNAPSHOTS=" + TheFiles().snaps.string());
  std::vector<char*> env;
  for (std::string& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  cpu_set_t one;
  CPU_ZERO(&one);
  if (l.one_cpu) {
    cpu_set_t all;
    CPU_ZERO(&all);
    sched_getaffinity(0, sizeof all, &all);
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &all)) {
        CPU_SET(c, &one);
        break;
      }
  }
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const int in = open(l.in.c_str(), O_RDONLY);
    const int out = open(l.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
        chdir(TheFiles().dir.c_str()) != 0)
      _exit(127);
    if (l.one_cpu) sched_setaffinity(0, sizeof one, &one);
    execvpe(args[0], args.data(), env.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
  }
  if (took != nullptr) {
    took->wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    took->cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Spawn(const std::vector<std::string>& argv, const fs::path& out) {
  Launch l;
  l.argv = argv;
  l.out = out;
  return Spawn(l);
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
BENCHMARK(BM_Run<RunSerialSum>)
    ->Name("IxPhaseSumSerialLoop")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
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

// A run of the pool and drawing comparisons: removes the files the run
// writes first, so that no overwrite question comes.
bool RunFit(const Launch& l, Took& took) {
  const Files& f = TheFiles();
  for (const char* name : {"fit.prm", "fit.FIT", "refl.RPH"}) fs::remove(f.dir / name);
  if (l.snapshots) {
    fs::remove_all(f.snaps);
    fs::create_directories(f.snaps);
  }
  return Spawn(l, &took);
}

Launch FitLaunch(std::vector<std::string> argv) {
  Launch l;
  argv[0] = Program(argv[0].c_str());
  l.argv = std::move(argv);
  l.in = TheFiles().dir / "fit.in";
  return l;
}

struct Pair {
  const char* what;
  const char* first;   // what the first run is
  const char* second;  // and the second
  Launch a, b;
  bool pool;  // a pool comparison (else drawing)
};

// The merat fit of 16000 points and the gostar fit of 3000.
Launch Merat16000() {
  return FitLaunch({"merat", "m16000.dat", "m.prm", "/R", "/Q", "/T0", "/I299"});
}
Launch Gostar3000() {
  return FitLaunch({"gostar", "g3000.dat", "g.prm", "/R", "/Q", "/T1e-7", "/I200"});
}

std::vector<Pair> Pairs() {
  const Launch ix = FitLaunch({"ix", "refl.dat", "refl.RPH", "/Q"});
  const Launch m16 = Merat16000();
  const Launch m3 = FitLaunch({"merat", "m3000.dat", "m.prm", "/R", "/Q", "/T1e-7", "/I299"});
  const Launch g3 = Gostar3000();
  auto one = [](Launch l) {
    l.one_cpu = true;
    return l;
  };
  auto shown = [](Launch l) {
    l.snapshots = true;
    return l;
  };
  return {
      {"ix, 11980 points", "all CPUs", "one CPU", ix, one(ix), true},
      {"merat fit, 16000 points, 300 passes", "all CPUs", "one CPU", m16, one(m16), true},
      {"gostar fit, 3000 points, 200 passes", "all CPUs", "one CPU", g3, one(g3), true},
      {"merat fit, 3000 points, 300 passes", "not drawn", "drawn", m3, shown(m3), false},
      {"gostar fit, 3000 points, 200 passes", "not drawn", "drawn", g3, shown(g3), false},
  };
}

// The same fits with the programs of the everyday build (RelWithDebInfo,
// what `make install` installs) beside those of this one; none when that
// build has not been made.
std::vector<Pair> BuildPairs() {
  const fs::path everyday = SOLIDSPEC_EVERYDAY_BIN_DIR;
  if (everyday.empty() || !fs::exists(everyday / "merat") || !fs::exists(everyday / "gostar"))
    return {};
  const Launch m16 = Merat16000();
  const Launch g3 = Gostar3000();
  auto of_everyday = [&](Launch l) {
    l.argv[0] = (everyday / fs::path(l.argv[0]).filename()).string();
    return l;
  };
  return {
      {"merat fit, 16000 points, 300 passes", "Release", "everyday", m16, of_everyday(m16), false},
      {"gostar fit, 3000 points, 200 passes", "Release", "everyday", g3, of_everyday(g3), false},
  };
}

// The pairs, ROUNDS rounds of one run of each; false when a run failed.
bool ComparePairs(int rounds) {
  std::printf(
      "\nThe pool (every usable CPU beside one) and drawing (nothing to show it beside a "
      "snapshot directory), medians of %d rounds:\n",
      rounds);
  bool all_met = true;
  std::vector<Pair> pairs = Pairs();
  const std::vector<Pair> builds = BuildPairs();
  pairs.insert(pairs.end(), builds.begin(), builds.end());
  for (const Pair& p : pairs) {
    std::vector<double> wa, ca, wb, cb;
    for (int r = 0; r < rounds; ++r) {
      Took a, b;
      if (!RunFit(p.a, a) || !RunFit(p.b, b)) return false;
      wa.push_back(a.wall);
      ca.push_back(a.cpu);
      wb.push_back(b.wall);
      cb.push_back(b.cpu);
    }
    auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    const double wall_a = median(wa), cpu_a = median(ca), wall_b = median(wb), cpu_b = median(cb);
    std::printf("  %-38s %-9s %8.2f ms (cpu/wall %.2f) | %-9s %8.2f ms (cpu/wall %.2f) | %.2fx",
                p.what, p.first, wall_a * 1e3, cpu_a / wall_a, p.second, wall_b * 1e3,
                cpu_b / wall_b, wall_b / wall_a);
    if (p.pool) {
      // The processors the pool takes must buy time: CPU at most 1.5 x wall,
      // or a run at least 1.5 x faster than on one CPU.
      const bool met = cpu_a <= 1.5 * wall_a || wall_b >= 1.5 * wall_a;
      all_met = all_met && met;
      std::printf(" | bound %s", met ? "met" : "NOT met");
    }
    std::printf("\n");
  }
  std::printf(
      "  bound: a run's CPU time at most 1.5 x its wall time unless the pool makes it at "
      "least 1.5 x faster than on one CPU: %s\n",
      all_met ? "met" : "NOT met");
  if (builds.empty()) {
    std::printf("  (the fits of the everyday build beside this one: make build first)\n");
  } else {
    std::printf(
        "  Release, everyday: the programs of this build and of the everyday build "
        "(RelWithDebInfo; its fitting libraries at -O3, so that the models vectorise)\n");
  }
  return true;
}

void Print(const char* what, const Range& r) {
  std::printf("  %-34s %8.2f ms  (%.2f .. %.2f)\n", what, r.median, r.best, r.worst);
}

}  // namespace

int main(int argc, char** argv) {
  TheFiles();
  if (!bench::RunTables(argc, argv)) return 1;

  const std::vector<Range> times = TimeInRounds({RunSerialSum, RunIx, RunAwk, RunQenuf}, 15);
  if (times.empty() || !ComparePairs(5)) {
    fs::remove_all(TheFiles().dir);
    std::printf("a run failed\n");
    return 1;
  }
  fs::remove_all(TheFiles().dir);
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
