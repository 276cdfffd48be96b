// The fitting driver's least-squares cycle: its set-up and its passes.
#include "fitting/driver.h"

#include <algorithm>
#include <span>

#include "console/console.h"
#include "console/driver.h"
#include "console/envclock.h"
#include "console/fixedfmt.h"
#include "driver_parts.h"
#include "fitting/chisq.h"
#include "fitting/gridls.h"
#include "fitting/setup.h"
#include "fitting/sigma.h"
#include "plot/gfxsetup.h"

namespace fit {

namespace {

// Only modes above 0 use standard deviations, so 0 and -1 skip the question. It has to run once
// the fit mode is settled.
void SigmasInSetUp(FitSession& s) {
  const SigmaRule rule = s.def.rules.form.sigma;
  if (rule == SigmaRule::kAtInput || s.mode <= 0) return;
  if (rule == SigmaRule::kAskedForModeOne && s.mode != 1) return;
  ClearTextWindow();
  // The cuts for leading points and for the partial range are handed on, so that the sigma file is
  // trimmed before its points are matched one to one with the spectrum.
  const SigmaDialogue d{.tag = s.def.texts.name,
                        .data_name = s.data_name,
                        .max_points = s.def.rules.max_points,
                        .drop_leading = true,
                        .partial = s.partial,
                        .lo = s.plo,
                        .hi = s.phi,
                        .blank = SigmaDefault::kTypedAverage};
  AskSigmaFile(d, s.spec.x, s.spec.y, s.spec.N(), s.spec.sigmay, s.sigma_average);
}

}  // namespace

double ChiSqNow(FitSession& s, int nfree) {
  return CalcReducedChiSq(s.spec.y, s.spec.sigmay, nfree, s.mode, s.spec.yfit);
}

// Steps the colour down from pass to pass within 1..m; m must be at least 1. Colour 8 is replaced
// by 7, and the extra count keeps 7 from coming twice in a row: with m = 15 and curve 6 the call
// returns 7 and leaves curve at 8, and the next call returns 6.
int NextPassColour(int& curve, int m) {
  ++curve;
  int colour = m - curve % m;
  if (colour == 8) {
    colour = 7;
    ++curve;
  }
  return colour;
}

// Needs a model curve already in yfit. Fixed parameters count too, so the points minus the fitted
// terms, which the chi-square is reduced by, stay at 1 or more.
bool CanFit(FitSession& s) {
  const std::span<const float> yfit = s.spec.yfit;
  const bool enough = s.have_data && s.spec.N() > s.table.npar;
  if (enough && NonFinitePoints(yfit) == 0) return true;
  ClearTextWindow();
  if (enough) return FiniteModel(s.def.texts.name, yfit);
  Message(s, 'E',
          "Too few points for a fit: " + std::to_string(s.spec.N()) + " points, " +
              std::to_string(s.table.npar) + " parameters!");
  return false;
}

void LeastSquaresSetUp(FitSession& s, const FixFreeForm& form) {
  const int npar = s.table.npar;
  // Lowering order numbers to npar can create duplicates, which RepairIterOrder parts again below;
  // 0 still marks a fixed term.
  for (int i = 0; i < npar; ++i) s.table.iter[Sz(i)] = std::min(s.table.iter[Sz(i)], npar);
  s.nfit = static_cast<int>(std::count_if(s.table.iter.begin(), s.table.iter.begin() + npar,
                                          [](int v) { return v != 0; }));
  ClearTextWindow();
  char fixfree = 'N';
  if (s.ask_fixfree) {
    if (s.quick) {
      fixfree = 'Y';
    } else {
      con::Write(" No. of terms to be fitted = " + con::FmtI(s.nfit, 5));
      fixfree = AskLetter(" Do you wish to fix or free up some parameters (Y) ");
    }
  }
  if (fixfree != 'N') FixFreeGroups(s, form);
  // Counted again because the fix/free dialogue may have changed the flags; the passes and the
  // chi-square rely on this nfit.
  s.nfit = RepairIterOrder(std::span(s.table.iter).first(Sz(npar)));
  if (s.ask_mode && !s.quick) {
    ClearTextWindow();
    AskFitMode(s.mode);
  }
  SigmasInSetUp(s);
  if (s.ask_frac && !s.quick) {
    ClearTextWindow();
    AskStepFraction(s.frac, s.nfit);
  }
  for (int i = 0; i < npar; ++i) {
    // With a fraction of 0.05 a parameter of 200 gets a step of 10. With a fraction of 0 the step
    // in the table stays, unless it is 0: then it becomes a tenth of the parameter, here 20.
    float& d = s.table.dparm[Sz(i)];
    if (s.frac != 0.0f) d = s.table.parm[Sz(i)] * s.frac;
    if (d == 0.0f) d = s.table.parm[Sz(i)] / 10.0f;
  }
  if (!s.quick) AskStopLimits(s.tol, s.maxit, s.ask_tol, s.ask_maxit);
}

PassesDone Passes(FitSession& s, char interrupt_control) {
  const PassLimits limits{.rule = s.def.rules.form.stop, .tol = s.tol, .maxit = s.maxit};
  const float t0 = con::GetElapsedSec(0.0f);
  s.fitted = true;
  s.model.block.nosc = s.table.nosc;
  s.model.block.nph = s.extra_groups;
  // Taken from the curve now in yfit, which must belong to the present parameters; the first pass
  // is compared with this value.
  s.chisq = ChiSqNow(s, s.spec.N() - s.nfit);
  // With no free term this is returned as it stands, and ReportPassEnd prints nothing for it.
  PassesDone done{.end = PassEnd::kConverged, .passes = 0, .chisq = s.chisq};
  if (s.nfit > 0) {
    ClearTextWindow();
    FitRun run;
    const FitData data{s.spec.x, s.spec.y, s.spec.sigmay, s.mode};
    // At least 2, so that NextPassColour never takes a remainder by 0.
    const int ncolours = std::max<int>(plot::Session().video_config.colours, 2);
    done = RunPasses(
        limits, s.chisq,
        [&] {
          const double chisq = GRIDLS(data, s.table.npar, s.table, s.spec.yfit, s.model, run);
          // Taking more elements than a span holds is undefined, so npar is held to the table's
          // capacity.
          const std::size_t npar = Sz(std::clamp(s.table.npar, 0, s.table.Capacity()));
          StepTally steps;
          TallySteps(std::span<const int>(s.table.iter).first(npar),
                     std::span<const float>(s.table.dparm).first(npar), steps);
          return PassStep{chisq, run.keys.interrupted, steps.Stalled()};
        },
        [&](int) {
          Curve(s, s.spec.yfit, 0, NextPassColour(s.view.curve, ncolours - 1));
          s.view.rescale = false;
        });
  }
  ClearTextWindow();
  ReportPassEnd(s.def.texts.name, done, limits, interrupt_control);
  con::Write(" Elapsed time = " + con::FmtF(con::GetElapsedSec(t0) / 60.0f, 13, 2) + " min");
  s.chisq = ChiSqNow(s, s.spec.N() - s.nfit);
  con::FlushKeys();
  return done;
}

PassesDone LeastSquares(FitSession& s, const FixFreeForm& form, char interrupt_control) {
  LeastSquaresSetUp(s, form);
  return Passes(s, interrupt_control);
}

}  // namespace fit
