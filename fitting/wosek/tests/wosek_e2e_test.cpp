// Wosek end to end: a fit that recovers two polar phonons from their
// reflectance, eps_inf carried through a sigma1 set, the groups of four
// typed once over the start-up table, its reader and its texts, and a point
// where the model has no value.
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
using Rows = std::vector<std::vector<double>>;

e2e::Run Wosek(std::vector<std::string> args, std::string input,
               std::map<std::string, std::string> files = {}) {
  return {"wosek", std::move(args), std::move(input), {}, std::move(files)};
}

// Two phonons, TO at 200 and 450 cm-1, LO at 300 and 500; eps_inf 5.
const std::vector<double> kPhonons = {300, 10, 200, 5, 500, 20, 450, 8, 5};

double Reflectance(double w, const std::vector<double>& p, int nosc) {
  return exact::Reflectance(exact::CoupledEps(w, p, nosc));
}

std::string PhononData() {
  return e2e::DataText("Reflectance of two polar phonons", e2e::Sampled(161, 100, 4, [](double w) {
                         return Reflectance(w, kPhonons, 2);
                       }));
}

const char* const kStart =
    "    9         2\n"
    " 1 305.  30.5  0.\n 2 10.5  1.05  0.\n 3 198.  19.8  0.\n 4 5.2  .52  0.\n"
    " 5 505.  50.5  0.\n 6 21.  2.1  0.\n 7 452.  45.2  0.\n 8 8.3  .83  0.\n"
    " 9 5.2  .52  0.\n";

