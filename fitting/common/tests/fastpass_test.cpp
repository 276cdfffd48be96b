// The fast pass: the vectorised model, the evaluation spread over threads
// and the grid search built on them give the bits of the plain serial pass.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "fitting/drude.h"
#include "fitting/gridls.h"

namespace {

template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// A Drude term, three phonons and eps_inf; frequencies from a few cm-1 (a
// Drude pole nearby) to the visible, with a point exactly at w0.
const std::vector<float> kParams = {9000, 0, 250, 400, 320, 12, 800, 610, 25, 50, 1200, 300, 2.8f};

std::vector<float> Grid(std::size_t n) {
  std::vector<float> x(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = 2.0f + 7.0f * static_cast<float>(i);
  if (n > 45) x[45] = 320.0f;
  return x;
}

TEST(FastPass, VectorisedModelAtBlockAndLaneEdges) {
  for (std::size_t n : {1u, 7u, 15u, 16u, 17u, 63u, 64u, 65u, 255u, 256u, 257u, 1000u}) {
    const std::vector<float> x = Grid(n);
    for (int itype = 0; itype <= 8; ++itype) {
      const fit::FitModelBlock b{4, itype, 0.0f};
      std::vector<float> fast(n), plain(n);
      fit::DrudeLorentzValues(x, kParams, b, fast);
      fit::DrudeLorentzPlainValues(x, kParams, b, plain);
      ASSERT_TRUE(SameBits(fast, plain)) << n << " points, quantity " << itype;
    }
  }
}

TEST(FastPass, EvaluationOverThreads) {
  for (std::size_t n : {2047u, 2048u, 3001u, 8200u}) {
    const std::vector<float> x = Grid(n);
    std::vector<float> p = kParams;
    p[1] = -0.0f;
    p[4] = -320.0f;  // made non-negative once, whatever the threads
    std::vector<float> plain(n);
    std::vector<float> q = p;
    fit::Evaluate(fit::DrudeLorentzPlainModel({4, fit::kReflectance, 0.0f}), x, q, 13, plain, 1);
    for (unsigned threads : {0u, 1u, 2u, 3u, 7u}) {
      std::vector<float> fast(n, -1.0f), r = p;
      fit::Evaluate(fit::DrudeLorentzModel({4, fit::kReflectance, 0.0f}), x, r, 13, fast, threads);
      ASSERT_TRUE(SameBits(fast, plain)) << n << " points, " << threads << " threads";
      ASSERT_TRUE(SameBits(r, q));
    }
  }
}

TEST(FastPass, GridPassesGiveThePlainPassBits) {
  // Data from the model itself with a ripple, parameters 10 % off, every
  // parameter free; several passes, so that the steps and uncertainties of
  // earlier passes feed the later ones.
  struct Case {
    std::size_t n;
    int itype, passes;
  };
  // 2100 points are spread over the threads; 300 stay on one.
  for (const Case c : {Case{300, fit::kReflectance, 2}, Case{300, fit::kSigma1, 2},
                       Case{2100, fit::kReflectance, 1}}) {
    const std::size_t n = c.n;
    const int itype = c.itype;
    const std::vector<float> x = Grid(n);
    {
      std::vector<float> y(n), t = kParams, sigmay(n);
      fit::Evaluate(fit::DrudeLorentzModel({4, itype, 0.0f}), x, t, 13, y, 1);
      for (std::size_t i = 0; i < n; ++i) {
        y[i] *= 1.0f + 0.01f * std::sin(0.37f * static_cast<float>(i));
        sigmay[i] = 0.01f * std::fabs(y[i]) + (i % 97 == 0 ? 0.0f : 1e-4f);
      }
      auto start = [&] {
        optics::ParamTable p(152);
        for (std::size_t i = 0; i < kParams.size(); ++i) {
          p.parm[i] = kParams[i] * (i % 2 == 0 ? 1.1f : 0.9f);
          p.dparm[i] = 0.033f * p.parm[i];
          p.iter[i] = i == 1 ? 0 : static_cast<int>(kParams.size() - i);
        }
        p.npar = 13;
        return p;
      };
      auto passes = [&](const fit::Model& m, unsigned threads, bool plain, std::vector<double>& chi,
                        std::vector<float>& yfit) {
        optics::ParamTable p = start();
        fit::FitRun run;
        fit::GridOptions o;
        o.poll = [] { return 0; };
        o.progress = [](const fit::GridProgress&) {};
        o.threads = threads;
        o.plain = plain;
        yfit.assign(n, 0.0f);
        for (int k = 0; k < c.passes; ++k)
          chi.push_back(fit::GRIDLS({x, y, sigmay, 1}, 13, p, yfit, m, run, o));
        return p;
      };
      std::vector<double> chi_plain;
      std::vector<float> yfit_plain;
      const optics::ParamTable ref =
          passes(fit::DrudeLorentzPlainModel({4, itype, 0.0f}), 1, true, chi_plain, yfit_plain);
      for (unsigned threads : {1u, 3u}) {
        std::vector<double> chi;
        std::vector<float> yfit;
        const optics::ParamTable got =
            passes(fit::DrudeLorentzModel({4, itype, 0.0f}), threads, false, chi, yfit);
        ASSERT_TRUE(SameBits(chi, chi_plain)) << n << " " << itype << " " << threads;
        ASSERT_TRUE(SameBits(got.parm, ref.parm)) << n << " " << itype << " " << threads;
        ASSERT_TRUE(SameBits(got.dparm, ref.dparm));
        ASSERT_TRUE(SameBits(got.sigma, ref.sigma));
        ASSERT_TRUE(SameBits(yfit, yfit_plain));
      }
    }
  }
}

}  // namespace
