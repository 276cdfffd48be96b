/*
 * Checks how search lists are cut into items, how MSSETUP finds fonts, derives margins and stops
 * on errors, and how console records behave in the text window. The list tests run directly, while
 * each test that starts graphics passes a lambda to scripted::Run and judges the outcome by exit
 * status, stdout, stderr and the string the lambda returns. Inside the lambda Prepare comes first,
 * because the directory and environment it sets steer the font search in MSSETUP. Values of the
 * session are read before RestoreStartMode ends graphics.
 */
#include "plot/gfxsetup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/console.h"
#include "console/text.h"
#include "harness.h"
#include "platform/screen.h"
#include "scripted.h"

namespace fs = std::filesystem;

namespace {

const std::string kBell(1, '\a');

fs::path Fonts() { return e2e::BinDir(); }

// The process id keeps test processes that run at the same time apart, and remove_all clears what
// an earlier process with the same id may have left. The caller removes the directory at the end
// of its test.
fs::path Dir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("ss-gfx-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// In a child: an empty current directory, FONTS and PATH as given ("" for
// unset), and a report of the video mode at exit on stderr.
void Prepare(const fs::path& cwd, const std::string& fonts, const std::string& path) {
  // _Exit skips the exit handlers, and 98 differs from the 0 and 1 the tests expect, so a failed
  // chdir cannot pass for a result of MSSETUP.
  if (chdir(cwd.c_str()) != 0) std::_Exit(98);
  if (fonts.empty()) unsetenv("FONTS");
  else setenv("FONTS", fonts.c_str(), 1);
  if (path.empty()) unsetenv("PATH");
  else setenv("PATH", path.c_str(), 1);
  // An exit handler also runs when MSSETUP ends the process itself, so fatal stops report their
  // mode too. The line goes to stderr because stdout is compared with exact texts.
  std::atexit([] { std::fprintf(stderr, "mode=%d\n", plat::GetVideoConfig().mode); });
}

// ----------------------------------------------------------- NextPathItem ---

TEST(NextPathItem, CutsItemsOffTheList) {
  struct Case {
    std::string list;
    std::string item;
    int ilen;
    std::string rest;
  } cases[] = {
      {"C:\\FOR\\LIB;.\\;/usr/bin", "C:\\FOR\\LIB", 10, ".\\;/usr/bin"},
      {".\\;/usr/bin", ".\\", 2, "/usr/bin"},
      {";x", "", 0, "x"},            // an empty item
      {"  /a;/b", "/a", 2, "/b"},    // left-justified first
      {"/a b;/c", "/a b", 4, "/c"},  // the ";" counts before the blank
      {"/a /b", "/a", 2, "/b"},      // no ";": the blank ends the item
      {"/only", "/only", 5, ""},
      {"x;", "x", 1, ""},
  };
  for (const Case& c : cases) {
    // Fills the list with blanks to 255 characters, so TrimLen has to find the used part: "x;"
    // becomes 2 characters and 253 blanks, and llen starts at 2.
    std::string list = c.list + std::string(255 - c.list.size(), ' ');
    int llen = con::TrimLen(list);
    std::string item;
    // No case expects -9, so a call that leaves ilen alone is noticed.
    int ilen = -9;
    plot::NextPathItem(item, ilen, list, llen);
    EXPECT_EQ(ilen, c.ilen) << c.list;
    // Only the first ilen characters count, whatever follows them in item. The max matters because
    // a negative count would convert to a huge one and take the whole string.
    EXPECT_EQ(item.substr(0, std::max(ilen, 0)), c.item) << c.list;
    EXPECT_EQ(con::Trim(list), c.rest) << c.list;
    EXPECT_EQ(llen, static_cast<int>(c.rest.size())) << c.list;
  }
}

TEST(NextPathItem, EndsOnAListWithNoSeparatorAtAll) {
  // 255 characters, neither ";" nor a blank: one item, then nothing.
  std::string list(255, 'a');
  int llen = 255, ilen = 0, rounds = 0;
  std::string item;
  // The limit of 10 rounds turns a list that never runs out into a failed count instead of an
  // endless loop.
  while (llen > 0 && rounds < 10) {
    plot::NextPathItem(item, ilen, list, llen);
    ++rounds;
  }
  EXPECT_EQ(rounds, 1);
  EXPECT_EQ(ilen, 255);
  EXPECT_EQ(llen, 0);
  // An unpadded list works the same.
  std::string l2 = "/x;/y";
  int ll2 = 5;
  // Both calls share l2 and ll2, since the item is cut off in place: "/x;/y" yields "/x" and
  // leaves "/y", which the second call takes, bringing ll2 to 0.
  plot::NextPathItem(item, ilen, l2, ll2);
  EXPECT_EQ(item, "/x");
  plot::NextPathItem(item, ilen, l2, ll2);
  EXPECT_EQ(item, "/y");
  EXPECT_EQ(ll2, 0);
}

// ---------------------------------------------------------------- MSSETUP ---

// Margins from the fonts, as the start-up derives them.
struct Expected {
  // The first four are positions of the frame's edges, not widths of margins, with y counted
  // upward from the bottom row.
  int left, bottom, right, top, long_tick, short_tick;
};
// Called after MSSETUP in the same run. It selects both fonts to measure them and leaves the
// labeling font current.
Expected ExpectedMargins(bool flag) {
  plat::FontInfo a, l;
  EXPECT_GE(plat::SetFont(plot::kAnnotationFont), 0);
  EXPECT_TRUE(plat::GetFontInfo(a));
  EXPECT_GE(plat::SetFont(plot::kLabelingFont), 0);
  EXPECT_TRUE(plat::GetFontInfo(l));
  // Each product is truncated before the sum. With products 3.6 and 2.7 the margin is 3 + 2 = 5,
  // whereas truncating their sum of 6.3 would give 6.
  auto tr = [](float v) { return static_cast<int>(std::trunc(v)); };
  int bottom = tr(3.1f * a.pixheight) + tr(1.1f * l.pixheight);
  int left = tr(9.1f * a.avgwidth) + tr(1.1f * l.pixheight);
  int right = flag ? left : tr(3.1f * a.avgwidth);
  Expected e{left, bottom, 639 - right, 479 - 92, 0, 0};
  // The ticks need the finished top and bottom, and the short one is taken from the truncated long
  // one. With bottom at 47, 0.04 * (387 - 47) = 13.6 gives 13, and half of that gives 6.
  e.long_tick = tr(0.04f * (e.top - e.bottom));
  e.short_tick = tr(0.5f * e.long_tick);
  return e;
}

TEST(MSSETUP, MarginsOn640x480WithTheShippedFonts) {
  fs::path cwd = Dir("margins");
  auto run = [&](bool flag) {
    // The report has one line per item, in the order in which the getline calls below read them.
    // Adding a line here means reading it there.
    return scripted::Run("", [&] {
      Prepare(cwd, e2e::BuiltFonts(), "");
      plot::KeepStartMode();
      plot::MSSETUP("", flag);
      Expected e = ExpectedMargins(flag);
      const plot::PlotAreaBlock& p = plot::Session().area;
      std::string r;
      r += "screen " + std::to_string(plot::Session().screen.xmax) + " " +
           std::to_string(plot::Session().screen.ymax) + "\n";
      r += "area " + std::to_string(p.left) + " " + std::to_string(p.bottom) + " " +
           std::to_string(p.right) + " " + std::to_string(p.top) + "\n";
      r += "want " + std::to_string(e.left) + " " + std::to_string(e.bottom) + " " +
           std::to_string(e.right) + " " + std::to_string(e.top) + "\n";
      const plot::TickBlock& ticks = plot::Session().ticks;
      r += "ticks " + std::to_string(ticks.long_tick) + " " + std::to_string(ticks.short_tick) +
           " want " + std::to_string(e.long_tick) + " " + std::to_string(e.short_tick) + "\n";
      const plot::FontBlock& fonts = plot::Session().fonts;
      r += "fonts [" + fonts.annotation + "] [" + fonts.labeling + "]\n";
      r += "marker " + std::to_string(plot::Session().parameter.marker_size) + "\n";
      r += "setup " + std::to_string(plot::GraphicsSetUp()) + " colours " +
           std::to_string(plot::Session().video_config.colours) + "\n";
      plot::RestoreStartMode();
      r += "after " + std::to_string(plot::GraphicsSetUp()) + "\n";
      return r;
    });
  };
  scripted::Outcome o = run(false);
  EXPECT_EQ(o.status, 0) << o.out << o.err;
  EXPECT_EQ(o.out, "");
  std::istringstream in(o.report);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "screen 639 479");
  std::string area, want;
  std::getline(in, area);
  std::getline(in, want);
  // "area " and "want " are both five characters long, so cutting five leaves just the four
  // numbers to compare as text.
  EXPECT_EQ(area.substr(5), want.substr(5));
  EXPECT_NE(area.find(" 387"), std::string::npos) << area;  // 479 - 92
  std::getline(in, line);
  // Subtracting the 6 characters of "ticks " turns a position into a length: in "ticks 13 6 want
  // 13 6" the " want" is at 10, so 4 characters, "13 6", are taken.
  std::string ticks = line.substr(6, line.find(" want") - 6);
  EXPECT_EQ(ticks, line.substr(line.find("want ") + 5)) << line;
  std::getline(in, line);
  // The names are padded with blanks to a common width, and those blanks are part of the
  // comparison.
  EXPECT_EQ(line, "fonts [t'helv'h10w8b           ] [t'helv'h15w10b          ]");
  std::getline(in, line);
  EXPECT_EQ(line, "marker 5.000000");
  std::getline(in, line);
  EXPECT_EQ(line, "setup 1 colours 16");
  std::getline(in, line);
  EXPECT_EQ(line, "after 0");
  EXPECT_NE(o.err.find("mode=3"), std::string::npos);

  // With the flag the plot rectangle is symmetric.
  o = run(true);
  std::istringstream in2(o.report);
  std::getline(in2, line);
  std::getline(in2, area);
  std::getline(in2, want);
  EXPECT_EQ(area.substr(5), want.substr(5));
  // If sscanf read nothing, the zeros would fail the symmetry check, 0 against 639.
  int left = 0, bottom = 0, right = 0, top = 0;
  std::sscanf(area.c_str(), "area %d %d %d %d", &left, &bottom, &right, &top);
  EXPECT_EQ(left, 639 - right);
  EXPECT_EQ(top, 387);
  fs::remove_all(cwd);
}

TEST(MSSETUP, FindsTheFontsInTheCurrentDirectoryAndOnPath) {
  fs::path cwd = Dir("search");
  fs::path empty = Dir("search-empty");
  // No FONTS: the current directory first.
  for (const char* f : {"HELV.FON", "TMSRMN.FON", "COURIER.FON"})
    fs::copy_file(Fonts() / f, cwd / f, fs::copy_options::overwrite_existing);
  scripted::Outcome o = scripted::Run("", [&] {
    Prepare(cwd, "", "");
    plot::MSSETUP("", false);
    plat::FontInfo info;
    plat::GetFontInfo(info);
    // The file behind the font that is current after MSSETUP tells which place supplied it.
    return info.filename;
  });
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.report.find("HELV.FON"), std::string::npos) << o.report;
  // FONTS naming a directory without "*"; the fonts on PATH (":"-separated).
  o = scripted::Run("", [&] {
    // With an empty current directory and PATH unset, FONTS is the one place left, so reaching
    // "ok" shows that a plain directory name is accepted there.
    Prepare(empty, Fonts().string(), "");
    plot::MSSETUP("", false);
    return std::string("ok");
  });
  EXPECT_EQ(o.report, "ok") << o.out;
  o = scripted::Run("", [&] {
    // The search has to get past an entry that does not exist and one that holds no fonts before
    // it reaches the right one.
    Prepare(empty, "", "/nonexistent:" + empty.string() + ":" + Fonts().string() + ":/bin");
    plot::MSSETUP("", false);
    plat::FontInfo info;
    plat::GetFontInfo(info);
    return info.filename;
  });
  EXPECT_EQ(o.status, 0) << o.out;
  EXPECT_EQ(fs::path(o.report).parent_path(), Fonts()) << o.report;
  // FONTS with a pattern whose extension differs in case.
  o = scripted::Run("", [&] {
    Prepare(empty, (Fonts() / "*.fon").string(), "");
    plot::MSSETUP("", false);
    return std::string("ok");
  });
  EXPECT_EQ(o.report, "ok") << o.out;
  fs::remove_all(cwd);
  fs::remove_all(empty);
}

