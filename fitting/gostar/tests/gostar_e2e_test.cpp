// Gostar end to end: a fit that recovers a band coupled to a phonon, the
// dialogue of the band, phonons and oscillators, the parameter files it
// reads and refuses, and the older form of the driver that it runs on (the
// Rice model without phonons is the Drude-Lorentz model, so its fits are
// Merat's, bit for bit).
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

using Rows = std::vector<std::vector<double>>;
using fitfiles::Has;
using fitfiles::Prm;
using fitfiles::ReadPrm;
using fitfiles::WorstRelative;

e2e::Run Gostar(std::vector<std::string> args, std::string input,
                std::map<std::string, std::string> files = {}) {
  return {"gostar", std::move(args), std::move(input), {}, std::move(files)};
}

std::vector<double> Values(const Prm& p) { return p.parm; }

// A band at 300 cm-1 coupled to a phonon at 150 cm-1, in the reflectance
// from 50 to 1000 cm-1.
const std::vector<double> kRice = {2000, 300, 80, 0.3, 150, 8, 2.5};

std::string RiceData() {
  return e2e::DataText("Reflectance of a band and a phonon", e2e::Sampled(191, 50, 5, [](double w) {
                         return exact::Reflectance(exact::RiceEps(w, kRice, 1, 1));
                       }));
}

// One Lorentz oscillator (a band without phonons), 200 .. 2000 cm-1.
const std::vector<double> kLorentz = {1500, 1000, 80, 3.0};

std::string LorentzData() {
  return e2e::DataText("Reflectance of a Lorentz oscillator",
                       e2e::Sampled(181, 200, 10, [](double w) {
                         return exact::Reflectance(exact::RiceEps(w, kLorentz, 1, 0));
                       }));
}

const char* const kStart = fitfiles::kLorentzStart;

// ------------------------------------------------------------- fitting ---

