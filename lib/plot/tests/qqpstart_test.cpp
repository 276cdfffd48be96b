// The first quick plot of a run sets up graphics and the prompt window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "harness.h"
#include "platform/screen.h"
#include "plot/gfxsetup.h"
#include "plot/qqp.h"

namespace {

TEST(QuickPlotStart, FirstCallSetsUpGraphicsAndTheTextWindow) {
  ::setenv("FONTS", e2e::BuiltFonts().c_str(), 1);
  plot::KeepStartMode();
  // The checks after QQP only prove something about a first call, so the test stops here if this
  // process has already set up graphics.
  ASSERT_FALSE(plot::GraphicsSetUp());
  plot::Session().options.XNotAsked = plot::Session().options.YNotAsked = true;
  std::vector<float> x = {1, 2, 3}, y = {1, 4, 9};
  plot::QuickView view;
  plot::QQP(x, y, 3, view);
  EXPECT_TRUE(plot::GraphicsSetUp());
  EXPECT_TRUE(plat::GraphicsOn());
  EXPECT_EQ(plat::TextWindowRows(), 5);
  plat::Rect w = plat::GetTextWindow();
  // Both column bounds are inclusive, hence the + 1 in the width.
  EXPECT_EQ(w.x2 - w.x1 + 1, 80);
  plot::RestoreStartMode();
  EXPECT_FALSE(plat::GraphicsOn());
}

}  // namespace
