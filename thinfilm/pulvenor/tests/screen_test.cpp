// Pulvenor on the headless screen: the three spectra stacked in bands of
// their own, each drawn in its colour, with the Y range of the bands in
// place of a given one; the labels of the bands' axis; and the logarithmic X
// axis of a wide transmittance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "films.h"
#include "graphics.h"
#include "plot/qqp.h"
#include "pulvenor.h"
#include "scripted.h"

namespace {

constexpr thin::SampleBlock kRefl{.type = 1, .backside = false, .backseen = true};
constexpr thin::SampleBlock kBack{.type = 1, .backside = true, .backseen = true};
constexpr thin::SampleBlock kTrans{.type = 2, .backside = false, .backseen = true};

thin::LayerTables Film(float d) {
  return thintest::Tables({{3.0f, d, {{1000.0f, 1000.0f, 100.0f}}}, {11.7f, 1e6f}});
}

// A 1 um film with a strong phonon at 420 cm-1 on glass: a transmittance
// from about 1e-6 (in the phonon's band) to .93.
thin::LayerTables Coated(float d) {
  return thintest::Tables({{3.7f, d, {{2500.0f, 420.0f, 25.0f}}}, {2.25f, 1e7f}});
}

// Writes the three spectra of FILM (TRUE_D thick) on N points from X0 to
// X1, and its layer files (the film START_D thick), then runs the session on
// WORDS.
pulvenor::Session Session(std::vector<std::string> words, int n, float x0, float x1, float start_d,
                          thin::LayerTables (*film)(float) = Film, float true_d = 5000.0f) {
  const thin::LayerTables truth = film(true_d);
  const std::vector<float> x = films::Grid(n, x0, (x1 - x0) / static_cast<float>(n - 1));
  const thin::SubstrateBlock thick{.thick = true};
  e2e::WriteFile("r.dat", films::DataFile("R", x, films::Spectrum(x, truth, 2, kRefl, thick)));
  e2e::WriteFile("b.dat", films::DataFile("B", x, films::Spectrum(x, truth, 2, kBack, thick)));
  e2e::WriteFile("t.dat", films::DataFile("T", x, films::Spectrum(x, truth, 2, kTrans, thick)));
  e2e::WriteFile("film.prm", films::LayerFile(film(start_d), 1));
  e2e::WriteFile("sub.prm", films::LayerFile(truth, 2));
  ::setenv("FONTS", (e2e::BinDir() / "*.FON").c_str(), 1);
  e2e::KeepPixels();
  words.insert(words.begin(), "pulvenor");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  con::Start(static_cast<int>(argv.size()), argv.data());
  pulvenor::Session s;
  pulvenor::RunPulvenorSession(s);
  return s;
}

// The pixel row of the value V on the session's Y axis.
int Row(const pulvenor::Session& s, float v) {
  const plot::PlotAreaBlock& a = plot::Session().area;
  return a.bottom +
         static_cast<int>((v - s.view.ylo) / (s.view.yhi - s.view.ylo) * (a.top - a.bottom));
}

// Pixels of COLOUR inside the plot between the rows of the values LO and HI
// (a margin kept from the frame and its ticks, 4% of the height, and from
// the band's edges).
int Pixels(const pulvenor::Session& s, float lo, float hi, int colour) {
  const plot::PlotAreaBlock& a = plot::Session().area;
  const int m = 16;
  const int y1 = std::max(Row(s, lo) + 3, a.bottom + m), y2 = std::min(Row(s, hi) - 3, a.top - m);
  return y1 > y2 ? 0 : graphics::Count(a.left + m, y1, a.right - m, y2, colour);
}

// How many points of SP have a pixel of COLOUR where they belong.
int Hits(const pulvenor::Session& s, const pulvenor::Spectrum& sp, int colour) {
  int hits = 0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(sp.N()); ++k)
    hits +=
        graphics::Near(sp.x[k], sp.y[k], s.view.xlo, s.view.xhi, s.view.ylo, s.view.yhi, colour);
  return hits;
}

