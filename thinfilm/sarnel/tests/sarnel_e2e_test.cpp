// Sarnel end to end: scripted sessions whose EYE, FIT and layer files are
// held to the thin-film core's own evaluation of the layers, the fits, the
// keyboard layers, the substrate file, list files, and the refused inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "console/spline.h"
#include "films.h"
#include "fitfiles.h"
#include "thinfilm/gridls2d.h"

namespace {

using films::Sarnel;

thin::SampleBlock Sample(int type, bool backside = false, bool backseen = false) {
  return {.type = type, .backside = backside, .backseen = backseen};
}

// ------------------------------------------------- model spectra, no data ---

struct ModelCase {
  const char* name;
  std::vector<std::string> switches;
  float substrate_d;
  thin::SampleBlock sample;
  bool thick;  // the substrate is treated as thick (by /S or by the rule)
  bool rule;   // the resolution rule declared it
};

TEST(SarnelE2e, ModelSpectraWithoutDataAreTheCoresStack) {
  // 381 points from 200 to 4000 cm-1: a step of 9.97 cm-1, coarser than the
  // fringes of 5e7 Angstrom of substrate (1 cm-1) and finer than those of
  // 1e6 (50 cm-1).
  const ModelCase cases[] = {
      {"front R", {"/R"}, 1e6f, Sample(1), false, false},
      {"back seen", {"/R", "/B", "/SN"}, 1e6f, Sample(1, false, true), false, false},
      {"thick T", {"/T", "/S"}, 1e6f, Sample(2), true, false},
      {"backside thick", {"/K", "/S"}, 1e6f, Sample(1, true, true), true, false},
      {"backside T", {"/K", "/T", "/S"}, 1e6f, Sample(2, true, true), true, false},
      {"rule", {"/T"}, 5e7f, Sample(2), true, true},
  };
  for (const ModelCase& c : cases) {
    SCOPED_TRACE(c.name);
    const thin::LayerTables t = films::FilmOnSubstrate(3.0f, 5000.0f, c.substrate_d);
    std::vector<std::string> args = {"f.prm", "s.prm", "/Q"};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    const e2e::Result r = e2e::Execute(
        Sarnel(args, "\n200,4000\nL\n10\n\nm.eye\nQ\n",
               {{"f.prm", films::LayerFile(t, 1)}, {"s.prm", films::LayerFile(t, 2)}}));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // Both words are layer files: the count offered is 2.
    EXPECT_TRUE(e2e::Contains(r.out, "Number of layers in this sample? ( 2) \n"));
    EXPECT_EQ(e2e::Contains(r.out,
                            "Resolution too low to see fringes; substrate treated as"
                            "        \"thick\"."),
              c.rule);
    // Without data the choice offers Y and Q.
    EXPECT_TRUE(e2e::Contains(r.out, "Try with new parameters (Y) or Quit (Q)? [Q] Q"));
    const films::Columns eye = films::Points(r.File("m.eye"));
    ASSERT_EQ(eye.x.size(), 381u);
    EXPECT_EQ(eye.x.front(), 200.0f);
    EXPECT_EQ(eye.x.back(), 4000.0f);
    thin::SubstrateBlock sub;
    sub.thick = c.thick;
    EXPECT_LT(films::Worst(eye.y, films::Spectrum(eye.x, t, 2, c.sample, sub)), 1e-6);
    EXPECT_EQ(e2e::HeadOf(r.File("m.eye")),
              (std::vector<std::string>{
                  "Spectrum calculated by Sarnel from eyeball fit to data in <no input>",
                  "Input parameter file was f.prm", "Input parameter file was s.prm",
                  "  381 data points"}));
  }
}

TEST(SarnelE2e, TheGridDialogueRefusesWhatMakesNoGrid) {
  const thin::LayerTables t = films::FilmOnSubstrate();
  const std::map<std::string, std::string> files = {{"f.prm", films::LayerFile(t, 1)},
                                                    {"s.prm", films::LayerFile(t, 2)}};
  // Equal bounds, a point count below 2, a step of 0: asked again. A Vlo of
  // 0 on a logarithmic grid starts it at Vhi / 1000.
  e2e::Result r = e2e::Execute(
      Sarnel({"f.prm", "s.prm", "/Q", "/R"}, "\n500,500\n0,1000\nG\n1\n50\n\nm.eye\nQ\n", files));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(e2e::Contains(r.out, "\a?-Sarnel?-E-Vlo and Vhi are the same!"));
  EXPECT_TRUE(e2e::Contains(r.out, "\a?-Merune?-E-Need at least 2 points!"));
  films::Columns eye = films::Points(r.File("m.eye"));
  ASSERT_EQ(eye.x.size(), 50u);
  EXPECT_NEAR(eye.x.front(), 1.0, 1e-6);
  EXPECT_NEAR(eye.x.back(), 1000.0, 1e-3);
  // Linear from 0 with the default step Vhi / 100: 100 points from 10.
  r = e2e::Execute(Sarnel({"f.prm", "s.prm", "/Q", "/R"}, "\n0,1000\nL\n0\n\n\nm.eye\nQ\n", files));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  eye = films::Points(r.File("m.eye"));
  ASSERT_EQ(eye.x.size(), 100u);
  EXPECT_EQ(eye.x.front(), 10.0f);
  EXPECT_EQ(eye.x.back(), 1000.0f);
  // A linear grid past the limit of 8000 points is cut there, with the
  // warning the logarithmic grid gives.
  r = e2e::Execute(
      Sarnel({"f.prm", "s.prm", "/Q", "/R"}, "\n200,10199\nL\n1\n\nm.eye\nQ\n", files));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(e2e::Count(r.out, "\a?-Sarnel-W-At most 8000 points; 8000 used."), 1) << r.out;
  eye = films::Points(r.File("m.eye"));
  ASSERT_EQ(eye.x.size(), 8000u);
  EXPECT_EQ(eye.x.back(), 8199.0f);
  // A blank range ends the run without output.
  r = e2e::Execute(Sarnel({"f.prm", "s.prm", "/Q", "/R"}, "\n\n", files));
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.Exists("m.eye"));
}

