// Brenix's switch table: the data types as its help gives them (/R and
// /RPH reflectance, /L the real self-energy), /K, and its defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "brenix.h"
#include "fitting/driver.h"
#include "mfl.h"

namespace {

TEST(BrenixSwitches, DataTypesTemperatureAndDefaults) {
  struct Type {
    const char* word;
    int itype;
  } types[] = {{"E", brenix::kEps1},          {"S", brenix::kSigma1},  {"R", brenix::kReflectance},
               {"RPH", brenix::kReflectance}, {"L", brenix::kReSigma}, {"N", brenix::kMinusImSigma},
               {"A", brenix::kMass}};
  for (const Type& t : types) {
    auto s = std::make_unique<fit::FitSession>(brenix::kBrenix);
    fit::ApplySwitch(*s, t.word);
    EXPECT_EQ(s->itype, t.itype) << t.word;
  }
  auto s = std::make_unique<fit::FitSession>(brenix::kBrenix);
  EXPECT_EQ(s->temperature, 300.0f);
  EXPECT_TRUE(s->ask_temperature);
  fit::ApplySwitch(*s, "K4.2");
  EXPECT_FLOAT_EQ(s->temperature, 4.2f);
  EXPECT_FALSE(s->ask_temperature);
  EXPECT_EQ(s->mode, 0);
  EXPECT_EQ(s->maxit, 20);
  EXPECT_FLOAT_EQ(s->frac, 0.1f);
  EXPECT_FLOAT_EQ(s->tol, 0.01f);
  // The start-up table: ten groups, eps_inf 4000 after them.
  EXPECT_EQ(s->table.nosc, 10);
  EXPECT_EQ(s->table.parm[30], 4000.0f);
  EXPECT_EQ(s->table.parm[33], 4000.0f * std::sqrt(2.0f));
  EXPECT_EQ(s->table.parm[59], 10000.0f);
  EXPECT_EQ(s->table.parm[60], 1.0f);
  EXPECT_FLOAT_EQ(s->table.dparm[31], 100.0f);
}

}  // namespace
