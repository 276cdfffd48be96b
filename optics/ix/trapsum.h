// The O(N^2) part of the Kramers-Kronig phase: for every interior point wj
// of a spectrum, twice the trapezoid integral over the grid of
//
//   f(x) = (L(x) - L(wj)) / (wj^2 - x^2),      L = ln R (or ln T),
//
// with the central-difference limit at x = wj:
//   f(wj) = (L(J-1) - L(J+1)) / ((DW(J-1) + DW(J)) * 2 wj).
//
// S(J) = sum over i = 0 .. n-2 of DW(i) * (f(i) + f(i+1)), accumulated in
// ascending i starting from 0, in single precision. The first value uses
// LFIRST in place of L(0) (the model value at the first point in one
// transmittance case; L(0) otherwise).
//
// TrapezoidSumsSerial is the plain loop. TrapezoidSums computes the same
// sums with the output points spread over SIMD lanes and threads; every
// point's sum is formed by the same operations in the same order, so the
// results are bit-identical to the plain loop.
#pragma once

#include <functional>
#include <span>

namespace ix {

// S for the 0-based points J = 1 .. n-2 into s[J]; s[0] and s[n-1] are left
// alone. W strictly ascending and positive; DW(i) = W(i+1) - W(i); all
// spans hold at least n = w.size() entries. Nothing is done for n < 3.
void TrapezoidSumsSerial(std::span<const float> w, std::span<const float> l,
                         std::span<const float> dw, float lfirst, std::span<float> s);

// Called on the calling thread with the count of points finished so far
// (monotone, ending at n - 2).
using SumProgress = std::function<void(int done)>;

// Spectra with fewer than this many points x points are summed on the
// calling thread when the thread count is left to the routine. The program
// sums once per run and so finds the pool asleep; woken workers join only
// some hundred microseconds later, and below about 1400 points one thread
// has finished by then (BM_TrapezoidSumsBySize in bench/phase_bench.cpp).
inline constexpr long long kPoolBreakEven = 2'000'000;

// The same sums, vectorised and spread over the process's worker pool with
// at most THREADS threads at once (0: every usable CPU, or only the calling
// thread below kPoolBreakEven).
void TrapezoidSums(std::span<const float> w, std::span<const float> l, std::span<const float> dw,
                   float lfirst, std::span<float> s, const SumProgress& progress = {},
                   unsigned threads = 0);

}  // namespace ix
