// Sarnel on the headless screen: after a change at the keyboard the data
// and the new model are drawn as points in their colours where the axes put
// them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "films.h"
#include "graphics.h"
#include "plot/gfxsetup.h"
#include "sarnel.h"
#include "scripted.h"

namespace {

// How many of the session's points have a pixel of COLOUR within 2 pixels
// of (x, V(x)) on the linear axes of the plot.
int Near(const sarnel::Session& s, const std::vector<float>& v, int colour) {
  int hits = 0;
  for (std::size_t k = 0; k < s.spec.x.size(); ++k)
    hits +=
        graphics::Near(s.spec.x[k], v[k], s.view.xlo, s.view.xhi, s.view.ylo, s.view.yhi, colour);
  return hits;
}

TEST(SarnelScreen, DataAndModelPointsAfterAChange) {
  // Layer 1 typed with eps_inf 4 over data made with 3: the last redraw
  // puts the data in colour 14 and the model in colour 13. (/Y leaves the
  // Y range asked: two answers first.)
  const thin::LayerTables truth = films::FilmOnSubstrate();
  const std::vector<float> x = films::Grid(181, 200.0f, 20.0f);
  const std::vector<float> y = films::Spectrum(x, truth, 2, {.type = 1});
  const scripted::Outcome o =
      scripted::Run("\n\n\n\ns.prm\n\n5000,1000,100\n4\n\n5000\n\n\n\nQ\n", [&] {
        e2e::WriteFile("film.dat", films::DataFile("R", x, y));
        e2e::WriteFile("s.prm", films::LayerFile(truth, 2));
        ::setenv("FONTS", (e2e::BinDir() / "*.FON").c_str(), 1);
        e2e::KeepPixels();
        std::vector<std::string> args = {"sarnel", "film.dat", "/Q", "/R", "/X0,4000", "/Y0,1"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        con::Start(static_cast<int>(argv.size()), argv.data());
        sarnel::Session s;
        sarnel::RunSarnelSession(s);
        char buf[80];
        std::snprintf(buf, sizeof buf, "%d %d %d %.0f %.0f", s.spec.N(), Near(s, s.spec.y, 14),
                      Near(s, s.spec.yfit, 13), s.view.xhi, s.view.yhi);
        return std::string(buf);
      });
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  int n = 0, data = 0, model = 0;
  float xhi = 0, yhi = 0;
  ASSERT_EQ(std::sscanf(o.report.c_str(), "%d %d %d %f %f", &n, &data, &model, &xhi, &yhi), 5)
      << o.report;
  EXPECT_EQ(n, 181);
  EXPECT_EQ(xhi, 4000.0f);
  EXPECT_EQ(yhi, 1.0f);
  EXPECT_GE(data, 170) << o.out;  // a few lie under the model
  EXPECT_EQ(model, 181);
}

}  // namespace
