// The shape kept between DrawSymbol calls, seen from a fresh process.
#include <gtest/gtest.h>

#include "graphics.h"
#include "plot/curves.h"

namespace {

constexpr int kMark = 11;

TEST(SymbolState, OtherTypesRepeatTheLastShapeAndNoneBeforeTheFirst) {
  graphics::Ensure();
  graphics::Clear();
  for (int type : {0, 5, 9, 10, 15, -3}) plot::DrawSymbol(type, kMark, 300, 300, 5.0f);
  EXPECT_EQ(graphics::Count(0, 0, 639, 479, -1), 0);

  plot::DrawSymbol(4, kMark, 100, 100, 5.0f);
  graphics::Clear();
  plot::DrawSymbol(17, kMark, 300, 300, 5.0f);  // an outlined hexagon again
  EXPECT_EQ(plat::PhysPixel(300, 305), kMark);
  EXPECT_EQ(plat::PhysPixel(300, 300), 0);
  graphics::Clear();
  plot::DrawSymbol(7, kMark, 300, 300, 5.0f);  // filled
  EXPECT_EQ(plat::PhysPixel(300, 300), kMark);
}

}  // namespace
