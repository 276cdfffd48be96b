// The low-frequency extrapolations.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "lowfreq.h"
#include "optics/dielectric.h"

namespace {

// Calls the low-frequency extenders directly on arrays of three to six points and compares the
// added points with values worked out by hand or from the dielectric function. Refl runs the
// reflectance extender into a fresh Extended, while the transmittance tests pass their own
// Extended to ExtendLowTrans and reuse it between calls. When points are added, there are ten of
// them at indices 0 to 9 and the measured data follow from index 10. The ParamFiles fixture writes
// small files to a scratch directory for the parameter reader.
struct Extended {
  std::vector<float> xx = std::vector<float>(40), vv = std::vector<float>(40);
  // Counts added and measured points together; entries of xx and vv past it are not results.
  int ntot = 0;
};

Extended Refl(std::vector<float> x, std::vector<float> y, float cond, ix::DLParams params = {}) {
  Extended e;
  ix::ExtendLowReflWith(x, y, static_cast<int>(x.size()), e.xx, e.vv, e.ntot, cond, params);
  return e;
}

TEST(LowFreq, AddedFrequencies) {
  Extended e = Refl({100.0f, 110.0f, 120.0f}, {0.9f, 0.92f, 0.94f}, 0.0f);
  // The added frequencies are fixed fractions of the first measured one: 100/500 = 0.2, 100/300 =
  // 0.33333, up to 100/1.1 = 90.91.
  const float expect[10] = {0.2f,  0.33333f, 1.0f,   3.3333f, 10.0f,
                            20.0f, 50.0f,    58.82f, 71.43f,  90.91f};
  // The absolute part of the tolerance covers the smallest values, the relative part the rounding
  // of the expected ones: 58.82 stands for 58.8235.
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(e.xx[i], expect[i], 1e-4f * expect[i] + 1e-3f) << i;
  EXPECT_EQ(e.ntot, 13);
  EXPECT_EQ(e.xx[10], 100.0f);
  EXPECT_EQ(e.vv[12], 0.94f);
}

TEST(LowFreq, ReflectanceModels) {
  struct Case {
    const char* name;
    float cond;
    int point;     // 0-based added point checked
    float expect;  // its value
    float tol;
  };
  const std::vector<float> x = {100.0f, 110.0f, 120.0f};
  // The first value 0.96 differs from the mean 0.97, so the cases tell the power laws, which are
  // tied to the first point, from the constant model, which averages three.
  const std::vector<float> y = {0.96f, 0.97f, 0.98f};
  const Case cases[] = {
      // Constant: the mean of the first three.
      {"constant", 0.0f, 4, 0.97f, 1e-6f},
      // Metal: A = (1 - 0.96)/sqrt(100) = 0.004; at 1 cm-1: 0.996.
      {"metal", -1.0f, 2, 0.996f, 1e-6f},
      // Two-fluid: A = 0.04/1e4; at 10 cm-1: 1 - 4e-6 * 100.
      {"two-fluid", -2.0f, 4, 1.0f - 0.04f / 1e4f * 100.0f, 1e-6f},
      // Marginal Fermi liquid: A = 0.04/100; at 50: 0.98.
      {"marginal", -3.0f, 6, 0.98f, 1e-6f},
      // Superconductor: A = 0.04/1e8; at 50: 1 - 0.04/16.
      {"superconductor", -4.0f, 6, 1.0f - 0.04f / 16.0f, 1e-6f},
      // A value naming no model uses the constant model.
      {"unknown -1.5", -1.5f, 0, 0.97f, 1e-6f},
      {"unknown -6", -6.0f, 9, 0.97f, 1e-6f},
  };
  for (const Case& c : cases) {
    Extended e = Refl(x, y, c.cond);
    EXPECT_NEAR(e.vv[c.point], c.expect, c.tol) << c.name;
  }
}

TEST(LowFreq, HagenRubensAndItsFloorAtTheMean) {
  // COND = 1000 at 0.2 cm-1: 1 - sqrt(0.4/15000) = 0.99484.
  Extended e = Refl({100.0f, 110.0f, 120.0f}, {0.90f, 0.92f, 0.94f}, 1000.0f);
  EXPECT_NEAR(e.vv[0], 0.99484f, 1e-5f);
  // At 3.33 cm-1 the Hagen-Rubens value 0.979 lies above the mean 0.92; at
  // 90.91 cm-1 it is 0.890, below it, and the mean is used.
  EXPECT_FLOAT_EQ(e.vv[3], 1.0f - std::sqrt(2.0f * e.xx[3] / 15000.0f));
  EXPECT_FLOAT_EQ(e.vv[9], (0.90f + 0.92f + 0.94f) / 3.0f);
  // A mean above the Hagen-Rubens value is used instead.
  Extended f = Refl({100.0f, 110.0f, 120.0f}, {0.995f, 0.996f, 0.997f}, 1000.0f);
  // Hagen-Rubens is highest at the lowest frequency, 0.99484 at 0.2 cm-1, and the mean 0.996
  // already exceeds it there.
  EXPECT_FLOAT_EQ(f.vv[0], (0.995f + 0.996f + 0.997f) / 3.0f);
}

TEST(LowFreq, ZeroFirstFrequencyIsReplaced) {
  Extended e = Refl({0.0f, 100.0f, 110.0f, 120.0f}, {0.5f, 0.9f, 0.92f, 0.94f}, 0.0f);
  // The zero point is dropped and ten are added: 4 - 1 + 10 = 13.
  EXPECT_EQ(e.ntot, 4 + 9);
  EXPECT_EQ(e.xx[10], 100.0f);
  for (int i = 0; i < e.ntot; ++i) EXPECT_GT(e.xx[i], 0.0f) << i;
  // The mean is of the first three measured points after the zero one.
  EXPECT_FLOAT_EQ(e.vv[0], (0.9f + 0.92f + 0.94f) / 3.0f);
}

TEST(LowFreq, DrudeLorentzModelValues) {
  ix::DLParams p;
  p.nosc = 1;
  // Three parameters per oscillator (strength, center, width) and eps_inf last: 3 * 1 + 1 = 4.
  p.npar = 4;
  p.p[0] = 10000.0f;
  p.p[1] = 0.0f;
  p.p[2] = 100.0f;
  p.p[3] = 1.0f;
  Extended e = Refl({100.0f, 110.0f, 120.0f}, {0.9f, 0.92f, 0.94f}, -5.0f, p);
  for (int i = 0; i < 10; ++i) {
    std::vector<float> q = {10000.0f, 0.0f, 100.0f, 1.0f};
    const optics::Complex eps = optics::EpsDrudeLorentz(e.xx[i], q, 4);
    // Double precision keeps the rounding of the expected reflectance well below the 1e-5
    // tolerance.
    const std::complex<double> n = std::sqrt(std::complex<double>(eps.real(), eps.imag()));
    const double r = std::norm((n - 1.0) / (n + 1.0));
    EXPECT_NEAR(e.vv[i], r, 1e-5) << i;
  }
}

TEST(LowFreq, TransmittanceModels) {
  std::vector<float> x = {100.0f, 110.0f, 120.0f, 130.0f, 140.0f, 150.0f};
  // The mean of the first five values is 0.12; taking in the sixth, 0.2, would give 0.133 and
  // fail.
  std::vector<float> y = {0.10f, 0.11f, 0.12f, 0.13f, 0.14f, 0.2f};
  Extended e;
  float a = 0.0f, b = 0.0f;
  ix::ExtendLowTrans(x, y, 6, e.xx, e.vv, e.ntot, 0.0f, false, a, b);
  EXPECT_EQ(e.ntot, 16);
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(e.vv[i], 0.12f, 1e-6f) << i;
  // Superconducting: nothing added.
  ix::ExtendLowTrans(x, y, 6, e.xx, e.vv, e.ntot, -2.0f, false, a, b);
  // The same buffers held 16 points before, so this also checks that the count and the first entry
  // are overwritten.
  EXPECT_EQ(e.ntot, 6);
  EXPECT_EQ(e.xx[0], 100.0f);
  // Metallic: the fitted line A + B w^2 through exact points.
  std::vector<float> yl(6);
  for (int i = 0; i < 6; ++i) yl[i] = 0.3f + 1e-5f * x[i] * x[i];
  ix::ExtendLowTrans(x, yl, 6, e.xx, e.vv, e.ntot, -1.0f, false, a, b);
  EXPECT_NEAR(a, 0.3f, 1e-4f);
  EXPECT_NEAR(b, 1e-5f, 1e-8f);
  // Compared with the returned a and b, not with 0.3 and 1e-5, so the error of the fit does not
  // count here.
  EXPECT_NEAR(e.vv[9], a + b * e.xx[9] * e.xx[9], 1e-6f);
}

TEST(LowFreq, TransmittanceModelBelowZeroIsFloored) {
  // A steep line that crosses zero below the data.
  std::vector<float> x = {100.0f, 110.0f, 120.0f, 130.0f, 140.0f};
  std::vector<float> y(5);
  // The curve is 0.5 at 100 cm-1 and crosses zero near 70.7, so the added points up to 58.82 cm-1
  // fall below zero and need the floor, while 71.43 and 90.91 stay positive.
  for (int i = 0; i < 5; ++i) y[i] = -0.5f + 1e-4f * x[i] * x[i];
  Extended e;
  float a = 0.0f, b = 0.0f;
  ix::ExtendLowTrans(x, y, 5, e.xx, e.vv, e.ntot, -1.0f, false, a, b);
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(std::isfinite(e.vv[i]));
    EXPECT_GE(e.vv[i], ix::kFloor) << i;
  }
}

