// Merat end to end: scripted sessions on the headless screen, their EYE,
// FIT and PRM files held to the Drude-Lorentz model computed here on its
// own, the dialogues' edge cases and the mended faults. The older form of
// the driver is tested with Gostar, which runs on it.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles.h"
#include "fitfiles.h"
#include "harness.h"

namespace {

using Rows = std::vector<std::vector<double>>;

// ------------------------------------------------------------ the model ---

struct Osc {
  double wp, w0, g;
};

std::complex<double> Eps(double w, const std::vector<Osc>& osc, double eps_inf) {
  std::complex<double> eps = eps_inf;
  for (const Osc& o : osc) eps += o.wp * o.wp / std::complex<double>(o.w0 * o.w0 - w * w, -o.g * w);
  return eps;
}

double Reflectance(double w, const std::vector<Osc>& osc, double eps_inf) {
  const std::complex<double> n = std::sqrt(Eps(w, osc, eps_inf));
  return std::norm((n - 1.0) / (n + 1.0));
}

double Sigma1(double w, const std::vector<Osc>& osc) { return w * Eps(w, osc, 0).imag() / 60.0; }

// ---------------------------------------------------------- the files ---

using fitfiles::Has;
using fitfiles::NoteChiSq;
using fitfiles::Prm;
using fitfiles::ReadPrm;
using fitfiles::WorstRelative;

// The oscillators and eps_inf of a parameter set of NOSC triples.
std::vector<Osc> Oscillators(const Prm& p) {
  std::vector<Osc> o;
  for (int j = 0; j < p.nosc; ++j)
    o.push_back({p.parm[3 * j], p.parm[3 * j + 1], p.parm[3 * j + 2]});
  return o;
}

// One Lorentz oscillator in the reflectance, 200 .. 2000 cm-1.
const std::vector<Osc> kLorentz = {{1500, 1000, 80}};
constexpr double kEpsInf = 3.0;

std::string LorentzData() {
  return e2e::DataText("Reflectance of a Lorentz oscillator",
                       e2e::Sampled(181, 200, 10,
                                    [](double w) { return Reflectance(w, kLorentz, kEpsInf); }));
}

const char* const kStart = fitfiles::kLorentzStart;

e2e::Run Merat(std::vector<std::string> args, std::string input,
               std::map<std::string, std::string> files = {}) {
  return {"merat", std::move(args), std::move(input), {}, std::move(files)};
}

// -------------------------------------------------------- trial cycles ---

TEST(MeratE2e, TypedTrialCyclesWithoutDataWriteEyeAndPrm) {
  // sigma1 on a calculated grid: no eps_inf question, an eps_inf line in the
  // parameter file all the same (1.0), fixed from then on.
  const e2e::Result r =
      e2e::Execute(Merat({"/S", "/Q"},
                         "\n0,1000\nL\n\n\n51\n2\n5000,0,200\n3000,500,50\nt1.prm\nt1.eye\n"
                         "L\nY\nN\n\n\n\nt2.prm\nt2.eye\nQ\n"));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("Eps(inf)"), std::string::npos);
  EXPECT_NE(r.out.find("\a?-Merat-E-The number of oscillators must be 0 to 50!"),
            std::string::npos);
  // Without data the question offers Y and Q only: "L" is asked again.
  EXPECT_NE(r.out.find("Try with new parameters (Y) or Quit (Q)? [Y] L\n"
                       "Try with new parameters (Y) or Quit (Q)? [Y] Y"),
            std::string::npos)
      << r.out;

  const Prm p1 = ReadPrm(r.File("t1.prm")), p2 = ReadPrm(r.File("t2.prm"));
  ASSERT_EQ(p1.npar, 7);
  EXPECT_EQ(p1.nosc, 2);
  EXPECT_EQ(p1.parm, (std::vector<double>{5000, 0, 200, 3000, 500, 50, 1}));
  EXPECT_EQ(p1.iter[6], 7);
  EXPECT_EQ(p2.iter[6], 0);
  EXPECT_EQ(p1.notes,
            (std::vector<std::string>{"Merat parameters from eyeball fit to data in <no input>"}));

