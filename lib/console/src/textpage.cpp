// Boxed help pages.
#include "console/textpage.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/envclock.h"
#include "console/fixedfmt.h"
#include "platform/args.h"
#include "platform/screen.h"

namespace con {
namespace {

// Code-page-437 characters of the frame.
constexpr char kLight = '\xB0';  // light shade
constexpr char kDark = '\xB2';   // dark shade
constexpr char kVert = '\xB3';   // vertical line
constexpr char kUpRight = '\xBF';
constexpr char kLowLeft = '\xC0';
constexpr char kHoriz = '\xC4';
constexpr char kLowRight = '\xD9';
constexpr char kUpLeft = '\xDA';

// n must not be negative, as the cast would make it a huge length.
std::string Rep(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

std::string Row(const std::string& left, const std::string& middle, const std::string& right) {
  return "    " + left + middle + right + "  ";
}

// TEXT as the lines of a box WIDTH wide: a text that does not fit is broken
// at its last blank inside the box (a word wider than the box at the width),
// and every continuation keeps the text's indent.
std::vector<std::string> Wrapped(std::string_view text, std::size_t width) {
  // For width 10, "  aaa bbb ccc" becomes "  aaa bbb" and "  ccc".
  if (text.size() <= width) return {std::string(text)};
  // The limit of half the width leaves room for text on every continuation, however deep the
  // indent.
  const std::size_t indent = std::min(text.find_first_not_of(' '), width / 2);
  std::vector<std::string> out;
  std::string rest(text);
  while (rest.size() > width) {
    // The search includes position width itself, so a word that ends exactly at the box edge still
    // fits.
    std::size_t cut = rest.rfind(' ', width);
    // A blank inside the indent is no place to break: it would give an empty line and leave the
    // text as long as before.
    if (cut == std::string::npos || cut < rest.find_first_not_of(' ')) cut = width;
    const std::size_t end = rest.find_last_not_of(' ', cut == 0 ? 0 : cut - 1);
    out.push_back(end == std::string::npos ? std::string() : rest.substr(0, end + 1));
    const std::size_t next = rest.find_first_not_of(' ', cut);
    // Only blanks were left, so no empty continuation is added.
    if (next == std::string::npos) return out;
    rest = std::string(indent, ' ') + rest.substr(next);
  }
  out.push_back(rest);
  return out;
}

// Builds the page in code page 437, where one byte is one column, so that byte counts serve as
// widths. The light shade to the right of the box and below it forms a shadow, which starts one
// row down and one column in.
template <class Line>
std::vector<std::string> Rows(std::string_view title, std::span<const Line> lines, int nlines) {
  nlines = std::clamp(nlines, 0, static_cast<int>(lines.size()));
  const std::string inner_left = Rep(kDark, 4) + kVert;
  const std::string inner_right = std::string(1, kVert) + Rep(kLight, 2) + Rep(kDark, 2);
  std::vector<std::string> rows;
  // Five frame and title rows above the text and three below make the 8; wrapped lines can add
  // more.
  rows.reserve(static_cast<std::size_t>(nlines) + 8);
  rows.push_back(Row(Rep(' ', 5), Rep(' ', kPageWidth), Rep(' ', 5)));
  rows.push_back(Row(Rep(kDark, 5), Rep(kDark, kPageWidth), Rep(kDark, 5)));
  rows.push_back(Row(Rep(kDark, 4) + kUpLeft, Rep(kHoriz, kPageWidth),
                     std::string(1, kUpRight) + Rep(kDark, 4)));
  rows.push_back(Row(inner_left, FmtA(title, kPageWidth), inner_right));
  // The middle part must be kPageWidth columns like the others; here it is 1 + 61 + 2 = 64, and in
  // the shadow row 1 + 63.
  rows.push_back(Row(inner_left, " " + Rep(kHoriz, 61) + "  ", inner_right));
  for (int i = 0; i < nlines; ++i)
    for (const std::string& text :
         Wrapped(lines[static_cast<std::size_t>(i)], static_cast<std::size_t>(kPageWidth)))
      rows.push_back(Row(inner_left, FmtA(text, kPageWidth), inner_right));
  rows.push_back(Row(Rep(kDark, 4) + kLowLeft, Rep(kHoriz, kPageWidth),
                     std::string(1, kLowRight) + Rep(kLight, 2) + Rep(kDark, 2)));
  rows.push_back(
      Row(Rep(kDark, 5), std::string(1, kDark) + Rep(kLight, 63), Rep(kLight, 3) + Rep(kDark, 2)));
  rows.push_back(Row(Rep(kDark, 5), Rep(kDark, kPageWidth), Rep(kDark, 5)));
  return rows;
}

void WriteRows(const std::vector<std::string>& rows) {
  // Converted only now, since the frame characters take several bytes each in UTF-8 and would
  // upset the widths.
  for (const std::string& row : rows) Write(Cp437ToUtf8(row));
}

// Erases the display and homes the cursor; no line end.
void EraseDisplay() { PromptControl(" \x1b[2J\x1b[H"); }

}  // namespace

// The rows come back still in code page 437; only WriteRows converts them.
std::vector<std::string> TextPageRows(std::string_view title, std::span<const std::string> lines,
                                      int nlines) {
  return Rows(title, lines, nlines);
}

void ShowTextPage(std::string_view title, std::span<const std::string> lines, int nlines) {
  WriteRows(Rows(title, lines, nlines));
}

void ShowTextPage(std::string_view title, std::span<const std::string_view> lines) {
  WriteRows(Rows(title, lines, static_cast<int>(lines.size())));
}

void ShowTextPageCleared(std::string_view title, std::span<const std::string> lines, int nlines) {
  EraseDisplay();
  ShowTextPage(title, lines, nlines);
}

}  // namespace con

namespace con {

// An odd blank goes to the right: 11 characters in 64 columns get 26 before them and 27 after. A
// title that fills the width or exceeds it gets no indent, which also keeps the unsigned
// subtraction from wrapping.
std::string CentredTitle(std::string_view title) {
  const std::size_t width = static_cast<std::size_t>(kPageWidth);
  const std::size_t indent = title.size() < width ? (width - title.size()) / 2 : 0;
  return std::string(indent, ' ') + std::string(title);
}

// Whatever is typed is dropped, so this wait offers no way to leave the pages.
void AskMoreHelp(std::string_view text, char control) {
  Prompt(control + std::string(text));
  ReadLine(60);
}

bool HelpListing() {
  for (const std::string& word : plat::Args())
    if (word == "--help" || word == "-h") return true;
  return false;
}

// Shows the pages in order, with a wait before each one but the first. When the help was asked for
// on the command line, waits and clearing are left out, so the pages run on as one continuous
// text.
void ShowHelpPages(std::span<const HelpPage> pages, const HelpForm& form) {
  constexpr int kEsc = 27;
  const bool listing = HelpListing();
  for (std::size_t p = 0; p < pages.size(); ++p) {
    if (p > 0 && !listing) {
      if (form.wait == PageWait::kEnter) {
        AskMoreHelp(form.more, form.more_control);
      } else {
        Prompt("0 Hit a key for more help, <esc> to exit. ");
        const int key = ReadKey();
        if (key == kEsc) return;
        // Left unread, that byte would answer the next wait and skip a page.
        if (key == 0) ReadKey();  // the second byte of an extended key
      }
    }
    if (form.end_line) EndLine();
    if (form.clear == PageClear::kScreen && !listing) plat::ClearScreen(plat::kGClearScreen);
    if (form.clear == PageClear::kErase && !listing) EraseDisplay();
    const HelpPage& page = pages[p];
    ShowTextPage(form.centre ? CentredTitle(page.title) : std::string(page.title), page.lines);
  }
}

}  // namespace con
