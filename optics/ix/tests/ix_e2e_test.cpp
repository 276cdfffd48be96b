// The whole program through the harness: quiet runs with switches, typed
// answers, existing outputs, transmittance with TPH and with a film
// thickness, refused inputs, the parameter-file dialogue, the interactive
// tail, and a physics check against an exact Drude-Lorentz phase.
#include <cmath>
#include <complex>
#include <filesystem>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datafiles.h"
#include "harness.h"

namespace {

using e2e::Contains;

// The points of an output file, read in double precision.
using Point = e2e::PointOf<double>;
constexpr auto Points = &e2e::PointsOf<double>;

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", v);
  return buf;
}

// A two-column data file: a title, the marker and the points.
std::string DataFile(const std::string& title, const std::vector<double>& w,
                     const std::vector<double>& v) {
  std::string s = title + "\r\n/*\r\n";
  for (std::size_t i = 0; i < w.size(); ++i) s += Num(w[i]) + "  " + Num(v[i]) + "\r\n";
  return s;
}

// A smooth reflectance of 30 points from 100 to 3000 cm-1.
std::string Reflectance() {
  std::vector<double> w, r;
  for (int i = 0; i < 30; ++i) {
    w.push_back(100.0 * (i + 1));
    r.push_back(0.9 - 0.02 * i + 0.05 * std::sin(0.3 * i));
  }
  return DataFile("Test reflectance", w, r);
}

// A transmittance of 30 points from 100 to 3000 cm-1.
std::string Transmittance() {
  std::vector<double> w, t;
  for (int i = 0; i < 30; ++i) {
    w.push_back(100.0 * (i + 1));
    t.push_back(0.3 + 0.01 * i);
  }
  return DataFile("Test transmittance", w, t);
}

e2e::Run Ix(std::vector<std::string> args, std::string input = "") {
  e2e::Run r;
  r.program = "ix";
  r.args = std::move(args);
  r.input = std::move(input);
  r.files = {{"R.DAT", Reflectance()}, {"T.DAT", Transmittance()}};
  return r;
}

