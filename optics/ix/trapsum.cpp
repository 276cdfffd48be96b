#include "trapsum.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/pool.h"

// This file is compiled with -ffp-contract=off: a fused multiply-add would
// round differently from the plain loop and break the bit identity.

namespace ix {
namespace {

// Value of the integrand at its singular point J (0-based, 1 <= J <= n-2).
inline float SingularValue(const float* l, const float* dw, const float* w, int j) {
  return (l[j - 1] - l[j + 1]) / ((dw[j - 1] + dw[j]) * 2.0f * w[j]);
}

constexpr int kLanes = 16;
typedef float VecF __attribute__((vector_size(kLanes * sizeof(float))));
typedef int VecI __attribute__((vector_size(kLanes * sizeof(int))));

// One block of kLanes output points. Lane k works on point jidx[k]; the
// lanes hold exactly the plain loop's operations on their point, so each
// lane's sum is the plain loop's sum bit for bit. The clones let the
// compiler use the widest vector unit of the machine it runs on.
__attribute__((target_clones("avx512f", "avx2", "default"))) void SumBlock(
    const float* w2, const float* l, const float* dw, int n, float lfirst, const int* jidx,
    const float* wj2_in, const float* lj_in, const float* fsing_in, float* out) {
  VecF wj2, lj, fsing;
  VecI jv;
  std::memcpy(&wj2, wj2_in, sizeof wj2);
  std::memcpy(&lj, lj_in, sizeof lj);
  std::memcpy(&fsing, fsing_in, sizeof fsing);
  std::memcpy(&jv, jidx, sizeof jv);
  const VecI fsing_bits = (VecI)fsing;

  VecF fprev = (lfirst - lj) / (wj2 - w2[0]);
  VecF s = {};
  for (int i = 0; i + 1 < n; ++i) {
    VecF fnext = (l[i + 1] - lj) / (wj2 - w2[i + 1]);
    // At the lane's own point the central-difference value replaces the
    // 0/0 of the general formula.
    VecI mask = jv == (i + 1);
    fnext = (VecF)(((VecI)fnext & ~mask) | (fsing_bits & mask));
    s = s + dw[i] * (fprev + fnext);
    fprev = fnext;
  }
  std::memcpy(out, &s, sizeof s);
}

}  // namespace

void TrapezoidSumsSerial(std::span<const float> w, std::span<const float> l,
                         std::span<const float> dw, float lfirst, std::span<float> s) {
  const int n = static_cast<int>(w.size());
  for (int j = 1; j <= n - 2; ++j) {
    const float wj = w[j];
    const float wj2 = wj * wj;
    const float lj = l[j];
    float fprev = (lfirst - lj) / (wj2 - w[0] * w[0]);
    float sum = 0.0f;
    for (int i = 0; i + 1 < n; ++i) {
      float fnext = (i + 1 == j) ? SingularValue(l.data(), dw.data(), w.data(), j)
                                 : (l[i + 1] - lj) / (wj2 - w[i + 1] * w[i + 1]);
      sum = sum + dw[i] * (fprev + fnext);
      fprev = fnext;
    }
    s[j] = sum;
  }
}

void TrapezoidSums(std::span<const float> w, std::span<const float> l, std::span<const float> dw,
                   float lfirst, std::span<float> s, const SumProgress& progress,
                   unsigned threads) {
  const int n = static_cast<int>(w.size());
  if (n < 3) return;
  const int points = n - 2;
  const int blocks = (points + kLanes - 1) / kLanes;

  std::vector<float> w2(n);
  for (int i = 0; i < n; ++i) w2[i] = w[i] * w[i];

  auto run_block = [&](int b) {
    alignas(64) int jidx[kLanes];
    alignas(64) float wj2[kLanes], lj[kLanes], fsing[kLanes], out[kLanes];
    const int j0 = 1 + b * kLanes;
    for (int k = 0; k < kLanes; ++k) {
      // Lanes past the last point repeat it; their results are dropped.
      const int j = std::min(j0 + k, n - 2);
      jidx[k] = j;
      wj2[k] = w[j] * w[j];
      lj[k] = l[j];
      fsing[k] = SingularValue(l.data(), dw.data(), w.data(), j);
    }
    SumBlock(w2.data(), l.data(), dw.data(), n, lfirst, jidx, wj2, lj, fsing, out);
    const int count = std::min(kLanes, n - 1 - j0);
    for (int k = 0; k < count; ++k) s[j0 + k] = out[k];
    return count;
  };

  // Below the break-even size one thread is faster than waking the pool.
  if (threads == 0 && static_cast<long long>(points) * n < kPoolBreakEven) threads = 1;

  const auto caller = std::this_thread::get_id();
  std::atomic<int> done{0};
  plat::RunTasks(
      static_cast<std::size_t>(blocks),
      [&](std::size_t b) {
        const int count = run_block(static_cast<int>(b));
        const int finished = done.fetch_add(count) + count;
        // Progress goes out from the calling thread only, between its blocks.
        if (progress && std::this_thread::get_id() == caller) progress(finished);
      },
      threads);
  if (progress) progress(points);
}

}  // namespace ix
