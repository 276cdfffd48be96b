// Pieces of the driver: scaling and clipping, and the elapsed-time line.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ixmain.h"

namespace {

TEST(IxDriver, ScalingAndClipping) {
  struct Case {
    const char* name;
    std::vector<float> in;
    // The expected values follow factr * (value - rzero), so 0.3 with factor 2 and zero 0.1
    // becomes 0.4.
    float factr, rzero;
    std::vector<float> out;
  };
  const float top = 0.99999988f;
  const Case cases[] = {
      {"leading ones kept", {1.0f, 1.0f, 0.5f, 1.0f}, 1.0f, 0.0f, {1.0f, 1.0f, 0.5f, top}},
      {"above one after below", {0.9f, 1.5f}, 1.0f, 0.0f, {0.9f, top}},
      {"first value not one", {0.999f, 1.0f}, 1.0f, 0.0f, {0.999f, top}},
      {"zero and negative", {0.0f, -0.3f}, 1.0f, 0.0f, {1e-9f, 1e-9f}},
      {"factor and zero", {0.3f}, 2.0f, 0.1f, {(0.3f - 0.1f) * 2.0f}},
      {"scaled above one", {0.8f}, 2.0f, 0.0f, {top}},
  };
  for (const Case& c : cases) {
    // ScaleAndClip overwrites its argument, so each const case is run on a copy.
    std::vector<float> y = c.in;
    ix::ScaleAndClip(y, static_cast<int>(y.size()), c.factr, c.rzero);
    // A fatal check, because the loop below indexes c.out by the size of y.
    ASSERT_EQ(y.size(), c.out.size());
    for (std::size_t i = 0; i < y.size(); ++i) EXPECT_FLOAT_EQ(y[i], c.out[i]) << c.name << i;
  }
  // The same scaling against a plain 0.4, with a tolerance for single-precision rounding.
  std::vector<float> ones = {0.3f};
  ix::ScaleAndClip(ones, 1, 2.0f, 0.1f);
  EXPECT_NEAR(ones[0], 0.4f, 1e-7f);
}

TEST(IxDriver, ElapsedLine) {
  // 125.7 s is 2 full minutes plus 5.7 s, and the fraction is dropped.
  EXPECT_EQ(ix::ElapsedLine(125.7f), " Time for Ix is     2 min,     5 sec.");
  EXPECT_EQ(ix::ElapsedLine(0.0f), " Time for Ix is     0 min,     0 sec.");
  // Rounding would give 60 sec here; truncation keeps 59.
  EXPECT_EQ(ix::ElapsedLine(59.99f), " Time for Ix is     0 min,    59 sec.");
}

}  // namespace
