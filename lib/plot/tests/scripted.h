// Runs plotting code in a child process with a scripted standard input and
// returns its transcript, its status and a report the code wrote.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "console/console.h"

namespace scripted {

struct Outcome {
  int status = -1;
  std::string out;     // stdout
  std::string err;     // stderr
  std::string report;  // what BODY returned
};

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

inline void Put(const std::filesystem::path& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary);
  f << text;
}

// Runs BODY in a child whose stdin holds INPUT and whose stdout and stderr
// are captured; BODY's result comes back as the report. A child that runs
// longer than 20 s is ended by an alarm.
inline Outcome Run(const std::string& input, const std::function<std::string()>& body) {
  static int counter = 0;
  auto dir = std::filesystem::temp_directory_path() /
             ("solidspec-plot-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto in = dir / "stdin", out = dir / "stdout", err = dir / "stderr", rep = dir / "report";
  Put(in, input);
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = ::fork();
  if (pid == 0) {
    int fi = ::open(in.c_str(), O_RDONLY);
    int fo = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fe = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fi < 0 || fo < 0 || fe < 0) ::_exit(97);
    ::dup2(fi, 0);
    ::dup2(fo, 1);
    ::dup2(fe, 2);
    ::alarm(20);
    std::string report = body();
    Put(rep, report);
    con::Exit();
  }
  Outcome r;
  int st = 0;
  ::waitpid(pid, &st, 0);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.out = Slurp(out);
  r.err = Slurp(err);
  r.report = Slurp(rep);
  std::filesystem::remove_all(dir);
  return r;
}

}  // namespace scripted