TEST(WosekE2e, AFitRecoversTwoPolarPhononsFromTheirReflectance) {
  const e2e::Result r = e2e::Execute(Wosek({"r.dat", "start.prm", "/Q", "/R", "/T1e-7", "/I200"},
                                           "s.eye\nL\n\n\n\nfit.prm\nfit.dat\nY\nN\ns2.eye\nQ\n",
                                           {{"r.dat", PhononData()}, {"start.prm", kStart}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // Y at the closing question: a trial cycle, whose plot question shows no
  // default.
  EXPECT_NE(r.out.find("Another least square fit (Y), or Quit (Q)? [Y] Y\n"
                       "Change plot parameters (Y) or clear screen (C)?  N\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(e2e::Numbers(r.File("s2.eye")), e2e::Numbers(r.File("fit.dat")));
  // The fix/free line of a group shows its four values.
  EXPECT_NE(r.out.find(" 305.0000     ,  10.50000     ,  198.0000     ,  5.200000          "),
            std::string::npos)
      << r.out;
  const Prm p = ReadPrm(r.File("fit.prm"));
  ASSERT_EQ(p.npar, 9) << r.File("fit.prm");
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(p.parm[i], kPhonons[i], 2e-5 * kPhonons[i]) << i;
  EXPECT_LT(WorstRelative(r.File("fit.dat"), [&](double w) { return Reflectance(w, p.parm, 2); }),
            2e-5);
  // Written in groups of four; the least-squares spectrum's note in capitals.
  EXPECT_NE(r.File("fit.prm").find(" 4 5.000027"), std::string::npos);
  EXPECT_EQ(e2e::Lines(r.File("fit.prm"))[5], " ");
  EXPECT_EQ(p.notes[1], "Wosek parameters from least-sq fit to data in r.dat");
  EXPECT_EQ(e2e::HeadOf(r.File("fit.dat"))[1],
            "Spectrum calculated by WOSEK from least-sqr fit to data in r.dat");
}

TEST(WosekE2e, Sigma1CarriesEpsInf) {
  // eps_inf scales the whole product, sigma1 included: it is asked for, it
  // scales the spectrum, it is written and offered in the fix/free dialogue.
  const std::string trial = "\n100,1000\nL\n\n\n1\n300,10,200,5\n";
  const e2e::Result a = e2e::Execute(Wosek({"/S", "/Q"}, trial + "5\n\na.eye\nQ\n"));
  const e2e::Result b = e2e::Execute(Wosek({"/S", "/Q"}, trial + "2.5\nb.prm\nb.eye\nQ\n"));
  ASSERT_EQ(a.status, 0) << a.out << a.err;
  ASSERT_EQ(b.status, 0) << b.out << b.err;
  EXPECT_NE(a.out.find("Input value for Eps(inf):"), std::string::npos);
  const Rows ya = e2e::Numbers(a.File("a.eye")), yb = e2e::Numbers(b.File("b.eye"));
  ASSERT_EQ(ya.size(), 91u);
  ASSERT_EQ(yb.size(), 91u);
  for (std::size_t i = 0; i < ya.size(); ++i)
    EXPECT_NEAR(ya[i][1], 2 * yb[i][1], 1e-6 * std::fabs(ya[i][1]));
  const Prm p = ReadPrm(b.File("b.prm"));
  EXPECT_EQ(p.npar, 5);
  EXPECT_EQ(p.parm[4], 2.5);
  EXPECT_EQ(p.iter[4], 5);
  // A sigma1 fit offers eps_inf and reads a set with it without fixing it.
  const e2e::Result f = e2e::Execute(Wosek(
      {"s1.dat", "b.prm", "/S", "/Q", "/I1"}, "s.eye\nL\n\n\nfit.prm\nfit.dat\nQ\n",
      {{"s1.dat",
        e2e::DataText(
            "sigma1",
            e2e::Sampled(91, 100, 10,
                         [](double w) {
                           return w * exact::CoupledEps(w, {300, 10, 200, 5, 3}, 1).imag() / 60;
                         }))},
       {"b.prm", b.File("b.prm")}}));
  ASSERT_EQ(f.status, 0) << f.out << f.err;
  EXPECT_NE(f.out.find("Enter 0 to fix  Eps(inf) at     2.500 , integer to free it:  "),
            std::string::npos)
      << f.out;
  EXPECT_EQ(ReadPrm(f.File("fit.prm")).iter[4], 5);
}

TEST(WosekE2e, GroupsOfFourOverTheStartUpTable) {
  // The count is answered on the line after its question; the ten start-up
  // groups cut across the table's triples, and their eps_inf is term 41.
  std::string input = "\n100,300\nL\n50\n\n\n";
  for (int j = 0; j < 10; ++j) input += "\n";
  input += "\nall.prm\nall.eye\nY\nN\n1\n300,0,200,0\n3\n\nw.eye\nQ\n";
  const e2e::Result r = e2e::Execute(Wosek({"/E", "/Q"}, input));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("How many independent oscillators? (/ ==>  10) \n\n"
                       "Input (Long. freq & damping; Trans. freq & damping        ) no.   1\n"
                       "  Start: (         .000,         .000,         .000,         .000) \n"
                       "  / ===> (      140.000,      100.000,        5.000,      210.000) "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  / ===> (      150.000,        5.000,      315.000,      225.000) "),
            std::string::npos);
  EXPECT_NE(r.out.find("Input value for Eps(inf):\n  Start:       .000\n  / ===>  16000.000 "),
            std::string::npos);
  const Prm all = ReadPrm(r.File("all.prm"));
  EXPECT_EQ(all.npar, 41);
  EXPECT_EQ(all.nosc, 10);
  EXPECT_EQ(all.parm[40], 16000);
  // One undamped group with its transverse frequency on the grid (100 ..
  // 300 in steps of 50): that point has no value and is left out.
  EXPECT_NE(r.out.find("\a?-Wosek-W-The model has no finite value at 1 of the 5 points; they are "
                       "left out."),
            std::string::npos)
      << r.out;
  const Rows eye = e2e::Numbers(r.File("w.eye"));
  ASSERT_EQ(eye.size(), 4u);
  for (const std::vector<double>& row : eye) {
    EXPECT_NE(row[0], 200);
    const double w = row[0], want = 3 * (9e4 - w * w) / (4e4 - w * w);
    EXPECT_NEAR(row[1], want, 1e-6 * std::fabs(want) + 1e-6) << w;
  }
}

TEST(WosekE2e, ItsReaderTextsAndDefaults) {
  // A set without eps_inf (four terms a group only): 1 in eps_inf's slot,
  // not the last group's G_t.
  const char* const short_set =
      "    4         1\n 1 300. 30. 0.\n 2 10. 1. 0.\n 3 200. 20. 0.\n 4 5. .5 0.\n";
  e2e::Result r = e2e::Execute(Wosek({"r.dat", "s.prm", "/Q", "/R"}, "s.eye\nQ\n",
                                     {{"r.dat", PhononData()}, {"s.prm", short_set}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_LT(WorstRelative(r.File("s.eye"),
                          [](double w) {
                            return Reflectance(w, {300, 10, 200, 5, 1}, 1);
                          }),
            2e-5);
  // More than 100 terms, or more groups than the table holds: fatal.
  for (const char* counts : {"  101  2\n", "  100  25\n"}) {
    r = e2e::Execute(Wosek({"r.dat", "big.prm", "/Q", "/R"}, "",
                           {{"r.dat", PhononData()}, {"big.prm", counts}}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("?-WOSEK-F-No. of terms > Nparams"), std::string::npos) << r.out;
  }
  // The help, the banner, the point-count grid and the defaults: mode 0,
  // fraction 0.1, tolerance 0.01 and 7 passes.
  r = e2e::Execute(Wosek({"-h"}, "\n\n"));
  EXPECT_EQ(e2e::Count(r.out, "Program Wosek"), 3);
  EXPECT_NE(r.out.find("   parameters needed, in groups of four: W_l, G_l, W_t and G_t."),
            std::string::npos);
  r = e2e::Execute(Wosek({"r.dat", "start.prm", "/R", "/XA", "/YA"},
                         "s.eye\nL\nN\n\n\n,1\nfit.prm\nfit.dat\nQ\n",
                         {{"r.dat", PhononData()}, {"start.prm", kStart}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("WOSEK -- Vers. 1.2b\n"), std::string::npos);
  EXPECT_NE(r.out.find("-1 ==> 1/abs(y): ( 0)  "), std::string::npos);
  EXPECT_NE(r.out.find("(/==>    .100)  "), std::string::npos);
  EXPECT_NE(r.out.find("Max. no. of iterations (/ ==>   .010,   7) "), std::string::npos);
  EXPECT_EQ(e2e::Count(r.out, "Iteration no."), 1);
  r = e2e::Execute(Wosek({"/Q"}, "\n0,1000\nG\n1\n11\n"));
  EXPECT_NE(r.out.find("\a?-Merune?-E-Need at least 2 points!"), std::string::npos) << r.out;
}

}  // namespace
