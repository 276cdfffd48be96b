// The program's arguments as the process received them.
#pragma once

#include <string>
#include <vector>

namespace plat {

void SetArgs(int argc, char** argv);
// Arguments without the program name.
const std::vector<std::string>& Args();

}  // namespace plat
