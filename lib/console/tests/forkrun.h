// Runs a piece of console code in a child process with a scripted standard
// input, in a scratch directory, and returns what it wrote and its status.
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

namespace forkrun {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

inline void Put(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary);
  f << text;
}

// A fresh scratch directory for one test.
inline std::filesystem::path ScratchDir(const std::string& name) {
  auto base = std::filesystem::temp_directory_path() /
              ("solidspec-df-" + std::to_string(::getpid()));
  auto dir = base / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Runs BODY in a child whose current directory is DIR, whose stdin holds
// INPUT and whose stdout and stderr are captured. BODY ends through
// con::Exit() when it returns normally. Kills a child that runs too long.
inline Outcome Run(const std::filesystem::path& dir, const std::string& input,
                   const std::function<void()>& body) {
  auto in = dir / ".stdin";
  auto out = dir / ".stdout";
  auto err = dir / ".stderr";
  Put(in, input);
  con::EndLine();
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(98);
    int fi = ::open(in.c_str(), O_RDONLY);
    int fo = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fe = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fi < 0 || fo < 0 || fe < 0) ::_exit(97);
    ::dup2(fi, 0);
    ::dup2(fo, 1);
    ::dup2(fe, 2);
    ::alarm(20);
    body();
    con::Exit();
  }
  Outcome r;
  int st = 0;
  ::waitpid(pid, &st, 0);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.out = Slurp(out);
  r.err = Slurp(err);
  std::filesystem::remove(in);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return r;
}

}  // namespace forkrun
