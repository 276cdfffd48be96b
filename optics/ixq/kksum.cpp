// The vectorised, pooled form of IntegrateKramersKronig.
//
// This file is compiled with -ffp-contract=off: a fused multiply-add would
// round differently from the plain loop and break the bit identity.
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "engine.h"
#include "platform/pool.h"

namespace ixq {
namespace {

constexpr int kLanes = 16;
typedef float VecF __attribute__((vector_size(kLanes * sizeof(float))));
typedef int VecI __attribute__((vector_size(kLanes * sizeof(int))));

// The trapezoid sums of one block of kLanes output points: lane k works on
// the point jidx[k] with frequency w[k], value gw[k] and the integrand's
// value fsing[k] at its own point, by exactly the plain loop's operations.
// DX[i] = X[i] - X[i-1]. The clones let the compiler use the widest vector
// unit of the machine it runs on.
__attribute__((target_clones("avx512f", "avx2", "default"))) void SumBlock(
    const float* x, const float* g, const float* dx, int first, int last, const int* jidx,
    const float* w_in, const float* gw_in, const float* fsing_in, float* out) {
  VecF w, gw, fsing;
  VecI jv;
  std::memcpy(&w, w_in, sizeof w);
  std::memcpy(&gw, gw_in, sizeof gw);
  std::memcpy(&fsing, fsing_in, sizeof fsing);
  std::memcpy(&jv, jidx, sizeof jv);
  const VecI fsing_bits = (VecI)fsing;

  // The first grid point (XL) lies below every output point.
  VecF fprev = (g[first] - gw) / ((x[first] - w) * (x[first] + w));
  VecF s = {};
  for (int i = first + 1; i <= last; ++i) {
    VecF fi = (g[i] - gw) / ((x[i] - w) * (x[i] + w));
    // At the lane's own point the limit replaces the 0/0 of the formula.
    const VecI mask = jv == i;
    fi = (VecF)(((VecI)fi & ~mask) | (fsing_bits & mask));
    s = s + dx[i] * (fprev + fi);
    fprev = fi;
  }
  std::memcpy(out, &s, sizeof s);
}

}  // namespace

void IntegrateKramersKronig(std::span<const float> x, std::span<const float> g, int nlow, int ntotx,
                            const Tails& t, float wa, std::span<float> z, unsigned threads) {
  const int first = nlow - 2;  // XL
  const int last = ntotx;      // XH
  const int j0 = nlow - 1;
  const int points = last - j0;
  if (points <= 0) return;
  const float xl = x[static_cast<std::size_t>(first)];
  const float xh = x[static_cast<std::size_t>(last)];

  std::vector<float> dx(static_cast<std::size_t>(last) + 1, 0.0f);
  for (int i = first + 1; i <= last; ++i)
    dx[static_cast<std::size_t>(i)] =
        x[static_cast<std::size_t>(i)] - x[static_cast<std::size_t>(i - 1)];

  auto run_block = [&](std::size_t b) {
    alignas(64) int jidx[kLanes];
    alignas(64) float w[kLanes], gw[kLanes], fsing[kLanes], s[kLanes];
    const int jb = j0 + static_cast<int>(b) * kLanes;
    for (int k = 0; k < kLanes; ++k) {
      // Lanes past the last point repeat it; their results are dropped.
      const std::size_t j = static_cast<std::size_t>(std::min(jb + k, last - 1));
      jidx[k] = static_cast<int>(j);
      w[k] = x[j];
      gw[k] = g[j];
      fsing[k] = SingularIntegrand(x, g, j, static_cast<std::size_t>(last));
    }
    SumBlock(x.data(), g.data(), dx.data(), first, last, jidx, w, gw, fsing, s);
    const int count = std::min(kLanes, last - jb);
    for (int k = 0; k < count; ++k)
      z[static_cast<std::size_t>(jb + k)] = ZFromSum(s[k], w[k], gw[k], xl, xh, t, wa);
  };

  const int grid = last - first + 1;
  if (threads == 0 && static_cast<long long>(points) * grid < kPoolBreakEven) threads = 1;
  plat::RunTasks(static_cast<std::size_t>((points + kLanes - 1) / kLanes), run_block, threads);
}

}  // namespace ixq
