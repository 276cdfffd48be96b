// One full grid-search pass (GRIDLS) of the Drude-Lorentz fitter, the plain
// serial pass (the model one point at a time, the chi-square weights formed
// at every point, one thread) beside the fast pass the programs use (the
// model vectorised across points, large spectra spread over the worker
// pool). Two cases: the fitters' largest spectrum, 16000 points with ten
// oscillators and all 31 parameters free, and a typical one, 3000 points
// with four oscillators; each for reflectance and sigma1. After the timed
// runs the program times both again in the same process, checks that
// parameters, steps, uncertainties, YFIT and chi-square are bit-identical
// and prints the speed-ups against their targets.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "best_time.h"
#include "gridpass.h"
#include "fitting/drude.h"
#include "fitting/gridls.h"
#include "platform/pool.h"

namespace {

struct Case {
  const char* name;
  int points, nosc, itype;
  double target;  // speed-up asked of the fast pass
};

const Case kCases[] = {
    {"16000 points, 10 osc, R", 16000, 10, fit::kReflectance, 10.0},
    {"16000 points, 10 osc, sigma1", 16000, 10, fit::kSigma1, 10.0},
    {"3000 points, 4 osc, R", 3000, 4, fit::kReflectance, 8.0},
    {"3000 points, 4 osc, sigma1", 3000, 4, fit::kSigma1, 8.0},
};

// A spectrum of the model itself with a ripple, and the start of a fit 3 to
// 8 % off with the steps of the default fraction 0.033.
struct Problem {
  std::vector<float> x, y, sigmay;
  optics::ParamTable start{152};
  fit::FitModelBlock block;
};

Problem Make(const Case& c) {
  Problem pb;
  pb.block = {c.nosc, c.itype, 0.0f};
  std::vector<float> truth;
  for (int j = 0; j < c.nosc; ++j) {
    const float w0 = j == 0 ? 15.0f : 150.0f * static_cast<float>(j) + 40.0f;
    truth.push_back(j == 0 ? 9000.0f : 900.0f / static_cast<float>(j));
    truth.push_back(w0);
    truth.push_back(j == 0 ? 250.0f : 8.0f + 3.0f * static_cast<float>(j));
  }
  truth.push_back(2.8f);
  const int npar = static_cast<int>(truth.size());
  for (int i = 0; i < c.points; ++i)
    pb.x.push_back(5.0f + 1800.0f * static_cast<float>(i) / static_cast<float>(c.points));
  pb.y.resize(pb.x.size());
  std::vector<float> t = truth;
  fit::Evaluate(fit::DrudeLorentzModel(pb.block), pb.x, t, npar, pb.y, 1);
  for (std::size_t i = 0; i < pb.y.size(); ++i) {
    pb.y[i] *= 1.0f + 0.005f * std::sin(0.05f * static_cast<float>(i));
    pb.sigmay.push_back(0.01f * std::fabs(pb.y[i]) + 1e-5f);
  }
  for (int i = 0; i < npar; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    pb.start.parm[k] = truth[k] * (1.0f + 0.03f + 0.05f * static_cast<float>(i % 3 - 1));
    pb.start.dparm[k] = 0.033f * pb.start.parm[k];
    pb.start.iter[k] = i + 1;
  }
  pb.start.npar = npar;
  pb.start.nosc = c.nosc;
  return pb;
}

const Problem& ProblemOf(int c) {
  static std::vector<Problem> all = [] {
    std::vector<Problem> v;
    for (const Case& k : kCases) v.push_back(Make(k));
    return v;
  }();
  return all[static_cast<std::size_t>(c)];
}

using Outcome = bench::PassOutcome;

// One pass from the start: plain, or fast on THREADS threads.
Outcome Pass(int c, bool plain, unsigned threads) {
  const Problem& pb = ProblemOf(c);
  Outcome o{pb.start, std::vector<float>(pb.x.size()), 0.0};
  fit::FitRun run;
  fit::GridOptions opt;
  opt.poll = [] { return 0; };
  opt.progress = [](const fit::GridProgress&) {};
  opt.plain = plain;
  opt.threads = plain ? 1 : threads;
  const fit::Model m =
      plain ? fit::DrudeLorentzPlainModel(pb.block) : fit::DrudeLorentzModel(pb.block);
  o.chisq = fit::GRIDLS({pb.x, pb.y, pb.sigmay, 1}, pb.start.npar, o.p, o.yfit, m, run, opt);
  return o;
}

void BM_GridPassPlain(benchmark::State& state) {
  const int c = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Pass(c, true, 1).chisq);
  state.SetLabel(kCases[c].name);
}
BENCHMARK(BM_GridPassPlain)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GridPass(benchmark::State& state) {
  const int c = static_cast<int>(state.range(0));
  const unsigned threads = static_cast<unsigned>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(Pass(c, false, threads).chisq);
  state.SetLabel(std::string(kCases[c].name) + (threads == 1 ? ", one thread" : ", all cores"));
}
BENCHMARK(BM_GridPass)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

double Seconds(int c, bool plain, unsigned threads, int reps, Outcome& out) {
  return bench::BestSeconds(reps, [&] { out = Pass(c, plain, threads); });
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::RunTables(argc, argv)) return 1;

  std::printf("\nGRIDLS, one pass, %u usable CPUs (best of several runs):\n", plat::UsableCpus());
  bool all_same = true;
  for (int c = 0; c < 4; ++c) {
    Outcome plain, one, all;
    const double tp = Seconds(c, true, 1, 3, plain);
    const double t1 = Seconds(c, false, 1, 5, one);
    const double ta = Seconds(c, false, 0, 10, all);
    const bool same = bench::SameBits(plain, one) && bench::SameBits(plain, all);
    all_same = all_same && same;
    std::printf(
        "  %-30s plain %8.2f ms | 1 thread %7.2f ms %5.1fx | all %7.2f ms %5.1fx | %s | "
        "target %.0fx %s\n",
        kCases[c].name, tp * 1e3, t1 * 1e3, tp / t1, ta * 1e3, tp / ta,
        same ? "bit-identical" : "DIFFERENT", kCases[c].target,
        tp / ta >= kCases[c].target ? "met" : "NOT met");
  }
  return all_same ? 0 : 1;
}
