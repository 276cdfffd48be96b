// The block kernels of StackResponses, for the tests: every kernel the
// machine can run must give the bits of the plain loop.
#pragma once

#include <span>
#include <vector>

#include "thinfilm/stack.h"

namespace thin::detail {

// The lane counts of the kernels this machine runs, widest first (8 with
// AVX-512, 4 with AVX2, and 1).
std::vector<int> AvailableLanes();

// StackResponses on the calling thread with the kernel of LANES lanes.
void ResponsesWithLanes(int lanes, std::span<const float> x, const LayerTables& tables, int nl,
                        const SampleBlock& sample, const SubstrateBlock& substrate,
                        std::span<const float> subeps1, std::span<const float> subeps2,
                        std::span<float> yfit);

}  // namespace thin::detail