// ------------------------------------------------------------ the fits ---

// A film of eps_inf 3 and 5000 Angstrom on its substrate, its reflectance
// at 381 points, and start files with eps_inf 2.8 and 4600 Angstrom free.
struct FilmFit {
  thin::LayerTables truth = films::FilmOnSubstrate();
  thin::LayerTables start = films::FilmOnSubstrate(2.8f, 4600.0f);
  std::vector<float> x = films::Grid(381, 200.0f, 10.0f);
  std::vector<float> y = films::Spectrum(x, truth, 2, Sample(1));

  std::map<std::string, std::string> Files() const {
    return {{"film.dat", films::DataFile("Reflectance of a film", x, y)},
            {"start1.prm", films::LayerFile(start, 1, {0, 0, 0, 1, 2})},
            {"start2.prm", films::LayerFile(start, 2, {0, 0})}};
  }
  // The chi-square of a fitted spectrum against the data (no weights).
  double ChiSq(const std::vector<float>& yfit) const {
    double sum = 0;
    for (std::size_t i = 0; i < y.size(); ++i) sum += (y[i] - yfit[i]) * (y[i] - yfit[i]);
    return sum / static_cast<double>(y.size() - 7);
  }
};

// The layers of the two files a fit wrote, and their notes.
struct Written {
  thin::LayerTables t;
  std::vector<std::string> notes1, notes2;
};
Written Layers(const e2e::Result& r) {
  Written w;
  EXPECT_TRUE(films::ReadLayer(r.File("fit1.prm"), 1, w.t, &w.notes1)) << r.File("fit1.prm");
  EXPECT_TRUE(films::ReadLayer(r.File("fit2.prm"), 2, w.t, &w.notes2)) << r.File("fit2.prm");
  return w;
}

