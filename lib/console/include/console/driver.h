// Pieces of the program-driver skeleton that every program shares.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace con {

// True for the help answers "?", "/h", "/H" and "/?" (trailing blanks ignored).
bool IsHelpAnswer(std::string_view answer);

// True when the first file word is "?" or a switch word begins with "H" or "?"
// ("-h" and "/h" included), or is "--help".
bool WantsHelp(const std::vector<std::string>& files, const std::vector<std::string>& switches);

// The unknown-switch warning " ", BEL, "?-<tag>-W-Ignoring unknown command! /"
// and the switch text, with no line end, then the default pause.
void UnknownSwitch(std::string_view tag, std::string_view sw);

// A refused input: " ", BEL, "?-<tag>-E-<text>", the record
// " No output written." and the end of the program with the run-time report
// (status 1), so that a script sees the failure.
[[noreturn]] void RefuseInput(std::string_view tag, std::string_view text);

}  // namespace con
