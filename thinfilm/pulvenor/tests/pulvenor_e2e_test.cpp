// Pulvenor end to end: scripted sessions on the reflectance, backside
// reflectance and transmittance of a film on a thick substrate made by the
// thin-film core: the three chi-squares of a layer typed in the first pass,
// a fit of the film's thickness to a noisy transmittance, ESC, the file
// words and switches, and the refused inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "films.h"
#include "thinfilm/gridls2d.h"

namespace {

using films::Pulvenor;

// The three ways the stack is seen (the back surface of the substrate
// always counts).
constexpr thin::SampleBlock kRefl{.type = 1, .backside = false, .backseen = true};
constexpr thin::SampleBlock kBack{.type = 1, .backside = true, .backseen = true};
constexpr thin::SampleBlock kTrans{.type = 2, .backside = false, .backseen = true};

// A film of eps_inf EPS and thickness D (Angstrom) with one weak oscillator
// on a substrate of eps 11.7 and 1e6 Angstrom.
thin::LayerTables Film(float eps = 3.0f, float d = 5000.0f) {
  return thintest::Tables({{eps, d, {{1000.0f, 1000.0f, 100.0f}}}, {11.7f, 1e6f}});
}

// HEAD_LINES header lines, the first TITLE.
std::string Head(const std::string& title, int head_lines) {
  std::string h = title;
  for (int k = 2; k <= head_lines; ++k) h += "\nnote " + std::to_string(k) + " of " + title;
  return h;
}

// The three spectra of a sample with a thick substrate on N points, the
// transmittance with NOISE (uniform, +-NOISE, from a fixed sequence).
struct ThreeSpectra {
  thin::LayerTables truth = Film();
  std::vector<float> x, r, b, t;

  explicit ThreeSpectra(int n = 381, float noise = 0.0f)
      : x(films::Grid(n, 200.0f, 3800.0f / (n - 1))) {
    const thin::SubstrateBlock thick{.thick = true};
    r = films::Spectrum(x, truth, 2, kRefl, thick);
    b = films::Spectrum(x, truth, 2, kBack, thick);
    t = films::Spectrum(x, truth, 2, kTrans, thick);
    unsigned seed = 12345;
    for (float& v : t) {
      seed = seed * 1103515245u + 12345u;
      v += noise * (static_cast<float>((seed >> 8) % 20001u) / 10000.0f - 1.0f);
    }
  }
  // The data files (the reflectances with HEAD_LINES header lines each), the
  // true layers and a start file of the film with its thickness D free.
  std::map<std::string, std::string> Files(int head_lines = 1, float d = 4600.0f) const {
    return {{"r.dat", films::DataFile(Head("Reflectance", head_lines), x, r)},
            {"b.dat", films::DataFile(Head("Backside reflectance", head_lines), x, b)},
            {"t.dat", films::DataFile("Transmittance", x, t)},
            {"film.prm", films::LayerFile(truth, 1)},
            {"start.prm", films::LayerFile(Film(3.0f, d), 1, {0, 0, 0, 0, 1})},
            {"sub.prm", films::LayerFile(truth, 2, {0, 0})}};
  }
  // The reduced chi-square of the transmittance of TABLES against the data.
  double ChiSq(const thin::LayerTables& tables, const std::vector<float>& y,
               const thin::SampleBlock& sample) const {
    const std::vector<float> m = films::Spectrum(x, tables, 2, sample, {.thick = true});
    double sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i) sum += (double{y[i]} - m[i]) * (double{y[i]} - m[i]);
    return sum / static_cast<double>(x.size() - 7);
  }
};

// The numbers of every record " CHISQ = " R B T ";   Ave = " AVE.
std::vector<std::vector<double>> ChiSqRecords(const std::string& out) {
  std::vector<std::vector<double>> records;
  for (const std::string& line : e2e::Lines(out)) {
    if (line.rfind("CHISQ = ", 0) != 0 || !e2e::Contains(line, "Ave =")) continue;
    std::vector<double> v;
    const char* p = line.c_str() + 8;
    for (int k = 0; k < 3; ++k) {
      char* end = nullptr;
      v.push_back(std::strtod(p, &end));
      p = end;
    }
    v.push_back(std::strtod(std::strstr(p, "Ave =") + 5, nullptr));
    records.push_back(v);
  }
  return records;
}

// The Y range of the first plot (its log question and its bounds), then
// the layer count.
const std::string kPlotAndLayers = "\n\n\n";