TEST(SarnelE2e, AFitRecoversThicknessAndEpsInfAndItsFilesAgree) {
  const FilmFit f;
  const e2e::Result r =
      e2e::Execute(Sarnel({"film.dat", "start1.prm", "start2.prm", "/Q", "/R"},
                          "\ns.eye\nL\nfit1.prm\nfit2.prm\nfit.dat\n\n", f.Files()));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const Written w = Layers(r);
  EXPECT_NEAR(w.t.p[0][3], 3.0, 1e-4);
  EXPECT_NEAR(w.t.p[0][4], 5000.0, 0.05);
  // The fixed terms stay; the search order is as read.
  EXPECT_EQ(w.t.p[0][0], 5000.0f);
  EXPECT_EQ(w.t.p[1][0], 11.7f);
  EXPECT_EQ(w.t.iord[0][3], 1);
  EXPECT_EQ(w.t.iord[0][4], 2);
  // The trial spectrum is the model of the files read.
  const films::Columns eye = films::Points(r.File("s.eye"));
  EXPECT_LT(films::Worst(eye.y, films::Spectrum(f.x, f.start, 2, Sample(1))), 1e-6);
  // The fitted spectrum is the model of the layer files beside it (whose
  // converged values need no more than their four decimals).
  const films::Columns fit = films::Points(r.File("fit.dat"));
  EXPECT_LT(films::Worst(fit.y, films::Spectrum(fit.x, w.t, 2, Sample(1))), 1e-6);
  // The notes: the title and the statistics line in every file, the
  // statistics those of the spectrum written.
  for (const auto* notes : {&w.notes1, &w.notes2}) {
    EXPECT_TRUE(films::Has(*notes, "Sarnel parameters for least-sq fit to data in film.dat"));
    EXPECT_EQ(notes->back().rfind("381 pts. Chisq = ", 0), 0u) << notes->back();
    EXPECT_TRUE(e2e::Contains(notes->back(), " N*Chisq = "));
  }
  const std::vector<std::string> head = e2e::HeadOf(r.File("fit.dat"));
  EXPECT_TRUE(
      films::Has(head, "Spectrum calculated by Sarnel from least-sqr fit to data in film.dat"));
  EXPECT_EQ(films::NoteChiSq(head), films::NoteChiSq(w.notes1));
  EXPECT_NEAR(films::NoteChiSq(head), f.ChiSq(fit.y), 1e-3 * f.ChiSq(fit.y) + 1e-12);
  EXPECT_TRUE(e2e::Contains(r.out, "Another try? (N) "));
}

TEST(SarnelE2e, AFitSaysWhenItEndedWithoutConverging) {
  // The fit above ended three ways; the files are written every time and the
  // status stays 0.
  const FilmFit f;
  thin::LayerTables dead = f.start;  // only the oscillator's strength free, at 0 with step 0
  dead.p[0][0] = 0.0f;
  dead.dp[0][0] = 0.0f;
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string start1;
    const char* message;  // the one W-message, or nullptr
    int passes;
  };
  const std::vector<Case> cases = {
      {"pass limit",
       {"/I1"},
       "",
       "\a?-Sarnel-W-Pass limit 1 reached before the tolerance was met; the fit may not have "
       "converged.",
       1},
      {"converged", {}, "", nullptr, 0},
      {"every step 0",
       {},
       films::LayerFile(dead, 1, {1, 0, 0, 0, 0}),
       "\a?-Sarnel-W-Pass 1 left every free term a step of 0; fit ended.",
       1},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> files = f.Files();
    if (!c.start1.empty()) files["start1.prm"] = c.start1;
    std::vector<std::string> args = {"film.dat", "start1.prm", "start2.prm", "/Q", "/R"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const e2e::Result r =
        e2e::Execute(Sarnel(args, "\ns.eye\nL\nfit1.prm\nfit2.prm\nfit.dat\n\n", files));
    ASSERT_EQ(r.status, 0) << c.name << r.out << r.err;
    EXPECT_TRUE(r.Exists("fit1.prm") && r.Exists("fit2.prm") && r.Exists("fit.dat")) << c.name;
    fitfiles::ExpectFitEnding(r.out, c.message != nullptr ? c.message : "", c.passes, c.name);
  }
}

TEST(SarnelE2e, EscapeWritesTheChiSquareOfTheLayersWritten) {
  const FilmFit f;
  e2e::Run run = Sarnel({"film.dat", "start1.prm", "start2.prm", "/Q", "/R"},
                        "\ns.eye\nL\nfit1.prm\nfit2.prm\nfit.dat\n\n", f.Files());
  run.files["keys"] = "3 ESC\n";
  run.env["SOLIDSPEC_KEYS"] = "keys";
  const e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(e2e::Contains(r.out, "\n\a?-Sarnel-W-Interrupted by user!")) << r.out;
  EXPECT_EQ(e2e::Count(r.out, "Iteration no."), 1);
  const Written w = Layers(r);
  EXPECT_NE(w.t.p[0][3], 2.8f);  // eps_inf moved before the key
  // The spectrum of the layers as they were at the key: the files hold
  // eps_inf to four decimals, which is what the spectrum's model differs
  // by (measured 2.3e-5).
  const films::Columns fit = films::Points(r.File("fit.dat"));
  EXPECT_LT(films::Worst(fit.y, films::Spectrum(fit.x, w.t, 2, Sample(1))), 1e-4);
  const double chisq = films::NoteChiSq(w.notes1);
  EXPECT_GT(chisq, 0);
  EXPECT_NEAR(chisq, f.ChiSq(fit.y), 1e-4 * chisq);
}

