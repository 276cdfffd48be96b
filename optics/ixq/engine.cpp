// The general Kramers-Kronig transform of Ixq: transform variables, tail
// fits, grid extension and the subtracted principal-value integral.
#include "engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "console/console.h"
#include "console/fixedfmt.h"

namespace ixq {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Exponents of the basis functions f = x^af, g = x^ag of each model kind.
void KindExponents(int kind, double& af, double& ag) {
  switch (kind) {
    case 2:
      af = 2.0;
      ag = 4.0;
      break;
    case 3:
      af = -0.5;
      ag = 0.5;
      break;
    case 4:
      af = 0.5;
      ag = 1.5;
      break;
    default:
      af = 0.0;
      ag = 2.0;
      break;
  }
}

double PowerOf(double x, double a) {
  if (a == 0.0) return 1.0;
  if (a == 2.0) return x * x;
  if (a == 4.0) return (x * x) * (x * x);
  if (a == 0.5) return std::sqrt(x);
  if (a == -0.5) return 1.0 / std::sqrt(x);
  if (a == 1.5) return x * std::sqrt(x);
  return std::pow(x, a);
}

// integral from U1 to U2 of t^B / (1 - t) dt by the power series of
// 1 / (1 - t), for U2 <= 1/2.
double SeriesNearZero(double b, double u1, double u2) {
  if (u2 <= u1) return 0.0;
  const double l1 = u1 > 0.0 ? std::log(u1) : -kInf;
  const double l2 = std::log(u2);
  const double lr = l2 - l1;
  double sum = 0.0;
  for (int k = 0; k < 2000; ++k) {
    const double e = b + k + 1.0;
    double term;
    if (u1 == 0.0) {
      term = std::exp(e * l2) / e;  // needs e > 0 (B > -1)
    } else if (e == 0.0) {
      term = lr;
    } else if (std::fabs(e * lr) < 1.0) {
      term = std::exp(e * l1) * std::expm1(e * lr) / e;
    } else {
      term = (std::exp(e * l2) - std::exp(e * l1)) / e;
    }
    sum += term;
    // The terms fall at least as fast as u2^k once e > 0.
    if (e > 1.0 && std::fabs(term) <= 1e-17 * std::fabs(sum)) break;
  }
  return sum;
}

// The same integral in the variable v = 1 - t, for V1 = 1 - U1 <= 1/2:
// ln(V1 / V2) + sum over j of c_j (V1^j - V2^j) / j with c_j the
// coefficients of (1 - v)^B.
double SeriesNearOne(double b, double v1, double v2) {
  if (v1 <= v2) return 0.0;
  double sum = std::log(v1) - std::log(v2);
  double c = 1.0;
  double p1 = 1.0, p2 = 1.0;
  // The terms fall once j passes B; beyond the loop's own limit B need not
  // be counted (nor converted, when it is huge).
  const int jmin = (b > 0.0 ? static_cast<int>(std::min(b, 2000.0)) : 0) + 2;
  for (int j = 1; j < 2000; ++j) {
    c *= (j - 1 - b) / j;
    p1 *= v1;
    p2 *= v2;
    const double term = c * (p1 - p2) / j;
    sum += term;
    if (j > jmin && std::fabs(c * p1) <= 1e-17 * (std::fabs(sum) + 1e-300)) break;
  }
  return sum;
}

}  // namespace

bool IsMetal(int itype, float cond) {
  if (itype == 5) return true;
  if (itype == 2) return false;
  return cond != 0.0f;
}

int LowModelKind(int itype, bool metal) {
  if (metal) {
    if (itype == 9) return 3;
    if (itype == 10) return 4;
    return 1;
  }
  switch (itype) {
    case 1:
    case 4:
    case 6:
    case 8:
    case 10:
      return 2;
    default:
      return 1;
  }
}

void LowBasis(int kind, double x, double& f, double& g) {
  double af, ag;
  KindExponents(kind, af, ag);
  f = PowerOf(x, af);
  g = PowerOf(x, ag);
}

double LowModelValue(int kind, double p1, double p3, double x) {
  double f, g;
  LowBasis(kind, x, f, g);
  return p1 * f + p3 * g;
}

float TransformVariable(int itype, float w, float y) {
  switch (itype) {
    case 1:
      return y;
    case 2:
      return w * y;
    case 3:
      return -(y - 1.0f) * w * w;
    case 4:
      return w * y;
    case 5:
      return y;
    case 6:
      return w * y;
    case 7:
      return y / (w * w);
    case 8:
      return y / w;
    case 9:
      return y - 1.0f;
    case 10:
      return w * y;
    case 11:
      return w * y;
    case 12:
      return 1.0f - y;
    default:
      return 0.0f;
  }
}