// ---------------------------------------------------- a typed layer ---

TEST(PulvenorE2e, ATypedLayerInTheFirstPassMeetsTheThreeSpectra) {
  const ThreeSpectra s;
  // No reflectance; layer 1 typed (51 oscillators refused), the substrate
  // from its file. Each value typed is drawn and asked again; the true
  // layer makes the three chi-squares vanish.
  const e2e::Result r =
      e2e::Execute(Pulvenor({"/Q", "/S"},
                            "\nb.dat\nt.dat\n" + kPlotAndLayers +
                                "\nsub.prm\n51\n\n1000,1000,100\n\n3\n\n5000\n\nk1.prm\nQ\n",
                            s.Files()));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(e2e::Contains(r.out, "Enter ? or /h for help.\nName of reflectance file? \n"));
  EXPECT_TRUE(
      e2e::Contains(r.out, "File for parameter input for layer  1? (/ = t.PRM, <cr> ==> none) \n"));
  EXPECT_TRUE(e2e::Contains(r.out, "\a?-Pulv-E-The number of oscillators must be 0 to 50!\n"));
  // eps_inf and the thickness start at 2 and 2000 in the first pass.
  EXPECT_TRUE(e2e::Contains(r.out, "  Start:       .000    / ===>     2.000 3\n"));
  EXPECT_TRUE(e2e::Contains(r.out, "  / ===>   2000.0     Angstroms  5000\n"));
  EXPECT_TRUE(e2e::Contains(r.out, "  / ===>   5000.0     Angstroms  \n"));
  EXPECT_EQ(e2e::Count(r.out, "Input (Osc. str, Center freq, Line width) no.   1 for layer  1"), 2);

  const std::vector<std::vector<double>> records = ChiSqRecords(r.out);
  ASSERT_EQ(records.size(), 6u) << r.out;
  // The first display: layer 1 at its start (every term 1, NT 5 from the
  // start), every spectrum reduced by the transmittance's 381 - 7 degrees
  // of freedom; no reflectance, no chi-square for it.
  thin::LayerTables start = s.truth;
  for (std::size_t j = 0; j < 5; ++j) start.p[0][j] = 1.0f;
  const std::vector<double>& first = records.front();
  EXPECT_EQ(first[0], 0.0);
  EXPECT_NEAR(first[1], s.ChiSq(start, s.b, kBack), 0.01 * first[1]);
  EXPECT_NEAR(first[2], s.ChiSq(start, s.t, kTrans), 0.01 * first[2]);
  EXPECT_NEAR(first[3], (first[1] + first[2]) / 3, 0.01 * first[3]);
  // The true layer: all three vanish (the backside one through the thick
  // substrate seen from its back).
  for (double v : records.back()) EXPECT_LT(v, 1e-12);

  thin::LayerTables k;
  std::vector<std::string> notes;
  ASSERT_TRUE(films::ReadLayer(r.File("k1.prm"), 1, k, &notes)) << r.File("k1.prm");
  EXPECT_EQ(std::vector<float>(k.p[0].begin(), k.p[0].begin() + 5),
            (std::vector<float>{1000, 1000, 100, 3, 5000}));
  EXPECT_TRUE(films::Has(notes, "Sarnel parameters for eyeball fit to data in t.dat"));
  EXPECT_TRUE(films::Has(notes, "Transmittance"));
}

// ------------------------------------------------------------ the fit ---

// The layers of the two files a fit wrote, and the notes of the first.
struct Written {
  thin::LayerTables t;
  std::vector<std::string> notes;
};
Written Layers(const e2e::Result& r) {
  Written w;
  EXPECT_TRUE(films::ReadLayer(r.File("fit1.prm"), 1, w.t, &w.notes)) << r.File("fit1.prm");
  EXPECT_TRUE(films::ReadLayer(r.File("fit2.prm"), 2, w.t)) << r.File("fit2.prm");
  return w;
}

const std::vector<std::string> kFitWords = {"r.dat",   "b.dat", "t.dat", "start.prm",
                                            "sub.prm", "/Q",    "/S"};
const std::string kFitScript = kPlotAndLayers + "L\nfit1.prm\nfit2.prm\n\n";