TEST(SarnelE2e, SettingsDeviationsAndTheEndsOfAFit) {
  const FilmFit f;
  std::map<std::string, std::string> files = f.Files();
  std::vector<float> sd(f.x.size(), 0.01f);
  files["sd.dat"] = films::DataFile("Deviations of the film", f.x, sd);
  files["short.sd"] = films::DataFile("Too short", {200, 210}, {0.01f, 0.01f});
  // Every question of the set-up, MODE 1 with a file of the wrong count
  // (refused) and then one on the data's frequencies, ITMAX 1: one pass.
  e2e::Result r = e2e::Execute(Sarnel(
      {"film.dat", "start1.prm", "start2.prm", "/R", "/XA", "/YA", "/S"},
      "\n\ns.eye\nL\nN\nN\n1\nshort.sd\nsd.dat\n.05\n.001,1\nfit1.prm\nfit2.prm\nfit.dat\n\n",
      files));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(e2e::Contains(
      r.out, "\a?-Sarnel-E-File short.sd holds 2 st. dev. points; the data have 381."));
  EXPECT_TRUE(e2e::Contains(
      r.out, "Enter tolerance for ChiSq, Max. no. of iterations (/ ==>   .010,   20) "));
  EXPECT_TRUE(e2e::Contains(r.out, "type the fraction, else type 0  (/==>    .100)  .05"));
  EXPECT_EQ(e2e::Count(r.out, "Iteration no."), 1);
  // The deviations' file stands for the data in the notes; the spectrum
  // keeps the data's frequencies.
  Written w = Layers(r);
  EXPECT_TRUE(films::Has(w.notes1, "Deviations of the film"));
  EXPECT_TRUE(films::Has(w.notes1, "Sarnel parameters for least-sq fit to data in sd.dat"));
  EXPECT_EQ(films::Points(r.File("fit.dat")).x, f.x);
  // Steps of FRAC = .05 of the values (a fixed term keeps its step).
  EXPECT_EQ(w.t.dp[0][0], 250.0f);

  // All terms fixed on the true layers: the chi-square is 0 after the first
  // pass, which ends the fit as converged.
  files["start1.prm"] = films::LayerFile(f.truth, 1, {0, 0, 0, 0, 0});
  r = e2e::Execute(Sarnel({"film.dat", "start1.prm", "start2.prm", "/Q", "/R"},
                          "\ns.eye\nL\nfit1.prm\nfit2.prm\nfit.dat\n\n", files));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(e2e::Contains(
      r.out, "Chi-square is 0: the model meets every point; fit ended as converged."));
  EXPECT_EQ(e2e::Count(r.out, "Iteration no."), 1);
  w = Layers(r);
  EXPECT_EQ(films::NoteChiSq(w.notes1), 0.0);

  // Five points for seven terms: no fit, the choice again.
  files["few.dat"] = films::DataFile("Few", {200, 300, 400, 500, 600}, {.3f, .3f, .3f, .3f, .3f});
  r = e2e::Execute(
      Sarnel({"few.dat", "start1.prm", "start2.prm", "/Q", "/R"}, "\ns.eye\nL\nQ\n", files));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(
      e2e::Contains(r.out,
                    "\a?-Sarnel-E-Too few points for a fit: 5 points, 7 terms in the layers!\n"
                    "More Eyeball fits (E), Least square (L) fit, or Quit (Q)? [L] Q"))
      << r.out;
  EXPECT_FALSE(e2e::Contains(r.out, "Iteration no."));

  // A model without a finite value at some points (a film of -1e6 Angstrom):
  // its chi-square is no number a search can lower, so no fit and no layer
  // files claiming one; the choice again.
  thin::LayerTables bad = f.truth;
  bad.p[0][4] = -1e6f;
  const std::vector<float> model = films::Spectrum(f.x, bad, 2, Sample(1));
  const auto lost =
      std::count_if(model.begin(), model.end(), [](float v) { return !std::isfinite(v); });
  ASSERT_GT(lost, 0);
  files["bad1.prm"] = films::LayerFile(bad, 1);
  r = e2e::Execute(
      Sarnel({"film.dat", "bad1.prm", "start2.prm", "/Q", "/R"}, "\ns.eye\nL\nQ\n", files));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(
      e2e::Contains(r.out, "\a?-Sarnel-E-The model has no finite value at " + std::to_string(lost) +
                               " of the 381 points; no fit!\n"
                               "More Eyeball fits (E), Least square (L) fit, or Quit (Q)? [L] Q"))
      << r.out;
  EXPECT_FALSE(e2e::Contains(r.out, "Iteration no."));
}

// ---------------------------------------------------- keyboard layers ---