TEST(MSSETUP, EachFailureMessage) {
  fs::path empty = Dir("fail-empty");
  fs::path junk = Dir("fail-junk");
  std::ofstream(junk / "BAD.FON") << "not a font\n";
  fs::path cut = Dir("fail-cut");
  // The first 4000 bytes are those of a real font, so this file gets the "damaged" message and not
  // the "not valid" one that BAD.FON gets.
  std::ofstream(cut / "HELV.FON", std::ios::binary)
      << e2e::ReadFile(Fonts() / "HELV.FON").substr(0, 4000);
  fs::path cfg = Dir("fail-cfg");
  // The lines of a config file are annotation font, labeling font and marker size. bad1 spoils the
  // first and bad2 the second, so each one leads to its own message.
  std::ofstream(cfg / "bad1.cfg") << "t'nosuch'h10\nt'helv'h15w10b\n4.5\n";
  std::ofstream(cfg / "bad2.cfg") << "t'helv'h10w8b\nt'nosuch'h15\n4.5\n";
  std::ofstream(cfg / "good.cfg") << "t'courier'h12\nt'tmsrmn'h16b\n3.5\n";

  struct Case {
    std::string name;
    fs::path cwd;
    std::string fonts;
    std::string cfg;
    bool graphics;
    std::string out;
  } cases[] = {
      {"no font files", empty, "", "", true,
       kBell + "  ?-MSSETUP-F-Cannot find font files.\n"
               "   Set FONTS environment variable to the path and extension for \n"
               "     the Microsoft fonts. Example:\n"
               "       SET FONTS=C:\\FOR\\LIB\\*.FON\n"
               "  Or, put these fonts in a directory on your path.\n"},
      // The last candidate tried decides the message: here the current
      // directory, with FONTS and PATH unset.
      {"not fonts", junk, "", "", true, ".FON file(s) not valid font files.\n"},
      {"damaged", cut, "", "", true, ".FON file(s) damaged.\n"},
      {"no graphics", empty, e2e::BuiltFonts(), "", false,
       "?-VX-F-Start me in full-screen mode! (<alt-enter>)\n"},
      {"no config", empty, e2e::BuiltFonts(), "missing.cfg", true, "Config file not found.\n"},
      {"annotation font", cfg, e2e::BuiltFonts(), "bad1.cfg", true,
       "Cannot set font for annotation.\n"},
      {"labelling font", cfg, e2e::BuiltFonts(), "bad2.cfg", true,
       "Cannot set font for labeling.\n"},
  };
  for (const Case& c : cases) {
    scripted::Outcome o = scripted::Run("", [&] {
      Prepare(c.cwd, c.fonts, "");
      plat::SetGraphicsAvailable(c.graphics);
      plot::KeepStartMode();
      plot::MSSETUP(c.cfg, false);
      // Reached only if MSSETUP returns, so the empty report expected below proves that it ended
      // the process.
      return std::string("went on");
    });
    // A fatal stop: the run failed.
    EXPECT_EQ(o.status, 1) << c.name;
    EXPECT_EQ(o.report, "") << c.name;
    EXPECT_EQ(o.out, c.out) << c.name;
    // The comparison is exact: the line from the exit handler must be all that stderr holds.
    EXPECT_EQ(o.err, "mode=3\n") << c.name;  // back in the start mode
  }
  // A good config file sets the fonts and the marker size.
  scripted::Outcome o = scripted::Run("", [&] {
    Prepare(cfg, e2e::BuiltFonts(), "");
    plot::MSSETUP("good.cfg", false);
    const plot::FontBlock& fonts = plot::Session().fonts;
    return "[" + fonts.annotation + "][" + fonts.labeling + "] " +
           std::to_string(plot::Session().parameter.marker_size);
  });
  EXPECT_EQ(o.report, "[t'courier'h12           ][t'tmsrmn'h16b           ] 3.500000") << o.out;
  for (const fs::path& d : {empty, junk, cut, cfg}) fs::remove_all(d);
}

