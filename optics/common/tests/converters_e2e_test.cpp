// The seven converters run end to end on small files.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "converter_e2e.h"
#include "datafiles.h"
#include "harness.h"
#include "optics/dielectric.h"

namespace {

using e2e::Contains;

using converter_e2e::Convert;
using e2e::Point;
using e2e::Points;

// A three-column file in the suite's layout.
std::string DataFile(const std::string& title, const std::vector<Point>& pts) {
  std::ostringstream out;
  // Nine significant digits bring any float back unchanged; the default of six would already turn
  // 0.4636476 into 0.463648 before the program sees it.
  out.precision(9);
  // The header is the title, the point count and a line with the marker, and the points follow.
  // The lines end in CR LF, while the expected output below has bare line feeds, so the CR must
  // not survive in the copied title.
  out << title << "\r\n" << pts.size() << " data points\r\n/*\r\n";
  for (const Point& p : pts) out << p.x << " " << p.a << " " << p.b << "\r\n";
  return out.str();
}

// ---- all seven converters at one point: N = 2 + i at 1000 cm-1 ----

TEST(Converters, AllSevenAtOnePoint) {
  // The input and output names carry the extensions that the program has to supply by itself,
  // since it is given only "s". The labels are all padded to 29 characters, and the trailing
  // blanks belong to the comparison.
  struct Case {
    std::string program, input, output;
    Point in;
    float y1, y2, tol;
    std::string labels;
  };
  const Case cases[] = {
      {"hulom",
       "s.RPH",
       "s.S12",
       {1000, 0.2f, 0.4636476f},
       66.667f,
       -33.333f,
       2e-3f,
       "Freq      Sigma_1   Sigma_2  "},
      {"hulep",
       "s.RPH",
       "s.E12",
       {1000, 0.2f, 0.4636476f},
       3.0f,
       4.0f,
       2e-5f,
       "Freq      Epsilon_1 Epsilon_2"},
      {"holmab",
       "s.RPH",
       "s.NK",
       {1000, 0.2f, 0.4636476f},
       2.0f,
       1.0f,
       2e-6f,
       "Freq      Refr Inde Ext  Coef"},
      {"tavik",
       "s.S12",
       "s.RPH",
       {1000, 66.667f, -33.333f},
       0.2f,
       0.4636476f,
       1e-5f,
       "Freq      Reflectan Phase    "},
      {"yisom",
       "s.E12",
       "s.RPH",
       {1000, 3, 4},
       0.2f,
       0.4636476f,
       1e-6f,
       "Freq      Reflectan Phase    "},
      {"fenod",
       "s.E12",
       "s.RPH",
       {1000, 0.12f, -0.16f},
       0.2f,
       0.4636476f,
       1e-6f,
       "Freq      Reflectan Phase    "},
      {"zurtal",
       "s.NK",
       "s.RPH",
       {1000, 2, 1},
       0.2f,
       0.4636476f,
       1e-6f,
       "Freq      Reflectan Phase    "},
  };
  for (const Case& c : cases) {
    // The name is given without its extension: the default input extension
    // finds the file.
    const e2e::Result r =
        Convert(c.program, {"s"}, {{c.input, DataFile("Sample 7, 300 K", {c.in})}});
    // Status and existence are asserted before the file is read, so a failed run is reported with
    // the program's own messages and not as a wrong number.
    ASSERT_EQ(r.status, 0) << c.program << r.err;
    ASSERT_TRUE(r.Exists(c.output)) << c.program << "\n" << r.out;
    const std::string out = r.File(c.output);
    // The title is carried over, the count is right-aligned in five columns, and the label line
    // stands between the count and the marker.
    EXPECT_TRUE(Contains(out, "Sample 7, 300 K\n    1 data points\n" + c.labels + "\n/*\n"))
        << c.program << "\n"
        << out;
    const std::vector<Point> pts = Points(out);
    // Has to be an ASSERT, because pts[0] below would otherwise index an empty vector when the
    // output holds no points.
    ASSERT_EQ(pts.size(), 1u) << c.program;
    EXPECT_FLOAT_EQ(pts[0].x, 1000.0f);
    EXPECT_NEAR(pts[0].a, c.y1, c.tol) << c.program;
    EXPECT_NEAR(pts[0].b, c.y2, c.tol) << c.program;
  }
}

TEST(Converters, BannersAndHelpPrompt) {
  struct Case {
    std::string program, line1, line2;
  };
  const Case cases[] = {
      {"hulom", "Hulom -- Version 1.1",
       "Program computes sigma_1 and sigma_2 from reflectance and phase."},
      {"hulep", "Hulep -- Version 1.1",
       "Program computes Eps1 and Eps2 from reflectance and phase."},
      {"holmab", "Holmab -- Version 1.1", "Program computes n and k from reflectance and phase."},
      {"tavik", "Tavik -- Version 1.2", "Program computes R and phi from sigma_1 and sigma_2."},
      {"yisom", "Yisom -- Version 1.0B", "Program computes R and phi from eps_1 and eps_2."},
      {"fenod", "Fenod -- Version 1.1",
       "Program computes R and phi from real and imag loss function."},
      {"zurtal", "Zurtal -- Version 1.1", "Program computes R and phi from n and k."},
  };
  for (const Case& c : cases) {
    // No file word: the help hint, then the file question; a blank answer ends.
    const e2e::Result r = Convert(c.program, {}, {}, "\n");
    EXPECT_EQ(r.status, 0) << c.program;
    // The whole standard output is compared, so any additional line or changed blank in the
    // banner, hint or question fails the test.
    EXPECT_EQ(r.out, c.line1 + "\n" + c.line2 + "\n\rEnter ? or /h for help.\n\n" +
                         "Name of input data file(s)?  \n")
        << c.program;
  }
}

// ---- round trips through the programs themselves ----

// A reflectance-and-phase spectrum of a Drude metal with two phonons.
std::vector<Point> ModelSpectrum() {
  // Samples 120 points in steps of 40, from 50 to 50 + 40 * 119 = 4810 cm-1, going from the
  // model's eps to N and then to R and phase.
  std::vector<Point> pts;
  for (int i = 0; i < 120; ++i) {
    const float w = 50.0f + 40.0f * static_cast<float>(i);
    // Three triples of strength, frequency and damping, then eps_inf = 3.5. The zero frequency
    // makes the first one the Drude term. The vector cannot be const, because EpsDrudeLorentz may
    // rewrite its entries.
    std::vector<float> p{3000, 0, 300, 800, 400, 20, 1200, 1500, 80, 3.5f};
    const optics::Complex n = optics::IndexFromEps(optics::EpsDrudeLorentz(w, p));
    const optics::RPhase rp = optics::ReflectanceFromIndex(n);
    pts.push_back({w, rp.r, rp.phase});
  }
  return pts;
}

TEST(Converters, RoundTripsGiveBackReflectanceAndPhase) {
  const std::vector<Point> spectrum = ModelSpectrum();
  struct Case {
    std::string there, back, middle;
  };
  // Each pair passes through a different quantity: eps, N and sigma. Fenod has no partner, as none
  // of the seven programs writes the loss function that it reads.
  const Case cases[] = {
      {"hulep", "yisom", "m.E12"}, {"holmab", "zurtal", "m.NK"}, {"hulom", "tavik", "m.S12"}};
  for (const Case& c : cases) {
    const e2e::Result r1 =
        Convert(c.there, {"m.rph"}, {{"m.rph", DataFile("Model metal", spectrum)}});
    ASSERT_EQ(r1.status, 0) << c.there << r1.err;
    // The second run takes this file as its input from the same directory, so there is no point in
    // going on without it.
    ASSERT_TRUE(r1.Exists(c.middle)) << c.there;
    // Back again under a new name (V asks for it; Tavik then asks eps_inf).
    e2e::Run back;
    back.program = c.back;
    back.args = {c.middle, "/v"};
    // The answers must come in the order of the questions: "\nback\n" for tavik, "back\n" for the
    // others. Without the first line feed tavik would get the file name as its answer for eps_inf.
    // The blank has to stand for 1, since sigma_2 was formed from 1 - eps_1.
    back.input = std::string(c.back == "tavik" ? "\n" : "") + "back\n";
    const e2e::Result r2 = e2e::ExecuteIn(r1.dir, back);
    ASSERT_EQ(r2.status, 0) << c.back << r2.err << r2.out;
    const std::vector<Point> pts = Points(r2.File("back.RPH"));
    // A point left out for want of a finite result would shift all later ones, so the count is
    // settled before comparing by index.
    ASSERT_EQ(pts.size(), spectrum.size()) << c.back << "\n" << r2.out;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      EXPECT_FLOAT_EQ(pts[i].x, spectrum[i].x);
      // The tolerance is absolute up to 1 and relative above. R stays below 1 and gets 4e-6; a
      // phase near 3 gets about 1.2e-5.
      EXPECT_NEAR(pts[i].a, spectrum[i].a, 4e-6f * std::max(1.0f, spectrum[i].a))
          << c.there << "/" << c.back << " at " << spectrum[i].x;
      EXPECT_NEAR(pts[i].b, spectrum[i].b, 4e-6f * std::max(1.0f, std::fabs(spectrum[i].b)))
          << c.there << "/" << c.back << " at " << spectrum[i].x;
    }
  }
}

}  // namespace