// The line of TEXT above the first line that begins with NEEDLE.
std::string LineBefore(const std::string& text, const std::string& needle) {
  const std::vector<std::string> lines = e2e::Lines(text);
  for (std::size_t k = 1; k < lines.size(); ++k)
    if (lines[k].rfind(needle, 0) == 0) return lines[k - 1];
  return "";
}

TEST(SarnelE2e, KeyboardLayersInTheFirstAndALaterPass) {
  const FilmFit f;
  const std::map<std::string, std::string> files = {
      {"film.dat", films::DataFile("Reflectance of a film", f.x, f.y)},
      {"s.prm", films::LayerFile(f.truth, 2)}};
  // Pass 1: layer 1 at the keyboard (no file offered is taken), 51
  // oscillators refused; each oscillator once, eps_inf and the thickness
  // again after a change. Pass 2 (E): every layer at the keyboard, each
  // question again after a change.
  const e2e::Result r =
      e2e::Execute(Sarnel({"film.dat", "/R", "/XA", "/YA"},
                          "2\n\n\n\ns.prm\n51\n\n5000,1000,100\n3\n\n5000\n\nk1.prm\nk.eye\nE\nN\n"
                          "\n6000,,\n\n\n\n\n\n\nk1b.prm\nk2b.prm\nk2.eye\nQ\n",
                          files));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(e2e::Contains(
      r.out, "File for parameter input for layer  1? (/ = film.PRM, <cr> ==> none) \n"));
  // The question again starts a line of its own, below the message.
  EXPECT_TRUE(e2e::Contains(r.out,
                            "\a?-Sarnel-E-The number of oscillators must be 0 to 50!\n"
                            "How  many oscillators for layer  1?  (/ ==>   1) \n"));
  const std::size_t pass2 = r.out.find("Change plot parameters (Y) or clear screen (C)?  N");
  ASSERT_NE(pass2, std::string::npos) << r.out;
  const std::string one = r.out.substr(0, pass2), two = r.out.substr(pass2);
  // The first pass: start values 0 and current values 1; the oscillator
  // once and without a chi-square; eps_inf twice; the thickness twice, with
  // the chi-square of the model.
  EXPECT_TRUE(e2e::Contains(one,
                            "  Start: (         .000,          .000,          .000) \n"
                            "  / ===> (        1.000,         1.000,         1.000) 5000,1000,100\n"
                            "Input value for Eps(inf) for layer  1\n"));
  EXPECT_EQ(e2e::Count(one, "Input value for Eps(inf) for layer  1"), 2);
  EXPECT_EQ(e2e::Count(one, "Enter thickness in Angstroms"), 2);
  EXPECT_EQ(LineBefore(one, "Layer  1: Enter thickness").rfind("CHISQ = ", 0), 0u);
  EXPECT_TRUE(
      e2e::Contains(one, "(/ ==>   1) \nInput (Osc. str, Center freq, Line width) no.   1"));
  // The later pass: the changed oscillator asked again with its new value,
  // a chi-square above every question, layer 2 at the keyboard too.
  EXPECT_TRUE(e2e::Contains(two, "  / ===> (     6000.000,      1000.000,       100.000) \n"));
  EXPECT_EQ(LineBefore(two, "Input (Osc.").rfind("CHISQ = ", 0), 0u);
  EXPECT_EQ(LineBefore(two, "Input value for Eps(inf)").rfind("CHISQ = ", 0), 0u);
  EXPECT_TRUE(e2e::Contains(two, "How  many oscillators for layer  2?  (/ ==>   0) "));
  EXPECT_TRUE(e2e::Contains(two, "  Start:     11.700   / ===>     11.700 "));

  thin::LayerTables k;
  std::vector<std::string> notes;
  ASSERT_TRUE(films::ReadLayer(r.File("k1.prm"), 1, k, &notes)) << r.File("k1.prm");
  EXPECT_EQ(std::vector<float>(k.p[0].begin(), k.p[0].begin() + 5),
            (std::vector<float>{5000, 1000, 100, 3, 5000}));
  EXPECT_TRUE(films::Has(notes, "Sarnel parameters for eyeball fit to data in film.dat"));
  ASSERT_TRUE(films::ReadLayer(r.File("k1b.prm"), 1, k));
  EXPECT_EQ(k.p[0][0], 6000.0f);
  // The first trial spectrum is the true model; the second names the files.
  EXPECT_LT(films::Worst(films::Points(r.File("k.eye")).y, f.y), 1e-6);
  const std::vector<std::string> head = e2e::HeadOf(r.File("k2.eye"));
  EXPECT_TRUE(films::Has(head, "Parameters used written to k1b.prm"));
  EXPECT_TRUE(films::Has(head, "Input parameter file was s.prm"));
  EXPECT_TRUE(films::Has(head, "Parameters used written to k2b.prm"));
}

