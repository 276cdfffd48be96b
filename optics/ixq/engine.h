// The general Kramers-Kronig transform of Ixq.
//
// One optical quantity Y(w) is turned into a transform variable G(w), the
// spectrum is extended by three points below and three above the data, and
// the subtracted principal-value integral
//
//   Z(w) = (2/pi) * integral from 0 to infinity of [G(x) - G(w)] / (x^2 - w^2) dx
//
// is evaluated at every data frequency: a trapezoid sum between the second
// low point XL and the first high point XH, the subtraction terms of G(w)
// over 0..XL and XH..infinity, and the integrals of the fitted models beyond
// them (a two-term low-frequency model over 0..XL, a power law P2 x^-DE over
// XH..WA and the free-electron tail C2 x^-2 above WA). Z is then turned into
// the partner quantity.
//
// Arrays are single precision. The fits and the closed-form tail terms work
// in double internally and hold the tail parameters in double, so that large
// frequencies and exponents neither overflow nor lose the fit to rounding.
//
// Transformation numbers (ITYPE), input -> result:
//    1 sigma1 -> sigma2    2 sigma2 -> sigma1    3 eps1 -> eps2
//    4 eps2 -> eps1        5 chi1 -> chi2        6 chi2 -> chi1
//    7 F1 -> F2            8 F2 -> F1            9 n -> k
//   10 k -> n             11 loss function -Im(1/eps) -> Re(1/eps)
//   12 Re(1/eps) -> loss function
#pragma once

#include <span>
#include <vector>

