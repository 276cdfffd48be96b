#include "console/formatnum.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace con {
namespace {

// The powers of ten of the decade search, made once by the very products the
// search would form: UP[k] = UP[k-1] x 10 (through the first infinity),
// UP_TENTH[k] = UP[k] / 10, DOWN[k] = DOWN[k-1] x 0.1 (through zero), and
// 10^-NSIG in extended precision for the usual digit counts.
struct Powers {
  static constexpr int kMax = 64;
  static constexpr int kNsigMax = 40;
  float up[kMax], up_tenth[kMax], down[kMax];
  int nup = 0, ndown = 0;
  long double tenth_pow[kNsigMax + 1];

  Powers() {
    float p = 1.0f;
    for (;;) {
      up[nup] = p;
      up_tenth[nup] = p / 10.0f;
      ++nup;
      if (!std::isfinite(p)) break;
      p = p * 10.0f;
    }
    const float tenth = 0.1f;
    p = 1.0f;
    for (;;) {
      down[ndown++] = p;
      if (p == 0.0f) break;
      p = p * tenth;
    }
    for (int n = 0; n <= kNsigMax; ++n)
      tenth_pow[n] = std::pow(10.0L, static_cast<long double>(-n));
  }
};

const Powers& Tables() {
  static const Powers powers;
  return powers;
}

// The largest power of ten not above A > 1, as the loop
//   P = 1; while (A >= P && P finite) P = P x 10; P = P / 10
// gives it: UP_TENTH at the first K >= 1 with A < UP[K] or UP[K] infinite.
float PowerAbove1(const Powers& t, float a) {
  int lo = 1, hi = t.nup - 1;  // the last entry is infinite: the search ends there
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (a < t.up[mid] || !std::isfinite(t.up[mid])) hi = mid;
    else lo = mid + 1;
  }
  return t.up_tenth[lo];
}

// For 0 < A <= 1, the loop P = 1; while (A < P) P = P x 0.1: the first
// DOWN[K] not above A (the table ends with zero).
float PowerBelow1(const Powers& t, float a) {
  int lo = 0, hi = t.ndown - 1;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (!(a < t.down[mid])) hi = mid;
    else lo = mid + 1;
  }
  return t.down[lo];
}

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Eight decimal digits of V < 10^8.
inline void PutEight(char* out, std::uint32_t v) {
  const std::uint32_t hi = v / 10000, lo = v % 10000;
  std::memcpy(out, kPairs + 2 * (hi / 100), 2);
  std::memcpy(out + 2, kPairs + 2 * (hi % 100), 2);
  std::memcpy(out + 4, kPairs + 2 * (lo / 100), 2);
  std::memcpy(out + 6, kPairs + 2 * (lo % 100), 2);
}

// A finite A, 0 <= A < 10^15, with exactly sixteen decimals as printf's
// "%.16f" writes it: the exact value rounded to nearest, a tie to even.
// A = M x 2^E exactly; the integer part and the fraction are split in
// binary, and the fraction times 10^16 is rounded in 128-bit integers.
std::size_t FixedSixteen(float a, char* out) {
  std::uint32_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  const int biased = static_cast<int>(bits >> 23) & 255;
  std::uint64_t m = bits & 0x7fffff;
  int e = -149;  // denormal
  if (biased != 0) {
    m |= 0x800000;
    e = biased - 150;
  }
  constexpr std::uint64_t kTen16 = 10000000000000000ull;
  std::uint64_t ip = 0, frac = 0;
  if (e >= 0) {
    ip = m << e;
  } else {
    const int s = -e;
    std::uint64_t fm = m;
    if (s < 64) {
      ip = m >> s;
      fm = m & ((std::uint64_t{1} << s) - 1);
    }
    // FM x 10^16 < 2^78: beyond that shift the fraction rounds to zero.
    if (s <= 80) {
      const unsigned __int128 prod = static_cast<unsigned __int128>(fm) * kTen16;
      const unsigned __int128 q = prod >> s;
      const unsigned __int128 rem = prod - (q << s);
      const unsigned __int128 half = static_cast<unsigned __int128>(1) << (s - 1);
      frac = static_cast<std::uint64_t>(q);
      if (rem > half || (rem == half && (frac & 1))) ++frac;
      if (frac == kTen16) {
        ++ip;
        frac = 0;
      }
    }
  }
  char* o = std::to_chars(out, out + 20, ip).ptr;
  *o++ = '.';
  PutEight(o, static_cast<std::uint32_t>(frac / 100000000));
  PutEight(o + 8, static_cast<std::uint32_t>(frac % 100000000));
  return static_cast<std::size_t>(o + 16 - out);
}

}  // namespace