// --------------------------------------------------- the substrate file ---

// The reflectance and phase of a substrate of eps 11.7 + 0.5 i, from 100 to
// 5000 cm-1 every 7 cm-1, in the convention of the substrate routine
// (N = (1 + r) / (1 - r)).
std::string SubstrateRph(float bad_at = 0.0f) {
  std::vector<std::vector<double>> rows;
  const std::complex<double> n = std::sqrt(std::complex<double>(11.7, 0.5));
  const std::complex<double> rr = (n - 1.0) / (n + 1.0);
  for (double w = 100; w <= 5000; w += 7)
    rows.push_back({w, w == bad_at ? 1.0 : std::norm(rr), w == bad_at ? 0.0 : std::arg(rr)});
  return e2e::DataText("Substrate", rows);
}

TEST(SarnelE2e, ASubstrateFromAReflectanceAndPhaseFile) {
  const thin::LayerTables t = films::FilmOnSubstrate();
  const std::map<std::string, std::string> files = {{"f.prm", films::LayerFile(t, 1)},
                                                    {"s.prm", films::LayerFile(t, 2)},
                                                    {"sub.rph", SubstrateRph()},
                                                    {"bad.rph", SubstrateRph(1500)}};
  // A point with R = 1 at zero phase is refused by its frequency; the
  // thickness is asked until it is not 0.
  e2e::Result r =
      e2e::Execute(Sarnel({"f.prm", "/D", "/R", "/XA", "/YA"},
                          "\n200,4000\nL\n10\n2\n\n\nbad.rph\nsub\n0\n5e6\nm.eye\nQ\n", files));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(e2e::Contains(
      r.out, "\a?-Sarnel-E-Substrate file bad.rph gives no finite eps at 1500. cm-1"));
  EXPECT_TRUE(
      e2e::Contains(r.out, ").\nFile for substrate --- RPH? (Press <RETURN> if none)  sub\n"));
  EXPECT_EQ(e2e::Count(r.out, "Enter substrate thickness in Angstroms"), 2);
  EXPECT_FALSE(e2e::Contains(r.out, "parameter input for layer  2"));
  // The spectrum: the film on the file's substrate, resampled onto the grid.
  const films::Columns eye = films::Points(r.File("m.eye"));
  std::vector<float> fx, fr, fphi;
  for (const std::vector<double>& row : e2e::Numbers(SubstrateRph())) {
    fx.push_back(static_cast<float>(row[0]));
    fr.push_back(static_cast<float>(row[1]));
    fphi.push_back(static_cast<float>(row[2]));
  }
  const int m = static_cast<int>(fx.size()), n = static_cast<int>(eye.x.size());
  const std::vector<float> rs = con::SplineResampled(fx, fr, m, eye.x, n);
  const std::vector<float> ps = con::SplineResampled(fx, fphi, m, eye.x, n);
  std::vector<float> e1, e2;
  for (int i = 0; i < n; ++i) {
    const std::complex<float> e = thin::SubstrateEps(rs[i], ps[i]);
    EXPECT_NEAR(e.real(), 11.7, 1e-3);
    e1.push_back(e.real());
    e2.push_back(e.imag());
  }
  thin::SubstrateBlock sub{.subthk = 5e6f, .subdata = true};
  EXPECT_LT(films::Worst(eye.y, films::Spectrum(eye.x, t, 2, Sample(1), sub, e1, e2)), 1e-6);

  // A blank answer: no substrate file after all, and the substrate is
  // layer 2 from its parameters.
  r = e2e::Execute(Sarnel({"f.prm", "/D", "/R", "/XA", "/YA"},
                          "\n200,4000\nL\n10\n2\n\n\n\ns.prm\nm.eye\nQ\n", files));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(e2e::Contains(
      r.out, "File for parameter input for layer  2? (Press <RETURN> if none) s.prm"));
  EXPECT_LT(films::Worst(films::Points(r.File("m.eye")).y, films::Spectrum(eye.x, t, 2, Sample(1))),
            1e-6);
}

// --------------------------------------------------------- list files ---

