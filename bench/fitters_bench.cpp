// One grid-search pass (GRIDLS) with each of the later fitters' models (the
// Rice, marginal-Fermi-liquid, coupled-oscillator and Kivelson-Emery
// models): the plain serial pass (the model one point at a time, one thread)
// beside the fast pass the programs use (the model's blocks vectorised
// across points, large spectra spread over the worker pool), on 3000 and
// 16000 points with every parameter free. After the timed runs the program
// times both again in one process, checks that parameters, steps,
// uncertainties, YFIT and chi-square are bit-identical and prints the
// speed-ups.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "best_time.h"
#include "gridpass.h"
#include "coupled.h"
#include "fitting/drude.h"
#include "fitting/gridls.h"
#include "kivelson.h"
#include "mfl.h"
#include "platform/pool.h"
#include "rice.h"

namespace {

struct ModelCase {
  const char* name;
  fit::Model fast, plain;
  std::vector<float> truth;  // the set, its constant term last
  float w0, w1;              // the frequency range
};

std::vector<ModelCase> Models() {
  // Rice: NOSC 3, NPH 2, reflectance. MFL: NOSC 3 at 208.5 cm-1,
  // reflectance. Coupled: two groups, reflectance. Kivelson-Emery: NOSC 3,
  // sigma1.
  return {
      {"Rice",
       gostar::RiceModel({3, fit::kReflectance, 0.0f, 2}),
       gostar::RicePlainModel({3, fit::kReflectance, 0.0f, 2}),
       {2000, 300, 80, 0.3f, 150, 8, 0.12f, 420, 15, 900, 800, 40, 600, 1500, 60, 2.5f},
       20,
       3000},
      {"MFL",
       brenix::MarginalFermiModel({3, brenix::kReflectance, 208.5f, 0}),
       brenix::MarginalFermiPlainModel({3, brenix::kReflectance, 208.5f, 0}),
       {8000, 0.4f, 3000, 600, 500, 30, 900, 1200, 80, 4},
       20,
       5000},
      {"coupled",
       wosek::CoupledOscillatorModel({2, fit::kReflectance, 0.0f, 0}),
       wosek::CoupledOscillatorPlainModel({2, fit::kReflectance, 0.0f, 0}),
       {300, 10, 200, 5, 500, 20, 450, 8, 5},
       50,
       1000},
      {"Kivelson-Emery",
       navol::KivelsonEmeryModel({3, fit::kSigma1, 0.0f, 0}),
       navol::KivelsonEmeryPlainModel({3, fit::kSigma1, 0.0f, 0}),
       {1000, 100, 500, 2000, 400, 50, 900, 1500, 120, 300},
       20,
       4000},
  };
}

const std::vector<ModelCase>& AllModels() {
  static const std::vector<ModelCase> all = Models();
  return all;
}

constexpr int kSizes[] = {3000, 16000};

// The model's spectrum with a ripple, and a start 3 to 8 % off.
struct Problem {
  std::vector<float> x, y, sigmay;
  optics::ParamTable start{100};
};

Problem Make(const ModelCase& m, int points) {
  Problem pb;
  const int npar = static_cast<int>(m.truth.size());
  for (int i = 0; i < points; ++i)
    pb.x.push_back(m.w0 + (m.w1 - m.w0) * static_cast<float>(i) / static_cast<float>(points));
  pb.y.resize(pb.x.size());
  std::vector<float> t = m.truth;
  t.resize(100, 1.0f);
  fit::Evaluate(m.plain, pb.x, t, npar, pb.y, 1);
  for (std::size_t i = 0; i < pb.y.size(); ++i) {
    pb.y[i] *= 1.0f + 0.005f * std::sin(0.05f * static_cast<float>(i));
    pb.sigmay.push_back(0.01f * std::fabs(pb.y[i]) + 1e-5f);
  }
  for (int i = 0; i < 100; ++i) pb.start.parm[static_cast<std::size_t>(i)] = 1.0f;
  for (int i = 0; i < npar; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    pb.start.parm[k] = m.truth[k] * (1.0f + 0.03f + 0.05f * static_cast<float>(i % 3 - 1));
    pb.start.dparm[k] = 0.033f * pb.start.parm[k];
    pb.start.iter[k] = i + 1;
  }
  pb.start.npar = npar;
  return pb;
}

const Problem& ProblemOf(int model, int size) {
  static std::vector<Problem> all = [] {
    std::vector<Problem> v;
    for (const ModelCase& m : AllModels())
      for (int n : kSizes) v.push_back(Make(m, n));
    return v;
  }();
  return all[static_cast<std::size_t>(2 * model + size)];
}

using Outcome = bench::PassOutcome;

Outcome Pass(int model, int size, bool plain, unsigned threads) {
  const Problem& pb = ProblemOf(model, size);
  const ModelCase& m = AllModels()[static_cast<std::size_t>(model)];
  Outcome o{pb.start, std::vector<float>(pb.x.size()), 0.0};
  fit::FitRun run;
  fit::GridOptions opt;
  opt.poll = [] { return 0; };
  opt.progress = [](const fit::GridProgress&) {};
  opt.plain = plain;
  opt.threads = plain ? 1 : threads;
  o.chisq = fit::GRIDLS({pb.x, pb.y, pb.sigmay, 1}, pb.start.npar, o.p, o.yfit,
                        plain ? m.plain : m.fast, run, opt);
  return o;
}

std::string Label(int model, int size) {
  return std::string(AllModels()[static_cast<std::size_t>(model)].name) + ", " +
         std::to_string(kSizes[size]) + " points";
}

void BM_ModelPassPlain(benchmark::State& state) {
  const int model = static_cast<int>(state.range(0)), size = static_cast<int>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(Pass(model, size, true, 1).chisq);
  state.SetLabel(Label(model, size));
}
BENCHMARK(BM_ModelPassPlain)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ModelPass(benchmark::State& state) {
  const int model = static_cast<int>(state.range(0)), size = static_cast<int>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(Pass(model, size, false, 0).chisq);
  state.SetLabel(Label(model, size) + ", all cores");
}
BENCHMARK(BM_ModelPass)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!bench::RunTables(argc, argv)) return 1;

  std::printf(
      "\nGRIDLS with the later fitters' models, one pass, %u usable CPUs (best of several runs):\n",
      plat::UsableCpus());
  bool all_same = true;
  for (int model = 0; model < 4; ++model) {
    for (int size = 0; size < 2; ++size) {
      Outcome plain, one, all;
      const double tp = bench::BestSeconds(3, [&] { plain = Pass(model, size, true, 1); });
      const double t1 = bench::BestSeconds(5, [&] { one = Pass(model, size, false, 1); });
      const double ta = bench::BestSeconds(5, [&] { all = Pass(model, size, false, 0); });
      const bool same = bench::SameBits(plain, one) && bench::SameBits(plain, all);
      all_same = all_same && same;
      std::printf("  %-30s plain %8.2f ms | 1 thread %7.2f ms %5.1fx | all %7.2f ms %5.1fx | %s\n",
                  Label(model, size).c_str(), tp * 1e3, t1 * 1e3, tp / t1, ta * 1e3, tp / ta,
                  same ? "bit-identical" : "DIFFERENT");
    }
  }
  return all_same ? 0 : 1;
}
