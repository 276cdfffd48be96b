#include "platform/command.h"

namespace plat {

// Placeholder until the command processor is built: the line is ignored.
void RunUserCommand(const std::string&) {}

}  // namespace plat