TEST(IxE2E, QuietRunWithSwitches) {
  e2e::Result r = e2e::Execute(Ix({"R.DAT", "OUT.RPH", "/Q"}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string f = r.File("OUT.RPH");
  EXPECT_TRUE(Contains(f,
                       "Test reflectance\nIx transform of reflectance from R.DAT\n"
                       "Extrapolation: WA = 1000000., De = 1., Cond = 0.\n"
                       "   40 data points\nFreq      Refl      Phase"))
      << f;
  const std::vector<Point> p = Points(f);
  ASSERT_EQ(p.size(), 40u);
  EXPECT_NEAR(p[0].x, 0.2, 1e-6);     // 100 / 500
  EXPECT_NEAR(p[10].x, 100.0, 1e-9);  // the first measured point
  for (const Point& q : p) EXPECT_TRUE(std::isfinite(q.b));
  EXPECT_TRUE(Contains(r.out, " Ix -- Version 2.5\n") || Contains(r.out, "Ix -- Version 2.5\n"));
  EXPECT_TRUE(Contains(r.out, "Kramers-Kronig transform program for reflectance data;"));
  EXPECT_TRUE(Contains(r.out, "will accept up to 11980 points input."));
  // 40 points: the spinner turns at points 10 and 25 only ("/|\\-" from
  // its second character), then the closing text overwrites the line.
  EXPECT_TRUE(Contains(r.out,
                       "\n Now Ix transforming reflectance \n|\r\\\rUse /I to change "
                       "extrapolation! \n"))
      << r.out;
  EXPECT_TRUE(Contains(r.out, "Time for Ix is     0 min,     0 sec."));
  // File words were given: no hint, no questions.
  EXPECT_FALSE(Contains(r.out, "Enter ? or /h for help."));
}

TEST(IxE2E, SwitchSpellings) {
  struct Case {
    std::vector<std::string> args;
    const char* header;
  };
  const Case cases[] = {
      {{"R.DAT", "OUT.RPH", "/WA1E6", "/DE2.2", "/COND-1"},
       "Extrapolation: WA = 1000000., De = 2.2, Cond = -1."},
      {{"R.DAT", "OUT.RPH", "-q", "/C1000"}, "Extrapolation: WA = 1000000., De = 1., Cond = 1000."},
      {{"R.DAT", "OUT.RPH", "/Q/W5E5/D3"}, "Extrapolation: WA = 500000., De = 3., Cond = 0."},
      {{"R.DAT", "OUT.RPH", "/Q", "/C-4"}, "Extrapolation: WA = 1000000., De = 1., Cond = -4."},
  };
  for (const Case& c : cases) {
    e2e::Result r = e2e::Execute(Ix(c.args));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Contains(r.File("OUT.RPH"), c.header)) << r.File("OUT.RPH");
  }
}

TEST(IxE2E, SwitchWithNoSuchProcedureFallsBackToConstant) {
  e2e::Result r = e2e::Execute(Ix({"R.DAT", "OUT.RPH", "/Q", "/C-7"}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(
      Contains(r.out, "?-Ix-W-No extrapolation procedure -7.; the data are taken as constant"));
  EXPECT_TRUE(Contains(r.File("OUT.RPH"), "Cond = 0."));
}

TEST(IxE2E, TypedAnswers) {
  // Name, WA, DE, the menu letter m, the default output name.
  e2e::Result r = e2e::Execute(Ix({}, "R.DAT\n5e5\n2\nm\n\n"));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "Enter ? or /h for help."));
  EXPECT_TRUE(Contains(r.out, " Name of input data file? ") ||
              Contains(r.out, "Name of input data file? "));
  EXPECT_TRUE(
      Contains(r.out, "Enter freq. at which free electron behavior sets in   (/ =>  1.00E+06 ) "));
  EXPECT_TRUE(Contains(r.out, "Enter exponent of freq. for interband region   (/ =>   1.0     ) "));
  // The menu lines, each choice and its text as one line.
  EXPECT_TRUE(Contains(r.out,
                       "\nExtrapolation procedure to DC:\n"
                       ">0 => Input known DC conductivity (ohm-cm)-1\n"
                       "=0 or c => Reflectance is assumed constant to DC\n"
                       "-1 or m => Metallic conductivity assumed: R=1-A(W^1/2) \n"
                       "-2 or t => Two-fluid model:               R=1-A(W^2)   \n"
                       "-3 or l => Marginal Fermi Liquid:         R=1-A(W^1)   \n"
                       "-4 or s => Superconducting:               R=1-A(W^4)   \n"
                       "-5 or f => Use parameters from fit.                    \n"
                       " (/ =>     0) m\n"))
      << r.out;
  EXPECT_TRUE(Contains(r.out, "Output filespec (.RPH) ? (<cr> ==>R.RPH) "));
  EXPECT_TRUE(Contains(r.File("R.RPH"), "Extrapolation: WA = 500000., De = 2., Cond = -1."));
}

TEST(IxE2E, MenuRefusesProceduresItDoesNotHave) {
  e2e::Result r = e2e::Execute(Ix({"R.DAT", "OUT.RPH", "/W1E6", "/D1"}, "-1.5\n-7\nt\n"));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "?-Ix-E-No such extrapolation procedure"));
  EXPECT_TRUE(Contains(r.File("OUT.RPH"), "Cond = -2."));
}

TEST(IxE2E, HelpPages) {
  for (const auto& run : {Ix({"?"}, "\n\n"), Ix({"/h"}, "\n\n"), Ix({}, "/?\n\n\n")}) {
    e2e::Result r = e2e::Execute(run);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Contains(r.out, "Hit <cr> for more help. "));
    EXPECT_TRUE(Contains(r.out, "Ix F1A006.R /WA1E6 /D2.2 /C-1 /I"));
    EXPECT_TRUE(Contains(r.out, "WA = 1,000,000; DE= 1.0; insulating low frequency behavior."));
    EXPECT_TRUE(Contains(r.out, "/TPH or /tph  --- Transmittance. Write *.TPH file"));
    EXPECT_TRUE(Contains(r.out, "w^-4 above WA. WA < 0 ===> no extrapolation."));
    EXPECT_FALSE(r.Exists("R.RPH"));
  }
}