float ResultFromZ(int itype, float w, float z) {
  switch (itype) {
    case 1:
      return -w * z;
    case 2:
      return z;
    case 3:
      return z / w;
    case 4:
      return 1.0f + z;
    case 5:
      return -w * z;
    case 6:
      return z;
    case 7:
      return -std::pow(w, 3.0f) * z;
    // F1 = w^2 h1 and F2 = w^2 h2 for a causal h: h1 comes from x h2 = F2 / x
    // with a positive sign, as for every other real part.
    case 8:
      return w * w * z;
    case 9:
      return -w * z;
    case 10:
      return 1.0f + z;
    // 1 - 1/eps is causal with imaginary part -Im(1/eps), the loss
    // function, so its real part 1 - Re(1/eps) is Z.
    case 11:
      return 1.0f - z;
    case 12:
      return -w * z;
    default:
      return 0.0f;
  }
}

void FitLowFrequencyTail(std::span<const float> x, std::span<const float> g, int istart, int nfit,
                         int kind, double& p1, double& p3) {
  p1 = 0.0;
  p3 = 0.0;
  if (istart < 0 || nfit <= 0) return;
  const int iend = std::min<int>(istart + nfit, static_cast<int>(std::min(x.size(), g.size())));
  if (iend <= istart) return;
  double af, ag;
  KindExponents(kind, af, ag);
  // The sums are formed in the scaled abscissa u = x / x(ISTART), which keeps
  // x^8 from overflowing and the normal equations well conditioned.
  const double s = x[static_cast<std::size_t>(istart)];
  if (!(s > 0.0)) return;
  double sff = 0, sfg = 0, sgg = 0, sfy = 0, sgy = 0;
  for (int i = istart; i < iend; ++i) {
    const double u = x[static_cast<std::size_t>(i)] / s;
    const double f = PowerOf(u, af), gg = PowerOf(u, ag);
    const double y = g[static_cast<std::size_t>(i)];
    sff += f * f;
    sfg += f * gg;
    sgg += gg * gg;
    sfy += f * y;
    sgy += gg * y;
  }
  const double det = sff * sgg - sfg * sfg;
  double q1, q3;
  if (std::isfinite(det) && det > 1e-12 * sff * sgg) {
    q1 = (sfy * sgg - sgy * sfg) / det;
    q3 = (sgy * sff - sfy * sfg) / det;
  } else {
    q1 = sff > 0.0 ? sfy / sff : 0.0;
    q3 = 0.0;
  }
  p1 = q1 / PowerOf(s, af);
  p3 = q3 / PowerOf(s, ag);
}

bool FitHighFrequencyTail(std::span<const float> x, std::span<const float> g, int nend, int nfit,
                          double& de, double& p2, bool fitde) {
  const double xn = x[static_cast<std::size_t>(nend)];
  const double gn = g[static_cast<std::size_t>(nend)];
  const double given = de;
  auto through_last = [&] { p2 = std::pow(xn, given) * gn; };
  if (!fitde) {
    through_last();
    return true;
  }
  const int first = nend - nfit + 1;
  bool ok = first >= 0 && nfit >= 2 && gn != 0.0;
  double su = 0, suu = 0, sv = 0, suv = 0;
  for (int i = first; ok && i <= nend; ++i) {
    const double r = g[static_cast<std::size_t>(i)] / gn;
    if (!(r > 0.0) || !std::isfinite(r)) {
      ok = false;
      break;
    }
    const double u = std::log(x[static_cast<std::size_t>(i)] / xn);
    const double v = std::log(r);
    su += u;
    suu += u * u;
    sv += v;
    suv += u * v;
  }
  if (ok) {
    const double n = nfit;
    const double d = n * suu - su * su;
    if (d > 0.0) {
      const double a = (sv * suu - suv * su) / d;
      const double fitted = (sv * su - suv * n) / d;
      const double amp = std::pow(xn, fitted) * std::exp(a) * gn;
      if (std::isfinite(fitted) && std::isfinite(amp)) {
        de = fitted;
        p2 = amp;
        return true;
      }
    }
  }
  through_last();
  return false;
}

