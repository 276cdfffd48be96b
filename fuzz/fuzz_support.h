// Shared set-up of the fuzz targets: console output goes nowhere, and any
// answer the code under test asks for is read from a fixed script.
#pragma once

#include <cstdio>
#include <string>

#include "platform/stdin.h"

namespace fuzz {

inline void QuietConsole() {
  static bool done = false;
  if (!done) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::perror("freopen");
    done = true;
  }
}

// Answers for re-entry prompts: enough valid numbers for any one call.
inline void ScriptAnswers(const std::string& line = "0", int count = 64) {
  std::string s;
  for (int i = 0; i < count; ++i) s += line + "\n";
  plat::ReplaceStdin(std::move(s));
}

}  // namespace fuzz
