// The older build's switch table: Merat's, in Merat's order, without D and
// Z; its data types are Merat's (E2 is eps2, unlike Gostar's "E").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fitting/driver.h"
#include "merat.h"
#include "plot/qqp.h"

namespace {

TEST(Merat34aSwitches, MeratsTableWithoutDAndZ) {
  std::vector<fit::SwitchDef> want;
  for (const fit::SwitchDef& d : merat::kMerat.switches)
    if (d.letters != "D" && d.letters != "Z") want.push_back(d);
  const auto got = merat::kMerat34a.switches;
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].letters, want[i].letters) << i;
    EXPECT_EQ(got[i].action, want[i].action) << want[i].letters;
    EXPECT_EQ(got[i].itype, want[i].itype) << want[i].letters;
  }
  for (const char* word : {"D", "Z"}) EXPECT_EQ(fit::FindSwitch(got, word), nullptr) << word;
  struct Type {
    const char* word;
    int itype;
  } types[] = {{"E2", 7}, {"E", 1}, {"RPH", 4}};
  for (const Type& t : types) {
    plot::Session().options = {};
    fit::FitSession s(merat::kMerat34a);
    fit::ApplySwitch(s, t.word);
    EXPECT_EQ(s.itype, t.itype) << t.word;
  }
}

}  // namespace