std::size_t FormatNum(float x, int nsig, char* out) {
  if (std::isnan(x)) {
    // NSIG + 1 asterisks, as many as the buffer holds.
    const std::size_t n = static_cast<std::size_t>(std::max(nsig, 1) + 1);
    const std::size_t m = std::min<std::size_t>(n, kFormatNumMax);
    std::memset(out, '*', m);
    return m;
  }
  const Powers& t = Tables();
  const bool negative = x < 0.0f;
  float a = std::fabs(x);

  float p;
  if (a > 1.0f) p = PowerAbove1(t, a);
  else if (a == 0.0f) p = 0.0f;
  else p = PowerBelow1(t, a);

  // Lift a value just below the next step of its last kept digit.
  const long double tenth_pow = (nsig >= 0 && nsig <= Powers::kNsigMax)
                                    ? t.tenth_pow[nsig]
                                    : std::pow(10.0L, static_cast<long double>(-nsig));
  const long double nudge =
      tenth_pow * static_cast<long double>(p) * static_cast<long double>(0.9999f);
  a = static_cast<float>(static_cast<long double>(a) + nudge);

  // The fixed-point layout of width 32 with 16 decimals, left-justified,
  // with no zero before the point.
  char text[48];
  std::size_t size;
  if (!std::isfinite(a) || a >= 1.0e15f) {
    std::memset(text, '*', 32);
    size = 32;
  } else {
    size = FixedSixteen(a, text);
    if (size >= 2 && text[0] == '0' && text[1] == '.') {
      std::memmove(text, text + 1, size - 1);
      --size;
    }
  }

  const char* point = static_cast<const char*>(std::memchr(text, '.', size));
  std::size_t n;
  if (point == text) {
    std::size_t zeros = 0;
    while (1 + zeros < size && text[1 + zeros] == '0') ++zeros;
    n = static_cast<std::size_t>(nsig) + 1 + zeros;
  } else if (point != nullptr &&
             static_cast<std::size_t>(point - text) + 1 > static_cast<std::size_t>(nsig)) {
    const std::size_t k = static_cast<std::size_t>(point - text);
    n = k + 1;
    for (std::size_t i = static_cast<std::size_t>(nsig); i < k; ++i) text[i] = '0';
  } else {
    n = static_cast<std::size_t>(nsig) + 1;
  }
  if (n > size) n = size;
  while (n > 0 && text[n - 1] == '0') --n;
  char* o = out;
  if (n == 1 && text[0] == '.') {
    // A point and zeros only: ".0", which stands as "0." when positive.
    if (negative) {
      std::memcpy(o, "-.0", 3);
      return 3;
    }
    std::memcpy(o, "0.", 2);
    return 2;
  }
  if (negative) *o++ = '-';
  std::memcpy(o, text, n);
  return static_cast<std::size_t>(o - out) + n;
}

std::string FormatNum(float x, int nsig) {
  if (std::isnan(x)) return std::string(static_cast<std::size_t>(std::max(nsig, 1) + 1), '*');
  char buf[kFormatNumMax];
  return std::string(buf, FormatNum(x, nsig, buf));
}

namespace {

// The most significant digits the E-form shows: its text stays within
// kFormatNumMax characters.
constexpr int kFileNumDigits = 30;

// Whether TEXT, FormatNum's text for the finite X, holds X with NSIG
// significant digits: it differs from X by less than one unit of the last of
// them. The short form cuts after NSIG digits (an error below one unit) and
// after sixteen decimals, and fills its field with asterisks from 1E15 on.
bool Holds(const char* text, std::size_t len, float x, int nsig) {
  if (x == 0.0f) return true;
  if (std::memchr(text, '*', len) != nullptr) return false;
  char t[kFormatNumMax + 1];
  std::memcpy(t, text, len);
  t[len] = '\0';
  const double shown = std::strtod(t, nullptr);
  const double v = x;
  const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(v))) - (nsig - 1));
  return std::fabs(shown - v) < unit;
}

}  // namespace

std::size_t FormatFileNum(float x, int nsig, char* out) {
  const std::size_t len = FormatNum(x, nsig, out);
  const int digits = std::clamp(nsig, 1, kFileNumDigits);
  if (!std::isfinite(x) || Holds(out, len, x, digits)) return len;
  // The digits rounded to nearest, trailing zeros dropped: "1.5E+17".
  char e[kFileNumDigits + 16];
  const int n = std::snprintf(e, sizeof e, "%.*E", digits - 1, static_cast<double>(x));
  const char* mark = static_cast<const char*>(std::memchr(e, 'E', static_cast<std::size_t>(n)));
  std::size_t m = static_cast<std::size_t>(mark - e);
  if (std::memchr(e, '.', m) != nullptr) {
    while (e[m - 1] == '0') --m;
    if (e[m - 1] == '.') --m;
  }
  const std::size_t tail = static_cast<std::size_t>(e + n - mark);
  std::memcpy(out, e, m);
  std::memcpy(out + m, mark, tail);
  return m + tail;
}

std::string FormatFileNum(float x, int nsig) {
  if (std::isnan(x)) return FormatNum(x, nsig);
  char buf[kFormatNumMax];
  return std::string(buf, FormatFileNum(x, nsig, buf));
}

}  // namespace con
