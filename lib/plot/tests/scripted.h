// Runs plotting code in a child process with a scripted standard input and
// returns its transcript, its status and a report the code wrote (the
// harness's RunInChild with a report file).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "harness.h"

namespace scripted {

struct Outcome {
  int status = -1;
  std::string out;     // stdout
  std::string err;     // stderr
  std::string report;  // what BODY returned
};

// Runs BODY in a child whose stdin holds INPUT; BODY's result comes back as
// the report.
inline Outcome Run(const std::string& input, const std::function<std::string()>& body) {
  const std::filesystem::path dir = e2e::ScratchDir("plot");
  const std::filesystem::path rep = dir.string() + ".report";
  e2e::Result r = e2e::RunInChild(dir, input, [&] { e2e::WriteFile(rep, body()); });
  return {r.status, r.out, r.err, e2e::ReadFile(rep)};
}

}  // namespace scripted
