#include "fitting/gridls.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/envclock.h"
#include "console/fixedfmt.h"
#include "fitting/chisq.h"
#include "platform/screen.h"

namespace fit {

namespace {

constexpr int kEsc = 27;

// The pieces of one pass that every step needs.
struct Pass {
  const FitData& data;
  int nterms;
  int nfree;
  optics::ParamTable& p;
  std::span<float> yfit;
  const Model& model;
  FitRun& run;
  const PollFn& poll;
  unsigned threads;
  bool plain;
  std::vector<double> weights;  // of every point, formed once for the pass

  // The model at the current parameters into YFIT, and its chi-square: the
  // same sum, in point order, whichever way it is formed.
  double Chi() {
    Evaluate(model, data.x, p.parm, nterms, yfit, threads);
    if (plain) return CalcReducedChiSq(data.y, data.sigmay, nfree, data.mode, yfit);
    return WeightedSumSq(data.y, weights, yfit) / nfree;
  }
  bool Interrupted() { return PollKeys(run.keys, poll); }
  // The end of an interrupted pass: YFIT for the parameters returned, so
  // that the two always belong together.
  double Abandon() {
    Evaluate(model, data.x, p.parm, nterms, yfit, threads);
    return 0.0;
  }
};

}  // namespace

bool PollKeys(KeyBlock& keys, const PollFn& poll) {
  keys.key = poll ? poll() : con::PollKey();
  keys.interrupted = (keys.key >> 8) == 1 && (keys.key & 0xff) == kEsc;
  return keys.interrupted;
}

void ShowGridProgress(const GridProgress& g) {
  plat::SetTextPosition(2, 1);
  con::Write("+Parm " + con::FmtI(g.j, 2) + ". " + con::FmtG(g.a, 16, 6) +
             " <==" + con::FmtG(g.aold, 16, 6) + ". Delta = " + con::FmtG(g.delta, 16, 6));
  con::Write(" CHISQ = " + con::FmtG(g.chisq, 12, 4, 1));
}

double ParabolaStep(double delta, double c1, double c2, double c3) {
  return delta * (1.0 / (1.0 + (c1 - c2) / (c3 - c2)) + 0.5);
}

double GRIDLS(const FitData& data, int nterms, optics::ParamTable& p, std::span<float> yfit,
              const Model& model, FitRun& run, const GridOptions& options) {
  const std::size_t npts = std::min({data.x.size(), data.y.size(), yfit.size()});
  nterms = std::clamp(nterms, 0, p.Capacity());
  const int nfree = static_cast<int>(npts) - nterms;
  const float free = static_cast<float>(nfree);
  if (nfree <= 0) return 0.0;

  const FitData d{data.x.first(npts), data.y.first(npts), data.sigmay, data.mode};
  if (!run.zero_sigma_warned) {
    const int zeros = ZeroSigmaPoints(d.sigmay, d.mode, static_cast<int>(npts));
    if (zeros > 0) {
      con::Write(con::Message("GRIDLS", 'W',
                              "Standard deviation 0 at " + std::to_string(zeros) +
                                  " points: they get weight 1."));
      run.zero_sigma_warned = true;
    }
  }
  const ProgressFn& progress = options.progress;
  Pass pass{d,
            nterms,
            nfree,
            p,
            yfit.first(npts),
            model,
            run,
            options.poll,
            options.plain ? 1u : options.threads,
            options.plain,
            {}};
  if (!options.plain) pass.weights = ChiSqWeights(d.y, d.sigmay, d.mode);
  auto show = [&](const GridProgress& g) {
    if (progress) {
      progress(g);
    } else {
      ShowGridProgress(g);
    }
  };

  for (int l = 1; l <= nterms; ++l) {
    // The parameter searched L-th; of several with that Iter, the last.
    int jj = -1;
    for (int i = 0; i < nterms; ++i)
      if (p.iter[static_cast<std::size_t>(i)] == l) jj = i;
    if (jj < 0) continue;
    const std::size_t j = static_cast<std::size_t>(jj);
    float& a = p.parm[j];

    const float aold = a;
    double chisq1 = pass.Chi();
    const float astart = a;  // as the model took it
    float fn = 0.0f;
    double delta = p.dparm[j];
    if (delta == 0.0) con::Write(" GRIDLS-W-Delta is 0 for parameter " + con::FmtI(jj + 1, 2));

    // First step: up to two equal chi-squares are taken before the walk
    // goes on regardless.
    double chisq2 = chisq1;
    for (int tries = 1; tries < 3; ++tries) {
      const float before = a;
      a = static_cast<float>(a + delta);
      if (pass.Interrupted()) {
        a = before;  // a step not yet evaluated is taken back
        return pass.Abandon();
      }
      chisq2 = pass.Chi();
      if (chisq2 < chisq1) break;
      if (chisq2 > chisq1) {
        // Back to the start and the other way. The model is not evaluated
        // there again: the walk's first step replaces YFIT before it is used.
        delta = -delta;
        a = static_cast<float>(a + delta);
        std::swap(chisq1, chisq2);
        break;
      }
    }

    // Walk while the chi-square falls; APREV is the point of CHISQ2.
    double chisq3 = chisq2;
    float aprev = a;
    for (;;) {
      fn = fn + 1.0f;
      aprev = a;
      a = static_cast<float>(a + delta);
      if (pass.Interrupted()) {
        a = aprev;
        return pass.Abandon();
      }
      chisq3 = pass.Chi();
      if (!(chisq3 < chisq2)) break;
      chisq1 = chisq2;
      chisq2 = chisq3;
    }

    if (chisq1 == chisq2 && chisq2 == chisq3) {
      // A flat walk defines no minimum: the parameter stays where it was.
      a = astart;
    } else {
      if (chisq3 == chisq2) chisq3 = chisq3 + 0.01 * (chisq1 - chisq2);
      if (std::isfinite(chisq1) && std::isfinite(chisq3)) {
        delta = ParabolaStep(delta, chisq1, chisq2, chisq3);
        a = static_cast<float>(a - delta);
        const float sigma = static_cast<float>(
            p.dparm[j] * std::sqrt(std::fabs(2.0 / (free * (chisq3 - 2.0 * chisq2 + chisq1)))));
        if (std::isfinite(sigma)) p.sigma[j] = sigma;
      } else {
        // A walk onto a point without a finite chi-square ends on its best
        // point; the curvature, and so the uncertainty, is unknown.
        a = aprev;
      }
      p.dparm[j] = p.dparm[j] * fn / 3.0f;
      if (p.dparm[j] < a / 10000.0f) {
        con::Write(" GRIDLS-W-Delta is  very small for parameter " + con::FmtI(jj + 1, 2));
        p.dparm[j] = 5.0f * a / 10000.0f;
      }
    }

    show(GridProgress{jj + 1, a, aold, p.dparm[j], chisq3});
    // The parameter keeps its new value, not yet evaluated.
    if (pass.Interrupted()) return pass.Abandon();
  }

  return pass.Chi();
}

}  // namespace fit
