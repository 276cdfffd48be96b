/*
 * Reports elapsed seconds since static initialization from the steady clock, so wall-clock changes
 * do not affect it.
 */
#include "platform/clock.h"

#include <chrono>

namespace plat {
namespace {
const std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();
}

double MonotonicSeconds() {
  auto d = std::chrono::steady_clock::now() - g_start;
  double s = std::chrono::duration<double>(d).count();
  return s < 0.0 ? 0.0 : s;
}

}  // namespace plat