TEST(PulvenorE2e, AFitToANoisyTransmittanceRecoversTheFilmThickness) {
  // The reflectances carry 40 header lines each: the notes of the fit still
  // stand below the transmittance's own.
  const ThreeSpectra s(381, 0.002f);
  const e2e::Result r = e2e::Execute(Pulvenor(kFitWords, kFitScript, s.Files(40)));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(e2e::Contains(
      r.out, "Layer  1: Parameter file? (*.PRM) (<cr> if none, / ==> start.prm) fit1.prm"));
  EXPECT_TRUE(e2e::Contains(r.out, "Another try? (N) \n"));
  const Written w = Layers(r);
  EXPECT_NEAR(w.t.p[0][4], 5000.0, 5.0);
  EXPECT_EQ(w.t.p[0][3], 3.0f);  // fixed
  EXPECT_EQ(w.notes, (std::vector<std::string>{
                         "Transmittance", "Sarnel parameters for least-sq fit to data in t.dat",
                         w.notes.back()}));
  EXPECT_EQ(w.notes.back().rfind("381 pts. Chisq = ", 0), 0u) << w.notes.back();
  EXPECT_TRUE(e2e::Contains(w.notes.back(), " N*Chisq = "));
  // The statistics are those of the layers written, about the noise's
  // variance (0.002^2 / 3).
  const double chisq = films::NoteChiSq(w.notes);
  EXPECT_NEAR(chisq, s.ChiSq(w.t, s.t, kTrans), 1e-3 * chisq);
  EXPECT_NEAR(chisq, 0.002 * 0.002 / 3, 0.3e-6);
}

TEST(PulvenorE2e, EscapeMidFitWritesFilesThatAgreeWithTheirStatistics) {
  const ThreeSpectra s(381, 0.002f);
  e2e::Run run = Pulvenor(kFitWords, kFitScript, s.Files());
  run.files["keys"] = "3 ESC\n";
  run.env["SOLIDSPEC_KEYS"] = "keys";
  const e2e::Result r = e2e::Execute(run);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(e2e::Contains(r.out, "\n\a?-Pulv-W-Interrupted by user!\nElapsed time = ")) << r.out;
  EXPECT_EQ(e2e::Count(r.out, "Iteration no."), 1);
  const Written w = Layers(r);
  EXPECT_NE(w.t.p[0][4], 4600.0f);  // the thickness moved before the key
  const double chisq = films::NoteChiSq(w.notes);
  EXPECT_GT(chisq, 0);
  EXPECT_NEAR(chisq, s.ChiSq(w.t, s.t, kTrans), 1e-4 * chisq);
}

// ------------------------------------------- switches and file words ---

struct InputCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  int status;
  std::vector<std::string> shown;   // texts the transcript holds
  std::vector<std::string> absent;  // and texts it does not
};

