// LinFit over arbitrary points, as ravo and vu hand it their data: the
// normal equations built and solved, or refused, without a wait (the texts
// are records) and without reading past the points.
//
// Input layout: a settings byte (coefficients, how many are fitted, the
// deviations: 1, or one per cent of the mean as ravo makes them), then
// numbers as text, taken in x, y pairs.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "combine/linfit.h"
#include "fuzz_support.h"

namespace {

using fuzz::Check;

constexpr std::size_t kMostPoints = 10000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  fuzz::Taker in(data, size);
  const uint8_t mode = in.Byte();
  const int ma = 1 + mode % combine::kMaxCoef;
  const int mfit = 1 + (mode >> 3) % ma;
  const std::string text(in.Rest());

  std::vector<float> x, y;
  const char* p = text.c_str();
  for (;;) {
    char* end = nullptr;
    const float a = std::strtof(p, &end);
    if (end == p) {
      if (*p == '\0') break;
      ++p;  // not a number: skip a character
      continue;
    }
    p = end;
    if (x.size() == y.size()) {
      if (x.size() >= kMostPoints) break;
      x.push_back(a);
    } else {
      y.push_back(a);
    }
  }
  x.resize(y.size());
  const int n = static_cast<int>(x.size());

  std::vector<float> sig(x.size(), 1.0f);
  if (mode & 0x80) {
    float mean = 0.0f;
    for (float v : y) mean += v / static_cast<float>(n);
    sig.assign(x.size(), 0.01f * mean);
  }
  std::vector<float> a(static_cast<std::size_t>(ma), 7.0f);
  std::vector<int> lista(a.size());
  for (int k = 0; k < ma; ++k) lista[static_cast<std::size_t>(k)] = k + 1;
  std::array<float, 36> covar{};
  float chisq = -1.0f;
  const bool ok =
      combine::LinFit(x, y, sig, n, a, ma, lista, mfit, covar, 6, chisq, combine::Report::kRecord);

  // The held coefficients stay; fewer distinct abscissas than fitted
  // coefficients is never a solution.
  for (int k = mfit; k < ma; ++k)
    Check(a[static_cast<std::size_t>(lista[static_cast<std::size_t>(k)] - 1)] == 7.0f);
  std::vector<float> distinct(x);
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  if (static_cast<int>(distinct.size()) < mfit &&
      std::all_of(x.begin(), x.end(), [](float v) { return v == v; }))
    Check(!ok);
  if (!ok) Check(chisq == -1.0f);
  return 0;
}
