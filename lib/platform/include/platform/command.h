// The command processor for lines typed at a pause, and in-process wildcard
// expansion.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Runs a line the user typed at a pause, once. "DIR" or "DIR <pattern>" (any
// case) is answered by a built-in listing; any other line is run as
// `<processor> -c <line>`, the processor being COMSPEC when set, else
// /bin/sh, but only when stdin is a terminal: a line read from a script runs
// nothing. Returns when the command has ended.
void RunUserCommand(const std::string& line);

// Whether NAME matches PATTERN: '*' any run of characters, '?' exactly one;
// letters compared without regard to case. A leading '.' of NAME is matched
// only by a '.' in the pattern.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Whether a text holds a wildcard character ('*' or '?').
bool HasWildcard(std::string_view text);

// The names matching PATTERN, whose last path component may hold wildcards:
// the entries of PATTERN's directory (the current one when it has none) that
// match, sorted by name, each with PATTERN's directory part as typed in front.
// Nothing when nothing matches or the directory cannot be read.
std::vector<std::string> ExpandWildcard(std::string_view pattern);

// The built-in directory listing of "DIR <pattern>": lines of text (no line
// ends). PATTERN blank lists the current directory; a directory lists its
// entries; a pattern lists its matches.
std::vector<std::string> DirListing(std::string_view pattern);

}  // namespace plat