// ------------------------------------------------- console in graphics ---

// A "+" record starts a new line over text, in the transcript and in the
// window; the window decides by its own row, so after a clear of the window
// the record writes on its top row while the transcript goes on below.
TEST(TextWindow, APlusRecordWritesOverAnEmptyRowOnly) {
  fs::path cwd = Dir("plus");
  scripted::Outcome o = scripted::Run("", [&] {
    Prepare(cwd, e2e::BuiltFonts(), "");
    plot::KeepStartMode();
    plot::MSSETUP("", false);
    plat::SetTextWindow(1, 1, 5, 80);
    con::Write(" one");
    con::Write(" two");
    plat::ClearScreen(plat::kGWindow);
    plat::SetTextPosition(1, 1);
    // After the clear the window is at its empty row 1, so this record stays there. " three" moves
    // down to row 2, and "+below" finds text in that row and starts row 3.
    con::Write("+top row");
    con::Write(" three");
    con::Write("+below");
    std::string r;
    // The "|" after each row makes empty rows visible in the report.
    for (int i = 1; i <= 5; ++i) r += plat::TextWindowRow(i) + "|";
    plot::RestoreStartMode();
    return r;
  });
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.report, "top row|three|below|||");
  EXPECT_EQ(o.out, "one\ntwo\ntop row\nthree\nbelow\n");
  fs::remove_all(cwd);
}

