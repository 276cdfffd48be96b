// A count or index held in an int as a size: negative ones count as none.
#pragma once

#include <algorithm>
#include <cstddef>

namespace plat {

inline std::size_t Sz(int v) { return static_cast<std::size_t>(std::max(v, 0)); }

}  // namespace plat
