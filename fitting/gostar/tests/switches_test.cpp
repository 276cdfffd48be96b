// Gostar's switch table: the older form's table, where "E" is eps1 in any
// spelling, and the older form's defaults.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fitting/driver.h"
#include "gostar.h"
#include "plot/qqp.h"

namespace {

TEST(GostarSwitches, DataTypesAndDefaults) {
  struct Type {
    const char* word;
    int itype;
  } types[] = {{"E2", 1}, {"E", 1}, {"S", 2}, {"L", 3}, {"R", 4}, {"RPH", 4}, {"N", 5}, {"A", 6}};
  for (const Type& t : types) {
    auto s = std::make_unique<fit::FitSession>(gostar::kGostar);
    fit::ApplySwitch(*s, t.word);
    EXPECT_EQ(s->itype, t.itype) << t.word;
  }
  auto s = std::make_unique<fit::FitSession>(gostar::kGostar);
  fit::ApplySwitch(*s, "RPH");
  EXPECT_EQ(s->icolx, 1);
  EXPECT_EQ(s->icoly, 2);
  // The older form's defaults; one band and one phonon to start with.
  const fit::FitSession d(gostar::kGostar);
  EXPECT_EQ(d.mode, 0);
  EXPECT_EQ(d.maxit, 20);
  EXPECT_FLOAT_EQ(d.frac, 0.033f);
  EXPECT_FLOAT_EQ(d.tol, 0.002f);
  EXPECT_EQ(d.table.nosc, 1);
  EXPECT_EQ(d.extra_groups, 1);
  EXPECT_EQ(d.model.block.nph, 1);
}

}  // namespace