TEST(TextWindow, ConsoleRecordsAndAnswersAppearInTheTopRows) {
  fs::path cwd = Dir("console");
  fs::path snaps = Dir("console-snaps");
  scripted::Outcome o = scripted::Run("first answer\n", [&] {
    Prepare(cwd, e2e::BuiltFonts(), "");
    setenv("SOLIDSPEC_SNAPSHOTS", snaps.c_str(), 1);
    plot::KeepStartMode();
    con::Write(" before graphics");
    plot::MSSETUP("", false);
    plat::SetTextWindow(1, 1, 5, 80);
    con::Write(" Hello from the text window");
    // The prompt leaves its line open, so the answer lands behind it on the same row and in the
    // same line of the transcript.
    con::Prompt(" Name? ");
    std::string answer = con::ReadLine(60);
    // The answer's row holds text, so the "+" record goes to row 4. Row 1 stays empty because the
    // ordinary record " Hello" moved down before writing.
    con::Write("+overwritten");
    std::string r;
    for (int i = 1; i <= 5; ++i) r += plat::TextWindowRow(i) + "|";
    // Five more records scroll inside the window.
    for (int i = 1; i <= 6; ++i) con::Write(" line " + std::to_string(i));
    r += "\n";
    for (int i = 1; i <= 5; ++i) r += plat::TextWindowRow(i) + "|";
    plot::RestoreStartMode();
    con::Write(" after graphics");
    return r;
  });
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.report,
            "|Hello from the text window|Name? first answer|overwritten||\n"
            "line 2|line 3|line 4|line 5|line 6|");
  // Stdout stays the whole transcript.
  EXPECT_EQ(o.out,
            "before graphics\nHello from the text window\nName? first answer\noverwritten\n"
            "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nafter graphics\n");
  // One snapshot at the input wait, one when the start mode came back.
  int count = 0;
  // The comparison adds 1 for a PNG file and 0 for anything else in the directory.
  for (const auto& e : fs::directory_iterator(snaps)) count += e.path().extension() == ".png";
  EXPECT_EQ(count, 2);
  fs::remove_all(cwd);
  fs::remove_all(snaps);
}

}  // namespace
