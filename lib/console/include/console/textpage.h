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
// blank-padded to 64 characters; a line longer than that is wrapped inside
// the box (at its last blank that fits, each further row with the line's
// indent, a row more for each), never cut; the title is cut. Code-page-437
// characters are shown as such. NLINES is bounded by LINES's size.
void ShowTextPage(std::string_view title, std::span<const std::string> lines, int nlines);
inline void ShowTextPage(std::string_view title, std::span<const std::string> lines) {
  ShowTextPage(title, lines, static_cast<int>(lines.size()));
}
void ShowTextPage(std::string_view title, std::span<const std::string_view> lines);

// The build that first erases the display (ESC[2J, then ESC[H to home the
// cursor), then writes the page.
void ShowTextPageCleared(std::string_view title, std::span<const std::string> lines, int nlines);
inline void ShowTextPageCleared(std::string_view title, std::span<const std::string> lines) {
  ShowTextPageCleared(title, lines, static_cast<int>(lines.size()));
}

// A page title centred on the page by leading blanks (as it is when it
// fills the width or more).
std::string CentredTitle(std::string_view title);

// The prompt between help pages, TEXT after an empty line (CONTROL '0'; ' '
// on the next line), and the answer (its text is not used).
void AskMoreHelp(std::string_view text = "Hit <cr> for more help. ", char control = '0');

// The rows of a page, as the records ShowTextPage writes (code page 437, the
// carriage control first).
std::vector<std::string> TextPageRows(std::string_view title, std::span<const std::string> lines,
                                      int nlines);

// One page of a program's help.
struct HelpPage {
  std::string_view title;
  std::span<const std::string_view> lines;
};

// What comes before each help page.
enum class PageClear {
  kNone,
  kScreen,  // the graphics adapter's clear of the whole screen
  kErase,   // the display erased and the cursor homed, as ShowTextPageCleared
};

// The wait between two help pages.
enum class PageWait {
  kEnter,     // the MORE prompt after an empty line, and one answer line
  kKeyOrEsc,  // "0 Hit a key for more help, <esc> to exit. " and one key; ESC ends the help
};

// How a program shows its help pages.
struct HelpForm {
  bool end_line = false;  // an open output line is ended before each page
  PageClear clear = PageClear::kNone;
  bool centre = false;  // each title centred by CentredTitle
  PageWait wait = PageWait::kEnter;
  std::string_view more = "Hit <cr> for more help. ";
  char more_control = '0';  // the carriage control of the MORE prompt
};

// Whether the command line asks for the help as a listing: one of its words
// is "--help" or "-h".
bool HelpListing();

// PAGES in order, each after FORM's clear, with FORM's wait between two pages
// (none after the last). For a listing (HelpListing) every page is written
// one after the other, with no wait and no clear, so that the help can be
// read through a pager or a script.
void ShowHelpPages(std::span<const HelpPage> pages, const HelpForm& form = {});

}  // namespace con
