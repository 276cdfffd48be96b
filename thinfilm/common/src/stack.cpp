/*
 * Computes the response of a layer stack for one point or a whole spectrum. StackResponses cuts
 * the spectrum into tasks, ResponseRange cuts each task into blocks, and a Kernel picked for the
 * processor runs kernel::StackResponse on one block; StackResponsesSerial takes the points one by
 * one through CalcStackResponse instead. Tasks share their inputs read-only and write separate
 * parts of yfit, so they need no locking.
 */
#include "thinfilm/stack.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "kernel.h"
#include "optics/dielectric.h"
#include "platform/pool.h"
#include "stack_kernels.h"

namespace thin {

namespace {

using kernel::Scalar;

// Spectra below this many points x layers are computed on the calling
// thread when the thread count is left to the routine (bench/stack_bench.cpp
// measures the break-even; a grid search finds the pool awake).
constexpr long long kPoolWork = 2000;
// Points per task of the pool.
constexpr std::size_t kTaskPoints = 128;
// Sizes the buffers of ResponseRange, so it must be at least the lane count of the widest entry in
// Kernels().
constexpr std::size_t kMaxLanes = 8;

// One block of K::kWidth points. Each lane runs the operations of
// CalcStackResponse on its point.
template <class K>
THIN_INLINE void ResponseBlock(const float* freq, const float* sre, const float* sim,
                               const LayerTables& tables, int nl, const SampleBlock& sample,
                               const SubstrateBlock& substrate, float* out) {
  // The copies take K::kWidth floats from each input and put as many into out, whatever the number
  // of points wanted, so callers must pass full buffers. memcpy spares them any alignment rule.
  typename K::F w, er, ei;
  std::memcpy(&w, freq, sizeof w);
  std::memcpy(&er, sre, sizeof er);
  std::memcpy(&ei, sim, sizeof ei);
  OpticsBlockT<typename K::F> optics;
  MatrixBlockT<typename K::F> matrix;
  const typename K::F y =
      kernel::StackResponse<K>(w, tables, nl, sample, substrate, {er, ei}, optics, matrix);
  std::memcpy(out, &y, sizeof y);
}

// The blocks for each instruction set, with lanes that fit its registers.
__attribute__((target("avx512f"), flatten)) void Block512(
    const float* freq, const float* sre, const float* sim, const LayerTables& tables, int nl,
    const SampleBlock& sample, const SubstrateBlock& substrate, float* out) {
  ResponseBlock<kernel::Lanes8>(freq, sre, sim, tables, nl, sample, substrate, out);
}
// flatten pulls the kernel templates into this function so that they are compiled for its target.
// Calling it on a processor without AVX2 would hit an illegal instruction, hence the test in
// Kernels().
__attribute__((target("avx2"), flatten)) void Block256(const float* freq, const float* sre,
                                                       const float* sim, const LayerTables& tables,
                                                       int nl, const SampleBlock& sample,
                                                       const SubstrateBlock& substrate,
                                                       float* out) {
  ResponseBlock<kernel::Lanes4>(freq, sre, sim, tables, nl, sample, substrate, out);
}
void BlockScalar(const float* freq, const float* sre, const float* sim, const LayerTables& tables,
                 int nl, const SampleBlock& sample, const SubstrateBlock& substrate, float* out) {
  OpticsBlock optics;
  MatrixBlock matrix;
  *out = kernel::StackResponse<Scalar>(*freq, tables, nl, sample, substrate, {*sre, *sim}, optics,
                                       matrix);
}

using BlockFn = void (*)(const float*, const float*, const float*, const LayerTables&, int,
                         const SampleBlock&, const SubstrateBlock&, float*);
// lanes must equal the kWidth of the type that block is built on, as ResponseRange fills and steps
// by it.
struct Kernel {
  BlockFn block;
  std::size_t lanes;
};

// The kernels the machine runs, widest first.
const std::vector<Kernel>& Kernels() {
  // Built once, on first use; initialization of a local static is thread-safe, so pool tasks may
  // call this at the same time.
  static const std::vector<Kernel> kernels = [] {
    std::vector<Kernel> k;
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) k.push_back({Block512, 8});
    if (__builtin_cpu_supports("avx2")) k.push_back({Block256, 4});
    // Added without a test, so the list is never empty and front() is valid.
    k.push_back({BlockScalar, 1});
    return k;
  }();
  return kernels;
}

// The points [BEGIN, END) in blocks of lanes; a last short block is padded
// with its last point.
void ResponseRange(std::span<const float> x, const LayerTables& tables, int nl,
                   const SampleBlock& sample, const SubstrateBlock& substrate,
                   std::span<const float> subeps1, std::span<const float> subeps2,
                   std::span<float> yfit, std::size_t begin, std::size_t end,
                   const Kernel& kernel = Kernels().front()) {
  const std::size_t lanes = kernel.lanes;
  alignas(64) float w[kMaxLanes], er[kMaxLanes], ei[kMaxLanes], y[kMaxLanes];
  for (std::size_t b = begin; b < end; b += lanes) {
    const std::size_t count = std::min(lanes, end - b);
    for (std::size_t k = 0; k < lanes; ++k) {
      // For 10 points and 8 lanes the second block has b = 8 and count = 2: lanes 0 and 1 take
      // points 8 and 9, and lanes 2 to 7 repeat point 9. count is at least 1 because b < end.
      const std::size_t i = b + std::min(k, count - 1);
      w[k] = x[i];
      // A point beyond the end of a span takes the fixed substrate value, so empty or short spans
      // are allowed, and the two parts fall back independently.
      er[k] = i < subeps1.size() ? subeps1[i] : substrate.subeps.real();
      ei[k] = i < subeps2.size() ? subeps2[i] : substrate.subeps.imag();
    }
    kernel.block(w, er, ei, tables, nl, sample, substrate, y);
    // Padded lanes are dropped here; copying them would run into the next task's points or past
    // yfit.
    std::copy(y, y + count, yfit.begin() + static_cast<std::ptrdiff_t>(b));
  }
}

}  // namespace