TEST(SarnelE2e, AListFileTakesThePlaceOfTheFileWords) {
  const FilmFit f;
  const std::map<std::string, std::string> files = {
      {"film.dat", films::DataFile("Reflectance of a film", f.x, f.y)},
      {"film.lof", "film.dat\nf1.prm\ns.prm\n"},
      {"f1.prm", films::LayerFile(f.truth, 1)},
      {"s.prm", films::LayerFile(f.truth, 2)},
      {"other.prm", films::LayerFile(f.start, 1)}};
  // Beside the data file named on the command line, or typed with its own
  // extension: its entries win over the words, and the layer count is theirs.
  for (const auto& [args, input] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"film.dat", "other.prm", "/Q", "/R"}, "m.eye\nQ\n"},
           {{"/Q", "/R"}, "film.LOF\nm.eye\nQ\n"}}) {
    const e2e::Result r = e2e::Execute(Sarnel(args, input, files));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_FALSE(e2e::Contains(r.out, "Number of layers")) << r.out;
    const std::vector<std::string> head = e2e::HeadOf(r.File("m.eye"));
    EXPECT_TRUE(
        films::Has(head, "Spectrum calculated by Sarnel from eyeball fit to data in film.dat"));
    EXPECT_TRUE(films::Has(head, "Input parameter file was f1.prm"));
    EXPECT_LT(films::Worst(films::Points(r.File("m.eye")).y, f.y), 1e-6);
  }
}