void ExtendSpectrumTails(std::vector<float>& x, std::vector<float>& g, int n, bool metal,
                         bool fitde, int itype, double de, Tails& t) {
  const std::size_t next = static_cast<std::size_t>(n + kNLow + kNHigh);
  x.resize(next);
  g.resize(next);
  for (int j = n - 1; j >= 0; --j) {
    x[static_cast<std::size_t>(j + kNLow)] = x[static_cast<std::size_t>(j)];
    g[static_cast<std::size_t>(j + kNLow)] = g[static_cast<std::size_t>(j)];
  }
  const float x0 = x[kNLow];
  for (int k = 1; k <= kNLow; ++k)
    x[static_cast<std::size_t>(kNLow - k)] = x0 - static_cast<float>(k) * x0 * 0.5f / 3.0f;
  const int nend = n + kNLow - 1;
  const float xn = x[static_cast<std::size_t>(nend)];
  const float step = xn - x[static_cast<std::size_t>(nend - 1)];
  for (int k = 1; k <= kNHigh; ++k)
    x[static_cast<std::size_t>(nend + k)] = xn + static_cast<float>(k) * step;

  t.kind = LowModelKind(itype, metal);
  t.de = de;
  t.fit_failed = !FitHighFrequencyTail(x, g, nend, kNFit, t.de, t.p2, fitde);
  FitLowFrequencyTail(x, g, kNLow, kNFit, t.kind, t.p1, t.p3);

  for (int k = 1; k <= kNLow; ++k) {
    const std::size_t i = static_cast<std::size_t>(kNLow - k);
    g[i] = static_cast<float>(LowModelValue(t.kind, t.p1, t.p3, x[i]));
  }
  for (int k = 1; k <= kNHigh; ++k) {
    const std::size_t i = static_cast<std::size_t>(nend + k);
    g[i] = static_cast<float>(t.p2 / std::pow(static_cast<double>(x[i]), t.de));
  }
}

double IntegralPowerOverOneMinus(double b, double u1, double v1, double u2, double v2) {
  if (u2 <= u1) return 0.0;
  if (b == 0.0) {
    // Closed form: -ln(1 - t), taken as log1p(-t) where t is small.
    auto ln_v = [](double u, double v) { return u < 0.5 ? std::log1p(-u) : std::log(v); };
    return ln_v(u1, v1) - ln_v(u2, v2);
  }
  if (u2 <= 0.5) return SeriesNearZero(b, u1, u2);
  if (u1 >= 0.5) return SeriesNearOne(b, v1, v2);
  return SeriesNearZero(b, u1, 0.5) + SeriesNearOne(b, 0.5, v2);
}

double LowPowerIntegral(double q, double a, double w) {
  // x = w sqrt(t): the integral is -(w^(q-1) / 2) times that of
  // t^((q-1)/2) / (1 - t) from 0 to (a/w)^2.
  const double u = (a / w) * (a / w);
  const double v = (w - a) * (w + a) / (w * w);
  return -0.5 * std::pow(w, q - 1.0) * IntegralPowerOverOneMinus(0.5 * (q - 1.0), 0.0, 1.0, u, v);
}

double HighPowerIntegral(double p, double w, double x1, double x2) {
  if (!(x2 > x1)) return 0.0;
  // x = w / sqrt(t): the integral is (w^(-p-1) / 2) times that of
  // t^((p-1)/2) / (1 - t) from (w/x2)^2 to (w/x1)^2.
  double ua = 0.0, va = 1.0;
  if (std::isfinite(x2)) {
    ua = (w / x2) * (w / x2);
    va = (x2 - w) * (x2 + w) / (x2 * x2);
  }
  const double ub = (w / x1) * (w / x1);
  const double vb = (x1 - w) * (x1 + w) / (x1 * x1);
  return 0.5 * std::pow(w, -p - 1.0) * IntegralPowerOverOneMinus(0.5 * (p - 1.0), ua, va, ub, vb);
}

double LowModelIntegral(int kind, double p1, double p3, double xl, double w) {
  double af, ag;
  KindExponents(kind, af, ag);
  double r = 0.0;
  if (p1 != 0.0) r += p1 * LowPowerIntegral(af, xl, w);
  if (p3 != 0.0) r += p3 * LowPowerIntegral(ag, xl, w);
  return r;
}

double HighModelIntegral(double p2, double de, double xh, double wa, double w) {
  if (p2 == 0.0) return 0.0;
  // WA is never below XH in a transform; should it be, the power law is empty.
  const double top = std::max(wa, xh);
  double r = p2 * HighPowerIntegral(de, w, xh, top);
  const double c2 = p2 * std::pow(top, 2.0 - de);
  r += c2 * HighPowerIntegral(2.0, w, top, kInf);
  return r;
}

double SubtractionTerms(double gw, double w, double xl, double xh) {
  return gw / (2.0 * w) *
         ((std::log(w + xl) - std::log(w - xl)) + (std::log(xh - w) - std::log(xh + w)));
}

