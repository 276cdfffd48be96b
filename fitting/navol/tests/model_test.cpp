// The Kivelson-Emery model: the worked values, its low- and high-frequency
// limits, the formula in double precision, and the span form's bits.
#include <cmath>
#include <complex>
#include <vector>

#include <gtest/gtest.h>

#include "fitting/drude.h"
#include "kivelson.h"
#include "modelbits.h"

namespace {

float Ke(float w, std::vector<float> p, int nosc) {
  return navol::EvalKivelsonEmeryModel(w, p, static_cast<int>(p.size()), {nosc, 2, 0.0f, 0});
}

// sigma1 as written, in double precision.
double Exact(double w, const std::vector<float>& p, int nosc) {
  const double t = std::tanh(0.72 * w / p[3 * nosc]);
  const double s = 8 * M_PI * std::pow(p[0] / w, 2) + 4 * M_PI * std::pow(p[1] / p[2], 2);
  double im = t * s / (1 + std::pow(w / p[2], 2));
  for (int j = 2; j <= nosc; ++j) {
    const double a = p[3 * j - 3], b = p[3 * j - 2], g = p[3 * j - 1];
    im += (a * a / std::complex<double>(b * b - w * w, -g * w)).imag();
  }
  return w * im / 60;
}

TEST(KivelsonEmeryModel, TheWorkedValues) {
  // alph1 1000, alph2 100, gamma 500, T 300 K at 100 cm-1: 948.69; a
  // Lorentz triple (2000, 400, 50) adds Im 0.8879 to eps: 950.17.
  EXPECT_NEAR(Ke(100, {1000, 100, 500, 300}, 1), 948.69, 0.005);
  EXPECT_NEAR(Ke(100, {1000, 100, 500, 2000, 400, 50, 300}, 2), 950.17, 0.005);
  for (float w : {1.0f, 40.0f, 499.0f, 3000.0f})
    EXPECT_NEAR(Ke(w, {1000, 100, 500, 2000, 400, 50, 300}, 2),
                Exact(w, {1000, 100, 500, 2000, 400, 50, 300}, 2),
                2e-5 * Exact(w, {1000, 100, 500, 2000, 400, 50, 300}, 2))
        << w;
  // The temperature in kelvin is the last term, read from its slot;
  // negative parameters are used as their size.
  EXPECT_EQ(Ke(100, {-1000, 100, 500, 300}, 1), Ke(100, {1000, 100, 500, 300}, 1));
}

TEST(KivelsonEmeryModel, LowAndHighFrequencyLimits) {
  // Far below gamma and T: 25.13274 x 0.72 alph1^2 / (60 T).
  const double low = 25.13274 * 0.72 * 1000.0 * 1000 / (60 * 300);
  EXPECT_NEAR(Ke(0.05f, {1000, 100, 500, 300}, 1), low, 1e-4 * low);
  // Far above: the alph2 part falls as 1 / W, the alph1 part as 1 / W^3.
  EXPECT_NEAR(Ke(2e5f, {0, 100, 500, 300}, 1) / Ke(1e5f, {0, 100, 500, 300}, 1), 0.5, 1e-4);
  EXPECT_NEAR(Ke(2e5f, {1000, 0, 500, 300}, 1) / Ke(1e5f, {1000, 0, 500, 300}, 1), 0.125, 1e-4);
  // No width: no value.
  EXPECT_FALSE(std::isfinite(Ke(100, {1000, 100, 0, 300}, 1)));
}

TEST(KivelsonEmeryModel, SpanFormGivesThePlainBits) {
  std::vector<float> p = {1000, 100, 500, 2000, 400, 50, 900, 1500, 120, 300};
  p.resize(61, 1.0f);
  EXPECT_TRUE(modelbits::SpanGivesPlainBits(navol::KivelsonEmeryModel({3, 2, 0.0f, 0}),
                                            navol::KivelsonEmeryPlainModel({3, 2, 0.0f, 0}), p, 10,
                                            {2, 0, 4}, 3.0f, 7.0f));
}

}  // namespace
