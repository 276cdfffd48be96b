/*
 * Checks the conversion of single points between optical quantities, the same conversion run over
 * a whole spectrum, the cut at a frequency limit, and the reading of the model file. ConvertPoint
 * takes a conversion, W, two input values, a model table (empty for none) and eps_inf; it hands
 * its pair back through y1 and y2 and reports by its bool whether there is one. ConvertSpectrum
 * works in place on the three columns and counts the points it leaves out. ReadModelRecords takes
 * its text from a Lines source built from strings and fills a ModelTable. The tests share no
 * state, so they can run in any order.
 */
#include "optics/converter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "optics/model.h"
#include "records.h"

namespace {

using optics::Conversion;

using e2e::Lines;

// All seven converters at one point: N = 2 + i at W = 1000 cm-1.
TEST(ConvertPoint, AllSevenAtOnePoint) {
  // One conversion with input a, b and expected output y1, y2. From N = 2 + i follow eps = N^2 = 3
  // + 4i, 1 / eps = (3 - 4i) / 25 = 0.12 - 0.16i, and sigma = 4 * 1000 / 60 and (1 - 3) * 1000 /
  // 60, that is 66.667 and -33.333.
  struct Case {
    Conversion conversion;
    float a, b;
    float y1, y2;
    // Absolute, so it grows with the size of the result: sigma near 67 gets 2e-3, which also
    // covers the three decimals of the expected value, while R and phase get about 1e-6.
    float tol;
  };
  const Case cases[] = {
      {Conversion::kSigma, 0.2f, 0.4636476f, 66.667f, -33.333f, 2e-3f},
      {Conversion::kEps, 0.2f, 0.4636476f, 3.0f, 4.0f, 2e-5f},
      {Conversion::kIndex, 0.2f, 0.4636476f, 2.0f, 1.0f, 2e-6f},
      {Conversion::kFromSigma, 66.667f, -33.333f, 0.2f, 0.4636476f, 1e-5f},
      {Conversion::kFromEps, 3.0f, 4.0f, 0.2f, 0.4636476f, 1e-6f},
      {Conversion::kFromLoss, 0.12f, -0.16f, 0.2f, 0.4636476f, 1e-6f},
      {Conversion::kFromIndex, 2.0f, 1.0f, 0.2f, 0.4636476f, 1e-6f},
  };
  for (const Case& c : cases) {
    float y1 = 0, y2 = 0;
    ASSERT_TRUE(optics::ConvertPoint(c.conversion, 1000.0f, c.a, c.b, {}, 1.0f, y1, y2))
        << static_cast<int>(c.conversion);
    EXPECT_NEAR(y1, c.y1, c.tol) << static_cast<int>(c.conversion);
    EXPECT_NEAR(y2, c.y2, c.tol) << static_cast<int>(c.conversion);
  }
}

// A lossless eps of -4 (N = 2i): R = 1 and the phase of (2i - 1) / (2i + 1),
// atan2(4, 3), whatever the sign of the zero imaginary part; 1 / (-0.25 + 0i)
// comes out of the complex division with a -0.
TEST(ConvertPoint, LosslessNegativeEps) {
  // W is part of the case because only sigma depends on it: at W = 600 the factor W / 60 is 10, so
  // sigma_2 = 50 means 1 - eps_1 = 5.
  struct Case {
    Conversion conversion;
    float w, a, b;
  };
  const Case cases[] = {
      {Conversion::kFromEps, 100.0f, -4.0f, 0.0f},
      {Conversion::kFromEps, 100.0f, -4.0f, -0.0f},
      {Conversion::kFromLoss, 100.0f, -0.25f, 0.0f},
      {Conversion::kFromLoss, 100.0f, -0.25f, -0.0f},
      {Conversion::kFromSigma, 600.0f, -0.0f, 50.0f},  // eps = 1 - 5 - 0i
      {Conversion::kFromIndex, 100.0f, 0.0f, 2.0f},
  };
  for (const Case& c : cases) {
    float y1 = 0, y2 = 0;
    ASSERT_TRUE(optics::ConvertPoint(c.conversion, c.w, c.a, c.b, {}, 1.0f, y1, y2));
    // The message prints b as well, since the cases that differ only in the sign of zero would
    // otherwise look the same.
    EXPECT_NEAR(y1, 1.0f, 1e-6f) << static_cast<int>(c.conversion) << " " << c.b;
    // R is 1 for both roots of -4, so only the phase tells them apart: N = 2i gives (3 + 4i) / 5,
    // while N = -2i would give the conjugate and a phase of -0.927.
    EXPECT_NEAR(y2, 0.9272952f, 1e-6f) << static_cast<int>(c.conversion) << " " << c.b;
  }
}

// For N = 0.5 + 0.1i, n^2 + k^2 = 0.26 is below 1, so the amplitude has a negative real part and
// the phase lies in the second quadrant: atan(0.2 / -0.74) = -0.264, plus pi gives 2.8776. R is
// 0.26 / 2.26.
TEST(ConvertPoint, ZurtalSecondCaseAndTavikEpsInf) {
  float y1 = 0, y2 = 0;
  ASSERT_TRUE(optics::ConvertPoint(Conversion::kFromIndex, 100.0f, 0.5f, 0.1f, {}, 1.0f, y1, y2));
  EXPECT_NEAR(y1, 0.1150442f, 1e-6f);
  EXPECT_NEAR(y2, 2.8776289f, 2e-6f);
  // eps_inf = 2.5 shifts eps1: sigma = 0 gives eps = 2.5, N = sqrt 2.5.
  ASSERT_TRUE(optics::ConvertPoint(Conversion::kFromSigma, 100.0f, 0.0f, 0.0f, {}, 2.5f, y1, y2));
  const float n = std::sqrt(2.5f);
  // With k = 0 and n = 1.581 above 1 the amplitude is real and positive, hence R = (0.581 /
  // 2.581)^2 = 0.0507 and a phase of zero.
  EXPECT_NEAR(y1, (n - 1) * (n - 1) / ((n + 1) * (n + 1)), 1e-6f);
  EXPECT_NEAR(y2, 0.0f, 1e-7f);
}

TEST(ConvertPoint, PartialSubtractsTheModel) {
  // NOSC = 0: the model is eps_inf alone, eps1 - eps_inf and eps2 remain.
  std::vector<float> model{1.5f};
  float y1 = 0, y2 = 0;
  ASSERT_TRUE(
      optics::ConvertPoint(Conversion::kEps, 1000.0f, 0.2f, 0.4636476f, model, 1.0f, y1, y2));
  EXPECT_NEAR(y1, 1.5f, 2e-5f);
  EXPECT_NEAR(y2, 4.0f, 2e-5f);
  // The model comes off eps before sigma is formed, and the 1 in 1 - eps_1 stays: the remainder
  // 1.5 + 4i gives sigma_1 = 66.667 unchanged and sigma_2 = -0.5 * 1000 / 60 = -8.333.
  ASSERT_TRUE(
      optics::ConvertPoint(Conversion::kSigma, 1000.0f, 0.2f, 0.4636476f, model, 1.0f, y1, y2));
  EXPECT_NEAR(y1, 66.667f, 2e-3f);
  EXPECT_NEAR(y2, -(1.5f - 1.0f) * 1000.0f / 60.0f, 2e-3f);
}

TEST(ConvertPoint, NoFiniteResultIsRefused) {
  struct Case {
    Conversion conversion;
    float w, a, b;
  };
  const Case cases[] = {
      {Conversion::kIndex, 100.0f, 1.0f, 0.0f},   // R = 1, no phase: 0 / 0
      {Conversion::kIndex, 100.0f, -0.5f, 1.0f},  // negative reflectance
      {Conversion::kEps, 100.0f, 1.0f, 0.0f},
      {Conversion::kFromSigma, 0.0f, 1.0f, 1.0f},     // W = 0
      {Conversion::kFromLoss, 100.0f, 0.0f, 0.0f},    // 1/eps = 0
      {Conversion::kFromIndex, 100.0f, -1.0f, 0.0f},  // N = -1: R infinite
  };
  for (const Case& c : cases) {
    // The 7 is a marker: a refused point must leave the caller's value as it was, so a result may
    // be stored only after it is known to be finite.
    float y1 = 7, y2 = 7;
    EXPECT_FALSE(optics::ConvertPoint(c.conversion, c.w, c.a, c.b, {}, 1.0f, y1, y2))
        << static_cast<int>(c.conversion) << " " << c.a << " " << c.b;
    EXPECT_EQ(y1, 7.0f);
  }
  // n^2 + k^2 = 1 has a defined phase.
  float y1 = 0, y2 = 0;
  // The amplitude is (-0.4 + 0.8i) / (1.6 + 0.8i) = 0.5i. A phase taken as the arctangent of 2k /
  // (n^2 + k^2 - 1) would divide by zero here, yet the point must not be refused.
  EXPECT_TRUE(optics::ConvertPoint(Conversion::kFromIndex, 100.0f, 0.6f, 0.8f, {}, 1.0f, y1, y2));
  EXPECT_NEAR(y2, 1.5707964f, 1e-6f);
  // N = 1 reflects nothing. R = 0 is a valid result, and the undefined angle of a zero amplitude
  // is reported as exactly 0.
  EXPECT_TRUE(optics::ConvertPoint(Conversion::kFromIndex, 100.0f, 1.0f, 0.0f, {}, 1.0f, y1, y2));
  EXPECT_EQ(y1, 0.0f);
  EXPECT_EQ(y2, 0.0f);
}

// The second point (R = 1, phase 0) and the fourth (negative R) have no finite index. The
// survivors close up in all three columns together, so 300 moves to slot 1 with its own values,
// and only the first n entries count afterwards.
TEST(ConvertSpectrum, LeavesOutPointsWithoutResult) {
  std::vector<float> x{100, 200, 300, 400};
  std::vector<float> a{0.2f, 1.0f, 0.2f, -1.0f};
  std::vector<float> b{0.4636476f, 0.0f, 0.4636476f, 0.5f};
  int skipped = 0;
  const int n = optics::ConvertSpectrum(Conversion::kIndex, x, a, b, 4, {}, 1.0f, skipped);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(skipped, 2);
  EXPECT_EQ(x[0], 100.0f);
  EXPECT_EQ(x[1], 300.0f);
  EXPECT_NEAR(a[1], 2.0f, 2e-6f);
  EXPECT_NEAR(b[1], 1.0f, 2e-6f);
}

TEST(PointsUpTo, FrequencyLimit) {
  const std::vector<float> x{100, 200, 300, 250, 400};
  // A limit of 0 means no limit, so all 5 points stay; a positive limit below the first point, as
  // 50 is, leaves none.
  EXPECT_EQ(optics::PointsUpTo(x, 5, 0.0f), 5);
  EXPECT_EQ(optics::PointsUpTo(x, 5, 1e6f), 5);
  EXPECT_EQ(optics::PointsUpTo(x, 5, 50.0f), 0);
  EXPECT_EQ(optics::PointsUpTo(x, 5, 200.0f), 2);  // a point at the limit is kept
  EXPECT_EQ(optics::PointsUpTo(x, 5, 260.0f), 2);  // the first point above ends the data
  EXPECT_EQ(optics::PointsUpTo(x, 0, 260.0f), 0);
}

// ---- the parameter-file reader ----

TEST(ReadModelRecords, FileWrittenByTheFitter) {
  Lines file({"    7    2", " 1 10000.   1000.   100.", " 0 0.   0.   0.", " 2 100.   10.   1.",
              " ", " 3 3000.   300.   30.", " 0 500.   50.   5.", " 4 20.   2.   .2", " ",
              " 0 2.5   .25   .025", " ", "Reflectance of sample 12"});
  optics::ModelTable m;
  // The header announces 7 terms and 2 oscillators. Blank lines do not count as terms, and reading
  // ends with the seventh, so the title after it is never taken for a number.
  ASSERT_EQ(optics::ReadModelRecords(file, m), optics::ModelFileStatus::kOk);
  EXPECT_EQ(m.nosc, 2);
  EXPECT_EQ(m.npar, 7);
  // The table receives the second field of each record; the leading integer and the last two
  // columns are not part of the model.
  const float want[] = {10000, 0, 100, 3000, 500, 20, 2.5f};
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(m.p[static_cast<std::size_t>(i)], want[i]) << i;
}

TEST(ReadModelRecords, NoEpsInfGetsOne) {
  // Three terms are exactly the one oscillator's triple, with none left for eps_inf, so a 1 is
  // appended and npar becomes 3 * 1 + 1 = 4.
  Lines file({"3 1", "1 1000 100 10", "1 500 50 5", "1 20 2 .2"});
  optics::ModelTable m;
  ASSERT_EQ(optics::ReadModelRecords(file, m), optics::ModelFileStatus::kOk);
  EXPECT_EQ(m.npar, 4);
  EXPECT_FLOAT_EQ(m.p[3], 1.0f);
}

TEST(ReadModelRecords, ExtraTermsIgnored) {
  Lines file({"6 1", "1 1000 0 0", "1 500 0 0", "1 20 0 0", "0 4 0 0", "0 77 0 0", "0 88 0 0"});
  optics::ModelTable m;
  ASSERT_EQ(optics::ReadModelRecords(file, m), optics::ModelFileStatus::kOk);
  // npar is cut from 6 to 3 * nosc + 1 = 4. EpsDrudeLorentz takes the last entry in use as
  // eps_inf, so a count of 6 would make it 88 instead of 4.
  EXPECT_EQ(m.npar, 4);
  EXPECT_FLOAT_EQ(m.p[3], 4.0f);
  EXPECT_FLOAT_EQ(m.p[4], 77.0f);  // read, but not part of the model
}

TEST(ReadModelRecords, LimitsAndBadFiles) {
  struct Case {
    std::vector<std::string> lines;
    optics::ModelFileStatus status;
  };
  std::vector<std::string> fifty_one{"51 17"};
  for (int i = 0; i < 51; ++i) fifty_one.push_back("0 1 0 0");
  // Only 4 terms are announced here, so the term count alone would pass; the size that the
  // oscillator count calls for has to be checked as well.
  std::vector<std::string> nosc_big{"4 17"};
  for (int i = 0; i < 4; ++i) nosc_big.push_back("0 1 0 0");
  const Case cases[] = {
      {fifty_one, optics::ModelFileStatus::kTooManyTerms},
      {nosc_big, optics::ModelFileStatus::kTooManyTerms},  // 3 * 17 + 1 = 52 terms
      {{"4 -1", "0 1 0 0"}, optics::ModelFileStatus::kBadCount},
      {{"-4 1"}, optics::ModelFileStatus::kBadCount},
      {{}, optics::ModelFileStatus::kUnreadable},
      {{"four one"}, optics::ModelFileStatus::kUnreadable},
      {{"4 1", "0 1 0 0", "0 2 0 0"}, optics::ModelFileStatus::kUnreadable},  // too short
  };
  for (const Case& c : cases) {
    Lines file(c.lines);
    optics::ModelTable m;
    EXPECT_EQ(optics::ReadModelRecords(file, m), c.status) << (c.lines.empty() ? "" : c.lines[0]);
  }
}

TEST(ReadModelRecords, SixteenOscillatorsFit) {
  // 3 * 16 + 1 = 49 terms. Each value is its own position counted from 1, so a last entry of 49
  // shows that none was lost or shifted.
  std::vector<std::string> lines{"49 16"};
  for (int i = 0; i < 49; ++i) lines.push_back("0 " + std::to_string(i + 1) + " 0 0");
  Lines file(lines);
  optics::ModelTable m;
  ASSERT_EQ(optics::ReadModelRecords(file, m), optics::ModelFileStatus::kOk);
  EXPECT_EQ(m.npar, 49);
  EXPECT_FLOAT_EQ(m.p[48], 49.0f);
}

// An extension is looked for only after the last slash, so the dots in ".." and "data.d" do not
// count. A name that has one keeps it, whatever it is and in its own case.
TEST(WithPrmExtension, LastComponentOnly) {
  EXPECT_EQ(optics::WithPrmExtension("MODEL"), "MODEL.PRM");
  EXPECT_EQ(optics::WithPrmExtension("fit.prm"), "fit.prm");
  EXPECT_EQ(optics::WithPrmExtension("../data.d/model"), "../data.d/model.PRM");
  EXPECT_EQ(optics::WithPrmExtension("./x.txt"), "./x.txt");
}

}  // namespace
