// Brenix end to end: a fit that recovers marginal-Fermi-liquid carriers and
// an oscillator at 300 K, the temperature (asked every cycle, or /K), the
// ratio grid, the groups typed once, the MFL parameter files and its reader,
// the fix/free flags as numbers and the closing question.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>
#include <string>
#include <vector>

#include "datafiles.h"
#include "exact.h"
#include "fitfiles.h"
#include "harness.h"

namespace {

using fitfiles::Prm;
using fitfiles::ReadPrm;
using fitfiles::WorstRelative;

e2e::Run Brenix(std::vector<std::string> args, std::string input,
                std::map<std::string, std::string> files = {}) {
  return {"brenix", std::move(args), std::move(input), {}, std::move(files)};
}

// Carriers wp 8000, lambda 0.4, wc 1500 and an oscillator at 500 cm-1,
// eps_inf 4, at 300 K (208.5 cm-1), in the reflectance from 50 to 3950.
const std::vector<double> kMfl = {8000, 0.4, 1500, 600, 500, 30, 4};
constexpr double kRoomT = 0.695 * 300;

double Reflectance(double w, const std::vector<double>& p, int nosc, double t) {
  return exact::Reflectance(exact::MflEps(w, p, nosc, t));
}

std::string MflData() {
  return e2e::DataText("Reflectance of marginal Fermi liquid carriers",
                       e2e::Sampled(196, 50, 20,
                                    [](double w) { return Reflectance(w, kMfl, 2, kRoomT); }));
}

const char* const kStart =
    "    7         2\n"
    " 1 8200.  820.  0.\n 2 .39  .039  0.\n 3 1500.  150.  0.\n"
    " 4 610.  61.  0.\n 5 503.  50.3  0.\n 6 31.  3.1  0.\n"
    " 7 4.1  .41  0.\n";

TEST(BrenixE2e, AFitRecoversTheCarriersAndAnOscillatorAt300K) {
  // The temperature question comes first (Enter: 300 K); the cutoff is
  // fixed with the flags typed as numbers; after the fit, Y at the closing
  // question starts a trial cycle with the fitted parameters.
  const e2e::Result r =
      e2e::Execute(Brenix({"mfl.dat", "start.mfl", "/Q", "/R", "/T1e-7", "/I200"},
                          "\ns.eye\nL\n1,1,0\n\n\nfit.mfl\nfit.dat\nY\nN\n\nagain.eye\nQ\n",
                          {{"mfl.dat", MflData()}, {"start.mfl", kStart}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Temperature: \n  / ===>     300.00 "), std::string::npos) << r.out;
  const Prm p = ReadPrm(r.File("fit.mfl"));
  ASSERT_EQ(p.npar, 7) << r.File("fit.mfl");
  EXPECT_EQ(p.iter, (std::vector<int>{1, 2, 0, 4, 5, 6, 7}));
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(p.parm[i], kMfl[i], 1e-4 * kMfl[i]) << i;
  EXPECT_LT(WorstRelative(r.File("fit.dat"),
                          [&](double w) { return Reflectance(w, p.parm, 2, kRoomT); }),
            2e-5);
  EXPECT_EQ(p.notes[1], "Brenix parameters from least-sq fit to data in mfl.dat");
  EXPECT_NE(p.notes[2].find(" N*Chisq = "), std::string::npos);
  // The closing question, then a trial cycle: the plot question of a
  // fitted plot, the temperature again, the trial spectrum, and the trial
  // question's default back at L.
  EXPECT_NE(r.out.find("Another least square fit (Y), or Quit (Q)? [Y] Y\n"
                       "Change plot parameters (Y) or clear screen (C)? [N]  N\n"
                       "Temperature: "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("More Eyeball fits (E), Least square (L) fit, or Quit (Q)? [L] Q"),
            std::string::npos);
  EXPECT_EQ(e2e::Count(r.out, "Temperature: "), 2);
  EXPECT_LT(WorstRelative(r.File("again.eye"),
                          [&](double w) { return Reflectance(w, p.parm, 2, kRoomT); }),
            2e-5);
}

TEST(BrenixE2e, TemperatureRatioGridAndGroupsTypedOnce) {
  // Without data: a logarithmic grid by its ratio (1.1 from 10 to 10000
  // cm-1: 73 points, a ratio of 1 asked again); temperatures not above 0 K
  // asked again; counts beyond 1 .. 33 asked again; each group asked once.
  const e2e::Result r = e2e::Execute(
      Brenix({"/E", "/Q", "/K0"},
             "\n10,10000\nG\n1\n1.1\n-5\n100\n\n0\n34\n2\n8000,.4,3000\n600,500,30\n4\nt\nt.eye\n"
             "Y\nN\n\n\n\n\n\n\nt2.eye\nQ\n"));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("\a?-Brenix-E-The temperature must be above 0 K: /K0 is not used."),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\a?-Brenix?-E-The ratio must be above 1!"), std::string::npos);
  EXPECT_NE(r.out.find("  / ===>     300.00 -5\n\a?-Brenix-E-The temperature must be above 0 K!"),
            std::string::npos);
  EXPECT_NE(r.out.find("How many oscillators? (Incl. 1 for MFL) (/ ==>  10) 0\n"
                       "\a?-Brenix-E-The number of oscillators must be 1 to 33!"),
            std::string::npos);
  // The start-up table's values; the first group is the MFL's.
  EXPECT_NE(r.out.find("Input (Wp, Lambda, Cutoff freq) for MFL\n"
                       "  Start: (         .000,         .000,         .000) \n"
                       "  / ===> (      140.000,      100.000,        5.000) "),
            std::string::npos);
  EXPECT_NE(r.out.find("  / ===> (      210.000,      150.000,        5.000) "), std::string::npos);
  // A new count leaves eps_inf where it was: term 7 holds the start-up
  // table's 315 (140 x 0.75 x 3).
  EXPECT_NE(r.out.find("Input value for Eps(inf):\n  Start:       .000\n  / ===>    315.000 "),
            std::string::npos);
  EXPECT_EQ(r.out.find("CHISQ"), std::string::npos);
  // The typed set is offered as BRENIX.MFL; a name without "." gets ".PRM".
  EXPECT_NE(r.out.find("/ ==> BRENIX.MFL  ) t"), std::string::npos);
  const Prm p = ReadPrm(r.File("t.PRM"));
  EXPECT_EQ(p.parm, (std::vector<double>{8000, .4, 3000, 600, 500, 30, 4}));
  const std::vector<std::vector<double>> eye = e2e::Numbers(r.File("t.eye"));
  ASSERT_EQ(eye.size(), 73u);
  EXPECT_EQ(eye[0][0], 10);
  // 100 K is 69.5 cm-1 in the model.
  const auto eps1 = [&](double w) { return exact::MflEps(w, p.parm, 2, 69.5).real(); };
  for (const std::vector<double>& row : eye)
    EXPECT_NEAR(row[1], eps1(row[0]), 2e-5 * std::abs(exact::MflEps(row[0], p.parm, 2, 69.5)));
  // The second cycle asks the temperature again; its spectrum is the same.
  EXPECT_EQ(e2e::Count(r.out, "Temperature: "), 3);
  EXPECT_EQ(e2e::Numbers(r.File("t2.eye")), eye);

  // With /K the question is not asked.
  const e2e::Result k =
      e2e::Execute(Brenix({"/E", "/Q", "/K77"}, "\n10,10000\nG\n\n\n1\n\n\n\nk.eye\nQ\n"));
  ASSERT_EQ(k.status, 0) << k.out << k.err;
  EXPECT_EQ(k.out.find("Temperature:"), std::string::npos);
  // The default ratio: (Vhi / Vlo)^0.01, about 100 intervals.
  EXPECT_NE(k.out.find("(/ ==>  1.07) "), std::string::npos);
  EXPECT_EQ(e2e::Numbers(k.File("k.eye")).size(), 101u);
}

TEST(BrenixE2e, ItsReaderOfParameterFiles) {
  // Missing files are asked for again without a limit, with the MFL offer
  // (after the temperature; each miss has its pause).
  std::string input = "\n\n";
  for (int i = 0; i < 6; ++i) input += "none" + std::to_string(i) + ".mfl\n\n";
  input += "set.mfl\ns.eye\nQ\n";
  // A set without eps_inf (a sigma1 set) read for the reflectance: 1 in its
  // slot, not its last width.
  const char* const sigma1 =
      "    6         2\n 1 8000. 800. 0.\n 2 .4 .04 0. 3 1500. 150. 0.\n"
      " 4 600. 60. 0.\n 5 500. 50. 0.\n 6 30. 3. 0.\n";
  e2e::Result r = e2e::Execute(Brenix({"d.dat", "none.mfl", "/Q", "/R"}, input,
                                      {{"d.dat", MflData()}, {"set.mfl", sigma1}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(e2e::Count(r.out, "\a?-Brenix-W-File not found! "), 7);
  EXPECT_EQ(e2e::Count(r.out, "File for parameter input? (/ = d.MFL)"), 7);
  const std::vector<double> read = {8000, .4, 1500, 600, 500, 30, 1};
  EXPECT_LT(WorstRelative(r.File("s.eye"),
                          [&](double w) { return Reflectance(w, read, 2, kRoomT); }),
            2e-5);
  // A first word with an MFL extension is the parameter file.
  r = e2e::Execute(
      Brenix({"set.MFL", "/Q", "/R"}, "\n100,1000\nL\n\n\ns.eye\nQ\n", {{"set.MFL", sigma1}}));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Name of input data file?"), std::string::npos);
  EXPECT_EQ(e2e::Numbers(r.File("s.eye")).size(), 91u);
  // Counts beyond the table: the reader's fatal message, status 1.
  for (const char* counts :
       {"  101  2\n", "    4  0\n 1 1. .1 0.\n 2 2. .2 0.\n 3 3. .3 0.\n 4 4. .4 0.\n",
        "  100  34\n", "    4  -1\n"}) {
    r = e2e::Execute(Brenix({"d.dat", "big.mfl", "/Q", "/R"}, "\n",
                            {{"d.dat", MflData()}, {"big.mfl", counts}}));
    EXPECT_EQ(r.status, 1) << counts;
    EXPECT_NE(r.out.find("?-Brenix-F-No. of terms > Nparams"), std::string::npos) << r.out;
  }
  // A file shorter than its count: the run-time error.
  r = e2e::Execute(Brenix({"d.dat", "short.mfl", "/Q", "/R"}, "\n",
                          {{"d.dat", MflData()}, {"short.mfl", "    7  2\n 1 8000. 800. 0.\n"}}));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("run-time error"), std::string::npos) << r.err;
}

TEST(BrenixE2e, AModelWithoutAFiniteValueWritesNothing) {
  // A cutoff of 0 leaves the self-energy without a value at every point.
  const e2e::Result r =
      e2e::Execute(Brenix({"/E", "/Q"}, "\n100,1000\nL\n\n\n\n1\n8000,.4,0\n4\n\nQ\n"));
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("\a?-Brenix-W-The model has no finite value at 91 of the 91 points; "
                       "they are left out.\n"
                       "\a?-Brenix-E-No point of the model can be written; no EYE spectrum.\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Output filespec?"), std::string::npos);
}

TEST(BrenixE2e, MenuBlankIsReflectanceAndFlagsAreNumbers) {
  // Enter at the menu: reflectance (3). The flags "1,0,1" free the first
  // and third parameter of the group and fix the second.
  const e2e::Result r =
      e2e::Execute(Brenix({"mfl.dat", "start.mfl", "/XA", "/YA", "/I1"},
                          "\n\ns.eye\nL\nY\n1,0,1\n\n\n\n\n\nfit.mfl\nfit.dat\nQ\n",
                          {{"mfl.dat", MflData()}, {"start.mfl", kStart}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("     <cr> => Refl.   \n"), std::string::npos) << r.out;
  const std::vector<double> start = {8200, .39, 1500, 610, 503, 31, 4.1};
  EXPECT_LT(WorstRelative(r.File("s.eye"),
                          [&](double w) { return Reflectance(w, start, 2, kRoomT); }),
            2e-5);
  EXPECT_EQ(ReadPrm(r.File("fit.mfl")).iter, (std::vector<int>{1, 0, 3, 4, 5, 6, 7}));
}

}  // namespace
