/*
 * Holds copies of the command-line words after argv[0]; Args returns a reference whose contents a
 * later SetArgs replaces.
 */
#include "platform/args.h"

namespace plat {
namespace {
std::vector<std::string>& Store() {
  static std::vector<std::string> args;
  return args;
}
}  // namespace

void SetArgs(int argc, char** argv) {
  Store().clear();
  for (int i = 1; i < argc; ++i) Store().emplace_back(argv[i] ? argv[i] : "");
}

const std::vector<std::string>& Args() { return Store(); }

}  // namespace plat
