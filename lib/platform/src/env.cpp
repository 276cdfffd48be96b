/*
 * Looks a variable up in the process environment by scanning its "NAME=value" entries for an
 * exact, case-sensitive name.
 */
#include "platform/env.h"

#include <string>

extern char** environ;

namespace plat {

bool MatchEnvName(std::string_view entry, std::string_view name) {
  if (name.empty() || name.find('=') != std::string_view::npos) return false;
  return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
         entry[name.size()] == '=';
}

const char* FindEnvIn(const char* const* block, std::string_view name) {
  if (block == nullptr) return nullptr;
  for (const char* const* p = block; *p != nullptr; ++p) {
    std::string_view entry(*p);
    // Skips the name and its "=": for "HOME=/root" the result points at index 5, into the block
    // itself.
    if (MatchEnvName(entry, name)) return *p + name.size() + 1;
  }
  return nullptr;
}

bool GetEnv(std::string_view name, std::string& value) {
  const char* v = FindEnvIn(environ, name);
  if (v == nullptr) return false;
  value = v;
  return true;
}

}  // namespace plat
