// Helpers shared by the converters' end-to-end tests: running a converter
// and reading back the points of its three-column output.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "datafiles.h"
#include "harness.h"

namespace converter_e2e {

struct Point {
  float x = 0, a = 0, b = 0;
};

// The points of a three-column output file (after the "/*" marker).
inline std::vector<Point> Points(const std::string& text) {
  std::vector<Point> pts;
  for (const std::vector<double>& r : e2e::Numbers(text))
    if (r.size() >= 3) pts.push_back({float(r[0]), float(r[1]), float(r[2])});
  return pts;
}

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