namespace ixq {

inline constexpr float kPi = 3.1415930f;
inline constexpr int kNLow = 3;       // points added below the data
inline constexpr int kNHigh = 3;      // points added above the data
inline constexpr int kNFit = 4;       // points used by each tail fit
inline constexpr int kMinPoints = 4;  // fewest data points a transform takes
inline constexpr int kLastType = 12;

// Parameters of the two extrapolations.
struct Tails {
  double p1 = 0.0;  // low-frequency model P1 f(x) + P3 g(x)
  double p3 = 0.0;
  double p2 = 0.0;          // high-frequency power law P2 x^-DE
  double de = 1.0;          // exponent of the power law (the fitted one when fitted)
  int kind = 1;             // low-frequency model kind 1..4
  bool fit_failed = false;  // a fit of DE was asked for but was impossible
};

// Whether the low-frequency end is treated as a metal: COND non-zero, except
// that transformation 5 always is and 2 never is.
bool IsMetal(int itype, float cond);

// The low-frequency model kind (basis functions f, g):
//   1: 1, x^2         2: x^2, x^4
//   3: x^-1/2, x^1/2  4: x^1/2, x^3/2
int LowModelKind(int itype, bool metal);

// f(x) and g(x) of a model kind.
void LowBasis(int kind, double x, double& f, double& g);
// P1 f(x) + P3 g(x).
double LowModelValue(int kind, double p1, double p3, double x);

// G(w) from the data value Y at w, and the result from Z at w.
float TransformVariable(int itype, float w, float y);
float ResultFromZ(int itype, float w, float z);

// Two-term linear least squares G = P1 f + P3 g over the NFIT points from
// the 0-based index ISTART. Should the fit be singular, P3 = 0 and P1 is
// the one-term fit on f.
void FitLowFrequencyTail(std::span<const float> x, std::span<const float> g, int istart, int nfit,
                         int kind, double& p1, double& p3);

// The power law P2 x^-DE of the high-frequency end through the point NEND
// (0-based). With FITDE, DE and P2 are fitted in logarithms over the NFIT
// points ending at NEND; when that is impossible (the values change sign or
// vanish there, or the fit is not finite) DE is kept and P2 passes through
// the last point, and the function returns false.
bool FitHighFrequencyTail(std::span<const float> x, std::span<const float> g, int nend, int nfit,
                          double& de, double& p2, bool fitde);

// Moves the N data points of X and G up by three places (X and G are
// resized to N + 6), adds the grid points below (5/6, 2/3 and 1/2 of the
// first frequency) and above (three more steps of the last spacing), fits
// both tails and fills G at the added points. DE on entry is the exponent
// asked for; T receives the tail parameters.
void ExtendSpectrumTails(std::vector<float>& x, std::vector<float>& g, int n, bool metal,
                         bool fitde, int itype, double de, Tails& t);

// Z at the 0-based points NLOW - 1 .. NTOTX - 1 of the extended grid
// (NTOTX = N + NLOW), other entries of Z untouched. Z has the grid's size.
// For each point the trapezoid sum S runs over the grid from XL to XH in
// ascending order in single precision, and the terms beyond it in double.
//
// IntegrateKramersKronigSerial is the plain loop. IntegrateKramersKronig
// gives the same Z bit for bit: the output points are spread over SIMD
// lanes and over the worker pool with at most THREADS threads at once (0:
// every usable CPU, or only the calling thread for a small grid), and each
// point's sum is formed by the same operations in the same order.
void IntegrateKramersKronigSerial(std::span<const float> x, std::span<const float> g, int nlow,
                                  int ntotx, const Tails& t, float wa, std::span<float> z);
void IntegrateKramersKronig(std::span<const float> x, std::span<const float> g, int nlow, int ntotx,
                            const Tails& t, float wa, std::span<float> z, unsigned threads = 0);

// Grids with fewer than this many points x points are summed on the
// calling thread when the thread count is left to the routine: the pool's
// workers, asleep when a program starts its only transform, join too late
// to help below that.
inline constexpr long long kPoolBreakEven = 2'000'000;

// The integrand's value at its own point J (0-based, J < LAST, the index of
// XH): G'(w) / (2 w) with the forward difference, the backward one at the
// last data point.
float SingularIntegrand(std::span<const float> x, std::span<const float> g, std::size_t j,
                        std::size_t last);
// Z at a point of frequency W and value GW from its trapezoid sum S.
float ZFromSum(float s, float w, float gw, float xl, float xh, const Tails& t, float wa);

// Closed forms of the terms beyond the trapezoid part; each is the plain
// integral (without the factor 2/pi).
//
// integral from U1 to U2 of t^B / (1 - t) dt, 0 <= U1 <= U2 < 1 (U1 = 0
// needs B > -1). V1 = 1 - U1 and V2 = 1 - U2 are passed as well, computed
// by the caller without cancellation.
double IntegralPowerOverOneMinus(double b, double u1, double v1, double u2, double v2);
// integral from 0 to A of x^Q / (x^2 - W^2) dx, 0 < A < W, Q > -1.
double LowPowerIntegral(double q, double a, double w);
// integral from X1 to X2 of x^-P / (x^2 - W^2) dx, 0 < W < X1 < X2; X2 may
// be +infinity when P > -1.
double HighPowerIntegral(double p, double w, double x1, double x2);
// integral from 0 to XL of (P1 f + P3 g) / (x^2 - W^2) dx for a model kind.
double LowModelIntegral(int kind, double p1, double p3, double xl, double w);
// integral from XH to WA of P2 x^-DE / (x^2 - W^2) dx plus the integral
// from WA to infinity of C2 x^-2 / (x^2 - W^2) dx, C2 = P2 WA^(2 - DE).
double HighModelIntegral(double p2, double de, double xh, double wa, double w);
// -G(W) times the integrals of 1 / (x^2 - W^2) over 0..XL and XH..infinity.
double SubtractionTerms(double gw, double w, double xl, double xh);

// Outcome of a transform.
enum class Status {
  kOk,
  kBadType,         // ITYPE outside 1..12
  kTooFewPoints,    // fewer than kMinPoints points
  kBadFrequencies,  // a frequency not positive or not above the one before
  kBadWA,           // WA not above the first high point
  kNotFinite,       // a result point came out infinite or NaN
};

// Checks the data frequencies: kBadFrequencies (with BAD the 0-based index of
// the first offending point), kTooFewPoints or kOk.
Status CheckFrequencies(std::span<const float> x, int& bad);

// The whole transform: fills Z(0..N-1) from the data X, Y. Writes the
// progress records "  Now Ixq transforming data " and the heading of the
// integration, and a warning when a fit of DE was impossible. X and Y are
// not changed. On any status but kOk, Z is left filled with zeros. T, when
// given, receives the tail parameters used.
Status TransformKramersKronig(std::span<const float> x, std::span<const float> y,
                              std::span<float> z, int itype, bool fitde, float cond, float wa,
                              float de, Tails* t = nullptr);

}  // namespace ixq
