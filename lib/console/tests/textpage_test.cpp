// Boxed help pages.
#include "console/textpage.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "datafiles.h"
#include "forkrun.h"

namespace {

// Repeats a whole string, since std::string(n, c) cannot repeat a character that takes several
// bytes in UTF-8.
std::string Rep(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(TextPage, RowsOfAnEmptyBox) {
  std::vector<std::string> none;
  auto rows = con::TextPageRows("Title", none, 0);
  // Without text lines a page has five rows above the text (blank, shade, top border, title, rule)
  // and three below it (bottom border, shadow, shade). The box characters are one byte here, so
  // size() counts columns.
  ASSERT_EQ(rows.size(), 8u);
  for (const std::string& r : rows) EXPECT_EQ(r.size(), 80u);
  EXPECT_EQ(rows[0], std::string(80, ' '));
  EXPECT_EQ(rows[1], "    " + std::string(74, '\xB2') + "  ");
  EXPECT_EQ(rows[2], "    " + std::string(4, '\xB2') + "\xDA" + std::string(64, '\xC4') + "\xBF" +
                         std::string(4, '\xB2') + "  ");
  // The right edge takes 7 columns. With 4 blanks, 4 shade characters, the left border and 64
  // columns of text that makes 80.
  std::string right = "\xB3\xB0\xB0\xB2\xB2  ";
  EXPECT_EQ(rows[3],
            "    \xB2\xB2\xB2\xB2\xB3" + std::string("Title") + std::string(59, ' ') + right);
  // The rule under the title is inset: a blank, 61 line characters and two blanks fill the 64
  // columns.
  EXPECT_EQ(rows[4], "    \xB2\xB2\xB2\xB2\xB3 " + std::string(61, '\xC4') + "  " + right);
  EXPECT_EQ(rows[5],
            "    \xB2\xB2\xB2\xB2\xC0" + std::string(64, '\xC4') + "\xD9\xB0\xB0\xB2\xB2  ");
  EXPECT_EQ(rows[6],
            "    " + std::string(6, '\xB2') + std::string(63, '\xB0') + "\xB0\xB0\xB0\xB2\xB2  ");
  EXPECT_EQ(rows[7], rows[1]);
}

TEST(TextPage, LinesArePaddedOrWrappedTo64) {
  std::vector<std::string> lines = {"short", std::string(70, 'x'), "deg \xF8"};
  auto rows = con::TextPageRows(std::string(64, 'T'), lines, 3);
  // Eight fixed rows and four of text: the 70 x's need two rows, the other lines one each.
  ASSERT_EQ(rows.size(), 12u);
  for (const std::string& r : rows) EXPECT_EQ(r.size(), 80u);
  // Text starts at column 9, after 4 blanks, 4 shade characters and the border.
  EXPECT_EQ(rows[5].substr(9, 64), "short" + std::string(59, ' '));
  // A word wider than the box goes on at the next row.
  EXPECT_EQ(rows[6].substr(9, 64), std::string(64, 'x'));
  EXPECT_EQ(rows[7].substr(9, 64), std::string(6, 'x') + std::string(58, ' '));
  EXPECT_EQ(rows[8].substr(9, 5), "deg \xF8");
  // NLINES beyond the lines given is bounded; a negative count is none.
  EXPECT_EQ(con::TextPageRows("t", lines, 99).size(), 12u);
  EXPECT_EQ(con::TextPageRows("t", lines, -3).size(), 8u);
}

// The middle parts of a page's text rows, trailing blanks trimmed.
std::vector<std::string> TextRows(const std::string& line) {
  const std::vector<std::string> one = {line};
  const std::vector<std::string> rows = con::TextPageRows("t", one, 1);
  std::vector<std::string> out;
  // Skips the five rows above the text and the three below it. Adding 3 to i, instead of
  // subtracting it from the unsigned size, cannot wrap around on a short page.
  for (std::size_t i = 5; i + 3 < rows.size(); ++i) {
    std::string mid = rows[i].substr(9, 64);
    // For an all-blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole row is
    // erased.
    mid.erase(mid.find_last_not_of(' ') + 1);
    out.push_back(mid);
  }
  return out;
}

TEST(TextPage, ALongLineWrapsAtABlankAndKeepsItsIndent) {
  // These are 55 characters. In the case below, an indent of 3, the words, a blank and "a" make
  // 60; " mid-IR" would reach 67, so it moves to the next row, which repeats the indent.
  const std::string words = "a mid-IR part common to all of them, the first estimate";
  struct Case {
    std::string line;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      // Fits exactly: one row.
      {std::string(63, 'a') + "b", {std::string(63, 'a') + "b"}},
      // The blank just past the box ends the first row.
      {std::string(64, 'a') + " tail", {std::string(64, 'a'), "tail"}},
      {" conductivity (Sigma1) of spectra measured at several temperatures",
       {" conductivity (Sigma1) of spectra measured at several", " temperatures"}},
      {"   " + words + " " + words,
       {"   a mid-IR part common to all of them, the first estimate a",
        "   mid-IR part common to all of them, the first estimate"}},
      // A word wider than the box is broken at its edge, the rest indented.
      {"  " + std::string(70, 'w') + " end", {"  " + std::string(62, 'w'), "  wwwwwwww end"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> got = TextRows(c.line);
    EXPECT_EQ(got, c.rows) << c.line;
    // The indent counts towards the 64 columns: the broken word gets 2 blanks and 62 w's on its
    // first row, and its other 8 w's follow on the next.
    for (const std::string& r : got) EXPECT_LE(r.size(), 64u) << c.line;
  }
}

TEST(TextPage, PagesAreWrittenInUtf8) {
  auto dir = forkrun::ScratchDir("textpage");
  auto r = forkrun::Run(dir, "", [] {
    std::vector<std::string> lines = {"Line one", "deg \xF8"};
    con::ShowTextPage("Help", lines);
  });
  std::vector<std::string> shown;
  std::size_t p = 0, e;
  while ((e = r.out.find('\n', p)) != std::string::npos) {
    shown.push_back(r.out.substr(p, e - p));
    p = e + 1;
  }
  // Eight fixed rows and two of text. A fatal assertion is needed because the checks below index
  // into shown.
  ASSERT_EQ(shown.size(), 10u);
  // The captured rows lack the first of their 80 columns, so this one has 79 blanks and the next
  // starts with three blanks instead of four.
  EXPECT_EQ(shown[0], std::string(79, ' '));
  EXPECT_EQ(shown[1], "   " + Rep("\u2593", 74) + "  ");
  EXPECT_EQ(shown[3], "   " + Rep("\u2593", 4) + "\u2502Help" + std::string(60, ' ') +
                          "\u2502\u2591\u2591\u2593\u2593  ");
  // The byte \xF8 comes out as the two-byte degree sign, yet the padding counts it as one column:
  // 5 + 59 = 64.
  EXPECT_EQ(shown[6], "   " + Rep("\u2593", 4) + "\u2502deg \u00B0" + std::string(59, ' ') +
                          "\u2502\u2591\u2591\u2593\u2593  ");
}

TEST(TextPage, ClearedBuildErasesFirst) {
  auto dir = forkrun::ScratchDir("textpage-cleared");
  auto r = forkrun::Run(dir, "", [] {
    std::vector<std::string> lines;
    con::ShowTextPageCleared("Help", lines);
  });
  // The erase and cursor-home sequences are 4 and 3 bytes long and must come before any row. They
  // add no line end, so the eight rows of an empty page account for all eight newlines.
  EXPECT_EQ(r.out.substr(0, 7), "\x1b[2J\x1b[H");
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 8);
}

// Three pages, then the answer to a question after the help, so a test sees
// how many input lines the waits took.
e2e::Result ThreePages(const std::string& input, const con::HelpForm& form) {
  auto dir = forkrun::ScratchDir("helppages");
  return forkrun::Run(dir, input, [form] {
    static constexpr std::string_view kOne[] = {"first page"};
    static constexpr std::string_view kTwo[] = {"second page"};
    static constexpr std::string_view kThree[] = {"third page"};
    static constexpr con::HelpPage kPages[] = {{"Help", kOne}, {"Help", kTwo}, {"Help", kThree}};
    // Leaves a line open, so the tests can see whether the pages end it first.
    con::Prompt(" Open line");
    con::ShowHelpPages(kPages, form);
    con::Prompt(" After? ");
    // The brackets show which input line was left for this question. If a wait took a line too
    // many or too few, they would not hold "last".
    con::Write(" [" + con::ReadLine(20) + "]");
  });
}

TEST(HelpPages, EnterWaitsOneLineBetweenPages) {
  auto r = ThreePages("\n\nlast\n", {.more = "More? "});
  EXPECT_EQ(r.status, 0) << r.err;
  // Three pages have two gaps, so two prompts. By default a blank line separates the page from the
  // prompt.
  EXPECT_EQ(e2e::Count(r.out, "\n\nMore? "), 2) << r.out;
  EXPECT_LT(r.out.find("first page"), r.out.find("second page"));
  EXPECT_LT(r.out.find("second page"), r.out.find("third page"));
  EXPECT_NE(r.out.find("[last]"), std::string::npos) << r.out;
  // No wait after the last page, and the pages do not end the open line.
  EXPECT_EQ(r.out.find("More? ", r.out.find("third page")), std::string::npos);
  EXPECT_EQ(r.out.find("Open line\n"), std::string::npos);
  // The prompt on the line below the page.
  r = ThreePages("\n\nlast\n", {.more = "More? ", .more_control = ' '});
  // With a blank as the control character the prompt follows directly on the page's last row, with
  // a single newline between them.
  EXPECT_EQ(e2e::Count(r.out, "\u2593\u2593  \nMore? "), 2) << r.out;
}

TEST(HelpPages, KeyWaitEndsAtEscapeAndTakesBothBytesOfAnExtendedKey) {
  const con::HelpForm keys{.wait = con::PageWait::kKeyOrEsc};
  // An arrow key is two codes; the second must not answer the next wait.
  auto r = ThreePages("\x1b[A\nz\nlast\n", keys);
  // The first wait takes the whole arrow sequence and the second takes z. Had the arrow's leading
  // escape counted as <esc>, the third page would not appear.
  EXPECT_EQ(e2e::Count(r.out, "Hit a key for more help, <esc> to exit. "), 2) << r.out;
  EXPECT_NE(r.out.find("third page"), std::string::npos);
  EXPECT_NE(r.out.find("[last]"), std::string::npos) << r.out;
  // A lone escape at the first wait skips the remaining pages but not the code after them, so
  // "last" still answers the question.
  auto esc = ThreePages("\x1b\nlast\n", keys);
  EXPECT_NE(esc.out.find("first page"), std::string::npos);
  EXPECT_EQ(esc.out.find("second page"), std::string::npos) << esc.out;
  EXPECT_NE(esc.out.find("[last]"), std::string::npos) << esc.out;
}

TEST(HelpPages, LineEndErasureAndCentredTitles) {
  auto r =
      ThreePages("\n\nlast\n", {.end_line = true, .clear = con::PageClear::kErase, .centre = true});
  // One erasure for each page, the first included.
  EXPECT_EQ(e2e::Count(r.out, "\x1b[2J\x1b[H"), 3);
  // With end_line set the open line is ended before the first erasure, so these ten characters
  // start the output.
  EXPECT_EQ(r.out.substr(0, 10), "Open line\n") << r.out;
  // The four letters of the title leave 60 of the 64 columns, 30 on each side.
  const std::string centred = std::string(30, ' ') + "Help" + std::string(30, ' ');
  EXPECT_EQ(e2e::Count(r.out, "\u2502" + centred + "\u2502"), 3);
}

}  // namespace