float CalcStackResponse(float freq, const LayerTables& tables, int nl, const SampleBlock& sample,
                        const SubstrateBlock& substrate, OpticsBlock& optics, MatrixBlock& matrix) {
  const Cx subeps{substrate.subeps.real(), substrate.subeps.imag()};
  return kernel::StackResponse<Scalar>(freq, tables, nl, sample, substrate, subeps, optics, matrix);
}

// The caller sets nn, n and delta. Im delta of the inner media is capped in place at 88 / (nn -
// 1), so for nn = 3 media 1 and 2 are each held to 44.
void CalcCoherentRT(OpticsBlock& optics, MatrixBlock& matrix, float& t, float& r) {
  kernel::CoherentRT<Scalar>(optics, matrix, t, r);
}

void MulComplexMatrix(MatrixBlock& matrix) { kernel::MulMatrix<Scalar>(matrix); }

void StackResponses(std::span<const float> x, const LayerTables& tables, int nl,
                    const SampleBlock& sample, const SubstrateBlock& substrate,
                    std::span<const float> subeps1, std::span<const float> subeps2,
                    std::span<float> yfit, unsigned threads) {
  const std::size_t npts = std::min(x.size(), yfit.size());
  if (npts == 0) return;
  const long long work = static_cast<long long>(npts) * std::clamp(nl, 1, kLayers);
  // With 3 layers, 600 points make 1800 and stay on this thread, while 700 make 2100 and go to the
  // pool. An explicit thread count skips this test.
  if (threads == 0 && work < kPoolWork) threads = 1;
  const std::size_t tasks = (npts + kTaskPoints - 1) / kTaskPoints;
  if (threads == 1 || tasks == 1) {
    ResponseRange(x, tables, nl, sample, substrate, subeps1, subeps2, yfit, 0, npts);
    return;
  }
  plat::RunTasks(
      tasks,
      [&](std::size_t k) {
        // kTaskPoints is a multiple of 8 and 4, so only the last task can end in a padded block.
        // 300 points give tasks starting at 0, 128 and 256, the last one 44 points long.
        const std::size_t b = k * kTaskPoints;
        ResponseRange(x, tables, nl, sample, substrate, subeps1, subeps2, yfit, b,
                      std::min(npts, b + kTaskPoints));
      },
      threads);
}

void StackResponsesSerial(std::span<const float> x, const LayerTables& tables, int nl,
                          const SampleBlock& sample, const SubstrateBlock& substrate,
                          std::span<const float> subeps1, std::span<const float> subeps2,
                          std::span<float> yfit) {
  const std::size_t npts = std::min(x.size(), yfit.size());
  SubstrateBlock sub = substrate;
  OpticsBlock optics;
  MatrixBlock matrix;
  for (std::size_t i = 0; i < npts; ++i) {
    // The fallback reads the caller's substrate, not sub, whose subeps still holds the previous
    // point's value.
    sub.subeps = {i < subeps1.size() ? subeps1[i] : substrate.subeps.real(),
                  i < subeps2.size() ? subeps2[i] : substrate.subeps.imag()};
    yfit[i] = CalcStackResponse(x[i], tables, nl, sample, sub, optics, matrix);
  }
}

std::complex<float> SubstrateEps(float r, float phi) {
  return optics::EpsFromIndex(optics::IndexFromReflectance(r, phi));
}

namespace detail {

std::vector<int> AvailableLanes() {
  std::vector<int> lanes;
  for (const Kernel& k : Kernels()) lanes.push_back(static_cast<int>(k.lanes));
  return lanes;
}

void ResponsesWithLanes(int lanes, std::span<const float> x, const LayerTables& tables, int nl,
                        const SampleBlock& sample, const SubstrateBlock& substrate,
                        std::span<const float> subeps1, std::span<const float> subeps2,
                        std::span<float> yfit) {
  // A lane count that this machine lacks matches no kernel and leaves yfit untouched.
  for (const Kernel& k : Kernels())
    if (static_cast<int>(k.lanes) == lanes)
      ResponseRange(x, tables, nl, sample, substrate, subeps1, subeps2, yfit, 0,
                    std::min(x.size(), yfit.size()), k);
}

}  // namespace detail

// Returns true only when this call switches the substrate to thick, so the message appears once.
bool ApplyThickRule(float vlo, float vhi, int n, float d, SubstrateBlock& substrate) {
  if (substrate.thick || n == 0) return false;
  const float dv = (vhi - vlo) / static_cast<float>(n);
  const float limit = 1e8f / (2.0f * d);
  // For d = 5e6 the limit is 1e8 / 1e7 = 10; a range of 400 to 4000 with n = 300 has a step of 12
  // and becomes thick. Written as a negation so that a NaN step or limit changes nothing; d = 0
  // gives an infinite limit and also returns false.
  if (!(dv > limit)) return false;
  con::Write(" Resolution too low to see fringes; substrate treated as        \"thick\".");
  substrate.thick = true;
  return true;
}

}  // namespace thin
