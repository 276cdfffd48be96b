#include "phase.h"

#include <cmath>
#include <string>

#include "console/console.h"
#include "console/fixedfmt.h"
#include "console/text.h"
#include "optics/dielectric.h"
#include "tailplot.h"

namespace ix {
namespace {

// Spinner of the reflectance transform: its position is kept for the run.
constexpr char kSpinner[] = "/|\\-";
int g_spin_pos = 0;  // lint: allow mutable-static (kept for the run)

// Fills the spacings and the logarithms.
void FillWork(int ntot, std::span<const float> r, std::span<const float> w, std::span<float> dw,
              std::span<float> l) {
  for (int i = 0; i + 1 < ntot; ++i) dw[i] = w[i + 1] - w[i];
  if (ntot > 0) dw[ntot - 1] = 0.0f;
  for (int i = 0; i < ntot; ++i) l[i] = std::log(r[i]);
}

// PH(J) from the trapezoid sum and the analytic terms: the tail, a constant
// R(1) between 0 and W(1), a constant R(NTOT) above W(NTOT).
inline float PointPhase(float wj, float s, float w1, float wn, float d1, float dn, TailTerms tail) {
  const float twopi = 2.0f * kPi;
  float ph = wj * s / twopi;
  ph = ph + (tail.tail3 * (wj * wj) + tail.tail1) * wj;
  ph = ph + std::log((wj + w1) / (wj - w1)) * d1 / twopi;
  ph = ph - std::log((wn + wj) / (wn - wj)) * dn / twopi;
  return ph;
}

void FinishPhases(int ntot, std::span<float> ph, std::span<const float> w, std::span<const float> l,
                  TailTerms tail) {
  const float w1 = w[0];
  const float wn = w[ntot - 1];
  for (int j = 1; j <= ntot - 2; ++j) {
    const float d1 = l[0] - l[j];
    const float dn = l[ntot - 1] - l[j];
    ph[j] = PointPhase(w[j], ph[j], w1, wn, d1, dn, tail);
  }
  ph[0] = ph[1];
  ph[ntot - 1] = ph[ntot - 2];
}

void Phase(int ntot, std::span<const float> r, std::span<float> ph, std::span<const float> w,
           float wa, float de, std::span<float> dw, std::span<float> l, bool addtail, bool serial,
           const SumProgress& progress, unsigned threads) {
  if (ntot < 3) return;
  FillWork(ntot, r, w, dw, l);
  const TailTerms tail = addtail ? TailConstants(w[ntot - 1], wa, de) : TailTerms{};
  auto ws = w.first(ntot);
  auto ls = std::span<const float>(l.data(), ntot);
  auto ds = std::span<const float>(dw.data(), ntot);
  // The sums land in PH and are then turned into phases in place.
  if (serial) {
    TrapezoidSumsSerial(ws, ls, ds, l[0], ph.first(ntot));
  } else {
    TrapezoidSums(ws, ls, ds, l[0], ph.first(ntot), progress, threads);
  }
  FinishPhases(ntot, ph, w, l, tail);
}

}  // namespace

TailTerms TailConstants(float wn, float wa, float de) {
  TailTerms t;
  t.tail1 = ((4.0f - de) / wa + de / wn) / kPi;
  t.tail3 = de * kNinth / (wn * wn * wn) / kPi;
  return t;
}

void ReflPhaseSerial(int ntot, std::span<const float> r, std::span<float> ph,
                     std::span<const float> w, float wa, float de, std::span<float> dw,
                     std::span<float> l, bool addtail) {
  Phase(ntot, r, ph, w, wa, de, dw, l, addtail, true, {}, 1);
}

void ReflPhase(int ntot, std::span<const float> r, std::span<float> ph, std::span<const float> w,
               float wa, float de, std::span<float> dw, std::span<float> l, bool addtail,
               const SumProgress& progress, unsigned threads) {
  Phase(ntot, r, ph, w, wa, de, dw, l, addtail, false, progress, threads);
}

void AddHighTail(int ntot, std::span<const float> w, std::span<float> ph, float sign, float wa,
                 float de) {
  if (ntot < 3) return;
  const float wn = w[ntot - 1];
  for (int j = 1; j <= ntot - 2; ++j) {
    const float x = w[j];
    const float t = (x * ((4.0f - de) / wa + de / wn) + de * std::pow(x / wn, 3.0f) * kNinth) / kPi;
    ph[j] = ph[j] + sign * t;
  }
  ph[0] = ph[1];
  ph[ntot - 1] = ph[ntot - 2];
}

float Sigma1FromRPhase(float w, float r, float phase) {
  const optics::Complex n = optics::IndexFromReflectance(r, phase);
  return w * n.real() * n.imag() / 30.0f;
}

void PhaseFromRefl(int ntot, std::span<const float> r, std::span<float> ph,
                   std::span<const float> w, float& wa, float& de, std::span<float> dw,
                   std::span<float> l, char tailmode) {
  if (ntot < 3) return;
  ResetTailPlot();
  con::Write("  Now Ix transforming reflectance ");

  // The spinner turns at points 10, 25, 40, ... (1-based), in order.
  int next_spin = 10;
  auto progress = [&](int done) {
    const int reached = done + 1;  // points 2 .. done+1 are finished
    while (next_spin <= reached && next_spin <= ntot - 1) {
      g_spin_pos = (g_spin_pos + 1) % 4;
      con::Write(std::string("+") + kSpinner[g_spin_pos]);
      next_spin += 15;
    }
  };
  // Without the tail the phase is computed without it, rather than adding
  // the term and taking it off again (that left a rounding residue that
  // grows with w / |WA|).
  Phase(ntot, r, ph, w, wa, de, dw, l, tailmode != kTailNone, false, progress, 0);

  if (tailmode != kTailInteractive) {
    con::Write("+Use /I to change extrapolation! ");
    return;
  }

  // Interactive tuning of the tail on the conductivity of the top two
  // decades of frequency.
  for (;;) {
    int np = 0;
    const float wlow = w[ntot - 1] / 100.0f;
    for (int j = 0; j < ntot; ++j) {
      if (w[j] >= wlow) {
        const float x = w[j];
        const float s1 = Sigma1FromRPhase(x, r[j], ph[j]);
        dw[np] = x;
        l[np] = s1;
        ++np;
      }
    }
    PlotTailConductivity(dw, l, np);
    con::Prompt("+Expon De  (/ => " + con::FmtF(de, 5, 2) + " ); Freq  Wa  (/ => " +
                con::FmtE(wa, 10, 2, 1) + " )  ");
    std::string answer = con::ReadLine(60);
    if (con::IsBlank(answer)) return;
    float de2 = de;
    float wa2 = wa;
    con::Parse2Num(answer, de2, wa2);
    const float wmin = w[ntot - 1] + (w[ntot - 1] - w[ntot - 2]);
    if (wa2 < wmin) {
      wa2 = wmin;
      con::Write(con::Message("Ix", 'W', "Freq. must be above maximum freq. in data."));
    }
    AddHighTail(ntot, w, ph, -1.0f, wa, de);
    AddHighTail(ntot, w, ph, 1.0f, wa2, de2);
    wa = wa2;
    de = de2;
  }
}

}  // namespace ix
