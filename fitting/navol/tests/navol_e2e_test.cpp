// Navol end to end: a fit that recovers a Kivelson-Emery term and a phonon
// in sigma1 at a fixed temperature, its result note (kept in later trial
// outputs, and the chi-square of the written spectrum after ESC), the
// dialogue without data, a model without a finite value refused before a
// fit, deviations for any positive mode, its reader and its counts.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "datafiles.h"
#include "fitfiles.h"
#include "harness.h"

namespace {

using fitfiles::Prm;
using fitfiles::ReadPrm;
using fitfiles::WorstRelative;
using Rows = std::vector<std::vector<double>>;

e2e::Run Navol(std::vector<std::string> args, std::string input,
               std::map<std::string, std::string> files = {}) {
  return {"navol", std::move(args), std::move(input), {}, std::move(files)};
}

// sigma1 of the set P (the Kivelson-Emery triple, NOSC - 1 oscillators, T).
double Sigma1(double w, const std::vector<double>& p, int nosc) {
  const double t = std::tanh(0.72 * w / p[3 * nosc]);
  double im = t * (8 * M_PI * std::pow(p[0] / w, 2) + 4 * M_PI * std::pow(p[1] / p[2], 2)) /
              (1 + std::pow(w / p[2], 2));
  for (int j = 2; j <= nosc; ++j) {
    const double a = p[3 * j - 3], b = p[3 * j - 2], g = p[3 * j - 1];
    im += (a * a / std::complex<double>(b * b - w * w, -g * w)).imag();
  }
  return w * im / 60;
}

// alph1 1000, alph2 100, gamma 500 and a phonon at 400 cm-1, at 300 K.
const std::vector<double> kSet = {1000, 100, 500, 2000, 400, 50, 300};

std::string KeData(int n = 200) {
  return e2e::DataText("Conductivity, Kivelson-Emery and a phonon",
                       e2e::Sampled(n, 20, 20, [](double w) { return Sigma1(w, kSet, 2); }));
}

const char* const kStart =
    "    7         2\n"
    " 1 1050.  105.  0.\n 2 104.  10.4  0.\n 3 480.  48.  0.\n"
    " 4 2050.  205.  0.\n 5 405.  40.5  0.\n 6 52.  5.2  0.\n"
    " 7 300.  30.  0.\n";

// The result note of a header: "  N pts. Chisq = C  N*Chisq = D", C and D
// in the D-exponent form.
struct Note {
  int n = 0;
  double chisq = -1, n_chisq = -1;
};

double DNumber(const std::string& s, std::size_t at) {
  std::string t = s.substr(at, 13);
  for (char& c : t)
    if (c == 'D') c = 'E';
  return std::strtod(t.c_str(), nullptr);
}

Note NoteOf(const std::vector<std::string>& lines) {
  Note note;
  for (const std::string& l : lines) {
    const std::size_t k = l.find(" pts. Chisq = ");
    if (k == std::string::npos) continue;
    note.n = std::atoi(l.substr(0, k).c_str());
    note.chisq = DNumber(l, k + 14);
    note.n_chisq = DNumber(l, l.find("N*Chisq = ") + 10);
  }
  return note;
}

TEST(NavolE2e, AFitRecoversTheKivelsonEmeryTermAndAPhonon) {
  // The second file word gets ".PRM"; a set with its temperature keeps it
  // fixed. After the fit, Y starts a new cycle whose trial spectrum keeps
  // the result note.
  const e2e::Result r = e2e::Execute(Navol({"d.dat", "start", "/Q", "/T1e-7", "/I200"},
                                           "s.eye\nL\n\n\nfit.prm\nfit.dat\nY\n\nagain.eye\nQ\n",
                                           {{"d.dat", KeData()}, {"start.PRM", kStart}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("NAVOL -- Vers. 2.3b\nFits sigma1 to Kivelson-Emery model.\n"
                       "Can also be used to calculate this function. \nEnter ? for help.\n\n"),
            std::string::npos)
      << r.out;
  // The fix/free dialogue: the Kivelson-Emery triple, the phonon, and no
  // temperature.
  EXPECT_NE(r.out.find("Enter 0 to fix, >=1 to free up one of \n"
                       "     Alph1, Alph2, or Gamma in KE model.\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("     Osc. str, Center freq, Line width of osc.   2\n"), std::string::npos);
  EXPECT_EQ(r.out.find("Eps(inf)"), std::string::npos);
  const Prm p = ReadPrm(r.File("fit.prm"));
  ASSERT_EQ(p.npar, 7) << r.File("fit.prm");
  EXPECT_EQ(p.iter, (std::vector<int>{1, 2, 3, 4, 5, 6, 0}));
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(p.parm[i], kSet[i], 1e-4 * kSet[i]) << i;
  EXPECT_LT(WorstRelative(r.File("fit.dat"), [&](double w) { return Sigma1(w, p.parm, 2); }), 2e-5);
  EXPECT_EQ(p.notes[1], "NAVOL parameters");
  EXPECT_EQ(p.notes[2], "for least-sq fit to data in d.dat");
  const Note note = NoteOf(p.notes);
  EXPECT_EQ(note.n, 200);
  EXPECT_GT(note.chisq, 0);
  EXPECT_NEAR(note.n_chisq, 194 * note.chisq, 2e-3 * 194 * note.chisq);
  EXPECT_NE(p.notes[3].find("   200 pts. Chisq =     "), std::string::npos) << p.notes[3];
  const std::vector<std::string> head = e2e::HeadOf(r.File("fit.dat"));
  EXPECT_EQ(head[1], "Spectrum calculated by NAVOL");
  EXPECT_EQ(head[2], "from least-sqr fit to data in d.dat");
  // The closing question and the new cycle: its plot question, no trial
  // parameters (they came from a file), the note still in the header.
  EXPECT_NE(r.out.find("Another least sq fit? (N) Y\nChange plot parameters? (N) \n"),
            std::string::npos)
      << r.out;
  const std::vector<std::string> again = e2e::HeadOf(r.File("again.eye"));
  EXPECT_EQ(again[2], "for eyeball fit to data in d.dat");
  EXPECT_EQ(again[3], p.notes[3]);
  EXPECT_NE(r.out.find("More Eyeball fits (E), Least square (L) fit, or Quit (Q)? [L] Q"),
            std::string::npos);
}

TEST(NavolE2e, AfterEscapeTheNoteGivesTheWrittenSpectrumsChiSquare) {
  e2e::Run run = Navol({"d.dat", "start.PRM", "/Q", "/I50"}, "s.eye\nL\n\n\nfit.prm\nfit.dat\n\n",
                       {{"d.dat", KeData()}, {"start.PRM", kStart}, {"keys", "3 ESC\n"}});
  run.env["SOLIDSPEC_KEYS"] = "keys";
  const e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("\n\a?-NAVOL-W-Interrupted by user!\n"), std::string::npos) << r.out;
  EXPECT_EQ(e2e::Count(r.out, "Iteration no."), 1);
  // Unweighted (mode 0): the sum of squares over N - NFIT.
  const Rows data = e2e::Numbers(KeData()), fit = e2e::Numbers(r.File("fit.dat"));
  ASSERT_EQ(fit.size(), data.size());
  double sum = 0;
  for (std::size_t i = 0; i < data.size(); ++i) sum += std::pow(data[i][1] - fit[i][1], 2);
  const Note note = NoteOf(ReadPrm(r.File("fit.prm")).notes);
  EXPECT_NEAR(note.chisq, sum / 194, 1e-3 * sum / 194);
  EXPECT_NEAR(note.n_chisq, sum, 1e-3 * sum);
}

TEST(NavolE2e, WithoutDataOnlyNewParametersOrQuit) {
  // A data file skipped at the reader's question leads to the calculated
  // grid; the typed counts are 1 .. 20; the temperature ends the set and is
  // fixed; without data the question takes Y and Q only.
  const e2e::Result r = e2e::Execute(
      Navol({"missing.dat", "/Q"},
            "\n\n50,150\nL\n50\n\n0\n21\n1\n1000,100,500\n300\nt.prm\nt.eye\nL\nE\n\n"));
  EXPECT_EQ(r.status, 1) << r.out << r.err;  // the command line's file was not read
  EXPECT_NE(r.out.find("Specify frequency range (Vlo,Vhi): "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("How many independent oscillators? (/ ==>   1) \n0\n"
                       "\a?-NAVOL-E-The number of oscillators must be 1 to 20!"),
            std::string::npos);
  EXPECT_NE(r.out.find("Input (alph1, alph2, gamma)  \n"), std::string::npos);
  EXPECT_NE(
      r.out.find("Input value for Temperature:\n  Start:       .000\n  / ===>      1.000 300"),
      std::string::npos);
  // L and E are asked again; Enter takes the default, Q.
  EXPECT_EQ(e2e::Count(r.out, "Try with new parameters (Y) or Quit (Q)? [Q] "), 3);
  const Prm p = ReadPrm(r.File("t.prm"));
  EXPECT_EQ(p.iter, (std::vector<int>{1, 2, 3, 0}));
  const Rows eye = e2e::Numbers(r.File("t.eye"));
  ASSERT_EQ(eye.size(), 3u);
  EXPECT_NEAR(eye[1][1], 948.69, 0.01);
}

TEST(NavolE2e, AModelWithoutAFiniteValueIsNotFitted) {
  // alph1 so large that its square passes single precision at the low
  // frequencies: no fit, the question again.
  std::string huge = kStart;
  huge.replace(huge.find("1050."), 5, "3.E20");
  const e2e::Result r = e2e::Execute(
      Navol({"d.dat", "huge.PRM", "/Q"}, "\nL\nQ\n", {{"d.dat", KeData()}, {"huge.PRM", huge}}));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // The refusal counts the points the trial spectrum would leave out.
  const std::string before = "?-NAVOL-W-The model has no finite value at ";
  const std::size_t at = r.out.find(before);
  ASSERT_NE(at, std::string::npos) << r.out;
  const std::size_t from = at + before.size();
  const std::string lost = r.out.substr(from, r.out.find(' ', from) - from);
  EXPECT_NE(r.out.find("[L] L\n\a?-NAVOL-E-The model has no finite value at " + lost +
                       " of the 200 points; no fit!\n"
                       "More Eyeball fits (E), Least square (L) fit, or Quit (Q)? [L] Q"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Iteration no."), std::string::npos);
  EXPECT_EQ(r.out.find("Output file for PARAMETERS?"), std::string::npos);
}

TEST(NavolE2e, DeviationsForAnyPositiveModeInArraysOfTheirOwn) {
  // MODE 2: the deviations are asked for; a file that does not hold the
  // data's points is refused, and the data file's name stays in the notes.
  Rows sd, wrong;
  for (int i = 0; i < 200; ++i) sd.push_back({20.0 + 20 * i, 1.0});
  for (int i = 0; i < 50; ++i) wrong.push_back({20.0 + 20 * i, 1.0});
  const e2e::Result r = e2e::Execute(Navol({"d.dat", "start.PRM", "/Q", "/M2", "/I1"},
                                           "s.eye\nL\n\n\nwrong.sd\nd.sd\nfit.prm\nfit.dat\n\n",
                                           {{"d.dat", KeData()},
                                            {"start.PRM", kStart},
                                            {"d.sd", e2e::DataText("sd", sd)},
                                            {"wrong.sd", e2e::DataText("sd", wrong)}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("\a?-NAVOL-E-File wrong.sd holds 50 st. dev. points; the data have 200."),
            std::string::npos)
      << r.out;
  const Prm p = ReadPrm(r.File("fit.prm"));
  EXPECT_EQ(p.notes[2], "for least-sq fit to data in d.dat");
  EXPECT_EQ(p.notes[0], "Conductivity, Kivelson-Emery and a phonon");
}

TEST(NavolE2e, ItsReaderOfParameterFiles) {
  // A typed name is taken as it is (no ".PRM" added): not found, asked
  // again without a limit.
  const char* const no_t =
      "    6         2\n 1 1000. 100. 0.\n 2 100. 10. 0.\n 3 500. 50. 0.\n"
      " 4 2000. 200. 0.\n 5 400. 40. 0.\n 6 50. 5. 0.\n";
  e2e::Result r = e2e::Execute(
      Navol({"d.dat", "/Q", "/I1"}, "start\n\nno_t.PRM\ns.eye\nL\n\n\nfit.prm\nfit.dat\n\n",
            {{"d.dat", KeData()}, {"no_t.PRM", no_t}, {"start.PRM", kStart}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("File for parameter input? (/ = d.PRM)start\n"
                       "\a?-NAVOL-W-File not found! "),
            std::string::npos)
      << r.out;
  // A set without its temperature: the model takes 1.0 from the slot; the
  // fitted file carries it, free for a later fit (Iter 7).
  const std::vector<double> read = {1000, 100, 500, 2000, 400, 50, 1};
  EXPECT_LT(WorstRelative(r.File("s.eye"), [&](double w) { return Sigma1(w, read, 2); }), 2e-5);
  const Prm p = ReadPrm(r.File("fit.prm"));
  ASSERT_EQ(p.npar, 7);
  EXPECT_EQ(p.parm[6], 1);
  EXPECT_EQ(p.iter[6], 7);
  // Counts beyond its 61 terms and 20 oscillators, or no Kivelson-Emery
  // triple: the fatal message, status 1.
  for (const char* counts : {"   62  2\n", "   61  21\n", "    1  0\n 1 300. 30. 0.\n"}) {
    r = e2e::Execute(
        Navol({"d.dat", "big.prm", "/Q"}, "", {{"d.dat", KeData()}, {"big.prm", counts}}));
    EXPECT_EQ(r.status, 1) << counts;
    EXPECT_NE(r.out.find("?-NAVOL-F-No. of terms > Nparams"), std::string::npos) << r.out;
  }
  // The help: three pages.
  r = e2e::Execute(Navol({"?"}, "\n\n"));
  EXPECT_EQ(e2e::Count(r.out, "Program NAVOL"), 3);
  EXPECT_NE(r.out.find("/Q       --- Fewer questions"), std::string::npos);
}

}  // namespace
