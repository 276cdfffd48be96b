// List files.
#include "console/listfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "forkrun.h"

namespace {

// What one run of ReadList reported, parsed back from the child's output. The -7 is a count no
// read can yield, so an n that was never set shows up as a mismatch.
struct Listed {
  int n = -7;
  bool exists = false;
  std::vector<std::string> list;
  std::string out;
};

// Reads FILE with NMAX into a list of CAP entries, in a child, and collects
// what it reports.
Listed ReadOne(const std::filesystem::path& dir, const std::string& text, int nmax, int cap = 10) {
  forkrun::Put(dir / "L.LOF", text);
  auto r = forkrun::Run(dir, "", [=] {
    // CAP sizes the list and NMAX is passed separately, so a test can ask for more entries than
    // the list holds.
    std::vector<std::string> list(static_cast<std::size_t>(cap));
    int n = -7;
    bool exists = false;
    con::ReadList(list, nmax, n, "L.LOF", exists);
    // The '#' marks where the report starts; a warning from ReadList comes before it in the same
    // output. Two entries read give "#T2", then one bracketed entry a line.
    con::Write(std::string(" #") + (exists ? "T" : "F") + std::to_string(n));
    for (int i = 0; i < n; ++i) con::Write(" [" + list[static_cast<std::size_t>(i)] + "]");
  });
  Listed l;
  l.out = r.out;
  std::size_t p = r.out.find('#');
  EXPECT_NE(p, std::string::npos) << r.out;
  l.exists = r.out[p + 1] == 'T';
  // stoi stops at the line end after the count, so the entries that follow do not disturb it.
  l.n = std::stoi(r.out.substr(p + 2));
  std::size_t q = p;
  while ((q = r.out.find('[', q)) != std::string::npos) {
    // The end is looked for as "]\n", not a lone bracket, so an entry may itself contain brackets.
    // The search then resumes at e, past this entry's text.
    std::size_t e = r.out.find("]\n", q);
    l.list.push_back(r.out.substr(q + 1, e - q - 1));
    q = e;
  }
  return l;
}

TEST(ListFile, EdgeCases) {
  auto dir = forkrun::ScratchDir("listfile");
  // The limit 2 is part of this text, so a case that expects the warning needs NMAX 2.
  const std::string kFull =
      "\a?-ReadList-W-No. of lines exceeds     2\n"
      "Returning to main program with first     2 lines\n";
  struct Case {
    const char* name;
    const char* text;
    int nmax;
    std::vector<std::string> want;
    // Whether kFull must appear; the check works both ways, so a list filled exactly must stay
    // silent.
    bool warned;
  } cases[] = {
      {"comments, end marker; duplicates compared as written",
       "% comment\nA.DAT\n  a.dat\nB.DAT\n/*\nC.DAT\n",
       10,
       {"A.DAT", "a.dat", "B.DAT"},
       false},
      {"a repeated entry is taken once", "A.DAT\nA.DAT\n", 10, {"A.DAT"}, false},
      {"'; note' is a comment, ' /* end' an entry",
       "  ; note\n /* end\n! x\n",
       10,
       {"/* end"},
       false},
      {"three entries with NMAX 2", "a.dat\nb.dat\nc.dat\n", 2, {"a.dat", "b.dat"}, true},
      {"exactly two entries with NMAX 2", "a.dat\nb.dat\n", 2, {"a.dat", "b.dat"}, false},
      {"duplicates do not fill the list", "a.dat\nb.dat\na.dat\n", 2, {"a.dat", "b.dat"}, false},
      {"one entry may hold several names", "A.DAT B.DAT\n", 10, {"A.DAT B.DAT"}, false},
      {"tabs are blanks; a line of tabs is blank",
       "\tx.dat\n\t\t\n\t%c\nx.dat\t\n",
       10,
       {"x.dat"},
       false},
      {"CR LF lines and ^Z",
       "a\r\nb\r\n\x1a"
       "c\r\n",
       10,
       {"a", "b"},
       false},
      {"empty file", "", 10, {}, false},
  };
  for (const Case& c : cases) {
    Listed l = ReadOne(dir, c.text, c.nmax);
    EXPECT_TRUE(l.exists) << c.name;
    EXPECT_EQ(l.n, static_cast<int>(c.want.size())) << c.name;
    EXPECT_EQ(l.list, c.want) << c.name;
    EXPECT_EQ(l.out.find(kFull) != std::string::npos, c.warned) << c.name << "\n" << l.out;
  }
}

TEST(ListFile, LimitsOfTheCallersList) {
  auto dir = forkrun::ScratchDir("listfile-limits");
  // NMAX 0: the warning at once, no entry.
  Listed l = ReadOne(dir, "a\n", 0);
  EXPECT_EQ(l.n, 0);
  EXPECT_NE(l.out.find("No. of lines exceeds     0"), std::string::npos);
  // NMAX beyond the list's size: never more entries than it holds.
  l = ReadOne(dir, "a\nb\nc\n", 50, 2);
  EXPECT_EQ(l.n, 2);
  // An entry is never cut: a long name stays whole.
  l = ReadOne(dir, std::string(300, 'q') + "\n", 10, 10);
  // Stops the test here on a wrong count, since the next line indexes the first entry.
  ASSERT_EQ(l.n, 1);
  EXPECT_EQ(l.list[0], std::string(300, 'q'));
}

TEST(ListFile, MissingFileIsNoError) {
  auto dir = forkrun::ScratchDir("listfile-missing");
  std::vector<std::string> list(3);
  // Both start at values the call must visibly keep or change: a missing file clears exists but
  // leaves n at 5.
  int n = 5;
  bool exists = true;
  con::ReadList(list, 3, n, (dir / "none.lof").string(), exists);
  EXPECT_FALSE(exists);
  EXPECT_EQ(n, 5);
  // Found through the resolver in another case.
  forkrun::Put(dir / "Sets.lof", "one\n");
  con::ReadList(list, 3, n, (dir / "SETS.LOF").string(), exists);
  EXPECT_TRUE(exists);
  // The count replaces the old 5 rather than adding to it.
  EXPECT_EQ(n, 1);
}

}  // namespace