TEST(GostarE2e, AFitRecoversABandCoupledToAPhonon) {
  const char* const start =
      "    7         1\n"
      " 1 2100.  210.  0.\n 2 310.  31.  0.\n 3 85.  8.5  0.\n"
      " 4 .28  .028  0.\n 5 152.  15.2  0.\n 6 8.5  .85  0.\n"
      " 7 2.6  .26  0.\n";
  const e2e::Result r =
      e2e::Execute(Gostar({"rice.dat", "start.prm", "/Q", "/R", "/T1e-7", "/I200"},
                          "s.eye\nL\n\n\n\nfit.prm\nfit.dat\nQ\n",
                          {{"rice.dat", RiceData()}, {"start.prm", start}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // The fix/free dialogue runs over the band and the phonon, then eps_inf.
  EXPECT_EQ(e2e::Count(r.out, "Osc. str, Center freq, Line width of osc."), 2);
  EXPECT_NE(r.out.find("Line width of osc.   2"), std::string::npos);
  EXPECT_NE(r.out.find("Enter 0 to fix  Eps(inf) at"), std::string::npos);
  const Prm p = ReadPrm(r.File("fit.prm"));
  ASSERT_EQ(p.npar, 7) << r.File("fit.prm");
  EXPECT_EQ(p.nosc, 1);
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(p.parm[i], kRice[i], 2e-5 * kRice[i]) << i;
  // The fitted spectrum is the model of the written set (7 digits).
  EXPECT_LT(
      WorstRelative(r.File("fit.dat"),
                    [&](double w) { return exact::Reflectance(exact::RiceEps(w, p.parm, 1, 1)); }),
      2e-5);
  // Notes without the input and written-to lines; the older result note.
  EXPECT_EQ(p.notes, (std::vector<std::string>{
                         "Reflectance of a band and a phonon",
                         "Gostar parameters from least-sq fit to data in rice.dat", p.notes[2]}));
  EXPECT_NE(p.notes[2].find("191 pts. Chisq = "), std::string::npos);
  EXPECT_NE(p.notes[2].find(" N*Chisq = "), std::string::npos);
  EXPECT_EQ(e2e::HeadOf(r.File("fit.dat"))[1],
            "Spectrum calculated by Gostar from least-sqr fit to data in rice.dat");
  EXPECT_EQ(r.File("fit.dat").find("Input parameter file was"), std::string::npos);
  EXPECT_EQ(r.File("fit.dat").find("Parameters used written to"), std::string::npos);
}

// -------------------------------------------------------------- typing ---

TEST(GostarE2e, TypedBandPhononsAndOscillators) {
  // No data: a logarithmic grid from 0 starts at Vhi / 100. Menu answer 7 is
  // outside the table: eps1. Counts beyond the table are asked again.
  const e2e::Result r = e2e::Execute(
      Gostar({"/Q"},
             "\n0,1000\nG\n21\n7\n\n0\n40\n2\n33\n1\n2000,300,80\n.3,150,8\n900,800,40\n2.5\n"
             "t1.prm\nt1.eye\n"
             "Y\nN\n\n0\n\n\n\nt2.prm\nt2.eye\nQ\n"));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("\a?-Gostar-E-The number of oscillators must be 1 to 32!\n"
                       "How many independent oscillators? (/ ==>   1) 40\n"
                       "\a?-Gostar-E-The number of oscillators must be 1 to 32!"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("How many phonons coupled to band 1? (/ ==>   1) 33\n"
                       "\a?-Gostar-E-The number of phonons must be 0 to 31!"),
            std::string::npos);
  // The labels, and the first value of a group with four decimals.
  EXPECT_NE(r.out.find("Input (Osc. str, Center freq, Line width) band   1\n"
                       "  Start: (        .0000,         .000,         .000) \n"
                       "  / ===> (       1.0000,        1.000,        1.000) "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Input (Lambda, Center freq, Line width) phonon   1"), std::string::npos);
  EXPECT_NE(r.out.find("Input (Osc. str, Center freq, Line width) no.   2"), std::string::npos);

  const Prm p1 = ReadPrm(r.File("t1.prm"));
  EXPECT_EQ(p1.npar, 10);
  EXPECT_EQ(p1.nosc, 2);
  EXPECT_EQ(Values(p1), (std::vector<double>{2000, 300, 80, .3, 150, 8, 900, 800, 40, 2.5}));
  const Rows eye = e2e::Numbers(r.File("t1.eye"));
  ASSERT_EQ(eye.size(), 21u);
  EXPECT_EQ(eye.front()[0], 10);
  EXPECT_NEAR(eye.back()[0], 1000, 1e-3);
  // eps1 passes through 0: its error is held to |eps|.
  for (const std::vector<double>& row : e2e::Numbers(r.File("t1.eye"))) {
    const std::complex<double> eps = exact::RiceEps(row[0], p1.parm, 2, 1);
    EXPECT_NEAR(row[1], eps.real(), 1e-5 * std::abs(eps)) << row[0];
  }

  // A new phonon count does not move eps_inf: without phonons the band and
  // oscillator 2 are the first six terms and eps_inf is term 7, which holds
  // the old oscillator's strength.
  EXPECT_NE(r.out.find("Input value for Eps(inf):\n  Start:       .000\n  / ===>    900.000 "),
            std::string::npos)
      << r.out;
  const Prm p2 = ReadPrm(r.File("t2.prm"));
  EXPECT_EQ(p2.npar, 7);
  EXPECT_EQ(Values(p2), (std::vector<double>{2000, 300, 80, .3, 150, 8, 900}));
}

// -------------------------------------------------------- parameter files ---

TEST(GostarE2e, ASigma1SetReadForAnotherQuantity) {
  // Six terms and one oscillator: one phonon, as with eps_inf. Read for the
  // reflectance (the menu's blank answer), eps_inf is the entry after the
  // set, 1.0 from the start-up table, and is appended before the next file
  // is written. Negative values are used and written as their size.
  const char* const sigma1 =
      "    6         1\n"
      " 1 2000.  200.  0.\n 2 -300.  30.  0.\n 3 80.  8.  0.\n"
      " 4 .3  .03  0.\n 5 150.  15.  0.\n 6 8.  .8  0.\n";
  const e2e::Result r =
      e2e::Execute(Gostar({"d.dat", "s1.prm", "/Q"}, "\ns.eye\nE\nN\n\n\n\n\n\nt.prm\nt.eye\nQ\n",
                          {{"d.dat", RiceData()}, {"s1.prm", sigma1}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<double> read = {2000, 300, 80, .3, 150, 8, 1.0};
  EXPECT_LT(
      WorstRelative(r.File("s.eye"),
                    [&](double w) { return exact::Reflectance(exact::RiceEps(w, read, 1, 1)); }),
      2e-5);
  EXPECT_NE(r.out.find("How many phonons coupled to band 1? (/ ==>   1) "), std::string::npos);
  const Prm p = ReadPrm(r.File("t.prm"));
  EXPECT_EQ(p.npar, 7);
  EXPECT_EQ(Values(p), read);
}

TEST(GostarE2e, ParameterFilesItCannotUseAreRefused) {
  // More oscillators than the file has triples: a message, the question
  // again; a blank answer then types the set.
  const char* const short_set =
      "    7         5\n 1 1.\n 2 2.\n 3 3.\n 4 4.\n 5 5.\n 6 6.\n 7 7.\n";
  e2e::Result r = e2e::Execute(Gostar({"d.dat", "bad.prm", "/Q", "/R"}, "\n1\n0\n\n\n\ns.eye\nQ\n",
                                      {{"d.dat", RiceData()}, {"bad.prm", short_set}}));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("\a?-Gostar-E-bad.prm has 7 terms, too few for its 5 oscillators!\n"
                       "File for parameter input? (/ = d.PRM)"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("How many independent oscillators? (/ ==>   1) "), std::string::npos);
  // No band (NOSC 0) and more than 100 terms: the reader's fatal messages.
  r = e2e::Execute(
      Gostar({"d.dat", "none.prm", "/Q", "/R"}, "",
             {{"d.dat", RiceData()}, {"none.prm", "    3         0\n 1 1.\n 2 2.\n 3 3.\n"}}));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("?-ReadPRM-F-No. of oscillators (  0)  < 1"), std::string::npos) << r.out;
  r = e2e::Execute(Gostar({"d.dat", "big.prm", "/Q", "/R"}, "",
                          {{"d.dat", RiceData()}, {"big.prm", "  101        33\n"}}));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("?-ReadPRM-F-No. of terms (101)  > Nparams100"), std::string::npos) << r.out;
  EXPECT_FALSE(r.Exists("d.eye"));
}

// -------------------------------------------------------- older form ---

e2e::Run Older(std::vector<std::string> args, std::string input,
               std::map<std::string, std::string> files = {}) {
  e2e::Run r = Gostar(std::move(args), std::move(input), std::move(files));
  r.env["FONTS"] = e2e::BuiltFonts();
  return r;
}

TEST(GostarOlderForm, HelpBannerAndSwitches) {
  e2e::Result r = e2e::Execute(Older({"/h"}, "\n\n"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(e2e::Count(r.out, "Program Gostar"), 3);
  EXPECT_EQ(e2e::Count(r.out, "Hit <cr> for more help. "), 2);
  EXPECT_NE(r.out.find("   w_alpha, and gam_alpha; also eps_infty."), std::string::npos);
  EXPECT_EQ(r.out.find("/E2"), std::string::npos);
  EXPECT_EQ(r.out.find("PRM file format"), std::string::npos);
  EXPECT_NE(r.out.find("/A       --- Data are Absorption coeff."), std::string::npos);
  r = e2e::Execute(Older({"/D", "/Z"}, "\n\n\n"));
  EXPECT_NE(r.out.find("Gostar -- v. 1.1b"), std::string::npos);
  EXPECT_NE(r.out.find("?-Gostar-W-Ignoring unknown command! /D"), std::string::npos);
  EXPECT_NE(r.out.find("?-Gostar-W-Ignoring unknown command! /Z"), std::string::npos);
}

TEST(GostarOlderForm, ItsSetUpStopRuleAndUnscaledUncertainties) {
  // Merat's current build and Gostar on the same fit of a band without
  // phonons, made to run four passes: MAXIT 3 in Merat (MAXIT + 1 passes),
  // 4 in Gostar, and a tolerance no pass meets.
  const std::map<std::string, std::string> files = {{"lor.dat", LorentzData()},
                                                    {"start.prm", kStart}};
  e2e::Run merat = Older({"lor.dat", "start.prm", "/R", "/XA", "/YA", "/Z"},
                         "s.eye\nL\n0\n\n-1,3\nfit.prm\nfit.dat\nQ\n", files);
  merat.program = "merat";
  const e2e::Result now = e2e::Execute(merat);
  ASSERT_EQ(now.status, 0) << now.out << now.err;
  // The older form knows no /Z: it asks the fix/free question ("N").
  const e2e::Result old =
      e2e::Execute(Older({"lor.dat", "start.prm", "/R", "/XA", "/YA"},
                         "s.eye\nL\nN\n0\n\n-1,4\nfit.prm\nfit.dat\nQ\n", files));
  ASSERT_EQ(old.status, 0) << old.out << old.err;
  EXPECT_NE(old.out.find("-1 ==> 1/abs(y): ( 0)  0"), std::string::npos) << old.out;
  EXPECT_NE(old.out.find("Max. no. of iterations (/ ==>   .002,  20) "), std::string::npos);
  EXPECT_EQ(e2e::Count(now.out, "Iteration no."), 4);
  EXPECT_EQ(e2e::Count(old.out, "Iteration no."), 4);
  const Prm pn = ReadPrm(now.File("fit.prm")), po = ReadPrm(old.File("fit.prm"));
  ASSERT_EQ(po.npar, 4);
  EXPECT_EQ(pn.parm, po.parm);
  const double c = fitfiles::NoteChiSq(po);
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(pn.sigma[i], po.sigma[i] * std::sqrt(c), 1e-5 * pn.sigma[i]) << i;
  // The older result note also gives the chi-square times the degrees of
  // freedom (181 points, 4 free parameters).
  EXPECT_NEAR(fitfiles::NoteNChiSq(po), c * 177, 1e-5 * c * 177) << po.notes.back();
}

TEST(GostarOlderForm, AsksForDeviationsInTheSetUpForAnyPositiveMode) {
  // MODE 2 weights by the deviations too: the file question follows the
  // mode; a file that matches after the partial range is taken.
  Rows sd;
  for (int i = 0; i < 181; ++i) sd.push_back({200.0 + 10 * i, 0.001});
  const e2e::Result r =
      e2e::Execute(Older({"lor.dat", "start.prm", "/R", "/Q", "/M2", "/P300,1500"},
                         "s.eye\nL\n\n\nlor.sd\nfit.prm\nfit.dat\nQ\n",
                         {{"lor.dat", LorentzData()},
                          {"start.prm", kStart},
                          {"lor.sd", e2e::DataText("deviations", sd)}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("File with st. dev. data?"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("-E-"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Iteration no."), std::string::npos);
  const Prm p = ReadPrm(r.File("fit.prm"));
  EXPECT_EQ(p.notes.back().rfind("119 pts. Chisq = ", 0), 0u) << p.notes.back();
}

}  // namespace