TEST(PulvenorE2e, FileWordsSwitchesAndRefusedCounts) {
  const ThreeSpectra s(40);
  std::map<std::string, std::string> files = s.Files();
  files["f1a006.prm"] = files["x.prm"] = films::LayerFile(s.truth, 1);
  files["y.prm"] = files["z.prm"] = films::LayerFile(s.truth, 2);
  files["a.prm"] = files["film.prm"];
  thin::LayerTables bad = s.truth;
  bad.p[0][static_cast<std::size_t>(bad.nt[0] - 1)] = -1e6f;  // a film far too thick the wrong way
  files["bad.prm"] = films::LayerFile(bad, 1);
  const std::string q = kPlotAndLayers + "Q\n";
  const InputCase cases[] = {
      // The help's example: three data files, one layer from its file.
      {"help example",
       {"r.dat", "b.dat", "t.dat", "f1a006.prm", "/Q", "/S"},
       q,
       0,
       {"Number of layers in this sample? ( 1) \n"},
       {"Name of", "File for parameter input"}},
      // A layer file in position 2: the backside and transmittance asked,
      // the two layer files for layers 1 and 2.
      {"R X.PRM Y.PRM",
       {"r.dat", "x.prm", "y.prm", "/Q", "/S"},
       "b.dat\nt.dat\n" + q,
       0,
       {"Name of backside reflectance file? b.dat\n", "Name of transmittance file? t.dat\n",
        "Number of layers in this sample? ( 2) \n"},
       {"Name of reflectance", "File for parameter input"}},
      {"A.PRM alone",
       {"a.prm", "/Q", "/S"},
       "r.dat\nb.dat\nt.dat\n" + q,
       0,
       {"Name of reflectance file? r.dat\n", "Number of layers in this sample? ( 1) \n"},
       {"File for parameter input"}},
      // A data word after a layer file keeps its position and is no layer
      // file.
      {"A.PRM B.DAT",
       {"a.prm", "b.dat", "/Q", "/S"},
       "r.dat\nt.dat\n" + q,
       0,
       {"Name of reflectance file? r.dat\n", "Name of transmittance file? t.dat\n",
        "Number of layers in this sample? ( 1) \n"},
       {"Name of backside", "File for parameter input"}},
      // /L3 with two layer files: the count is not asked, layer 3's file is.
      {"/L3",
       {"r.dat", "b.dat", "t.dat", "x.prm", "y.prm", "/L3", "/Q", "/S"},
       "\n\nz.prm\nQ\n",
       0,
       {"File for parameter input for layer  3? (Press <RETURN> if none) z.prm\n"},
       {"Number of layers"}},
      // A count beyond the tables from /L: warned and asked; typed, refused.
      {"/L15",
       {"r.dat", "b.dat", "t.dat", "x.prm", "y.prm", "/L15", "/Q", "/S"},
       "\n\n13\n2\nQ\n",
       0,
       {"\a?-Pulv-W-15 layers: a sample has 1 to 12.\nNumber of layers in this sample? (15) 13\n",
        "\a?-Pulv-E-The number of layers must be 1 to 12!\nNumber of layers in this sample? (15) "
        "2\n"},
       {}},
      // Without /S or /Q the thick question follows the layer count.
      {"thick question",
       {"r.dat", "b.dat", "t.dat", "x.prm", "y.prm", "/XA"},
       "\n\n\nY\nQ\n",
       0,
       {"Number of layers in this sample? ( 2) \n\"Thick\" substrate (layer  2)? (N) Y\n"},
       {}},
      {"unknown switch",
       {"r.dat", "b.dat", "t.dat", "x.prm", "y.prm", "/Q", "/S", "/W"},
       "\n" + q,
       0,
       {"\a?-Pulv-W-Ignoring unknown command! /W", "Pause - Please enter a blank line"},
       {}},
      // No transmittance: nothing to fit, the menu again.
      {"no transmittance",
       {"r.dat", "b.dat", "x.prm", "y.prm", "/Q", "/S"},
       "\n\n\n\nL\nQ\n",
       0,
       {"\a?-Pulv-E-Too few points for a fit: 0 points, 7 terms in the layers!\n"
        "More Eyeball fits (E), Least square (L) fit, or Quit (Q)? [L] Q"},
       {"Iteration no."}},
      // A model without a finite value at some points: no fit, the menu again.
      {"no finite model",
       {"r.dat", "b.dat", "t.dat", "bad.prm", "y.prm", "/Q", "/S"},
       kPlotAndLayers + "L\nQ\n",
       0,
       {"?-Pulv-E-The model has no finite value at ",
        " of the 40 points; no fit!\n"
        "More Eyeball fits (E), Least square (L) fit, or Quit (Q)? [L] Q"},
       {"Iteration no.", "Parameter file?"}},
      // Without any data the menu offers Y and Q.
      {"no data",
       {"x.prm", "y.prm", "/Q", "/S"},
       "\n\n\n\nQ\n",
       0,
       {"Try with new parameters (Y) or Quit (Q)? [Q] Q"},
       {}},
      {"help word",
       {"?"},
       "\n\n",
       0,
       {std::string(24, ' ') + "Pulvenor", "Pulvenor R.DAT B.DAT T.DAT F1A006.PRM",
        "least tOl to continue least square fits)", "\u2593\u2593  \nHit <cr> for more help. \n"},
       {"Pulvenor -- ver.", "\n\nHit <cr>"}},
      {"help switch", {"r.dat", "-h"}, "\n\n", 0, {"/L#      --- # of Layers in sample"}, {}},
      {"help answer", {}, "/h\n\n\n", 0, {"Name of reflectance file? /h\n", " Switches:"}, {}},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    const e2e::Result r = e2e::Execute(Pulvenor(c.args, c.input, files));
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    for (const std::string& t : c.shown) EXPECT_TRUE(e2e::Contains(r.out, t)) << t << "\n" << r.out;
    for (const std::string& t : c.absent)
      EXPECT_FALSE(e2e::Contains(r.out, t)) << t << "\n" << r.out;
  }
}

// ------------------------------------------------ refused layer files ---

