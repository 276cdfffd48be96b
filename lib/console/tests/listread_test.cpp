/*
 * Feeds small in-memory records to ListRead and checks the status it returns and the values it
 * leaves in the caller's span. The table presets three items to 9, so a 9 afterwards marks an item
 * that got no value. The other tests cover where a second call resumes and the precision of the
 * double version.
 */
#include "console/listread.h"

#include <gtest/gtest.h>

#include <vector>

#include "records.h"

namespace {

using e2e::Lines;

struct Case {
  std::vector<std::string> lines;
  std::vector<float> want;  // items start as 9, 9, 9
  con::ListStatus status;
};

TEST(ListRead, Table) {
  using S = con::ListStatus;
  // A null value skips its item: in "2*,5" the repeat passes over two items and 5 lands in the
  // third. An exponent may lack its letter, so "1.0+2" is 1.0 times 10 to the 2, or 100.
  Case cases[] = {
      {{"1 2 3"}, {1, 2, 3}, S::kOk},
      {{"1,2,3"}, {1, 2, 3}, S::kOk},
      {{"1\t2 , 3"}, {1, 2, 3}, S::kOk},
      {{"1,,3"}, {1, 9, 3}, S::kOk},
      {{",2"}, {9, 2, 9}, S::kEnd},
      {{",2,3"}, {9, 2, 3}, S::kOk},
      {{"3*7"}, {7, 7, 7}, S::kOk},
      {{"2*,5"}, {9, 9, 5}, S::kOk},
      {{"1 /"}, {1, 9, 9}, S::kOk},
      {{"1/ 5 6"}, {1, 9, 9}, S::kOk},
      {{"1", "2 3 4"}, {1, 2, 3}, S::kOk},
      {{"1,", ",3"}, {1, 9, 3}, S::kOk},
      {{"1", ",2,3"}, {1, 2, 3}, S::kOk},
      {{"1 2"}, {1, 2, 9}, S::kEnd},
      {{""}, {9, 9, 9}, S::kEnd},
      {{"1 x 3"}, {1, 9, 9}, S::kError},
      {{"1.5e3 -2.5D-1 .5"}, {1500, -0.25f, 0.5f}, S::kOk},
      {{"1.0+2 2 3"}, {100, 2, 3}, S::kOk},
      {{"1e39 2 3"}, {9, 9, 9}, S::kError},
      {{"nan 2 3"}, {9, 9, 9}, S::kError},
      {{"inf 2 3"}, {9, 9, 9}, S::kError},
      {{"1 2 3\r"}, {1, 2, 3}, S::kOk},
      {{"1 2 3\x1a"}, {1, 2, 3}, S::kOk},
      {{"- 2 3"}, {9, 9, 9}, S::kError},
      {{"0*5 1 2"}, {9, 9, 9}, S::kError},
  };
  for (const Case& c : cases) {
    Lines src(c.lines);
    std::vector<float> items{9, 9, 9};
    EXPECT_EQ(con::ListRead(src, items), c.status) << c.lines[0];
    // After kError the items are not compared, so want plays no part in those rows.
    if (c.status != S::kError) {
      EXPECT_EQ(items, c.want) << c.lines[0];
    }
  }
}

TEST(ListRead, ExtraValuesOfARecordAreDropped) {
  Lines src({"1 2 3 4", "5 6"});
  std::vector<float> a(2), b(2);
  EXPECT_EQ(con::ListRead(src, a), con::ListStatus::kOk);
  EXPECT_EQ(con::ListRead(src, b), con::ListStatus::kOk);
  EXPECT_EQ(a, (std::vector<float>{1, 2}));
  EXPECT_EQ(b, (std::vector<float>{5, 6}));
}

TEST(ListRead, DoublesKeepTheirPrecision) {
  Lines src({"0.1234567890123"});
  std::vector<double> d(1);
  EXPECT_EQ(con::ListRead(src, std::span<double>(d)), con::ListStatus::kOk);
  EXPECT_DOUBLE_EQ(d[0], 0.1234567890123);
}

}  // namespace
