// The process environment.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// True when ENTRY ("NAME=value") is the entry of exactly NAME: "TEMP" matches
// "TEMP=x" and never "TEMPDIR=x".
bool MatchEnvName(std::string_view entry, std::string_view name);

// The value of NAME in BLOCK (a null-terminated array of "NAME=value"
// strings, like environ), nullptr when absent. The first entry wins.
const char* FindEnvIn(const char* const* block, std::string_view name);

// Exact-name lookup in the process environment. When found, VALUE is set to
// the value (an empty value included); otherwise VALUE is left as it was.
bool GetEnv(std::string_view name, std::string& value);

}  // namespace plat
