#include "console/switches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Seen {
  std::string by;    // the actions that took a word, in order
  std::string last;  // the last word an action got
};

void Columns(Seen& s, std::string_view w) {
  s.by += "CO,";
  s.last = w;
}
void Cumulative(Seen& s, std::string_view w) {
  s.by += "C,";
  s.last = w;
}
void Quick(Seen& s, std::string_view w) {
  s.by += "Q,";
  s.last = w;
}

constexpr con::Switch<Seen> kTable[] = {{"CO", Columns}, {"C", Cumulative}, {"Q", Quick}};

// The first entry whose prefix begins the word takes it, whole.
TEST(Switches, FirstMatchingPrefixTakesTheWord) {
  struct Case {
    const char* word;
    bool taken;
    const char* by;
  } cases[] = {
      {"CO2,3", true, "CO,"}, {"C", true, "C,"},  {"CUMUL", true, "C,"},
      {"QUICK", true, "Q,"},  {"X-5", false, ""}, {"OC", false, ""},
  };
  for (const Case& c : cases) {
    Seen s;
    EXPECT_EQ(con::ApplySwitch<Seen>(kTable, s, c.word), c.taken) << c.word;
    EXPECT_EQ(s.by, c.by) << c.word;
    EXPECT_EQ(s.last, c.taken ? c.word : "") << c.word;
  }
}

// Every word in the order given; empty words are passed over.
TEST(Switches, WordsInTurnEmptyOnesPassedOver) {
  Seen s;
  con::ApplySwitches<Seen>(kTable, s, {"Q", "", "CO1,2", "C"}, "Test");
  EXPECT_EQ(s.by, "Q,CO,C,");
  EXPECT_EQ(s.last, "C");
}

}  // namespace