TEST(IxE2E, ExistingOutput) {
  // Refused, then a blank name: nothing written, the old file kept.
  {
    e2e::Run run = Ix({"R.DAT", "OUT.RPH", "/Q"}, "n\n\n");
    run.files["OUT.RPH"] = "old\n";
    e2e::Result r = e2e::Execute(run);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Contains(r.out, "?-Ix-W-File OUT.RPH exists. Overwrite? (N) "));
    EXPECT_TRUE(Contains(r.out, "Output Filespec?  "));
    EXPECT_EQ(r.File("OUT.RPH"), "old\n");
  }
  // Refused, then a new name without extension.
  {
    e2e::Run run = Ix({"R.DAT", "OUT.RPH", "/Q"}, "n\nNEW\n");
    run.files["OUT.RPH"] = "old\n";
    e2e::Result r = e2e::Execute(run);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.File("OUT.RPH"), "old\n");
    EXPECT_EQ(Points(r.File("NEW.RPH")).size(), 40u);
  }
  // "y" overwrites.
  {
    e2e::Run run = Ix({"R.DAT", "OUT.RPH", "/Q"}, "y\n");
    run.files["OUT.RPH"] = "old\n";
    e2e::Result r = e2e::Execute(run);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(Points(r.File("OUT.RPH")).size(), 40u);
  }
  // An output name without "." gets .RPH.
  {
    e2e::Result r = e2e::Execute(Ix({"R.DAT", "RESULT", "/Q"}));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(r.Exists("RESULT.RPH"));
  }
}

TEST(IxE2E, KeptTransmittanceWritesTph) {
  e2e::Result r = e2e::Execute(Ix({"T.DAT", "/TPH", "/Q", "/X1000"}, "\n"));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "Kramers-Kronig transform program for transmittance;"));
  // The transmittance spinner takes its characters from "\\|/-".
  EXPECT_TRUE(Contains(r.out, "\n Now Ix transforming transmittance\n|\r/\nFinished.\n\n"))
      << r.out;
  EXPECT_TRUE(Contains(r.out, "Output filespec (.RPH) ? (<cr> ==>T.TPH) "));
  EXPECT_TRUE(Contains(r.out, "Fitted parameters: A + B*w^2: A = "));
  const std::string f = r.File("T.TPH");
  EXPECT_TRUE(Contains(f,
                       "Ix transform of transmittance from T.DAT\nSample thickness = 1000. AA\n"
                       "Extrapolation: WA = 1000000., De = 1., Cond = 0.\n"
                       "   40 data points\nFreq      Transm    Phase"))
      << f;
  const std::vector<Point> p = Points(f);
  ASSERT_EQ(p.size(), 40u);
  // Constant model: the mean of the first five points.
  EXPECT_NEAR(p[0].a, 0.32, 1e-6);
  EXPECT_NEAR(p[10].a, 0.3, 1e-6);
}

