// Running a converter for the converters' end-to-end tests (the points of
// its three-column output come back through e2e::Points).
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "datafiles.h"
#include "harness.h"

namespace converter_e2e {

// Runs PROGRAM with ARGS, FILES in its directory and INPUT on stdin.
inline e2e::Result Convert(const std::string& program, std::vector<std::string> args,
                           std::map<std::string, std::string> files, std::string input = "") {
  e2e::Run run;
  run.program = program;
  run.args = std::move(args);
  run.files = std::move(files);
  run.input = std::move(input);
  run.timeout = std::chrono::seconds(30);
  return e2e::Execute(run);
}

}  // namespace converter_e2e
