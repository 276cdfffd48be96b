// The help of every program: "--help" and "-h" list every page on stdout and
// end, and every page's text stays inside its box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles.h"
#include "harness.h"

namespace {

struct Program {
  const char* name;
  int pages;
  const char* last;  // a text of the last page
};

// Every program with help pages (palor has none: it takes no command line).
const Program kPrograms[] = {
    {"belun", 1, "Belun MYDATA"},
    {"brenix", 3, "spaces between them, and may be in upper or lower case."},
    {"cyv", 1, "/Q            --- Fewer Questions"},
    {"dasvel", 1, "/H or /? --- get Help.                /Q   --- Quick"},
    {"dob", 2, "in region 2 and A and B in region 3."},
    {"fenod", 1, "Max frequency (/Wm###) can be used to limit file size."},
    {"gostar", 3, "least TOL to continue least square fits)"},
    {"gox", 1, "Note: The fixDate batch file requires PD program TOUCH.COM."},
    {"holmab", 1, "Max frequency (/Wm###) can be used to limit file size."},
    {"hulep", 2, "Max frequency (/Wm###) can be used to limit file size."},
    {"hulom", 2, "Max frequency (/Wm###) can be used to limit file size."},
    {"ix", 3, "/I or /A      --- Interactive high freq. extrapolation"},
    {"ixq", 3, "/C##, /COND## --- Low frequency extrapolation"},
    {"marovelle", 2, "First file name on command line is input; second is output."},
    {"merat", 3, "least TOL to continue least square fits)"},
    {"merat34a", 3, "least TOL to continue least square fits)"},
    {"merune", 3, "/RPH or /3 --- Reflectance and phase"},
    {"navol", 3, "least TOL to continue least square fits)"},
    {"pulvenor", 3, "least tOl to continue least square fits)"},
    {"qen", 1, "/Q            --- Fewer Questions"},
    {"qenuf", 1, "/Q            --- Fewer Questions"},
    {"ravo", 1, "Here, osc.str is the input file and osc.fit is the output."},
    {"sarnel", 3, "least tOl to continue least square fits)"},
    {"tavik", 1, "/E###     --- use ### for eps_inf"},
    {"torva", 1, "/Q            --- Quick, fewer questions"},
    {"vu", 2, "and A and B in region 2."},
    {"wosek", 3, "least TOL to continue least square fits)"},
    {"yap", 1, "/Q            --- Fewer Questions"},
    {"yisom", 1, "Max frequency (/Wm###) can be used to limit file size."},
    {"zurtal", 1, "Max frequency (/Wm###) can be used to limit file size."},
};

const std::string kTopLeft = "\xe2\x94\x8c";     // the box's upper-left corner
const std::string kVertical = "\xe2\x94\x82";    // its sides
const std::string kBottomLeft = "\xe2\x94\x94";  // its lower-left corner
const std::string kDark = "\xe2\x96\x93";
const std::string kLight = "\xe2\x96\x91";

// Characters (not bytes) of a UTF-8 text.
std::size_t Width(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

e2e::Result Help(const std::string& program, const std::string& word) {
  e2e::Run run;
  run.program = program;
  run.args = {word};
  run.timeout = std::chrono::seconds(20);
  return e2e::Execute(run);  // stdin holds nothing
}

TEST(HelpListing, HelpWordsPrintEveryPageWithoutWaitingAndEndWithStatus0) {
  for (const Program& p : kPrograms) {
    for (const char* word : {"--help", "-h"}) {
      SCOPED_TRACE(std::string(p.name) + " " + word);
      const e2e::Result r = Help(p.name, word);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(e2e::Count(r.out, kTopLeft), p.pages) << r.out;
      EXPECT_TRUE(e2e::Contains(r.out, p.last)) << r.out;
      // No question between pages, no clear of the screen.
      EXPECT_FALSE(e2e::Contains(r.out, "for more help")) << r.out;
      EXPECT_FALSE(e2e::Contains(r.out, "\x1b")) << r.out;
    }
  }
}

TEST(HelpPages, EveryLineOfEveryPageStaysInsideItsBox) {
  const std::string left = "   " + kDark + kDark + kDark + kDark + kVertical;
  const std::string right = kVertical + kLight + kLight + kDark + kDark + "  ";
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    const e2e::Result r = Help(p.name, "--help");
    int rows = 0;
    bool inside = false;
    for (const std::string& line : e2e::Lines(r.out)) {
      if (e2e::Contains(line, kTopLeft)) inside = true;
      if (e2e::Contains(line, kBottomLeft)) inside = false;
      if (!inside || e2e::Contains(line, kTopLeft)) continue;
      // The title, the rule and each text line: the box's sides, the shadow
      // and 64 characters between them.
      ++rows;
      EXPECT_EQ(Width(line), 79u) << line;
      EXPECT_EQ(line.rfind(left, 0), 0u) << line;
      EXPECT_EQ(line.size() >= right.size() ? line.substr(line.size() - right.size()) : "", right)
          << line;
    }
    EXPECT_GT(rows, 2 * p.pages);
  }
  // Lines once cut at the edge of the box read whole.
  EXPECT_TRUE(e2e::Contains(Help("vu", "--help").out,
                            "temperatures into a Drude part, different for each spectrum,"));
  EXPECT_TRUE(e2e::Contains(Help("vu", "--help").out, "a mid-IR part common to all of them."));
  EXPECT_TRUE(e2e::Contains(Help("merune", "--help").out, "Abs(Tan(delta))"));
}

}  // namespace