TEST(IxE2E, FilmThicknessToBulkReflectance) {
  // A blank thickness is refused; then the thickness, the two tolerances,
  // the start frequency and the output name.
  e2e::Result r = e2e::Execute(Ix({"T.DAT", "/T", "/Q"}, "\n2000\n\n\n\n\n"));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "Enter film thickness in Angstroms: "));
  EXPECT_TRUE(Contains(r.out, "?-Ix-E-I need a finite thickness!"));
  EXPECT_TRUE(Contains(r.out, "The program uses Muller's method to solve for the"));
  EXPECT_TRUE(Contains(r.out, "Enter relative tolerance for root (/ ==>  1.000000E-05) "));
  EXPECT_TRUE(Contains(r.out, "Data runs from          .20 to      3000.00 cm-1;"));
  EXPECT_TRUE(Contains(r.out, "Now solving for (n,k) . . .  Finished."));
  const std::string f = r.File("T.RPH");
  EXPECT_TRUE(Contains(f, "Sample thickness = 2000. AA"));
  EXPECT_TRUE(Contains(f, "Freq      Refl      Phase"));
  const std::vector<Point> p = Points(f);
  ASSERT_EQ(p.size(), 40u);
  for (const Point& q : p) {
    EXPECT_TRUE(q.a > 0.0 && q.a < 1.0) << q.x << " " << q.a;
    EXPECT_TRUE(std::isfinite(q.b));
  }
}

TEST(IxE2E, RefusedInputs) {
  struct Case {
    const char* name;
    std::vector<double> w, v;
    std::vector<std::string> extra;
    const char* message;
  };
  const Case cases[] = {
      {"two points", {100, 200}, {0.5, 0.6}, {}, "Too few data points: 2 given, 3 needed"},
      {"zero and two",
       {0, 100, 200},
       {0.5, 0.6, 0.7},
       {},
       "Too few data points: 2 given, 3 needed"},
      {"falling",
       {100, 200, 150, 300},
       {0.5, 0.6, 0.7, 0.8},
       {},
       "Frequencies must rise strictly: data point 3 (150.) is not above point 2 (200.)"},
      {"negative",
       {-100, 200, 300, 400},
       {0.5, 0.6, 0.7, 0.8},
       {},
       "Frequencies must be positive: data point 1 has frequency -100."},
      {"transmittance fit",
       {100, 200, 300, 400},
       {0.5, 0.6, 0.7, 0.8},
       {"/T", "/X100"},
       "Too few data points: 4 given, 5 needed for the low-frequency transmittance fit"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"BAD.DAT", "BAD.RPH", "/Q"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    e2e::Run run = Ix(args);
    run.files["BAD.DAT"] = DataFile("Bad", c.w, c.v);
    e2e::Result r = e2e::Execute(run);
    EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out;
    EXPECT_TRUE(Contains(r.out, std::string("?-Ix-E-") + c.message)) << c.name << "\n" << r.out;
    EXPECT_TRUE(Contains(r.out, "No output written.")) << c.name;
    EXPECT_FALSE(r.Exists("BAD.RPH")) << c.name;
  }
}

TEST(IxE2E, ScalingAndClipping) {
  // The first value exactly 1.0 is kept; a value above 1 after a value
  // below is clipped to 0.99999988 (written .9999999); 0 and negatives
  // become 1E-9.
  e2e::Run run = Ix({"C.DAT", "C.RPH", "/Q"});
  run.files["C.DAT"] =
      DataFile("Clip", {100, 200, 300, 400, 500, 600}, {1.0, 1.0, 0.9, 1.2, 0.0, -0.5});
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<Point> c = Points(r.File("C.RPH"));
  ASSERT_EQ(c.size(), 16u);
  EXPECT_EQ(c[10].a, 1.0);
  EXPECT_EQ(c[11].a, 1.0);
  EXPECT_NEAR(c[12].a, 0.9, 1e-6);
  EXPECT_LT(c[13].a, 1.0);
  EXPECT_GT(c[13].a, 0.9999997);
  EXPECT_NEAR(c[14].a, 1e-9, 1e-15);
  EXPECT_NEAR(c[15].a, 1e-9, 1e-15);
  for (const Point& q : c) EXPECT_TRUE(std::isfinite(q.b));
  // Factr 2 and Rzero 0.1 on 0.3 give 0.4; the switch /Y1,0 still asks.
  e2e::Run y = Ix({"S.DAT", "S.RPH", "/Q", "/Y2,0.1"});
  y.files["S.DAT"] = DataFile("Scale", {100, 200, 300}, {0.3, 0.3, 0.3});
  e2e::Result ry = e2e::Execute(y);
  ASSERT_EQ(ry.status, 0) << ry.out << ry.err;
  EXPECT_FALSE(Contains(ry.out, "Enter Factr, Rzero"));
  EXPECT_NEAR(Points(ry.File("S.RPH"))[12].a, 0.4, 1e-6);
  e2e::Run y0 = Ix({"S.DAT", "S.RPH", "/Q", "/Y1,0"}, "2,0.1\n");
  y0.files = y.files;
  e2e::Result ry0 = e2e::Execute(y0);
  ASSERT_EQ(ry0.status, 0) << ry0.out << ry0.err;
  EXPECT_TRUE(Contains(ry0.out, "Enter Factr, Rzero for Reflect <== Factr*(Reflect - Rzero)"));
  EXPECT_TRUE(Contains(ry0.out, "\n(/ => ( 1.00, .000)) "));
  EXPECT_NEAR(Points(ry0.File("S.RPH"))[12].a, 0.4, 1e-6);
}

TEST(IxE2E, NoHighFrequencyExtrapolation) {
  // WA typed as -1: the message without "?-", no DE question, and for a
  // constant reflectance the phase is zero.
  e2e::Run run = Ix({"K.DAT", "K.RPH", "/C0"}, "-1\n");
  std::vector<double> w, v;
  for (int i = 1; i <= 20; ++i) {
    w.push_back(50.0 * i);
    v.push_back(0.5);
  }
  run.files["K.DAT"] = DataFile("Constant", w, v);
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "\a  Ix-I-No high frequency extrapolation!"));
  EXPECT_FALSE(Contains(r.out, "?-Ix-I"));
  EXPECT_FALSE(Contains(r.out, "Enter exponent"));
  for (const Point& p : Points(r.File("K.RPH"))) EXPECT_NEAR(p.b, 0.0, 1e-6) << p.x;
  EXPECT_TRUE(Contains(r.File("K.RPH"), "WA = -1."));
  // The same with the switch /W-1 and /Q.
  e2e::Run q = Ix({"K.DAT", "K2.RPH", "/Q", "/W-1"});
  q.files = run.files;
  e2e::Result rq = e2e::Execute(q);
  ASSERT_EQ(rq.status, 0) << rq.out << rq.err;
  for (const Point& p : Points(rq.File("K2.RPH"))) EXPECT_NEAR(p.b, 0.0, 1e-6) << p.x;
}

