// Merat 3.4a end to end: what the older build changes in Merat, case by
// case, and a fit that recovers a synthetic spectrum. The rest of the older
// form of the driver is tested with Gostar, which runs on it too.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "datafiles.h"
#include "fitfiles.h"
#include "harness.h"

namespace {

using fitfiles::NoteChiSq;
using fitfiles::NoteNChiSq;
using fitfiles::Prm;
using fitfiles::ReadPrm;
using fitfiles::WorstRelative;

// eps of a Drude-Lorentz set P (NOSC triples, then eps_inf).
std::complex<double> Eps(double w, const std::vector<double>& p, int nosc) {
  // The constant term is present only when P is longer than its triples: four values with one
  // oscillator give p[3], while the six values of kTwo with two oscillators give 0.
  std::complex<double> eps = nosc * 3 < static_cast<int>(p.size()) ? p[3 * nosc] : 0.0;
  for (int j = 0; j < nosc; ++j) {
    const double wp = p[3 * j], w0 = p[3 * j + 1], g = p[3 * j + 2];
    // The sign of the damping term makes the imaginary part of eps positive for positive w and g.
    // A centre w0 of 0 turns the same expression into a Drude term.
    eps += wp * wp / std::complex<double>(w0 * w0 - w * w, -g * w);
  }
  return eps;
}

// One Lorentz oscillator in the reflectance, 200 .. 2000 cm-1 (181 points).
std::string LorentzData() {
  return e2e::DataText("Reflectance of a Lorentz oscillator",
                       e2e::Sampled(181, 200, 10, [](double w) {
                         // The principal square root has a real part that is not negative, so n is
                         // the physical root and the reflectance stays at or below 1.
                         const std::complex<double> n = std::sqrt(Eps(w, {1500, 1000, 80, 3}, 1));
                         return std::norm((n - 1.0) / (n + 1.0));
                       }));
}

const char* const kStart = fitfiles::kLorentzStart;

const std::map<std::string, std::string> kFiles = {{"lor.dat", LorentzData()},
                                                   {"start.prm", kStart}};

// A FILES argument replaces the default set and does not add to it, so a case that brings a
// deviation file must list lor.dat and start.prm again.
e2e::Run Program(const std::string& program, std::vector<std::string> args, std::string input,
                 std::map<std::string, std::string> files = kFiles) {
  e2e::Run r{program, std::move(args), std::move(input), {}, std::move(files)};
  r.env["FONTS"] = e2e::BuiltFonts();
  return r;
}

// Deviations at the data's frequencies, and a file of too few.
std::string Deviations(int n) {
  // The grid starts at 200 in steps of 10 like that of lor.dat, so 181 points match the data one
  // for one, while 20 points stop at 390.
  return e2e::DataText("deviations", e2e::Sampled(n, 200, 10, [](double) { return 0.002; }));
}

// The 4.1 fit the older build's result is compared with: /Z, MAXIT 3
// (MAXIT + 1 passes) and a tolerance no pass meets, as four older passes.
Prm CurrentBuildFit() {
  // The 0 after L answers the mode question, since the mode here defaults to 1, and the blank line
  // keeps the default fraction. The older build reaches mode 0 with a blank answer.
  const e2e::Result r =
      e2e::Execute(Program("merat", {"lor.dat", "start.prm", "/R", "/XA", "/YA", "/Z"},
                           "s.eye\nL\n0\n\n-1,3\nfit.prm\nfit.dat\nQ\n"));
  // These are EXPECT and not ASSERT because a fatal assertion can't be used in a function that
  // returns a value.
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(e2e::Count(r.out, "Iteration no."), 4);
  return ReadPrm(r.File("fit.prm"));
}

TEST(Merat34aE2e, WhatTheOlderBuildChanges) {
  // One whole run of the program with its typed input, the texts its output must and must not
  // contain, and an optional closer look at the result. The input holds one line per question, so
  // a question added or dropped shifts every later answer.
  struct Case {
    std::string what;
    e2e::Run run;
    std::vector<std::string> shown, not_shown;
    int passes = -1;  // the least-squares passes run, when checked
    std::function<void(const e2e::Result&)> check = nullptr;
  };
  const Case cases[] = {
      {"help pages that wait for a line: ESC does not end them",
       Program("merat34a", {"/h"}, "\x1b\n\n"),
       {"Merat 3.4a", "\nHit <cr> for more help. ", "   /S       --- Data are Sigma_1",
        "   /E       --- Data are Epsilon_1",
        "   /R       --- Data are Reflectance     /RPH --- in Ix file",
        "   /L       --- Data are Loss function", "   /N       --- Data are Refractive index",
        "   /A       --- Data are Absorption coeff.",
        "   /H or /? --- get Help.                /Q   --- Quick",
        "   spaces between them, and may be in upper or lower case.",
        "   /T###    --- ### is Tolerance"},
       {"Merat 4.1", "Hit a key", "/E2", "PRM file format", "Std dev file", "fix/free"},
       -1,
       [](const e2e::Result& r) {
         // Three titles with two prompts between them mean that all the pages came out, although
         // the first prompt was answered with ESC.
         EXPECT_EQ(e2e::Count(r.out, "Merat 3.4a"), 3);
         EXPECT_EQ(e2e::Count(r.out, "Hit <cr> for more help. "), 2);
       }},
      {"banner; /D and /Z are unknown switches",
       Program("merat34a", {"/D", "/Z"}, "\n\n\n\n"),
       {"\a?-Merat-W-Ignoring unknown command! /D", "\a?-Merat-W-Ignoring unknown command! /Z",
        "\nMerat -- Vers. 3.4a\nFits (sigma, eps, refl, refr, alpha) to Drude Lorentz model.\n"
        "Can also be used to calculate these functions. \nEnter ? or /h for help.\n"},
       {"Vers. 4.1"}},
      {"defaults MODE 0 (no deviations asked), MAXIT 20; the fix/free question despite /Z; "
       "at most MAXIT passes; unscaled uncertainties; the N*Chisq note",
       Program("merat34a", {"lor.dat", "start.prm", "/R", "/XA", "/YA", "/Z"},
               "\ns.eye\nL\nN\n\n\n-1,4\nfit.prm\nfit.dat\nQ\n"),
       {"Do you wish to fix or free up some parameters (Y) N", "-1 ==> 1/abs(y): ( 0)  \n",
        "(/==>    .033)", "Max. no. of iterations (/ ==>   .002,  20) "},
       {"File with st. dev. data?", "Standard deviation 0"},
       4,
       [](const e2e::Result& r) {
         // The comparison fit runs the other program here, within the check, on the same data and
         // start set.
         const Prm old = ReadPrm(r.File("fit.prm")), now = CurrentBuildFit();
         ASSERT_EQ(old.npar, 4);
         ASSERT_EQ(now.npar, 4);
         // Exact equality is possible because both builds make four passes from the same start and
         // the values are compared as read back from the parameter files.
         EXPECT_EQ(old.parm, now.parm);
         // The chi-square of the note is per degree of freedom, and the newer build multiplies its
         // uncertainties by the root of it. If c were 0.04, the newer ones would be 0.2 times the
         // older.
         const double c = NoteChiSq(old);
         ASSERT_GT(c, 0);
         for (int i = 0; i < 4; ++i)
           EXPECT_NEAR(now.sigma[i], old.sigma[i] * std::sqrt(c), 1e-5 * now.sigma[i]) << i;
         // 181 points, 4 free parameters.
         EXPECT_EQ(old.notes.back().rfind("181 pts. Chisq = ", 0), 0u) << old.notes.back();
         // The note's second number is the total: 181 points less 4 free parameters leave 177
         // degrees of freedom.
         EXPECT_NEAR(NoteNChiSq(old), c * 177, 1e-5 * c * 177) << old.notes.back();
         EXPECT_TRUE(e2e::Contains(r.out, "\n" + old.notes.back() + "\n"));
       }},
      {"MODE 1: the deviation file after the mode (a short one refused), then an average; "
       "\"/\" keeps the average of the fit before",
       Program("merat34a", {"lor.dat", "start.prm", "/R", "/XA", "/YA"},
               "s.eye\nL\nN\n1\nshort.sd\n\n.002\n\n\nfit.prm\nfit.dat\n"
               "L\n\nN\n\n\n/\n\n\nfit2.prm\nfit2.dat\nQ\n",
               {{"lor.dat", LorentzData()}, {"start.prm", kStart}, {"short.sd", Deviations(20)}}),
       {"-1 ==> 1/abs(y): ( 0)  1\nFile with st. dev. data?  NOTE: freqs (start & spacing)\n"
        "must be the same as in lor.dat(Press <RETURN> if none) short.sd",
        "\a?-Merat-E-File short.sd holds 20 st. dev. points; the data have 181.",
        "(Press <RETURN> if none) \nEnter average std. dev. .002\n",
        "(Press <RETURN> if none) \nEnter average std. dev. /\n"},
       {"Standard deviation 0"},
       -1,
       [](const e2e::Result& r) {
         // The first fit asks twice, because the short file is refused and the question repeated,
         // and the second fit asks once.
         EXPECT_EQ(e2e::Count(r.out, "File with st. dev. data?"), 3);
         EXPECT_TRUE(r.Exists("fit2.prm"));
       }},
      {"MODE 1 with the deviations of a file; the average is 0 at the start",
       Program("merat34a", {"lor.dat", "start.prm", "/R", "/Q", "/M1"},
               "s.eye\nL\n\n\nlor.sd\nfit.prm\nfit.dat\nL\n\n\n\n\n\nfit2.prm\nfit2.dat\nQ\n",
               {{"lor.dat", LorentzData()}, {"start.prm", kStart}, {"lor.sd", Deviations(181)}}),
       {"Enter average std. dev. \n",
        "\a?-GRIDLS-W-Standard deviation 0 at 181 points: they get weight 1."},
       {"-E-"},
       -1,
       [](const e2e::Result& r) {
         // The first fit is weighted by the file's deviations: its
         // chi-square is the unweighted one over 0.002 squared.
         const double c1 = NoteChiSq(ReadPrm(r.File("fit.prm")));
         // The second fit gets neither a file nor an average, so every point has weight 1. With
         // equal residuals the ratio would be 1 / 0.002 squared, or 250000; the limit of 1e4
         // leaves room for the two fits to end at different residuals.
         const double c2 = NoteChiSq(ReadPrm(r.File("fit2.prm")));
         EXPECT_GT(c1, 0);
         EXPECT_GT(c2, 0);
         EXPECT_GT(c1 / c2, 1e4) << c1 << " " << c2;
       }},
      {"another positive mode asks for no deviations (none held: weight 1)",
       Program("merat34a", {"lor.dat", "start.prm", "/R", "/Q", "/M2"},
               "s.eye\nL\n\n\nfit.prm\nfit.dat\nQ\n"),
       {"\a?-GRIDLS-W-Standard deviation 0 at 181 points: they get weight 1."},
       {"File with st. dev. data?", "Enter average std. dev."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const e2e::Result r = e2e::Execute(c.run);
    // A failed exit status ends the whole test, so the cases after it don't run.
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    for (const std::string& s : c.shown) EXPECT_TRUE(e2e::Contains(r.out, s)) << s << "\n" << r.out;
    for (const std::string& s : c.not_shown) EXPECT_FALSE(e2e::Contains(r.out, s)) << s;
    // The default of -1 leaves the passes uncounted, while a 0 would demand that none were run.
    if (c.passes >= 0) {
      EXPECT_EQ(e2e::Count(r.out, "Iteration no."), c.passes);
    }
    // A fatal assertion inside a check returns only from that check, and the loop goes on with the
    // next case.
    if (c.check) c.check(r);
  }
}

// A Drude term and a Lorentz oscillator in sigma1, 20 .. 2000 cm-1.
const std::vector<double> kTwo = {5000, 0, 200, 3000, 500, 50};

TEST(Merat34aE2e, AFitRecoversASyntheticSpectrum) {
  // The Drude term's centre is held at 0; sigma1 has no eps_inf, which the
  // parameter file keeps fixed.
  const char* const start =
      "    7         2\n"
      " 1 5200.\n 0 0.\n 3 190.\n 4 2900.\n 5 510.\n 6 52.\n 7 1.\n";
  // The conductivity is w times the imaginary part of eps, over 60. For the Drude term alone it
  // tends to 5000 * 5000 / 200 / 60, about 2083, at low frequency. The 199 points end at 20 + 198
  // * 10 = 2000.
  const std::string data =
      e2e::DataText("Conductivity of a metal", e2e::Sampled(199, 20, 10, [](double w) {
                      return w * Eps(w, kTwo, 2).imag() / 60.0;
                    }));
  // The iteration limit of 200 replaces the default of 20, giving the fit room to reach the tight
  // tolerance.
  const e2e::Result r = e2e::Execute(
      Program("merat34a", {"s1.dat", "start.prm", "/Q", "/S", "/T1e-7", "/I200"},
              "s.eye\nL\n\n\nfit.prm\nfit.dat\nQ\n", {{"s1.dat", data}, {"start.prm", start}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_FALSE(e2e::Contains(r.out, "Eps(inf)"));
  const Prm p = ReadPrm(r.File("fit.prm"));
  // The count is checked fatally because the lines below index up to the seventh parameter.
  ASSERT_EQ(p.npar, 7) << r.File("fit.prm");
  // A 0 marks a parameter that was held. The start file already has it for the second one, but
  // numbers the seventh as 7, so that 0 comes from the program.
  EXPECT_EQ(p.iter[1], 0);
  EXPECT_EQ(p.iter[6], 0);
  // The absolute 1e-6 is for the centre held at 0, where a relative tolerance would be 0; for 5000
  // the relative part allows 0.1.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(p.parm[i], kTwo[i], 2e-5 * kTwo[i] + 1e-6) << i;
  // The fitted spectrum is the model of the written set (7 digits).
  EXPECT_LT(WorstRelative(r.File("fit.dat"),
                          [&](double w) { return w * Eps(w, p.parm, 2).imag() / 60.0; }),
            2e-5);
  // The last note is compared with itself, so this fixes the number of notes at four and the text
  // of the first three. The last one holds fit results and is checked in part below.
  EXPECT_EQ(p.notes,
            (std::vector<std::string>{"Conductivity of a metal",
                                      "Merat parameters from least-sq fit to data in s1.dat",
                                      "Input parameter file was start.prm", p.notes.back()}));
  EXPECT_EQ(p.notes.back().rfind("199 pts. Chisq = ", 0), 0u);
  EXPECT_NE(p.notes.back().find(" N*Chisq = "), std::string::npos);
}

}  // namespace
