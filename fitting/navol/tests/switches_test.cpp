// Navol's own switch tests: XR and YR leave the ranges unasked, the first
// letters decide (XLOG, QUIET), the data type is no switch; its defaults.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "datafiles.h"
#include "fitting/driver.h"
#include "harness.h"
#include "navol.h"
#include "plot/qqp.h"

namespace {

TEST(NavolSwitches, ItsTableAndDefaults) {
  plot::Session().options = {};
  auto s = std::make_unique<fit::FitSession>(navol::kNavol);
  fit::ApplySwitch(*s, "XR");
  fit::ApplySwitch(*s, "YR");
  const plot::PlotOptionsBlock& o = plot::Session().options;
  EXPECT_TRUE(o.XLinear && o.XNotAsked && !o.XLog);
  EXPECT_TRUE(o.YLinear && o.YNotAsked);
  fit::ApplySwitch(*s, "XLOG");
  EXPECT_TRUE(o.XLog);
  fit::ApplySwitch(*s, "QUIET");
  EXPECT_TRUE(s->quick);
  fit::ApplySwitch(*s, "P220,1050");
  EXPECT_TRUE(s->partial);
  EXPECT_EQ(s->phi, 1050.0f);
  EXPECT_EQ(s->mode, 0);
  EXPECT_EQ(s->maxit, 7);
  EXPECT_FLOAT_EQ(s->frac, 0.1f);
  EXPECT_FLOAT_EQ(s->tol, 0.01f);
  EXPECT_EQ(s->table.nosc, 1);
  EXPECT_EQ(s->table.Capacity(), 61);
  // The data type is always sigma1: S, R, C are unknown here.
  const e2e::Result r = e2e::RunInChild(e2e::ScratchDir("navol"), "\n\n\n", [] {
    fit::FitSession t(navol::kNavol);
    for (const char* w : {"S", "R", "C2,3"}) fit::ApplySwitch(t, w);
  });
  EXPECT_EQ(e2e::Count(r.out, "?-NAVOL-W-Ignoring unknown command! /"), 3) << r.out;
}

}  // namespace