TEST(IxE2E, DataAboveWaRaisesItAndAsksEvenWhenQuiet) {
  e2e::Run run = Ix({"H.DAT", "H.RPH", "/Q"}, "1\n\n");
  run.files["H.DAT"] = DataFile("High", {5e5, 1e6, 2e6}, {0.5, 0.4, 0.3});
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // The first answer is below the data: warned and asked again.
  EXPECT_TRUE(Contains(r.out, "(/ =>  3.00E+06 ) "));
  EXPECT_TRUE(Contains(r.out, "?-Ix-W-Freq. must be above maximum freq. in data."));
  EXPECT_TRUE(Contains(r.File("H.RPH"), "WA = 3000000."));
}

TEST(IxE2E, UnknownSwitchWarnsAndPauses) {
  e2e::Result r = e2e::Execute(Ix({"R.DAT", "OUT.RPH", "/Q", "/Z9"}, "\n"));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // The warning leaves its line open for the pause text.
  EXPECT_TRUE(Contains(r.out,
                       "\a?-Ix-W-Ignoring unknown command! /Z9 Pause - Please enter a "
                       "blank line (to continue) or a DOS command.\n"))
      << r.out;
  EXPECT_TRUE(r.Exists("OUT.RPH"));
}

TEST(IxE2E, ZeroFirstFrequencyIsDropped) {
  e2e::Run run = Ix({"Z.DAT", "Z.RPH", "/Q"});
  run.files["Z.DAT"] = DataFile("Zero", {0, 100, 200, 300, 400}, {0.9, 0.9, 0.8, 0.7, 0.6});
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<Point> p = Points(r.File("Z.RPH"));
  ASSERT_EQ(p.size(), 5u + 9u);
  for (const Point& q : p) EXPECT_GT(q.x, 0.0);
}

