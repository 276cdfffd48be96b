// Boxed help pages: a title and lines of 64 characters in a frame of
// code-page-437 line characters with a drop shadow on a dark-shade background,
// written as ordinary console records (80 characters, 79 shown).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace con {

inline constexpr int kPageWidth = 64;

// Writes NLINES + 8 rows: the page of TITLE and LINES(1..NLINES). Texts are
// cut or blank-padded to 64 characters; code-page-437 characters in them are
// shown as such. NLINES is bounded by LINES's size.
void ShowTextPage(std::string_view title, std::span<const std::string> lines, int nlines);
inline void ShowTextPage(std::string_view title, std::span<const std::string> lines) {
  ShowTextPage(title, lines, static_cast<int>(lines.size()));
}

// The build that first erases the display (ESC[2J, then ESC[H to home the
// cursor), then writes the page.
void ShowTextPageCleared(std::string_view title, std::span<const std::string> lines,
                         int nlines);
inline void ShowTextPageCleared(std::string_view title, std::span<const std::string> lines) {
  ShowTextPageCleared(title, lines, static_cast<int>(lines.size()));
}

// A page title centred on the page by leading blanks (as it is when it
// fills the width or more).
std::string CentredTitle(std::string_view title);

// The prompt between help pages, TEXT after an empty line, and the answer
// (its text is not used).
void AskMoreHelp(std::string_view text = "Hit <cr> for more help. ");

// The rows of a page, as the records ShowTextPage writes (code page 437, the
// carriage control first).
std::vector<std::string> TextPageRows(std::string_view title, std::span<const std::string> lines,
                                      int nlines);

}  // namespace con
