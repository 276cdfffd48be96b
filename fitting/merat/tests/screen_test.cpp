// Merat on the headless screen: the data, the trial model and the pass
// curves of a fit where the axes put them, in their colours.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "datafiles.h"
#include "fitting/driver.h"
#include "graphics.h"
#include "harness.h"
#include "merat.h"
#include "plot/gfxsetup.h"
#include "scripted.h"

namespace {

double Reflectance(double w, double eps_inf) {
  const std::complex<double> eps =
      eps_inf + 1500.0 * 1500.0 / std::complex<double>(1000.0 * 1000.0 - w * w, -80.0 * w);
  const std::complex<double> n = std::sqrt(eps);
  return std::norm((n - 1.0) / (n + 1.0));
}

// How many of the session's frequencies have a pixel of COLOUR within 2
// pixels of (x, F(x)) on the linear axes of the plot.
int Near(const fit::FitSession& s, const std::function<double(int)>& f, int colour) {
  int hits = 0;
  for (int i = 0; i < s.spec.N(); ++i)
    hits += graphics::Near(s.spec.x[static_cast<std::size_t>(i)], f(i), s.view.xlo, s.view.xhi,
                           s.view.ylo, s.view.yhi, colour);
  return hits;
}

struct Seen {
  int status = -1;
  int n = 0, data14 = 0, trial8 = 0, trial_qqp = 0, last_pass = 0, pass_colour = 0;
  std::string out;
};

// Runs Merat in a child on the data of a Lorentz oscillator (eps_inf 3)
// with linear axes 0 .. 2000 and 0 .. 1: a trial with eps_inf 4, then the
// rest of INPUT.
Seen Session(const std::string& input) {
  scripted::Outcome o = scripted::Run("\n\n1\n1500,1000,80\n4\n\n\n" + input, [] {
    e2e::WriteFile("d.dat", e2e::DataText("R", e2e::Sampled(181, 200, 10, [](double w) {
                                            return Reflectance(w, 3.0);
                                          })));
    ::setenv("FONTS", e2e::BuiltFonts().c_str(), 1);
    e2e::KeepPixels();
    std::vector<std::string> args = {"merat", "d.dat", "/Q",       "/R",
                                     "/XR",   "/YR",   "/X0,2000", "/Y0,1"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    con::Start(static_cast<int>(argv.size()), argv.data());
    fit::FitSession s(merat::kMerat);
    fit::RunFitterSession(s);
    const auto data = [&](int i) {
      return Reflectance(s.spec.x[static_cast<std::size_t>(i)], 3.0);
    };
    const auto trial = [&](int i) {
      return Reflectance(s.spec.x[static_cast<std::size_t>(i)], 4.0);
    };
    const auto fitted = [&](int i) { return s.spec.yfit[static_cast<std::size_t>(i)]; };
    // The colour of the last pass curve, from the curve counter.
    int curve = s.view.curve;
    int colour = 15 - curve % 15;
    if (15 - (curve - 1) % 15 == 8) colour = 7;
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d %d %d %d %d %d", s.spec.N(), Near(s, data, 14),
                  Near(s, trial, 8), Near(s, trial, 13), s.fitted ? Near(s, fitted, colour) : 0,
                  colour);
    return std::string(buf);
  });
  Seen r;
  r.status = o.status;
  r.out = o.out + o.err;
  std::sscanf(o.report.c_str(), "%d %d %d %d %d %d", &r.n, &r.data14, &r.trial8, &r.trial_qqp,
              &r.last_pass, &r.pass_colour);
  return r;
}

TEST(MeratScreen, DataAndModelCurvesWhereTheAxesPutThem) {
  // The trial dialogue draws the data in colour 14 and the new model as a
  // grey line (colour 8) under its points; the end of the cycle lays the
  // model over the plot as the next quick-plot curve (colour 13).
  Seen r = Session("Q\n");
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_EQ(r.n, 181);
  EXPECT_GE(r.data14, 172) << r.out;  // a few lie under the model
  EXPECT_EQ(r.trial8, 181);
  EXPECT_EQ(r.trial_qqp, 181);
  // Two passes of a fit: the last one's points in the colour the counter
  // gives (15 - CURVE mod 15).
  r = Session("L\n\n\n\n\nQ\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_GE(r.last_pass, 172) << r.pass_colour << r.out;
  EXPECT_NE(r.pass_colour, 8);
}

}  // namespace