TEST(LowFreq, FitLowTransMean) {
  std::vector<float> xx(16, 1.0f), tt(16, 0.0f);
  for (int i = 10; i < 15; ++i) tt[i] = 0.1f * static_cast<float>(i - 9);
  float a = 0.0f, b = 7.0f;
  // The start 11 is 1-based: it means index 10, and five points from there average 0.3. Read as
  // 0-based it would take 0.2 to 0.5 and a zero, giving 0.28.
  ix::FitLowTrans(xx, tt, 11, 5, a, b, 0.0f);
  EXPECT_FLOAT_EQ(a, 0.3f);
  EXPECT_EQ(b, 7.0f);  // unchanged
}

TEST(LowFreq, DefaultParameterNames) {
  EXPECT_EQ(ix::DefaultParamName("SAMPLE.DAT"), "SAMPLE.PRM");
  EXPECT_EQ(ix::DefaultParamName("SAMPLE"), "SAMPLE.PRM");
  EXPECT_EQ(ix::DefaultParamName("./data.d/x.r"), "./data.d/x.PRM");
  // Only the text after the last dot is replaced; earlier dots stay in the name.
  EXPECT_EQ(ix::DefaultParamName("s.300K.dat"), "s.300K.PRM");
}

class ParamFiles : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time out of each other's files.
  std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("ix_prm_" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(dir_); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // reader opens the file.
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }
};

