// A monotonic clock.
#pragma once

namespace plat {

// Seconds since the program started, from a monotonic clock: never goes
// back, does not wrap at midnight.
double MonotonicSeconds();

}  // namespace plat