TEST(PulvenorScreen, TheThreeSpectraInTheirOwnBands) {
  // The layer file's film is 4400 Angstrom thick, so that its models lie
  // off the data. The Y range given is replaced by the bands'.
  const scripted::Outcome o = scripted::Run("\n\n\nQ\n", [] {
    const pulvenor::Session s =
        Session({"r.dat", "b.dat", "t.dat", "film.prm", "sub.prm", "/Q", "/S", "/Y0,2", "/X0,4000"},
                191, 200.0f, 4000.0f, 4400.0f);
    // The bands: T from its first round value to its last, Rback above it,
    // R on top.
    float first[3], last[3], lo, hi;
    const pulvenor::Spectrum* sp[3] = {&s.trans, &s.back, &s.refl};
    for (int k = 0; k < 3; ++k) {
      std::vector<float> y(sp[k]->y.begin(), sp[k]->y.begin() + sp[k]->N());
      for (float& v : y) v -= sp[k]->shift;
      first[k] = last[k] = 0.0f;
      plot::Scale(y, 1.0f, 0.0f, 10.0f, sp[k]->N(), 0, 1, first[k], last[k], lo, hi);
    }
    const float t_top = last[0], b_top = last[0] + last[1] - first[1];
    char buf[400];
    std::snprintf(buf, sizeof buf,
                  "range %g %g want %g %g\nhits %d %d %d of %d\n"
                  "outside %d %d %d %d\nmodels %d %d %d",
                  s.view.ylo, s.view.yhi, first[0], b_top + last[2] - first[2] + 0.1f,
                  Hits(s, s.trans, 14), Hits(s, s.back, 12), Hits(s, s.refl, 13), s.trans.N(),
                  Pixels(s, t_top, s.view.yhi, 14), Pixels(s, s.view.ylo, t_top, 12),
                  Pixels(s, b_top, s.view.yhi, 12), Pixels(s, s.view.ylo, b_top, 13),
                  graphics::Count(0, 0, 639, 479, 9), graphics::Count(0, 0, 639, 479, 10),
                  graphics::Count(0, 0, 639, 479, 11));
    return std::string(buf);
  });
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  float ylo = 0, yhi = 0, want_lo = 0, want_hi = 0;
  int t = 0, b = 0, r = 0, n = 0, out_t = 0, out_b1 = 0, out_b2 = 0, out_r = 0, m9 = 0, m10 = 0,
      m11 = 0;
  ASSERT_EQ(std::sscanf(o.report.c_str(),
                        "range %f %f want %f %f\nhits %d %d %d of %d\noutside %d %d %d %d\n"
                        "models %d %d %d",
                        &ylo, &yhi, &want_lo, &want_hi, &t, &b, &r, &n, &out_t, &out_b1, &out_b2,
                        &out_r, &m9, &m10, &m11),
            15)
      << o.report;
  // The bands' range, not the one given (a linear axis whose bottom is
  // below a third of its top starts at 0).
  EXPECT_EQ(yhi, want_hi);
  EXPECT_NE(yhi, 2.0f);
  EXPECT_LT(want_lo, yhi / 3);
  EXPECT_EQ(ylo, 0.0f);
  // Every data set in its colour where its points fall (a few under a
  // model), and none of it in another band.
  EXPECT_EQ(n, 191);
  for (int hits : {t, b, r}) EXPECT_GE(hits, 150) << o.report;
  EXPECT_EQ(out_t + out_b1 + out_b2 + out_r, 0) << o.report;
  // The first display's models in their colours: T 9, Rback 10, R 11.
  for (int pixels : {m9, m10, m11}) EXPECT_GT(pixels, 150) << o.report;
}

// The pixels of COLOUR in x1..x2, y1..y2 (y upward, y1 the top) cut to
// their bounding box, a row a string ("#" the colour).
using Bitmap = std::vector<std::string>;
Bitmap Crop(int x1, int y1, int x2, int y2, int colour) {
  int left = x2 + 1, right = x1 - 1, top = y2 - 1, bottom = y1 + 1;
  for (int y = y1; y >= y2; --y)
    for (int x = x1; x <= x2; ++x)
      if (graphics::At(x, y) == colour) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::max(top, y);
        bottom = std::min(bottom, y);
      }
  Bitmap b;
  for (int y = top; y >= bottom; --y) {
    std::string row;
    for (int x = left; x <= right; ++x) row += graphics::At(x, y) == colour ? '#' : '.';
    b.push_back(row);
  }
  return b;
}
// The labels left of the plot's left axis, top to bottom: each run of rows
// that holds pixels of COLOUR there.
std::vector<Bitmap> LeftLabels(int colour) {
  const plot::PlotAreaBlock& a = plot::Session().area;
  std::vector<Bitmap> labels;
  int top = -1;
  // The X axis's labels hang from a font height below its line.
  for (int y = a.top + 20; y >= a.bottom - 6; --y) {
    const bool ink = graphics::Count(0, y, a.left - 1, y, colour) > 0;
    if (ink && top < 0) top = y;
    if (!ink && top >= 0) {
      labels.push_back(Crop(0, top, a.left - 1, y + 1, colour));
      top = -1;
    }
  }
  return labels;
}

