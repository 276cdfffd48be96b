// A model's span form against its plain form: the same bits at the block and
// lane edges of the vectorised loop, for each data type, and through the
// evaluation spread over threads. For the tests of every fitter's model.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fitting/model.h"

namespace modelbits {

inline bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Frequencies from W0 in steps of DW, N of them.
inline std::vector<float> Grid(std::size_t n, float w0, float dw) {
  std::vector<float> x(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = w0 + dw * static_cast<float>(i);
  return x;
}

// FAST and PLAIN (the same model, block set but for the type) over
// frequencies from W0 in steps of DW, with the table P of NPAR terms.
inline ::testing::AssertionResult SpanGivesPlainBits(fit::Model fast, fit::Model plain,
                                                     const std::vector<float>& p, int npar,
                                                     std::initializer_list<int> itypes, float w0,
                                                     float dw) {
  for (std::size_t n :
       {1u, 3u, 4u, 7u, 8u, 15u, 16u, 17u, 33u, 63u, 64u, 65u, 255u, 256u, 257u, 1000u}) {
    const std::vector<float> x = Grid(n, w0, dw);
    for (int itype : itypes) {
      fast.block.itype = plain.block.itype = itype;
      std::vector<float> a(n), b(n);
      fast.values(x, p, fast.block, a);
      plain.values(x, p, plain.block, b);
      if (!SameBits(a, b)) return ::testing::AssertionFailure() << n << " points, type " << itype;
    }
  }
  // Enough points to be spread over the threads.
  for (std::size_t n : {20000u, 30001u}) {
    const std::vector<float> x = Grid(n, w0, dw / 10.0f);
    std::vector<float> q = p, r = p, a(n), b(n, -1.0f);
    fit::Evaluate(plain, x, q, npar, a, 1);
    for (unsigned threads : {0u, 3u}) {
      fit::Evaluate(fast, x, r, npar, b, threads);
      if (!SameBits(a, b) || !SameBits(q, r))
        return ::testing::AssertionFailure() << n << " points on " << threads << " threads";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace modelbits
