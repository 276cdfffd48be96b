// The command processor for lines typed at a pause.
#pragma once

#include <string>

namespace plat {

// Runs a line the user typed at a pause, once.
void RunUserCommand(const std::string& line);

}  // namespace plat