TEST(SarnelE2e, AListFileNamesEachLayerEvenWhenTwoShareAFile) {
  // Two equal films on the substrate: the list names the film's file twice,
  // and both lines are layers.
  const thin::LayerTables t = thintest::Tables({{3.0f, 5000.0f, {{5000.0f, 1000.0f, 100.0f}}},
                                                {3.0f, 5000.0f, {{5000.0f, 1000.0f, 100.0f}}},
                                                {11.7f, 1e6f}});
  const std::vector<float> x = films::Grid(381, 200.0f, 10.0f);
  const std::vector<float> y = films::Spectrum(x, t, 3, Sample(1));
  const e2e::Result r = e2e::Execute(Sarnel({"film.dat", "/Q", "/R"}, "m.eye\nQ\n",
                                            {{"film.dat", films::DataFile("Two films", x, y)},
                                             {"film.lof", "film.dat\nf.prm\nf.prm\ns.prm\n"},
                                             {"f.prm", films::LayerFile(t, 1)},
                                             {"s.prm", films::LayerFile(t, 3)}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_LT(films::Worst(films::Points(r.File("m.eye")).y, y), 1e-6);
}

// ------------------------------------------- switches and file words ---

struct InputCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  int status;
  std::vector<std::string> shown;  // texts the transcript holds
};

TEST(SarnelE2e, SwitchesFileWordsAndRefusedInputs) {
  const thin::LayerTables t = films::FilmOnSubstrate();
  const std::string grid = "200,4000\nL\n10\n";
  const InputCase cases[] = {
      {"help word",
       {"?"},
       "\n\n",
       0,
       {"Sarnel", "Max number of layers is 12", "/O###    --- ### is tOlerance"}},
      {"help switch", {"-h"}, "\n\n", 0, {"/K BacKside Reflectance"}},
      {"help answer", {}, "/h\n\n\n", 0, {"Switches (cont):"}},
      {"unknown switch",
       {"f.prm", "s.prm", "/Q", "/R", "/W"},
       "\n\n" + grid + "\nm.eye\nQ\n",
       0,
       {"\a?-Sarnel-W-Ignoring unknown command! /W", "Pause - Please enter a blank line"}},
      // A count out of range from /L is warned and asked; typed, refused.
      {"bad /L",
       {"f.prm", "s.prm", "/Q", "/R", "/L15"},
       "\n" + grid + "13\n0\n2\nm.eye\nQ\n",
       0,
       {"\a?-Sarnel-W-15 layers: a sample has 1 to 12.\nNumber of layers in this sample? (15) 13\n",
        "\a?-Sarnel-E-The number of layers must be 1 to 12!\nNumber of layers in this sample? (15) "
        "0\n"}},
      // /L given: the count is not asked; the data file question stays.
      {"/L",
       {"f.prm", "s.prm", "/Q", "/R", "/L2"},
       "\n" + grid + "m.eye\nQ\n",
       0,
       {"Name of input data file (or LOF file)? (<RETURN>=>none) \n"}},
      // One layer word: one layer offered.
      {"one word",
       {"f.prm", "/Q", "/R"},
       "\n" + grid + "\nm.eye\nQ\n",
       0,
       {"Number of layers in this sample? ( 1) \n"}},
      // The type menu: B for the backside, without the back-surface question.
      {"type B",
       {"f.prm", "s.prm", "/XA", "/YA"},
       "\n" + grid + "B\n\n\nm.eye\nQ\n",
       0,
       {"<cr> ==> Refl): B\nNumber of layers in this sample? ( 2) \n\"Thick\" substrate (layer  "
        "2)? (N) \n"}},
      // A layer file with thickness 0: 2000 offered; 0 is asked again.
      {"zero thickness",
       {"z.prm", "s.prm", "/Q", "/R"},
       "\n" + grid + "\n0\n3000\nm.eye\nQ\n",
       0,
       {"Layer  1: Enter thickness in Angstroms  (1 cm = 1.e8 AA)\n  / ===>   2000.0     Angstroms "
        " 0\n"
        "Layer  1: Enter thickness in Angstroms  (1 cm = 1.e8 AA)\n  / ===>  0.00000E+00 Angstroms "
        " 3000\n"}},
      // Without data the choice offers Q; L still fits (one pass here).
      {"fit without data",
       {"f.prm", "s.prm", "/Q", "/R", "/I1"},
       "\n" + grid + "\nm.eye\nL\n\n\n\n\n",
       0,
       {"Try with new parameters (Y) or Quit (Q)? [Q] L\n", "Iteration no.     1"}},
      {"no positive frequency",
       {"neg.dat", "f.prm", "s.prm", "/Q", "/R"},
       "\n" + grid + "\nm.eye\nQ\n",
       1,
       {"\a?-Sarnel-E-No point of neg.dat has a frequency above 0!\nName of input data file (or "
        "LOF file)?"}},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    const e2e::Result r =
        e2e::Execute(Sarnel(c.args, c.input,
                            {{"f.prm", films::LayerFile(t, 1)},
                             {"s.prm", films::LayerFile(t, 2)},
                             {"z.prm", films::LayerFile(films::FilmOnSubstrate(3.0f, 0.0f), 1)},
                             {"neg.dat", e2e::DataText("R", {{-100, .5}, {0, .6}})}}));
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    for (const std::string& s : c.shown) EXPECT_TRUE(e2e::Contains(r.out, s)) << s << "\n" << r.out;
  }
  // Help: three pages, the question between them.
  const e2e::Result r = e2e::Execute(Sarnel({"?"}, "\n\n"));
  EXPECT_EQ(e2e::Count(r.out, "Hit <cr> for more help. "), 2);
  EXPECT_TRUE(e2e::Contains(r.out, std::string(26, ' ') + "Sarnel"));
}

TEST(SarnelE2e, LeadingPointsWithoutAPositiveFrequencyAreDropped) {
  const thin::LayerTables t = films::FilmOnSubstrate();
  const std::vector<float> x = {-10, 0, 100, 200, 300, 400, 500, 600, 700, 800, 900};
  const e2e::Result r =
      e2e::Execute(Sarnel({"d.dat", "f.prm", "s.prm", "/Q", "/R"}, "\nm.eye\nQ\n",
                          {{"d.dat", films::DataFile("R", x, std::vector<float>(x.size(), .4f))},
                           {"f.prm", films::LayerFile(t, 1)},
                           {"s.prm", films::LayerFile(t, 2)}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const films::Columns eye = films::Points(r.File("m.eye"));
  ASSERT_EQ(eye.x.size(), 9u);
  EXPECT_EQ(eye.x.front(), 100.0f);
}

}  // namespace

namespace {

// The help's example run, with its switches as the help shows them: the
// tolerance and the pass limit come from the switches (no question), and
// the data stay reflectance.
TEST(SarnelE2e, TheHelpExampleSetsTheToleranceAndThePassLimit) {
  const e2e::Result help = e2e::Execute(Sarnel({"--help"}, ""));
  ASSERT_EQ(help.status, 0) << help.err;
  const std::string example = "Sarnel F1A006.DAT ";
  const std::size_t at = help.out.find(example);
  ASSERT_NE(at, std::string::npos) << help.out;
  const std::size_t from = at + example.size();
  std::vector<std::string> args = {"film.dat", "start1.prm", "start2.prm"};
  std::istringstream words(help.out.substr(from, help.out.find("\xe2\x94\x82", from) - from));
  for (std::string w; words >> w;) args.push_back(w);
  ASSERT_EQ(args.size(), 5u) << help.out.substr(at, 80);
  const FilmFit f;
  const e2e::Result r =
      e2e::Execute(Sarnel(args, "\n\n\n\n\n\n\n\n\nL\nN\nN\n\n\n\n\n\n\n\n\n\n\n\n\n", f.Files()));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_FALSE(e2e::Contains(r.out, "Enter tolerance for ChiSq")) << r.out;
  EXPECT_TRUE(e2e::Contains(r.out, "<cr> ==> Refl): \n")) << r.out;
  EXPECT_TRUE(e2e::Contains(r.out, "fit ended as converged.")) << r.out;
}

}  // namespace