// The parameter file of one Drude term, S 10000, g 100, eps_inf 1.
const char kPrm[] =
    "    4     1\r\n 0 10000.   1.   0.\r\n 0 0.   1.   0.\r\n 0 100.   1.   0.\r\n"
    " \r\n 0 1.   0.   0.\r\n \r\n";

TEST(IxE2E, ParameterFileDefaultAndMissingFile) {
  // The default name from the input name finds R.PRM.
  {
    e2e::Run run = Ix({"R.DAT", "OUT.RPH", "/Q", "/C-5"}, "\n");
    run.files["R.PRM"] = kPrm;
    e2e::Result r = e2e::Execute(run);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Contains(r.out, "File for parameter input? (<cr==> R.PRM) "));
    EXPECT_TRUE(Contains(r.File("OUT.RPH"), "Cond = -5."));
  }
  // A missing file: the warning and the pause, then a blank answer goes to
  // typed parameters instead of the same missing name again.
  {
    e2e::Result r =
        e2e::Execute(Ix({"R.DAT", "OUT.RPH", "/Q", "/C-5"}, "MISSING\n\n\n1\n10000 0 100\n\n"));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Contains(r.out, "\a?-OP-W-File not found! "));
    EXPECT_TRUE(Contains(r.out, "Enter \"DIR <filespec>\" for directory, <cr> to retry."));
    EXPECT_TRUE(Contains(r.out, "How many independent oscillators? (/ ==>   0) "));
    EXPECT_TRUE(Contains(r.out, "Input (Osc. str, Center freq, Line width) no.  1? "));
    EXPECT_TRUE(Contains(r.out, "Enter Eps_infty "));
    EXPECT_TRUE(r.Exists("OUT.RPH"));
  }
  // More than 16 oscillators are refused at the keyboard; 51 terms in a file
  // stop the program.
  {
    e2e::Result r = e2e::Execute(Ix({"R.DAT", "OUT.RPH", "/Q", "/C-5"}, "/\n17\n0\n\n"));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Contains(r.out, "?-Ix-E-The table holds 0 to 16 oscillators."));
  }
  {
    e2e::Run run = Ix({"R.DAT", "OUT.RPH", "/Q", "/C-5"}, "BIG.PRM\n");
    run.files["BIG.PRM"] = "   51   17\r\n";
    e2e::Result r = e2e::Execute(run);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.out, "No. of terms > 50"));
    EXPECT_FALSE(r.Exists("OUT.RPH"));
  }
}

TEST(IxE2E, InteractiveTailOnTheConductivityPlot) {
  e2e::Run run = Ix({"R.DAT", "OUT.RPH", "/Q", "/I"}, "2.2, 5e5\n/\n\n");
  run.env["FONTS"] = e2e::BuiltFonts();
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "Expon De  (/ =>  1.00 ); Freq  Wa  (/ =>   1.00E+06 )  "));
  EXPECT_TRUE(Contains(r.out, "Expon De  (/ =>  2.20 ); Freq  Wa  (/ =>   5.00E+05 )  "));
  EXPECT_FALSE(Contains(r.out, "Use /I to change extrapolation!"));
  EXPECT_TRUE(Contains(r.File("OUT.RPH"), "Extrapolation: WA = 500000., De = 2.2, Cond = 0."));
  // The tuned tail equals a run made with those values from the start.
  e2e::Result direct = e2e::Execute(Ix({"R.DAT", "OUT.RPH", "/Q", "/D2.2", "/W5E5"}));
  ASSERT_EQ(direct.status, 0);
  const std::vector<Point> a = Points(r.File("OUT.RPH")), b = Points(direct.File("OUT.RPH"));
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i].b, b[i].b, 2e-6) << i;
}

