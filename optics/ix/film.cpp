/*
 * Computes the phase of a transmission amplitude from ln T and can then replace transmittance and
 * phase, in place, by the reflectance and phase of the bulk material. The phase has to come first,
 * because the film step rebuilds a point's complex amplitude from T and PH before overwriting
 * both. Low points get their index from an explicit thin-film formula, later ones from a root
 * search started at the previous point's index. The target of that search travels through one
 * shared block, since the solver hands its function nothing but the trial index.
 */
#include "film.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/console.h"
#include "console/fixedfmt.h"
#include "console/text.h"
#include "lowfreq.h"
#include "phase.h"

namespace ix {
namespace {

constexpr std::size_t kAnswerLen = 60;
// The escaped backslash is one character, so there are four, matching the modulo 4 in
// PhaseFromTrans.
constexpr char kTransSpinner[] = "\\|/-";
int g_trans_spin_pos = 0;  // lint: allow mutable-static (kept for the run)

// The thin-film (Glover-Tinkham) index of a film of thickness D (cm) from
// its measured amplitude T at W.
Complex ThinFilmIndex(Complex t, float w, float d) {
  const Complex one(1.0f, 0.0f);
  // Inverts t = 1/(1 + 60 pi sigma d), 60 pi ohm being half the impedance of free space. For t =
  // 0.5 the quotient (1 - t)/t is 1, and d = 2E-5 cm gives sigma of about 265 (ohm-cm)^-1.
  const Complex sigma = (one - t) / t / (60.0f * kPi * d);
  const Complex eps = optics::EpsFromSigma(sigma, w, 1.0f);
  return optics::IndexFromEps(eps);
}

// The measured amplitude sqrt(T) e^(i phi'), phi' = PH + 2 pi w d.
Complex MeasuredAmplitude(float trans, float phase, float w, float d) {
  // The vacuum phase over the thickness is added back here. At w = 1000 cm-1 and d = 2E-5 cm it is
  // 2 pi * 0.02, about 0.126 rad.
  const float phi = phase + 2.0f * kPi * w * d;
  const float rho = std::sqrt(trans);
  return Complex(rho * std::cos(phi), rho * std::sin(phi));
}

// Outcome of one attempt at a root of SolveMuller.
enum class Attempt { kDone, kRestart };

}  // namespace

// TrapezoidSums leaves raw sums in PH; the loop turns each interior entry into a phase by adding
// closed forms for the low end, the high end and the tail. PH is thus scratch space first and
// result afterwards.
void TransPhase(int ntot, std::span<const float> t, std::span<float> ph, std::span<const float> w,
                float wa, float de, float cond, bool keypar, float a, std::span<float> dw,
                std::span<float> l, const SumProgress& progress, unsigned threads) {
  // Without an interior point there is nothing to compute, and PH, DW and L stay as they came.
  if (ntot < 3) return;
  for (int i = 0; i + 1 < ntot; ++i) dw[i] = w[i + 1] - w[i];
  dw[ntot - 1] = 0.0f;
  for (int i = 0; i < ntot; ++i) l[i] = std::log(t[i]);
  const float w1 = w[0];
  const float wn = w[ntot - 1];
  float lfirst = l[0];
  // The floor keeps the logarithm finite when A w1^2 is zero or negative. l[0] itself keeps the
  // value from the data.
  if (keypar && cond == kCondTransSuper) lfirst = std::log(std::max(a * (w1 * w1), kFloor));

  TrapezoidSums(w.first(ntot), std::span<const float>(l.data(), ntot),
                std::span<const float>(dw.data(), ntot), lfirst, ph.first(ntot), progress, threads);

  const float twopi = 2.0f * kPi;
  // R at the last point, followed by the factor by which it has dropped at WA. With WA = 10 WN and
  // DE = 1, p is 0.1, so R = 0.2 at WN becomes 0.02 at WA.
  const float tt = 1.0f - t[ntot - 1];
  const float p = std::pow(wn / wa, de);
  for (int j = 1; j <= ntot - 2; ++j) {
    const float wj = w[j];
    const float lj = l[j];
    const float d1 = lfirst - lj;
    float v = wj * ph[j] / twopi;
    v = v + std::log((w1 + wj) / (wj - w1)) * d1 / twopi;
    if (cond == kCondTransSuper) {
      const float u = w1 / wj;
      // The series converges slowly close to the first point. At u = 0.7 the first term left out
      // after six is 0.7^13/169, about 6E-5; above that twenty terms are summed.
      const int kmax = u > 0.7f ? 20 : 6;
      float sum = 0.0f;
      for (int k = 1; k <= kmax; ++k) {
        const float m = static_cast<float>(2 * k - 1);
        sum = sum + std::pow(u, m) / (m * m);
      }
      v = v - (2.0f / kPi) * sum;
    }
    v = v + std::log((wn + wj) / (wn - wj)) * lj / twopi;
    // Tail: T = 1 - R above WN, R = t (x/WN)^-DE up to WA and t p (x/WA)^-4
    // beyond; ln T = -(R + R^2/2).
    const float y = wj / wa;
    const float vv = wj / wn;
    float s1 = 0.0f;
    float s2 = 0.0f;
    for (int m = 1; m <= 2; ++m) {
      const float fm = static_cast<float>(m);
      float in1 = 0.0f;
      float in2 = 0.0f;
      for (int q = 0; q <= 4; ++q) {
        const float e = static_cast<float>(2 * q + 1);
        in1 = in1 + std::pow(y, e) / (4.0f * fm + e);
        // Contribution between WN and WA. If WA equals WN, p is 1 and y equals vv, so this is zero
        // and the part beyond WA carries the whole tail.
        in2 = in2 + (std::pow(vv, e) - std::pow(p, fm) * std::pow(y, e)) / (de * fm + e);
      }
      s1 = s1 + std::pow(p * tt, fm) / fm * in1;
      s2 = s2 + std::pow(tt, fm) / fm * in2;
    }
    v = v + (s1 + s2) / kPi;
    ph[j] = v;
  }
  // The end-point logarithms diverge at W(1) and W(NTOT), so both ends copy their neighbours.
  ph[0] = ph[1];
  ph[ntot - 1] = ph[ntot - 2];
}

void PhaseFromTrans(int ntot, std::span<const float> t, std::span<float> ph,
                    std::span<const float> w, float wa, float de, float cond, bool keypar, float a,
                    std::span<float> dw, std::span<float> l) {
  con::Write("  Now Ix transforming transmittance");
  int next_spin = 10;
  auto progress = [&](int done) {
    const int reached = done + 1;
    // A loop, not a test, so that a jump in progress catches up: reaching 40 at once advances the
    // spinner for 10, 25 and 40.
    while (next_spin <= reached && next_spin <= ntot - 1) {
      g_trans_spin_pos = (g_trans_spin_pos + 1) % 4;
      con::Write(std::string("+") + kTransSpinner[g_trans_spin_pos]);
      next_spin += 15;
    }
  };
  TransPhase(ntot, t, ph, w, wa, de, cond, keypar, a, dw, l, progress, 0);
  con::Write(" Finished.");
  con::Write(" ");
}

// One block for the whole process: a conversion must set the point before each search, and two
// conversions must not overlap.
FilmMatchBlock& FilmMatch() {
  static FilmMatchBlock block;  // lint: allow mutable-static (the root finder's data)
  return block;
}

Complex FilmTransMismatch(Complex nf) {
  using CD = std::complex<double>;
  const FilmMatchBlock& m = FilmMatch();
  const CD n(nf.real(), nf.imag());
  const CD delta = 2.0 * static_cast<double>(kPi) * n * static_cast<double>(m.frequency) *
                   static_cast<double>(m.thickness);
  const CD e = std::exp(CD(0.0, 1.0) * delta);
  const CD np1 = n + 1.0;
  const CD nm1 = n - 1.0;
  // For n = 1 this reduces to e, the pure vacuum phase. That is why MeasuredAmplitude adds 2 pi w
  // d: T = 1 with zero phase then gives no mismatch.
  const CD slab = 4.0 * n * e / (np1 * np1 - nm1 * nm1 * e * e);
  const CD diff = CD(m.t.real(), m.t.imag()) - slab;
  return Complex(static_cast<float>(diff.real()), static_cast<float>(diff.imag()));
}

void SolveMuller(int nprev, int nroots, std::span<Complex> zeros, int maxit, float ep1, float ep2,
                 const ComplexFn& fn, bool fnreal, std::span<int> niter) {
  const float eps1 = std::max(ep1, 1e-12f);
  const float eps2 = std::max(ep2, 1e-20f);
  // Halvings after a diverging step are not counted against MAXIT; this
  // bound keeps a function that returns no finite value from holding the
  // search forever.
  const int hard_limit = maxit + 200;

  for (int ir = nprev; ir < nprev + nroots; ++ir) {
    int k = 0;
    Complex z;
    // One attempt from ZEROS(IR); a point too close to an earlier root moves
    // the start and begins again.
    auto attempt = [&]() -> Attempt {
      // Counting begins again with each attempt, so NITER reports the last attempt alone.
      k = 0;
      auto eval = [&](Complex at, Complex& f, Complex& fd) {
        ++k;
        f = fn(at);
        fd = f;
        for (int j = 0; j < ir; ++j) {
          const Complex diff = at - zeros[j];
          if (std::abs(diff) < eps2) {
            // Dividing by a difference this small would blow up the deflated value, so the start
            // is moved 0.001 past the point and the attempt given up.
            zeros[ir] = at + Complex(0.001f, 0.0f);
            return false;
          }
          fd = fd / diff;
        }
        return true;
      };
      const Complex z0 = zeros[ir];
      // The sampling distance scales with the guess: a start of 2 is sampled at 2.1, 1.9 and 2, in
      // that order.
      Complex h = 0.05f * z0;
      Complex f, f0, f1, f2;
      if (!eval(z0 + h, f, f0)) return Attempt::kRestart;
      if (!eval(z0 - h, f, f1)) return Attempt::kRestart;
      if (!eval(z0, f, f2)) return Attempt::kRestart;
      // lambda is the ratio of the last two steps. Going from z0 + h to z0 - h and on to z0 makes
      // them -2h and h, hence -0.5.
      Complex lambda(-0.5f, 0.0f);
      Complex d = f2 - f1;
      Complex dprev = f1 - f0;
      Complex fcur = f2;
      z = z0;
      const Complex one(1.0f, 0.0f);
      for (;;) {
        const Complex b = (2.0f * lambda + one) * d - lambda * lambda * dprev;
        const Complex c = -2.0f * fcur * (one + lambda);
        Complex disc = b * b + 2.0f * lambda * c * (d - lambda * dprev);
        if (fnreal && disc.real() < 0.0f) disc = Complex(0.0f, 0.0f);
        const Complex sqr = std::sqrt(disc);
        Complex den = b + sqr;
        // The larger denominator gives the shorter step, towards the nearer root of the parabola,
        // and avoids cancellation.
        if (std::abs(b - sqr) > std::abs(b + sqr)) den = b - sqr;
        if (std::abs(den) == 0.0f) den = one;
        lambda = c / den;
        const Complex fprev = fcur;
        dprev = d;
        h = h * lambda;
        z = z + h;
        if (k > maxit) return Attempt::kDone;
        Complex fz, fdz;
        if (!eval(z, fz, fdz)) return Attempt::kRestart;
        for (;;) {
          if (std::abs(h) < eps1 * std::abs(z) || std::max(std::abs(fdz), std::abs(fz)) < eps2) {
            return Attempt::kDone;
          }
          // A tenfold growth rejects the step. Subtracting the halved h puts z midway: from 2 with
          // h = 0.4, the rejected 2.4 becomes 2.2. lambda is halved too, so it still relates h to
          // the step before.
          if (std::abs(fdz) >= 10.0f * std::abs(fprev) && k <= hard_limit) {
            h = h / 2.0f;
            lambda = lambda / 2.0f;
            z = z - h;
            if (!eval(z, fz, fdz)) return Attempt::kRestart;
            continue;
          }
          break;
        }
        if (k > hard_limit) return Attempt::kDone;
        d = fdz - fprev;
        fcur = fdz;
      }
    };
    // Keeps the guess as the result should every attempt restart before z is set.
    z = zeros[ir];
    for (int tries = 0; tries < 100 && attempt() == Attempt::kRestart; ++tries) {
    }
    zeros[ir] = z;
    if (ir < static_cast<int>(niter.size())) niter[ir] = k;
  }
}

void FilmToReflWith(int ntot, std::span<float> t, std::span<float> ph, std::span<const float> w,
                    float thick, const FilmSettings& settings) {
  if (ntot < 1) return;
  FilmMatchBlock& match = FilmMatch();
  match.thickness = thick * 1e-8f;
  const float d = match.thickness;
  int istart = ntot - 1;  // 0-based: the last point when none reaches START
  // The point found still uses the thin-film formula. With START equal to W(1) just the first
  // point does, and it seeds the search for all others.
  for (int i = 0; i < ntot; ++i) {
    if (w[i] >= settings.start) {
      istart = i;
      break;
    }
  }
  // The bulk reflectance and the argument of r = (N - 1)/(N + 1), in
  // (-pi, pi]: for k < 0 the phase is negative, so a converter given R and
  // the phase recovers N itself.
  auto store = [&](int i, Complex n) {
    const optics::RPhase rp = optics::ReflectanceFromIndex(n);
    t[i] = rp.r;
    const float k = n.imag();
    ph[i] = k < 0.0f ? std::atan2(2.0f * k, n.real() * n.real() + k * k - 1.0f) : rp.phase;
  };
  Complex nprev(1.0f, 0.0f);
  for (int i = 0; i <= istart; ++i) {
    const Complex amp = MeasuredAmplitude(t[i], ph[i], w[i], d);
    match.t = amp;
    nprev = ThinFilmIndex(amp, w[i], d);
    store(i, nprev);
  }
  Complex zeros[1];
  int niter[1];
  for (int i = istart + 1; i < ntot; ++i) {
    const Complex amp = MeasuredAmplitude(t[i], ph[i], w[i], d);
    match.t = amp;
    match.frequency = w[i];
    // The slab equation has many solutions, since E is periodic in N; starting from the
    // neighbouring index keeps the search on the same branch.
    zeros[0] = nprev;
    SolveMuller(0, 1, zeros, 50, settings.rel_tol, settings.fn_tol, FilmTransMismatch, false,
                niter);
    Complex n = zeros[0];
    // A search that ran into values with no finite result falls back on the
    // thin-film index of the point.
    if (!optics::IsFinite(n)) n = ThinFilmIndex(amp, w[i], d);
    // An index that is not finite is stored but not passed on as a guess, so later points can
    // recover.
    if (optics::IsFinite(n)) nprev = n;
    store(i, n);
  }
}

void FilmToRefl(int ntot, std::span<float> t, std::span<float> ph, std::span<const float> w,
                float thick) {
  static FilmSettings settings;  // lint: allow mutable-static (kept between files)
  con::Write(" The program uses Muller's method to solve for the");
  con::Write(" complex refractive index beyond the value entered as the");
  con::Write(" starting frequency.  Below that the Glover-Tinkham thin-");
  con::Write(" film approx. is used.  Muller's method terminates when");
  con::Write(" either of two conditions are met: (1) the relative error");
  con::Write(" between two successive roots is less than the value entered");
  con::Write(" for the rel. tol. or the function value at the root differs");
  con::Write(" from zero by less than the value entered for the function");
  con::Write(" tolerance.");

  con::Prompt(" Enter relative tolerance for root (/ ==> " + con::FmtE(settings.rel_tol, 13, 6, 1) +
              ") ");
  std::string answer = con::ReadLine(kAnswerLen);
  if (!con::KeepsDefault(answer)) settings.rel_tol = con::GetNthNum(1, answer);
  con::Prompt(" Enter tolerance for function value (/ ==> " + con::FmtE(settings.fn_tol, 13, 6, 1) +
              ") ");
  answer = con::ReadLine(kAnswerLen);
  if (!con::KeepsDefault(answer)) settings.fn_tol = con::GetNthNum(1, answer);

  // The tolerances carry over to the next call, but the start frequency falls back to the first
  // point of the present data.
  settings.start = w[0];
  con::Write("0Data runs from " + con::FmtF(w[0], 12, 2) + " to " + con::FmtF(w[ntot - 1], 12, 2) +
             " cm-1;");
  con::Prompt(" Enter starting frequency (/ ==> " + con::FmtF(settings.start, 12, 2) + ") ");
  answer = con::ReadLine(kAnswerLen);
  if (!con::KeepsDefault(answer)) settings.start = con::GetNthNum(1, answer);
  con::Prompt(" Now solving for (n,k) . . . ");
  FilmToReflWith(ntot, t, ph, w, thick, settings);
  con::Write(" Finished.");
  con::Write(" ");
}

}  // namespace ix
