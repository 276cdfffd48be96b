// Runs a piece of console code in a child process with a scripted standard
// input, in a scratch directory (the harness's RunInChild), for the
// dialogue tests of this library.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "console/console.h"
#include "harness.h"

namespace forkrun {

using Outcome = e2e::Result;

inline std::string Slurp(const std::filesystem::path& p) { return e2e::ReadFile(p); }

inline void Put(const std::filesystem::path& p, const std::string& text) {
  e2e::WriteFile(p, text);
}

// A fresh scratch directory for one test.
inline std::filesystem::path ScratchDir(const std::string& name) { return e2e::ScratchDir(name); }

// Runs BODY in a child whose current directory is DIR and whose stdin holds
// INPUT; BODY ends through con::Exit() when it returns normally.
inline Outcome Run(const std::filesystem::path& dir, const std::string& input,
                   const std::function<void()>& body) {
  return e2e::RunInChild(dir, input, body);
}

}  // namespace forkrun