// TEXT as the annotation font draws it, cut to its bounding box.
Bitmap Text(const std::string& text, int colour) {
  plat::SetColor(0);
  const plat::XYCoord blank[] = {{240, 140}, {420, 140}, {420, 260}, {240, 260}};
  plat::Polygon(plat::kGFillInterior, blank);
  plat::SetFont(plot::Session().fonts.annotation);
  plat::SetColor(colour);
  plat::SetGTextVector(1, 0);
  plat::MoveTo(300, 200);
  plat::OutGText(text);
  return Crop(250, 330, 400, 230, colour);
}

std::string Show(const std::vector<Bitmap>& labels) {
  std::string s;
  for (const Bitmap& b : labels) {
    for (const std::string& row : b) s += row + "\n";
    s += "\n";
  }
  return s;
}

TEST(PulvenorScreen, TheBandsAxisIsLinearAndLabelledWithRoundValues) {
  // The transmittance alone (about 1e-6 to .93) would make a logarithmic Y
  // the default; the bands (0 to 3.1) keep it linear, and the tick at 1
  // (computed just below it) reads "1.".
  const scripted::Outcome o = scripted::Run("\n\n\nQ\n", [] {
    ::setenv("SOLIDSPEC_SNAPSHOTS", ".", 1);
    const pulvenor::Session s =
        Session({"r.dat", "b.dat", "t.dat", "film.prm", "sub.prm", "/Q", "/S"}, 381, 200.0f,
                4000.0f, 9000.0f, Coated, 10000.0f);
    const std::vector<Bitmap> drawn = LeftLabels(14);
    std::vector<Bitmap> want;
    for (const char* text : {"3.", "2.5", "2.", "1.5", "1.", "0.5", "0."})
      want.push_back(Text(text, 14));
    char buf[120];
    std::snprintf(buf, sizeof buf, "range %g %g log %d tmin %g\n", s.view.ylo, s.view.yhi,
                  plot::Session().options.YLog ? 1 : 0,
                  *std::min_element(s.trans.y.begin(), s.trans.y.begin() + s.trans.N()));
    return std::string(buf) +
           (drawn == want ? "labels as wanted" : Show(drawn) + "want\n" + Show(want));
  });
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  float ylo = 0, yhi = 0, tmin = 0;
  int log = -1;
  ASSERT_EQ(std::sscanf(o.report.c_str(), "range %f %f log %d tmin %f", &ylo, &yhi, &log, &tmin), 4)
      << o.report;
  EXPECT_LT(tmin, 1e-4f);
  EXPECT_EQ(ylo, 0.0f);
  EXPECT_FLOAT_EQ(yhi, 3.1f);
  EXPECT_EQ(log, 0);
  EXPECT_TRUE(e2e::Contains(o.out, "Log scale for Y Axis? (N) \n")) << o.out;
  EXPECT_TRUE(e2e::Contains(o.report, "labels as wanted")) << o.report;
}

TEST(PulvenorScreen, AWideTransmittanceGetsALogarithmicAxisInQuickMode) {
  // 50 to 2000 cm-1: a ratio of 40, logarithmic; 100 to 3000: 30, linear.
  // (The quick plot's own rule, over its eleventh point, would keep both
  // linear.)
  struct Case {
    float x0, x1;
    const char* log;
  };
  for (const Case& c : {Case{50.0f, 2000.0f, "1"}, Case{100.0f, 3000.0f, "0"}}) {
    SCOPED_TRACE(c.x0);
    const scripted::Outcome o = scripted::Run("\n\n\nQ\n", [&] {
      Session({"r.dat", "b.dat", "t.dat", "film.prm", "sub.prm", "/Q", "/S"}, 100, c.x0, c.x1,
              5000.0f);
      return std::string(plot::Session().options.XLog ? "1" : "0");
    });
    ASSERT_EQ(o.status, 0) << o.out << o.err;
    EXPECT_EQ(o.report, c.log);
  }
}

}  // namespace
