// Pieces of the driver: scaling and clipping, the elapsed-time line and the
// header lines.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ixmain.h"

namespace {

TEST(IxDriver, ScalingAndClipping) {
  struct Case {
    const char* name;
    std::vector<float> in;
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
    std::vector<float> y = c.in;
    ix::ScaleAndClip(y, static_cast<int>(y.size()), c.factr, c.rzero);
    ASSERT_EQ(y.size(), c.out.size());
    for (std::size_t i = 0; i < y.size(); ++i) EXPECT_FLOAT_EQ(y[i], c.out[i]) << c.name << i;
  }
  std::vector<float> ones = {0.3f};
  ix::ScaleAndClip(ones, 1, 2.0f, 0.1f);
  EXPECT_NEAR(ones[0], 0.4f, 1e-7f);
}

TEST(IxDriver, ElapsedLine) {
  EXPECT_EQ(ix::ElapsedLine(125.7f), " Time for Ix is     2 min,     5 sec.");
  EXPECT_EQ(ix::ElapsedLine(0.0f), " Time for Ix is     0 min,     0 sec.");
  EXPECT_EQ(ix::ElapsedLine(59.99f), " Time for Ix is     0 min,    59 sec.");
}

TEST(IxDriver, HeaderLinesFitInSixty) {
  const std::vector<std::string> add = {"first", "second"};
  for (int used : {0, 3, 58, 59, 60}) {
    std::vector<std::string> head(60);
    for (int i = 0; i < used; ++i) head[i] = "h" + std::to_string(i);
    ix::AppendHeaderLines(head, add);
    if (used < 60) {
      EXPECT_EQ(head[used], "first") << used;
    }
    if (used < 59) {
      EXPECT_EQ(head[used + 1], "second") << used;
    }
    if (used == 60) {
      EXPECT_EQ(head[59], "h59");
    }
  }
  std::vector<std::string> head(2);
  ix::AppendHeaderLines(head, {std::string(100, 'x')});
  EXPECT_EQ(head[0].size(), 80u);
}

}  // namespace
