// Process-wide facts the console layer needs: the program's name and whether
// the standard streams are terminals.
#pragma once

#include <string>

namespace plat {

// Name of the running program (argv[0] without its directory), set by
// SetProgramName at start-up; "solidspec" until then.
const std::string& ProgramName();
void SetProgramName(const char* argv0);

// Directory of the running executable ("" when it cannot be told).
std::string ExecutableDirectory();

bool StdinIsTerminal();
bool StdoutIsTerminal();

}  // namespace plat