  // The linear grid from 0 with the default step: 100 points from 10.
  const Rows eye = e2e::Numbers(r.File("t1.eye"));
  ASSERT_EQ(eye.size(), 100u);
  EXPECT_EQ(eye.front()[0], 10);
  EXPECT_EQ(eye.back()[0], 1000);
  const std::vector<Osc> osc = Oscillators(p1);
  EXPECT_LT(WorstRelative(r.File("t1.eye"), [&](double w) { return Sigma1(w, osc); }), 1e-6);
  EXPECT_EQ(e2e::HeadOf(r.File("t1.eye")),
            (std::vector<std::string>{
                "Spectrum calculated by Merat from eyeball fit to data in <no input>",
                "Parameters used written to t1.prm", "  100 data points"}));
}

// ------------------------------------------------------ least squares ---

TEST(MeratE2e, ALeastSquaresFitRecoversASyntheticSpectrum) {
  const e2e::Result r =
      e2e::Execute(Merat({"lor.dat", "start.prm", "/Q", "/R"}, "s.eye\nL\n\n\nfit.prm\nfit.dat\n\n",
                         {{"lor.dat", LorentzData()}, {"start.prm", kStart}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const Prm p = ReadPrm(r.File("fit.prm"));
  ASSERT_EQ(p.npar, 4) << r.File("fit.prm");
  const double truth[] = {1500, 1000, 80, 3.0};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(p.parm[i], truth[i], 2e-5 * truth[i]) << i;
  // The data file's title, then the notes.
  EXPECT_EQ(p.notes.size(), 4u);
  EXPECT_TRUE(Has(p.notes, "Merat parameters from least-sq fit to data in lor.dat"));
  EXPECT_TRUE(Has(p.notes, "Input parameter file was start.prm"));
  EXPECT_EQ(p.notes.back().rfind("181 pts. Chisq = ", 0), 0u) << p.notes.back();
  // After a fit whose parameters were written, the closing default is Q.
  EXPECT_NE(r.out.find("Eyeball fits (E), more Least square (L) fit, or Quit (Q)? [Q] "),
            std::string::npos);
  // The fitted spectrum is the model of the written parameters: single
  // precision (and parameters of 7 digits) against the double-precision
  // model here. Measured: 1.0e-5 relative at the reflectance minimum near
  // 1460 cm-1, where R is about 1e-3, and below 1e-6 elsewhere; held to
  // 3e-5.
  const std::vector<Osc> osc = Oscillators(p);
  EXPECT_LT(WorstRelative(r.File("fit.dat"),
                          [&](double w) { return Reflectance(w, osc, p.parm[3]); }),
            3e-5);
  const std::vector<std::string> head = e2e::HeadOf(r.File("fit.dat"));
  EXPECT_TRUE(Has(head, "Spectrum calculated by Merat from least-sqr fit to data in lor.dat"));
  EXPECT_TRUE(Has(head, "Input parameter file was start.prm"));
  EXPECT_TRUE(Has(head, "Parameters used written to fit.prm"));
  // The trial spectrum of the parameters read, before the fit.
  const Prm start = ReadPrm(kStart);
  EXPECT_LT(WorstRelative(r.File("s.eye"),
                          [&](double w) { return Reflectance(w, Oscillators(start), 2.7); }),
            2e-6);
}

// With nothing to show the screen (no snapshot directory, no window) the
// curves are not drawn; what is asked, written and reported stays the same
// as in a run whose every screen goes to a snapshot: a trial and a fit.
TEST(MeratE2e, NothingDrawnChangesNoAnswerFileOrMessage) {
  const std::filesystem::path snaps = e2e::ScratchDir("merat-snaps");
  e2e::Run run = Merat({"lor.dat", "start.prm", "/Q", "/R"}, "s.eye\nL\n\n\nfit.prm\nfit.dat\n\n",
                       {{"lor.dat", LorentzData()}, {"start.prm", kStart}});
  const e2e::Result unseen = e2e::Execute(run);
  run.env["SOLIDSPEC_SNAPSHOTS"] = snaps.string();
  const e2e::Result drawn = e2e::Execute(run);
  ASSERT_EQ(unseen.status, 0) << unseen.out << unseen.err;
  EXPECT_EQ(drawn.status, unseen.status);
  // The elapsed time of the fit is the run's own.
  auto untimed = [](const std::string& out) {
    std::string kept;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("Elapsed time =", 0) != 0) kept += line + "\n";
    return kept;
  };
  EXPECT_EQ(untimed(drawn.out), untimed(unseen.out));
  EXPECT_NE(unseen.out.find("Elapsed time ="), std::string::npos);
  EXPECT_EQ(drawn.err, unseen.err);
  for (const char* name : {"s.eye", "fit.prm", "fit.dat"}) {
    EXPECT_FALSE(unseen.RawFile(name).empty()) << name;
    EXPECT_EQ(drawn.RawFile(name), unseen.RawFile(name)) << name;
  }
  EXPECT_FALSE(std::filesystem::is_empty(snaps));
}

TEST(MeratE2e, EscapeLeavesAParameterFileAndASpectrumThatBelongTogether) {
  e2e::Run run = Merat({"lor.dat", "start.prm", "/Q", "/R"}, "s.eye\nL\n\n\nfit.prm\nfit.dat\n\n",
                       {{"lor.dat", LorentzData()}, {"start.prm", kStart}, {"keys", "7 ESC\n"}});
  run.env["SOLIDSPEC_KEYS"] = "keys";
  const e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("\a?-Merat-W-Interrupted by user!"), std::string::npos) << r.out;
  EXPECT_EQ(e2e::Count(r.out, "Iteration no."), 1);
  const Prm p = ReadPrm(r.File("fit.prm"));
  ASSERT_EQ(p.npar, 4);
  EXPECT_NE(p.parm[0], 1400);  // the first parameter moved before the key
  // Within the tolerance of the fitted spectrum above.
  const std::vector<Osc> osc = Oscillators(p);
  EXPECT_LT(WorstRelative(r.File("fit.dat"),
                          [&](double w) { return Reflectance(w, osc, p.parm[3]); }),
            3e-5);
}

TEST(MeratE2e, AFitSaysWhenItEndedWithoutConverging) {
  // The same fit of the Lorentz spectrum ended three ways; the files are
  // written every time and the status stays 0.
  const char* const eps_only =  // eps_inf free at 0 with a step of 0
      "    4         1\n"
      " 0 1400.     140.      0.\n"
      " 0 980.      98.       0.\n"
      " 0 100.      10.       0.\n"
      " 4 0.        0.        0.\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* start;
    const char* message;  // the one W-message, or nullptr
    int passes;
  };
  const std::vector<Case> cases = {
      {"pass limit",
       {"/I2"},
       kStart,
       "\a?-Merat-W-Pass limit 2 reached before the tolerance was met; the fit may not have "
       "converged.",
       3},
      {"converged", {"/T.01"}, kStart, nullptr, 0},
      {"every step 0",
       {},
       eps_only,
       "\a?-Merat-W-Pass 1 left every free term a step of 0; fit ended.",
       1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"lor.dat", "start.prm", "/Q", "/R"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const e2e::Result r = e2e::Execute(Merat(args, "s.eye\nL\n\n\nfit.prm\nfit.dat\n\n",
                                             {{"lor.dat", LorentzData()}, {"start.prm", c.start}}));
    ASSERT_EQ(r.status, 0) << c.name << r.out << r.err;
    EXPECT_TRUE(r.Exists("fit.prm") && r.Exists("fit.dat")) << c.name;
    fitfiles::ExpectFitEnding(r.out, c.message != nullptr ? c.message : "", c.passes, c.name);
  }
}

TEST(MeratE2e, UncertaintiesAreScaledOnceForEachFile) {
  // A second fit with the oscillator fixed: its uncertainties are those of
  // the first fit's search, scaled by the second chi-square alone.
  const e2e::Result r =
      e2e::Execute(Merat({"lor.dat", "start.prm", "/Q", "/R"},
                         "s.eye\nL\n\n\nfit1.prm\nfit1.dat\nL\n\n000\n\nfit2.prm\nfit2.dat\nQ\n",
                         {{"lor.dat", LorentzData()}, {"start.prm", kStart}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const Prm p1 = ReadPrm(r.File("fit1.prm")), p2 = ReadPrm(r.File("fit2.prm"));
  ASSERT_EQ(p2.npar, 4);
  EXPECT_EQ(p2.iter, (std::vector<int>{0, 0, 0, 4}));
  const double c1 = NoteChiSq(p1), c2 = NoteChiSq(p2);
  ASSERT_GT(c1, 0);
  ASSERT_GT(c2, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p2.parm[i], p1.parm[i]);
    EXPECT_NEAR(p2.sigma[i] / p1.sigma[i], std::sqrt(c2 / c1), 1e-5 * std::sqrt(c2 / c1)) << i;
  }
}

TEST(MeratE2e, FixFreeDigitsAndTheSearchOrderRepair) {
  // Oscillator 2 answered "011": parameter 4 fixed, 5 and 6 freed with
  // their own positions; eps_inf keeps Iter 3, which oscillator 1 holds, so
  // it gets the smallest position no parameter has: 4.
  const char* const start =
      "    7         2\n"
      " 1 1500.  150.   0.\n 2 1000.  100.  0.\n 3 80.  8.  0.\n"
      " 0 300.  30.  0.\n 0 600.  60.  0.\n 0 40.  4.  0.\n"
      " 3 3.  .3  0.\n";
  const e2e::Result r = e2e::Execute(Merat({"lor.dat", "start.prm", "/R", "/XA", "/YA", "/I1"},
                                           "s.eye\nL\nY\n\n011\n\n\n\n\nfit.prm\nfit.dat\nQ\n",
                                           {{"lor.dat", LorentzData()}, {"start.prm", start}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("No. of terms to be fitted =     4"), std::string::npos) << r.out;
  // Free values shown between blanks, fixed ones in parentheses.
  EXPECT_NE(r.out.find("(300.0000    ), (600.0000    ), (40.00000    )     "), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Enter 0 to fix  Eps(inf) at     3.000 , integer to free it:  "),
            std::string::npos);
  EXPECT_EQ(ReadPrm(r.File("fit.prm")).iter, (std::vector<int>{1, 2, 3, 0, 5, 6, 4}));
  // The defaults shown by the set-up of the current build.
  EXPECT_NE(r.out.find("-1 ==> 1/abs(y): ( 1)  "), std::string::npos);
  EXPECT_NE(r.out.find("(/==>    .033)  "), std::string::npos);
}

// ------------------------------------------------------------- inputs ---

// Names with several dots: the extension is the last one, for the first
// word's PRM and for the parameter file offered after the data's name.
TEST(MeratE2e, ParameterNamesTakeTheLastExtension) {
  const char* const sample = "    4         1\n 1 1500.\n 2 1000.\n 3 80.\n 4 3.\n";
  e2e::Result r = e2e::Execute(
      Merat({"s.300K.PRM", "/Q", "/R"}, "\n200,2000\nL\n10\ns.eye\nQ\n", {{"s.300K.PRM", sample}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Has(e2e::HeadOf(r.File("s.eye")), "Input parameter file was s.300K.PRM")) << r.out;
  const std::string data = e2e::DataText("Reflectance", {{100, .5}, {200, .6}, {300, .7}});
  r = e2e::Execute(Merat({"d.300K.dat", "/Q", "/R"}, "/\ns.eye\nQ\n",
                         {{"d.300K.dat", data}, {"d.300K.PRM", sample}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(e2e::Contains(r.out, "File for parameter input? (/ = d.300K.PRM)")) << r.out;
  EXPECT_TRUE(Has(e2e::HeadOf(r.File("s.eye")), "Input parameter file was d.300K.PRM")) << r.out;
}

TEST(MeratE2e, FileWordsPartialRangesAndLeadingPoints) {
  // A first word with a PRM extension is the parameter file; the data file
  // is then asked for (blank: the grid).
  const char* const sample = "    4         1\n 1 1500.\n 2 1000.\n 3 80.\n 4 3.\n";
  e2e::Result r = e2e::Execute(
      Merat({"SAMPLE.PRM", "/Q", "/R"}, "\n200,2000\nL\n10\ns.eye\nQ\n", {{"SAMPLE.PRM", sample}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Name of input data file? (Press <RETURN> if none) "), std::string::npos);
  EXPECT_LT(WorstRelative(r.File("s.eye"), [](double w) { return Reflectance(w, kLorentz, 3); }),
            2e-6);
  EXPECT_TRUE(Has(e2e::HeadOf(r.File("s.eye")), "Input parameter file was SAMPLE.PRM"));
  // A first word without "." is not used.
  r = e2e::Execute(Merat({"SAMPLE"}, "\n\n"));
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Name of input data file?"), std::string::npos);
  // Leading points without a positive frequency are dropped, and /P keeps
  // the points strictly inside its range.
  const std::string data = e2e::DataText(
      "Reflectance",
      {{-5, .5}, {0, .5}, {100, .5}, {200, .6}, {300, .7}, {400, .8}, {500, .9}, {600, .8}});
  r = e2e::Execute(Merat({"d.dat", "SAMPLE.PRM", "/Q", "/R", "/P200,600"}, "s.eye\nQ\n",
                         {{"d.dat", data}, {"SAMPLE.PRM", sample}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  Rows eye = e2e::Numbers(r.File("s.eye"));
  ASSERT_EQ(eye.size(), 3u);
  EXPECT_EQ(eye[0][0], 300);
  EXPECT_EQ(eye[2][0], 500);
  r = e2e::Execute(Merat({"d.dat", "SAMPLE.PRM", "/Q", "/R"}, "s.eye\nQ\n",
                         {{"d.dat", data}, {"SAMPLE.PRM", sample}}));
  eye = e2e::Numbers(r.File("s.eye"));
  ASSERT_EQ(eye.size(), 6u);
  EXPECT_EQ(eye[0][0], 100);
}

TEST(MeratE2e, InputThatLeavesNothingToFitIsRefused) {
  const std::string data = e2e::DataText("R", {{100, .5}, {200, .6}, {300, .7}});
  // "/P" with one value leaves PHI = 0: no point, no output, status 1.
  e2e::Result r = e2e::Execute(Merat({"d.dat", "/Q", "/R", "/P220"}, "", {{"d.dat", data}}));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("?-Merat-E-No point of the 3 lies strictly between 220. and 0. (/P)."),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("No output written."), std::string::npos);
  // No positive frequency, or no readable point at all (every y NaN is not
  // one column of x values to fit): the message and the data-file question
  // again (a file named on the command line sets the exit status).
  const struct {
    std::string name, text, message;
  } unusable[] = {
      {"neg", e2e::DataText("R", {{-100, .5}, {0, .6}}),
       "\a?-Merat-E-No point of neg.dat has a frequency above 0!\n"},
      {"nan", "T\n/*\n100 NaN\n105 NaN\n110 NaN\n",
       "\a?-READIN-E-No readable data point in file nan.dat.\n"},
  };
  for (const auto& u : unusable) {
    r = e2e::Execute(Merat({u.name + ".dat", "/Q"}, "\n\n", {{u.name + ".dat", u.text}}));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(u.message + "Name of input data file?"), std::string::npos) << r.out;
    EXPECT_FALSE(r.Exists(u.name + ".eye"));
  }
  // Three points and four parameters: no fit, the question again.
  r = e2e::Execute(
      Merat({"d.dat", "/Q", "/R"}, "\n1\n1500,1000,80\n3\n\n\nL\nQ\n", {{"d.dat", data}}));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("\a?-Merat-E-Too few points for a fit: 3 points, 4 parameters!\n"
                       "More Eyeball fits (E), Least square (L) fit, or Quit (Q)? [L] Q"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Iteration no."), std::string::npos);
  // A strength whose square times w0^2 - w^2 passes single precision away
  // from the resonance: the model has no finite value there, so its
  // chi-square is no number a search can lower. No fit and no files for
  // it; the question again, and a set typed after it fits.
  std::string huge = kStart;
  huge.replace(huge.find("1400."), 5, "2.E16");
  r = e2e::Execute(Merat({"lor.dat", "huge.prm", "/Q", "/R"},
                         "s.eye\nL\nE\nN\n\n1500\n\n\ns2.prm\ns2.eye\nL\n\n\nfit.prm\nfit.dat\nQ\n",
                         {{"lor.dat", LorentzData()}, {"huge.prm", huge}}));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // The trial spectrum leaves those points out; the refusal counts them.
  const int lost = 181 - static_cast<int>(e2e::Numbers(r.File("s.eye")).size());
  ASSERT_GT(lost, 0);
  ASSERT_LT(lost, 181);
  EXPECT_NE(r.out.find("L\n\a?-Merat-E-The model has no finite value at " + std::to_string(lost) +
                       " of the 181 points; no fit!\n"
                       "More Eyeball fits (E), Least square (L) fit, or Quit (Q)? [L] E\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(e2e::Count(r.out, "Output file for PARAMETERS?"), 2);  // s2.prm and fit.prm
  const Prm p = ReadPrm(r.File("fit.prm"));
  ASSERT_EQ(p.npar, 4) << r.File("fit.prm");
  const double truth[] = {1500, 1000, 80, 3.0};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(p.parm[i], truth[i], 1e-4 * truth[i]) << i;
}

TEST(MeratE2e, ReadPrmGivingUpLeadsToTypedEntry) {
  // Five failed opens end ReadPRM's retries; the parameters are then typed
  // and the typed set's default name is offered.
  const e2e::Result r =
      e2e::Execute(Merat({"d.dat", "none.prm", "/Q", "/R"},
                         "\na.prm\n\nb.prm\n\nc.prm\n\nd.prm\n\n1\n\n\n\ns.eye\nQ\n",
                         {{"d.dat", LorentzData()}}));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("How many independent oscillators? (/ ==>   1) 1"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("/ ==> MERAT.PRM"), std::string::npos);
}

// ------------------------------------------------------------ help ---

// The hint of the banner stands on a line of its own below the banner's
// last line, never over it.
TEST(MeratE2e, TheBannersHintStartsALineOfItsOwn) {
  const e2e::Result r = e2e::Execute(Merat({}, ""));
  EXPECT_EQ(r.out.substr(0, r.out.find("Name of input")),
            "Merat -- Vers. 4.1\n"
            "Fits (sigma, eps, refl, refr, alpha) to Drude Lorentz model.\n"
            "Can also be used to calculate these functions. \n"
            "Enter ? or /h for help.\n");
}

TEST(MeratE2e, HelpPagesEndWithEscapeOrAfterTheThird) {
  e2e::Result r = e2e::Execute(Merat({"/h"}, "x\n\x1b\n"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(e2e::Count(r.out, "Merat 4.1"), 2);
  EXPECT_EQ(e2e::Count(r.out, "Hit a key for more help, <esc> to exit. "), 2);
  r = e2e::Execute(Merat({"?"}, "a\nb\n"));
  EXPECT_EQ(e2e::Count(r.out, "Merat 4.1"), 3);
  EXPECT_NE(r.out.find("/E2  --- Epsilon_2"), std::string::npos);
  EXPECT_NE(r.out.find("PRM file format is Iter, Parm, DeltaParm, SigmaParm"), std::string::npos);
  r = e2e::Execute(Merat({}, "/h\n\x1b\n"));
  EXPECT_NE(r.out.find("Enter ? or /h for help."), std::string::npos);
  EXPECT_NE(r.out.find("Merat 4.1"), std::string::npos);
}

}  // namespace
