#include "thinfilm/gridls2d.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "console/console.h"
#include "console/fixedfmt.h"
#include "fitting/chisq.h"
#include "platform/screen.h"
#include "thinfilm/stack.h"

namespace thin {

namespace {

// The pieces of one pass that every step needs.
struct Pass {
  const fit::FitData& data;
  const StackFit& stack;
  int nfree;
  LayerTables& t;
  std::span<float> yfit;
  fit::FitRun& run;
  const GridOptions2d& options;

  void Model() {
    StackResponses(data.x, t, stack.nl, stack.sample, stack.substrate, stack.subeps1, stack.subeps2,
                   yfit, options.threads);
  }
  double Chi() {
    Model();
    return CalcChiSq(data.y, data.sigmay, nfree, data.mode, yfit);
  }
  bool Interrupted() { return fit::PollKeys(run.keys, options.poll); }
};

}  // namespace

double CalcChiSq(std::span<const float> y, std::span<const float> sigmay, int nfree, int mode,
                 std::span<const float> yfit) {
  if (nfree <= 0) return 0.0;
  return fit::WeightedSumSq(y, sigmay, mode, yfit) / nfree;
}

void ShowGridProgress2d(const GridProgress2d& g) {
  plat::SetTextPosition(2, 1);
  con::Write("+Layer " + con::FmtI(g.layer, 2) + " Parm " + con::FmtI(g.term, 2) + ": " +
             con::FmtG(g.p, 15, 7) + " <==" + con::FmtG(g.save, 15, 7) +
             ". Delta = " + con::FmtG(g.delta, 13, 5));
  con::Write(" CHISQ = " + con::FmtG(g.chisq, 10, 2, 1));
}

double GRIDLS2d(const fit::FitData& data, const StackFit& stack, LayerTables& t,
                std::span<float> yfit, fit::FitRun& run, const GridOptions2d& options) {
  const std::size_t npts = std::min({data.x.size(), data.y.size(), yfit.size()});
  const int nl = std::clamp(stack.nl, 1, kLayers);
  int nterms = 0;
  for (int l = 0; l < nl; ++l) nterms += std::clamp(t.nt[static_cast<std::size_t>(l)], 0, kTerms);
  const int nfree = static_cast<int>(std::min<std::size_t>(npts, 1u << 30)) - nterms;
  const float free = static_cast<float>(nfree);
  if (nfree <= 0) return 0.0;

  const fit::FitData d{data.x.first(npts), data.y.first(npts), data.sigmay, data.mode};
  if (!run.zero_sigma_warned) {
    const int zeros = fit::ZeroSigmaPoints(d.sigmay, d.mode, static_cast<int>(npts));
    if (zeros > 0) {
      con::Write(con::Message("GRIDLS2d", 'W',
                              "Standard deviation 0 at " + std::to_string(zeros) +
                                  " points: they get weight 1."));
      run.zero_sigma_warned = true;
    }
  }
  StackFit s = stack;
  s.nl = nl;
  Pass pass{d, s, nfree, t, yfit.first(npts), run, options};
  auto show = [&](const GridProgress2d& g) {
    if (options.progress) {
      options.progress(g);
    } else {
      ShowGridProgress2d(g);
    }
  };

  double chisq3 = 0.0;  // shown after a flat search: the last scan's
  for (int l = 0; l < nl; ++l) {
    const std::size_t ls = static_cast<std::size_t>(l);
    const int nt = std::clamp(t.nt[ls], 0, kTerms);
    for (int k = 1; k <= nt; ++k) {
      // The term searched k-th in its layer; of several with that order, the last.
      int jj = -1;
      for (int j = 0; j < nt; ++j)
        if (t.iord[ls][static_cast<std::size_t>(j)] == k) jj = j;
      if (jj < 0) continue;
      const std::size_t j = static_cast<std::size_t>(jj);
      float& p = t.p[ls][j];

      float fn = 0.0f;
      const float save = p;
      double chisq1 = pass.Chi();
      double delta = t.dp[ls][j];
      if (delta == 0.0)
        con::Write(" GRIDLS2d-W-Delta is 0 for parameter " + con::FmtI(jj + 1, 2) + ", Layer " +
                   con::FmtI(l + 1, 2));

      // A step: the term moves, the keyboard is polled. On ESC the term
      // goes back to PREV, the last value evaluated (YFIT holds its model),
      // and the pass ends with that value's chi-square.
      float prev = p;
      auto step = [&] {
        prev = p;
        p = static_cast<float>(p + delta);
        if (!pass.Interrupted()) return false;
        p = prev;
        return true;
      };

      if (step()) return chisq1;
      double chisq2 = pass.Chi();
      bool flat = false;
      if (chisq2 == chisq1) {
        if (step()) return chisq2;
        chisq2 = pass.Chi();
        flat = chisq2 == chisq1;
      }
      if (!flat) {
        if (chisq2 > chisq1) {
          // Back to the previous point and the other way.
          delta = -delta;
          p = static_cast<float>(p + delta);
          pass.Model();
          std::swap(chisq1, chisq2);
        }
        // Scan while the chi-square falls.
        for (;;) {
          fn = fn + 1.0f;
          if (step()) return chisq2;
          chisq3 = pass.Chi();
          if (!(chisq3 < chisq2)) break;
          chisq1 = chisq2;
          chisq2 = chisq3;
        }
        if (std::isfinite(chisq1) && std::isfinite(chisq3)) {
          // The parabola's minimum; at CHISQ3 = CHISQ2 its limit, the
          // midpoint of the last two points.
          delta = chisq3 == chisq2 ? delta * 0.5 : fit::ParabolaStep(delta, chisq1, chisq2, chisq3);
          p = static_cast<float>(p - delta);
          const float c = static_cast<float>(2.0 / (free * (chisq3 - 2.0 * chisq2 + chisq1)));
          t.sigmap[ls][j] = t.dp[ls][j] * std::sqrt(std::fabs(c));
        } else {
          // No curvature to a point without a finite chi-square: the best point.
          p = prev;
        }
      }
      t.dp[ls][j] = t.dp[ls][j] * fn / 2.114f;

      show(GridProgress2d{l + 1, jj + 1, p, save, t.dp[ls][j], chisq3});
      if (pass.Interrupted()) return pass.Chi();
    }
  }
  return pass.Chi();
}

}  // namespace thin