TEST(IxE2E, TailPlotTakesItsRangesFromTheData) {
  // Without /Q the plot still asks no range: a Kramers-Kronig program starts
  // with the X and Y ranges not asked.
  e2e::Run run = Ix({"R.DAT", "OUT.RPH", "/W1E6", "/D1", "/C0", "/I"}, "2.2, 5e5\n/\n\n");
  run.env["FONTS"] = e2e::BuiltFonts();
  e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_FALSE(Contains(r.out, "lo,")) << r.out;
  EXPECT_FALSE(Contains(r.out, "Log scale for")) << r.out;
  EXPECT_TRUE(Contains(r.File("OUT.RPH"), "Extrapolation: WA = 500000., De = 2.2, Cond = 0."));
}

// The drawing libraries are loaded only when a run draws. With libraries of
// their names that do not load (files that are none), a run that does not
// plot writes the same file as ever; one that plots stops at its fonts, and
// stderr names the library.
TEST(IxE2E, OnlyPlotsNeedTheDrawingLibraries) {
  const std::filesystem::path libs = e2e::ScratchDir("ix-nolibs");
  for (const char* name : {"libX11.so.6", "libfreetype.so.6", "libpng16.so.16"})
    e2e::WriteFile(libs / name, "not a library\n");
  e2e::Run run = Ix({"R.DAT", "OUT.RPH", "/Q"});
  const e2e::Result plain = e2e::Execute(run);
  ASSERT_EQ(plain.status, 0) << plain.out << plain.err;
  run.env["LD_LIBRARY_PATH"] = libs.string();
  const e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.RawFile("OUT.RPH"), plain.RawFile("OUT.RPH"));
  EXPECT_EQ(r.err, "");

  e2e::Run plot = Ix({"R.DAT", "OUT.RPH", "/Q", "/I"}, "2.2, 5e5\n/\n\n");
  plot.env["FONTS"] = e2e::BuiltFonts();
  plot.env["LD_LIBRARY_PATH"] = libs.string();
  const e2e::Result p = e2e::Execute(plot);
  EXPECT_EQ(p.status, 1) << p.out << p.err;
  EXPECT_TRUE(Contains(p.out, ".FON file(s) not valid font files.")) << p.out;
  EXPECT_TRUE(Contains(p.err, "libfreetype.so.6")) << p.err;
  EXPECT_FALSE(p.Exists("OUT.RPH"));
}