float SingularIntegrand(std::span<const float> x, std::span<const float> g, std::size_t j,
                        std::size_t last) {
  // G'(w) / (2 w), G' forward, backward at the last point.
  float slope;
  if (j + 1 < last) slope = (g[j + 1] - g[j]) / (x[j + 1] - x[j]);
  else slope = (g[j] - g[j - 1]) / (x[j] - x[j - 1]);
  return slope / (2.0f * x[j]);
}

float ZFromSum(float s, float w, float gw, float xl, float xh, const Tails& t, float wa) {
  const double terms = SubtractionTerms(gw, w, xl, xh) +
                       LowModelIntegral(t.kind, t.p1, t.p3, xl, w) +
                       HighModelIntegral(t.p2, t.de, xh, wa, w);
  return static_cast<float>((static_cast<double>(s) + 2.0 * terms) / static_cast<double>(kPi));
}

void IntegrateKramersKronigSerial(std::span<const float> x, std::span<const float> g, int nlow,
                                  int ntotx, const Tails& t, float wa, std::span<float> z) {
  const std::size_t first = static_cast<std::size_t>(nlow - 2);  // XL
  const std::size_t last = static_cast<std::size_t>(ntotx);      // XH
  const float xl = x[first];
  const float xh = x[last];
  for (std::size_t j = static_cast<std::size_t>(nlow - 1); j < last; ++j) {
    const float w = x[j];
    const float gw = g[j];
    const float fsing = SingularIntegrand(x, g, j, last);
    auto integrand = [&](std::size_t i) -> float {
      if (i == j) return fsing;
      return (g[i] - gw) / ((x[i] - w) * (x[i] + w));
    };
    float s = 0.0f;
    float fprev = integrand(first);
    for (std::size_t i = first + 1; i <= last; ++i) {
      const float fi = integrand(i);
      s += (x[i] - x[i - 1]) * (fprev + fi);
      fprev = fi;
    }
    z[j] = ZFromSum(s, w, gw, xl, xh, t, wa);
  }
}

Status CheckFrequencies(std::span<const float> x, int& bad) {
  bad = -1;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const bool ok = std::isfinite(x[i]) && x[i] > 0.0f && (i == 0 || x[i] > x[i - 1]);
    if (!ok) {
      bad = static_cast<int>(i);
      return Status::kBadFrequencies;
    }
  }
  if (x.size() < static_cast<std::size_t>(kMinPoints)) return Status::kTooFewPoints;
  return Status::kOk;
}

Status TransformKramersKronig(std::span<const float> x, std::span<const float> y,
                              std::span<float> z, int itype, bool fitde, float cond, float wa,
                              float de, Tails* tails) {
  const std::size_t n = std::min({x.size(), y.size(), z.size()});
  std::fill(z.begin(), z.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
  if (itype < 1 || itype > kLastType) return Status::kBadType;
  int bad = -1;
  const Status checked = CheckFrequencies(x.first(n), bad);
  if (checked != Status::kOk) return checked;
  for (std::size_t i = 0; i < n; ++i)
    if (!std::isfinite(y[i])) return Status::kNotFinite;

  const int ni = static_cast<int>(n);
  const bool metal = IsMetal(itype, cond);
  std::vector<float> xe(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
  std::vector<float> g(n);
  for (std::size_t i = 0; i < n; ++i) g[i] = TransformVariable(itype, x[i], y[i]);

  Tails t;
  ExtendSpectrumTails(xe, g, ni, metal, fitde, itype, de, t);
  if (tails) *tails = t;
  if (!(wa >= xe[static_cast<std::size_t>(ni + kNLow)])) return Status::kBadWA;
  if (t.fit_failed)
    con::Write(con::Message(
        "FitHighFrequencyTail", 'W',
        "Cannot fit DE (data change sign or vanish); DE =" + con::FmtG(de, 9, 2) + " used."));

  con::Write("  Now Ixq transforming data ");
  con::Write("0  Freq(cm-1)       Sigma_2");
  con::Write(" ");
  con::Write(" ");

  // Every point of the extended grid gets a defined value: those outside
  // NLOW .. NTOTX are never computed and stay 0 before the conversion.
  std::vector<float> ze(xe.size(), 0.0f);
  IntegrateKramersKronig(xe, g, kNLow, ni + kNLow, t, wa, ze);
  for (std::size_t i = 0; i < ze.size(); ++i) ze[i] = ResultFromZ(itype, xe[i], ze[i]);
  for (std::size_t i = 0; i < n; ++i) z[i] = ze[i + kNLow];

  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(z[i])) {
      std::fill(z.begin(), z.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
      return Status::kNotFinite;
    }
  }
  return Status::kOk;
}

}  // namespace ixq
