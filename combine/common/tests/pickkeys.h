// Keys for the scripted region picks: each a line on stdin, as the blocking
// key read takes them.
#pragma once

#include <string>

namespace pickkeys {

inline const std::string kUp = "\x1b[A\n", kDown = "\x1b[B\n", kRight = "\x1b[C\n",
                         kLeft = "\x1b[D\n", kPgUp = "\x1b[5~\n", kPgDn = "\x1b[6~\n",
                         kF1 = "\x1bOP\n";

// KEY N times.
inline std::string Times(int n, const std::string& key) {
  std::string s;
  for (int i = 0; i < n; ++i) s += key;
  return s;
}

// A region from 50 pixels left of the plot's centre (where the cursor
// starts) to 50 pixels right of it.
inline const std::string kRegion = Times(5, kLeft) + "1\n" + Times(10, kRight) + "2\n";

}  // namespace pickkeys