TEST(PulvenorE2e, LayerFilesTheTablesCannotHoldOrThatAreShort) {
  const ThreeSpectra s(40);
  std::map<std::string, std::string> files = s.Files();
  files["big.prm"] = "  153         1\n 1 1. .1 0.\n";
  files["osc.prm"] = "    5        51\n 1 1. .1 0.\n";
  files["short.prm"] = "    5         1\n 1 1000. 100. 0.\n 2 1000. 100.\n";
  files["word.prm"] = "    5         1\n 1 1000. x 0.\n";
  // NOSC 2 with NT 5: five groups read, eps_inf and the thickness of the
  // two-oscillator layout are 0, and the thickness is asked (2000 offered).
  files["two.prm"] =
      "    5         2\n 1 1000. 100. 0.\n 2 1000. 100. 0.\n 3 100. 10. 0.\n"
      " 4 900. 90. 0.\n 5 2000. 200. 0.\n";
  for (const char* name : {"big.prm", "osc.prm"}) {
    SCOPED_TRACE(name);
    const e2e::Result r = e2e::Execute(
        Pulvenor({"r.dat", "b.dat", "t.dat", name, "sub.prm", "/Q", "/S"}, kPlotAndLayers, files));
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(e2e::Contains(r.out, "?-Pulv-F-No. of terms > Nparams")) << r.out;
  }
  for (const char* name : {"short.prm", "word.prm"}) {
    SCOPED_TRACE(name);
    const e2e::Result r = e2e::Execute(
        Pulvenor({"r.dat", "b.dat", "t.dat", name, "sub.prm", "/Q", "/S"}, kPlotAndLayers, files));
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(e2e::Contains(r.err, "run-time error")) << r.err;
  }
  // A file not found: the warning, the pause and the question again, as
  // often as it takes.
  const e2e::Result r =
      e2e::Execute(Pulvenor({"r.dat", "b.dat", "t.dat", "none.prm", "sub.prm", "/Q", "/S"},
                            kPlotAndLayers + "\nnone\n\ntwo\n0\n4000\nQ\n", files));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(e2e::Count(r.out, "\a?-Pulv-W-File not found! "), 2);
  EXPECT_TRUE(e2e::Contains(
      r.out, "File for parameter input for layer  1? (/ = t.PRM, <cr> ==> none) two\n"));
  EXPECT_TRUE(e2e::Contains(r.out,
                            "Layer  1: Enter thickness in Angstroms  (1 cm = 1.e8 AA)\n"
                            "  / ===>   2000.0     Angstroms  0\n"
                            "Layer  1: Enter thickness in Angstroms  (1 cm = 1.e8 AA)\n"));
  // Only typed layers get trial files: none here.
  EXPECT_FALSE(e2e::Contains(r.out, "Parameter file?"));
}

// ------------------------------------------- deviations and fit ends ---

TEST(PulvenorE2e, DeviationsOfAnotherCountAndAFitThatMeetsEveryPoint) {
  const ThreeSpectra s(40);
  std::map<std::string, std::string> files = s.Files();
  files["short.sd"] = films::DataFile("Too short", {200, 300}, {0.01f, 0.01f});
  files["t.sd"] = films::DataFile("Deviations", s.x, std::vector<float>(s.x.size(), 0.01f));
  files["fixed.prm"] = films::LayerFile(s.truth, 1, {0, 0, 0, 0, 0});
  // MODE 1: a file of 2 points is refused and asked again; the file on the
  // data's frequencies names the notes. The true layers, all fixed: the
  // chi-square is 0 after one pass, which ends the fit.
  const e2e::Result r =
      e2e::Execute(Pulvenor({"r.dat", "b.dat", "t.dat", "fixed.prm", "sub.prm", "/Q", "/S", "/M1"},
                            kPlotAndLayers + "L\nshort.sd\nt.sd\nfit1.prm\nfit2.prm\n\n", files));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(
      e2e::Contains(r.out, "\a?-Pulv-E-File short.sd holds 2 st. dev. points; the data have 40."));
  EXPECT_TRUE(e2e::Contains(
      r.out, "Chi-square is 0: the model meets every point; fit ended as converged."));
  EXPECT_EQ(e2e::Count(r.out, "Iteration no."), 1);
  const Written w = Layers(r);
  EXPECT_TRUE(films::Has(w.notes, "Sarnel parameters for least-sq fit to data in t.sd"));
  EXPECT_TRUE(films::Has(w.notes, "Deviations"));
  EXPECT_EQ(films::NoteChiSq(w.notes), 0.0);
}

}  // namespace
