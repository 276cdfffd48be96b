/*
 * Holds the program's name, taken from the last component of argv[0], and answers where the
 * executable lies and whether standard input and output are terminals.
 */
#include "platform/process.h"

#include <unistd.h>

#include <filesystem>
#include <string>

namespace plat {
namespace {
std::string& NameStore() {
  static std::string name = "solidspec";
  return name;
}
}  // namespace

const std::string& ProgramName() { return NameStore(); }

void SetProgramName(const char* argv0) {
  if (argv0 == nullptr || *argv0 == '\0') return;
  std::string s(argv0);
  auto slash = s.find_last_of('/');
  // Without a slash the whole string is kept; "/usr/bin/tool" becomes "tool".
  NameStore() = slash == std::string::npos ? s : s.substr(slash + 1);
}

std::string ExecutableDirectory() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  return exe.parent_path().string();
}

bool StdinIsTerminal() { return isatty(0) == 1; }
bool StdoutIsTerminal() { return isatty(1) == 1; }

}  // namespace plat