TEST_F(ParamFiles, ReadsParmColumnAndEpsInf) {
  // The first line gives the number of terms, then of oscillators: 7 = 3 * 2 + 1. Each value is
  // the second column of its row; blank lines and the text after the last term have no effect.
  const std::string f = Write("a.prm",
                              "    7     2\r\n 1 100.   1.   0.\r\n 0 0.   1.   0.\r\n"
                              " 2 30.   1.   0.\r\n \r\n 0 50.   1.   0.\r\n 0 400.   1.   0.\r\n"
                              " 0 20.   1.   0.\r\n \r\n 0 2.5   0.   0.\r\n \r\nheader\r\n");
  ix::DLParams p;
  std::string msg;
  ASSERT_EQ(ix::ReadParamFile(f, p, msg), ix::ParamFileStatus::kOk) << msg;
  EXPECT_EQ(p.nosc, 2);
  EXPECT_EQ(p.npar, 7);
  EXPECT_EQ(p.p[0], 100.0f);
  EXPECT_EQ(p.p[4], 400.0f);
  EXPECT_EQ(p.p[6], 2.5f);
}

TEST_F(ParamFiles, WithoutEpsInfItIsOne) {
  const std::string f = Write("b.prm", "3 1\n0 100. 1. 0.\n0 200. 1. 0.\n0 5. 1. 0.\n");
  ix::DLParams p;
  // A stale value shows that the reader itself sets eps_inf to 1 when the file has only the three
  // oscillator terms.
  p.p[3] = 9.0f;
  std::string msg;
  ASSERT_EQ(ix::ReadParamFile(f, p, msg), ix::ParamFileStatus::kOk) << msg;
  EXPECT_EQ(p.npar, 4);
  EXPECT_EQ(p.p[3], 1.0f);
}

TEST_F(ParamFiles, Refusals) {
  struct Case {
    const char* text;
    ix::ParamFileStatus status;
  };
  // The first two cases have no rows at all, so the limit on terms must be tested before the rows
  // are read.
  const Case cases[] = {
      {"51 17\n", ix::ParamFileStatus::kTooManyTerms},
      {"52 1\n", ix::ParamFileStatus::kTooManyTerms},
      {"4 1\n0 1. 1. 0.\n", ix::ParamFileStatus::kBadContents},  // ends early
      {"4 2\n", ix::ParamFileStatus::kBadContents},              // 2 oscillators, 4 terms
      {"x y\n", ix::ParamFileStatus::kBadContents},
      {"4.5 1\n", ix::ParamFileStatus::kBadContents},
      {"", ix::ParamFileStatus::kBadContents},
  };
  int k = 0;
  for (const Case& c : cases) {
    const std::string f = Write("c" + std::to_string(k++) + ".prm", c.text);
    ix::DLParams p;
    std::string msg;
    EXPECT_EQ(ix::ReadParamFile(f, p, msg), c.status) << c.text;
  }
  ix::DLParams p;
  std::string msg;
  EXPECT_EQ(ix::ReadParamFile((dir_ / "none.prm").string(), p, msg),
            ix::ParamFileStatus::kNotFound);
}

}  // namespace
