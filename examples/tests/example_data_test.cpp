// Every shipped example holds the values of the model its README gives: the
// data file against the parameter file, point by point.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "datafiles.h"
#include "harness.h"
#include "model.h"

namespace {

const std::filesystem::path kExamples = std::filesystem::path(SOLIDSPEC_SOURCE_DIR) / "examples";

struct Example {
  const char* data;
  const char* model;
  double thickness;  // Angstrom: the transmittance of a film; 0: the bulk reflectance
  int points;
  double first, last;
};

TEST(ExampleData, EveryFileHoldsItsModel) {
  const Example examples[] = {
      {"metal.dat", "metal.prm", 0, 1200, 20, 200000},
      {"insulator.dat", "insulator.prm", 0, 1491, 20, 3000},
      {"superconductor.dat", "superconductor.prm", 0, 1200, 50, 200000},
      {"film.dat", "metal.prm", 100, 800, 20, 40000},
      {"gold.dat", "gold.prm", 0, 52, 35, 15000},
  };
  for (const Example& ex : examples) {
    SCOPED_TRACE(ex.data);
    const std::optional<example::Model> m = example::ReadModel((kExamples / ex.model).string());
    ASSERT_TRUE(m.has_value());
    const auto rows = e2e::Numbers(e2e::Unix(e2e::ReadFile(kExamples / ex.data)));
    ASSERT_EQ(static_cast<int>(rows.size()), ex.points);
    EXPECT_EQ(rows.front()[0], ex.first);
    EXPECT_EQ(rows.back()[0], ex.last);
    double worst = 0;
    for (const auto& r : rows) {
      const double v = ex.thickness > 0 ? example::FilmTransmittance(*m, r[0], ex.thickness)
                                        : example::Reflectance(*m, r[0]);
      worst = std::max(worst, std::abs(r[1] - v) / v);
    }
    // Seven digits of frequency and value.
    EXPECT_LT(worst, 1e-5);
  }
}

TEST(ExampleData, ModelsReadAsTheReadmeDescribesThem) {
  const std::optional<example::Model> metal =
      example::ReadModel((kExamples / "metal.prm").string());
  ASSERT_TRUE(metal.has_value());
  ASSERT_EQ(metal->osc.size(), 3u);
  // The Drude term's DC conductivity S^2 / (60 g).
  EXPECT_NEAR(metal->osc[0].s * metal->osc[0].s / (60 * metal->osc[0].g), 21600, 1e-6);
  EXPECT_EQ(metal->eps_inf, 1);
  const std::optional<example::Model> ins =
      example::ReadModel((kExamples / "insulator.prm").string());
  ASSERT_TRUE(ins.has_value());
  // The static dielectric constant.
  EXPECT_NEAR(example::Eps(*ins, 1e-3).real(), 9.15, 0.01);
  const std::optional<example::Model> sc =
      example::ReadModel((kExamples / "superconductor.prm").string());
  ASSERT_TRUE(sc.has_value());
  // The superfluid: eps1 = -S^2 / w^2 at low frequency, no absorption from it.
  EXPECT_EQ(sc->osc[0].w0, 0);
  EXPECT_EQ(sc->osc[0].g, 0);
  EXPECT_NEAR(example::Reflectance(*sc, 50), 0.99973, 1e-5);
  const std::optional<example::Model> gold = example::ReadModel((kExamples / "gold.prm").string());
  ASSERT_TRUE(gold.has_value());
  // A Drude metal whose data stop on the plateau far below the plasma edge.
  EXPECT_NEAR(gold->osc[0].s * gold->osc[0].s / (60 * gold->osc[0].g), 4.1e5, 0.01e5);
  EXPECT_NEAR(example::Reflectance(*gold, 35), 0.9969, 1e-4);
  EXPECT_NEAR(example::Reflectance(*gold, 15000), 0.9940, 1e-4);
}

}  // namespace