// Physics check: the reflectance of a Drude-Lorentz metal, computed in double
// precision from 30 to 1E6 cm-1 (2000 points, log-spaced), through ix with
// the same model below the data (/C-5) and a w^-4 tail, gives back the exact
// phase arg((N - 1)/(N + 1)). Measured: at most 2E-5 radian from 30 to
// 1E5 cm-1 (a tenth of the last frequency); the tolerance is 1E-4.
TEST(IxE2E, PhysicsDrudeLorentzMetal) {
  struct Osc {
    double s, w0, g;
  };
  const Osc model[] = {{18000, 0, 250}, {25000, 8000, 6000}, {30000, 22000, 10000}};
  auto eps = [&](double w) {
    std::complex<double> e = 1.0;
    for (const Osc& o : model)
      e += o.s * o.s / (o.w0 * o.w0 - w * w - std::complex<double>(0, 1) * o.g * w);
    return e;
  };
  auto exact_phase = [&](double w) {
    const std::complex<double> n = std::sqrt(eps(w));
    return std::arg((n - 1.0) / (n + 1.0));
  };
  std::vector<double> w, r;
  const int n = 2000;
  for (int i = 0; i < n; ++i) {
    const double x = 30.0 * std::pow(1e6 / 30.0, static_cast<double>(i) / (n - 1));
    const std::complex<double> nn = std::sqrt(eps(x));
    w.push_back(x);
    r.push_back(std::norm((nn - 1.0) / (nn + 1.0)));
  }
  e2e::Run run = Ix({"M.DAT", "M.RPH", "/Q", "/C-5", "/D4", "/W1E7"}, "\n");
  run.files["M.DAT"] = DataFile("Drude-Lorentz metal", w, r);
  run.files["M.PRM"] =
      "   10    3\r\n 0 18000. 1. 0.\r\n 0 0. 1. 0.\r\n 0 250. 1. 0.\r\n \r\n"
      " 0 25000. 1. 0.\r\n 0 8000. 1. 0.\r\n 0 6000. 1. 0.\r\n \r\n"
      " 0 30000. 1. 0.\r\n 0 22000. 1. 0.\r\n 0 10000. 1. 0.\r\n \r\n 0 1. 0. 0.\r\n";
  e2e::Result res = e2e::Execute(run);
  ASSERT_EQ(res.status, 0) << res.out << res.err;
  const std::vector<Point> p = Points(res.File("M.RPH"));
  ASSERT_EQ(p.size(), static_cast<std::size_t>(n + 10));
  double worst = 0.0, worst_at = 0.0;
  for (const Point& q : p) {
    if (q.x < 30.0 || q.x > 1e5) continue;
    const double d = std::fabs(q.b - exact_phase(q.x));
    if (d > worst) {
      worst = d;
      worst_at = q.x;
    }
  }
  EXPECT_LT(worst, 1e-4) << "at " << worst_at;
  // The added points below the data carry the model's phase too.
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(p[i].b, exact_phase(p[i].x), 5e-4) << p[i].x;
}

// A run that stops because of an error ends with status 1, so a script can
// tell it from one that wrote its output; a help request is no error.
TEST(IxE2E, ErrorStopsEndWithStatusOne) {
  // DE = 1E30: every phase is beyond the short number form; it is written
  // in E-notation, no point is lost, and the run is no failure.
  {
    e2e::Result r = e2e::Execute(Ix({"R.DAT", "OUT.RPH", "/Q", "/D1e30"}));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(Contains(r.out, "left out")) << r.out;
    const std::string f = e2e::Unix(r.File("OUT.RPH"));
    EXPECT_TRUE(Contains(f, "De = 1E+30, Cond = 0.\n   40 data points\n")) << f;
    EXPECT_TRUE(Contains(f, "E+25\n") && Contains(f, "E+29\n")) << f;
    EXPECT_FALSE(Contains(f, "**")) << f;
  }
  // No font files anywhere, after the whole transform of /I: the fatal stop.
  {
    const std::filesystem::path dir = e2e::ScratchDir("ix-nofonts");
    std::filesystem::create_directories(dir / "nofonts");
    std::filesystem::copy_file(e2e::BinDir() / "ix", dir / "ix");
    e2e::Run run = Ix({"R.DAT", "OUT.RPH", "/Q", "/I"}, "");
    run.program = (dir / "ix").string();
    run.env["FONTS"] = (dir / "nofonts" / "*.FON").string();
    e2e::Result r = e2e::ExecuteIn(dir, run);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(Contains(r.out, "?-MSSETUP-F-Cannot find font files.")) << r.out;
    EXPECT_FALSE(r.Exists("OUT.RPH"));
  }
  // A data file with two points is refused.
  {
    e2e::Run run = Ix({"S.DAT", "/Q"});
    run.files["S.DAT"] = "Short\r\n/*\r\n100 .5\r\n200 .6\r\n";
    e2e::Result r = e2e::Execute(run);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(Contains(r.out, "No output written."));
  }
  // "--help" and "-h" are help requests.
  for (const char* word : {"--help", "-h"}) {
    e2e::Result r = e2e::Execute(Ix({word}, "\n\n\n"));
    EXPECT_EQ(r.status, 0) << word;
    EXPECT_TRUE(Contains(r.out, "Ix computes the phase of the reflection amplitude")) << word;
    EXPECT_FALSE(Contains(r.out, "unknown command")) << word;
  }
}

}  // namespace
