// What the plotting programs ask and show in the text window.
#pragma once

#include <string>
#include <string_view>

namespace plot {

// Clears the text window (the text screen when no graphics are up) and, while
// graphics are up, puts the cursor at its first row and column.
void ClearTextWindow();

// The one-letter answer of a question, upper-cased; ' ' for a blank one.
char AskLetter(std::string_view prompt);

// The help request: the start mode back, SHOW_HELP's pages, then the end of
// the program with the run-time report.
[[noreturn]] void HelpAndEnd(void (*show_help)());

}  // namespace plot
