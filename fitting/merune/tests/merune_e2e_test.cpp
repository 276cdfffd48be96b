// Merune end to end: the quantities of a parameter file at the frequencies of
// a data file or of a grid, the header lines and components, the RPH file
// through a converter, the dialogues and the refused inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "datafiles.h"
#include "harness.h"

namespace {

using e2e::Contains;
using e2e::Count;
using e2e::HeadOf;
using e2e::Numbers;

using Rows = std::vector<std::vector<double>>;

// A parameter file: one value a line, each a free parameter, in groups of
// three, eps_inf last.
std::string Prm(const std::vector<double>& values) {
  const int nosc = static_cast<int>(values.size() - 1) / 3;
  char line[64];
  std::snprintf(line, sizeof line, "%5zu     %5d\n", values.size(), nosc);
  std::string s = line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::snprintf(line, sizeof line, " 1 %.9g\n", values[i]);
    s += line;
    if (i % 3 == 2) s += " \n";
  }
  return s + " \nFit of sample 7\n";
}

// One Drude term w_p = 10000, gamma = 100, eps_inf = 1.
const std::vector<double> kDrude = {10000, 0, 100, 1};
// A Drude term, then two Lorentz terms; eps_inf = 2.5.
const std::vector<double> kMetal = {8000, 0, 300, 2000, 500, 50, 15000, 4000, 1500, 2.5};

e2e::Result Merune(std::vector<std::string> args, std::map<std::string, std::string> files,
                   std::string input = "", std::map<std::string, std::string> env = {}) {
  e2e::Run r;
  r.program = "merune";
  r.args = std::move(args);
  r.files = std::move(files);
  r.input = std::move(input);
  r.env = std::move(env);
  r.env["FONTS"] = e2e::BuiltFonts();
  return e2e::Execute(r);
}

// The grid 100, 200, .. 2000 of the answers to the range questions.
const std::string kGrid = "0,2000\nL\n100\n";

// The value at frequency W of a written file (NAN when there is none).
double ValueAt(const std::string& file, double w, std::size_t column = 1) {
  for (const auto& row : Numbers(file))
    if (row.size() > column && std::fabs(row[0] - w) <= 1e-6 * w) return row[column];
  return NAN;
}

// ---------------------------------------------------------------- values

TEST(Merune, SingleDrudeTermAtItsWidth) {
  // eps = -4999 + 5000 i at W = 100; with the plasma frequency 10000 the
  // scattering rate is gamma, the mass 1 and the self-energy -i gamma / 2.
  // The data's points at frequencies not above 0 in front are dropped.
  const std::string data = "Sample 7, 300 K\n/*\n-10 1\n0 1\n50 2\n100 3\n200 4\n";
  struct Case {
    const char* sw;
    const char* tag;
    double want, tol;
  };
  const Case cases[] = {
      {"/S", "S1", 100.0 * 5000 / 60, 0.01},
      {"/I", "SE2", 50, 1e-4},
      {"/RE", "SE1", 0, 1e-4},
      {"/G", "G1", 100, 1e-4},
      {"/G2", "G2", 0, 1e-4},
      {"/M", "MST", 1, 1e-6},
      {"/T", "TAU", 100, 1e-4},
  };
  for (const Case& c : cases) {
    const e2e::Result r = Merune({"data.dat", "model.PRM", c.sw, "/Q", "/NO", "/WP10000"},
                                 {{"data.dat", data}, {"model.PRM", Prm(kDrude)}});
    ASSERT_EQ(r.status, 0) << c.sw << r.out << r.err;
    const std::string f = r.File(std::string("model.") + c.tag);
    ASSERT_EQ(Numbers(f).size(), 3u) << c.sw << f;
    EXPECT_NEAR(ValueAt(f, 100), c.want, c.tol) << c.sw;
  }
  const e2e::Result r = Merune({"data.dat", "model.PRM", "/S", "/Q", "/NO"},
                               {{"data.dat", data}, {"model.PRM", Prm(kDrude)}});
  EXPECT_EQ(HeadOf(r.File("model.S1")),
            (std::vector<std::string>{
                "Sample 7, 300 K", "Spectrum calculated by Merune from parameters in model.PRM",
                " Sdc  = 16666.66", "    3 data points", "Freq      Sigma_1  "}));
  EXPECT_FALSE(Contains(r.out, "Name of input data file?")) << r.out;
}

TEST(Merune, ComponentsNamesHeadersAndTheirSums) {
  // For the additive kinds the oscillators' spectra add up to the total,
  // eps_inf set apart (each component carries eps_inf = 1, 0 for eps1).
  const double eps_inf = kMetal[9];
  struct Case {
    const char* sw;
    const char* tag;
    double (*offset)(double w, double eps_inf);  // total + offset = sum of components
  };
  const Case cases[] = {
      {"/S", "S1", [](double, double) { return 0.0; }},
      {"/S2", "S2", [](double w, double e) { return w * (e - 1) / 60; }},
      {"/E", "E1", [](double, double e) { return -e; }},
      {"/E2", "E2", [](double, double) { return 0.0; }},
      {"/SU", "SUM", [](double, double) { return 0.0; }},
  };
  for (const Case& c : cases) {
    const e2e::Result r =
        Merune({"metal.PRM", "/Q", c.sw, "/V50"}, {{"metal.PRM", Prm(kMetal)}}, kGrid);
    ASSERT_EQ(r.status, 0) << c.sw << r.out << r.err;
    const Rows total = Numbers(r.File(std::string("metal.") + c.tag));
    ASSERT_EQ(total.size(), 20u) << c.sw;
    EXPECT_EQ(total.front()[0], 100);
    EXPECT_EQ(total.back()[0], 2000);
    const Rows parts[] = {Numbers(r.File("metal.DRU")), Numbers(r.File("metal.L1")),
                          Numbers(r.File("metal.L2"))};
    double scale = 0;
    for (const auto& row : total) scale = std::max(scale, std::fabs(row[1]));
    for (std::size_t i = 0; i < total.size(); ++i) {
      double sum = 0;
      for (const Rows& p : parts) {
        ASSERT_EQ(p.size(), total.size()) << c.sw;
        sum += p[i][1];
      }
      EXPECT_NEAR(sum, total[i][1] + c.offset(total[i][0], eps_inf), 2e-6 * scale)
          << c.sw << " at " << total[i][0];
    }
  }
  // The header lines: a Drude term first counts as oscillator 0.
  const e2e::Result r = Merune({"metal.PRM", "/Q", "/S"}, {{"metal.PRM", Prm(kMetal)}}, kGrid);
  EXPECT_EQ(
      HeadOf(r.File("metal.S1")),
      (std::vector<std::string>{"Spectrum calculated by Merune from parameters in metal.PRM",
                                " Sdc  = 3555.555", "   20 data points", "Freq      Sigma_1  "}));
  EXPECT_EQ(HeadOf(r.File("metal.DRU")),
            (std::vector<std::string>{"Spectrum for oscillator 0  calculated by Merune",
                                      "from parameters in metal.PRM",
                                      "w_p = 8000.       1/tau = 300.        Sdc  = 3555.555",
                                      "   20 data points", "Freq      Sigma_1  "}));
  EXPECT_EQ(HeadOf(r.File("metal.L2"))[0], "Spectrum for oscillator 2  calculated by Merune");
  EXPECT_EQ(HeadOf(r.File("metal.L2"))[2], "w_p = 15000.      w_0 = 4000.       gamma = 1500.");
}

TEST(Merune, EverySumRuleStartsAtZero) {
  const std::pair<const char*, const char*> kinds[] = {
      {"/SU", "SUM"}, {"/SL", "SOL"}, {"/SF", "SSL"}};
  for (const auto& [sw, tag] : kinds) {
    const e2e::Result r =
        Merune({"metal.PRM", "/Q", "/IN", "/V50", sw}, {{"metal.PRM", Prm(kMetal)}}, kGrid);
    ASSERT_EQ(r.status, 0) << sw << r.out << r.err;
    for (const std::string& name : {std::string("metal.") + tag, std::string("metal.DRU"),
                                    std::string("metal.L1"), std::string("metal.L2")}) {
      const Rows rows = Numbers(r.File(name));
      ASSERT_EQ(rows.size(), 20u) << sw << " " << name;
      EXPECT_EQ(rows[0][1], 0) << sw << " " << name;
      EXPECT_GT(rows.back()[1], rows[1][1]) << sw << " " << name;
    }
  }
}

TEST(Merune, ConductivitySumRuleOfADrudeTermReachesItsClosedForm) {
  // 60 times the integral of sigma1 from W2 to W is w_p^2 (atan(W / gamma) -
  // atan(W2 / gamma)) for a Drude term (here w_p = 10000, gamma = 1000); the
  // first interval, W1 to W2, is the rectangle of the value at W2. The sum
  // rule is 7.1E-12 V times the total. Over 10 .. 50000 cm-1 in steps of 10
  // the largest relative difference measured is 1.5E-5 (the trapezoid and
  // the single-precision sum); the bound is 5E-5.
  const e2e::Result r = Merune({"drude.PRM", "/Q", "/SU", "/NO", "/V100", "/X0,50000", "/NP5001"},
                               {{"drude.PRM", Prm({10000, 0, 1000, 1})}});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const Rows rows = Numbers(r.File("drude.SUM"));
  ASSERT_EQ(rows.size(), 5000u);
  EXPECT_EQ(rows.front()[0], 10);
  EXPECT_EQ(rows.back()[0], 50000);
  const double wp2 = 1e8, gamma = 1000, w1 = rows[0][0], w2 = rows[1][0];
  const double first = wp2 * gamma / (w2 * w2 + gamma * gamma) * (w2 - w1);
  double worst = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const double w = rows[i][0];
    const double want =
        7.1e-12 * 100 * (first + wp2 * (std::atan(w / gamma) - std::atan(w2 / gamma)));
    worst = std::max(worst, std::fabs(rows[i][1] - want) / want);
  }
  EXPECT_LT(worst, 5e-5);
  // Nearly the whole weight, (pi / 2) w_p^2, lies below 50000 cm-1.
  EXPECT_NEAR(rows.back()[1] / (7.1e-12 * 100 * wp2 * M_PI / 2), 1, 0.03);
}

TEST(Merune, RphFileThroughTheConvertersGivesBackTheModel) {
  // The RPH file of the model, converted by hulom, hulep and holmab, gives
  // the model's sigma1 and sigma2, eps1 and eps2, n and k. R and the phase
  // carry 7 digits; the largest difference measured is 1E-5 of the point's
  // value (sigma2 near its zero); the bound is 1E-4 of the spectrum's
  // largest value.
  const std::map<std::string, std::string> files = {{"metal.PRM", Prm(kMetal)}};
  const e2e::Result rph = Merune({"metal.PRM", "/Q", "/RPH"}, files, kGrid);
  ASSERT_EQ(rph.status, 0) << rph.out << rph.err;
  const std::string rphfile = rph.File("metal.RPH");
  EXPECT_EQ(HeadOf(rphfile).back(), "Freq      Reflect   Phase    ");
  EXPECT_FALSE(rph.Exists("metal.DRU"));  // no components for kind 29
  struct Case {
    const char* program;
    const char* output;
    const char* kinds[2];  // the switches of the two columns, and their tags
    const char* tags[2];
  };
  const Case cases[] = {
      {"hulom", "metal.S12", {"/S", "/S2"}, {"S1", "S2"}},
      {"hulep", "metal.E12", {"/E", "/E2"}, {"E1", "E2"}},
      {"holmab", "metal.NK", {"/N", "/K"}, {"N", "K"}},
  };
  for (const Case& c : cases) {
    e2e::Run convert;
    convert.program = c.program;
    convert.args = {"metal.RPH", c.output, "/Q"};
    const e2e::Result r = e2e::ExecuteIn(rph.dir, convert);
    ASSERT_EQ(r.status, 0) << c.program << r.out << r.err;
    const Rows conv = Numbers(r.File(c.output));
    ASSERT_EQ(conv.size(), 20u) << c.program;
    for (int col = 0; col < 2; ++col) {
      const e2e::Result m = Merune({"metal.PRM", "/Q", "/NO", c.kinds[col]}, files, kGrid);
      const Rows want = Numbers(m.File(std::string("metal.") + c.tags[col]));
      ASSERT_EQ(want.size(), 20u) << c.tags[col];
      double scale = 0;
      for (const auto& row : want) scale = std::max(scale, std::fabs(row[1]));
      for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(conv[i][0], want[i][0]);
        EXPECT_NEAR(conv[i][1 + col], want[i][1], 1e-4 * scale)
            << c.tags[col] << " at " << conv[i][0];
      }
    }
  }
  // Read back as data (/RPHin: columns 1 and 2), the reflectance is the
  // model's own.
  e2e::Run again;
  again.program = "merune";
  again.args = {"metal.RPH", "metal.PRM", "back.R", "/RPHIN", "/Q"};
  const e2e::Result back = e2e::ExecuteIn(rph.dir, again);
  ASSERT_EQ(back.status, 0) << back.out << back.err;
  const Rows refl = Numbers(back.File("back.R")), phase = Numbers(rphfile);
  ASSERT_EQ(refl.size(), 20u);
  for (std::size_t i = 0; i < 20; ++i) EXPECT_NEAR(refl[i][1], phase[i][1], 2e-7) << i;
}

TEST(Merune, VolumeAndPlasmaFrequencyAskedOnlyWhenNeeded) {
  // A blank answer gives the defaults 100 and 25000, the same as the switch.
  const std::map<std::string, std::string> files = {{"p.PRM", Prm(kMetal)}};
  struct Case {
    const char* sw;
    const char* given;
    const char* tag;
    const char* question;
  };
  const Case cases[] = {
      {"/SU", "/V100", "SUM", "Enter volume/electron of unit cell (cubic angstroms) "},
      {"/SF", "/V100", "SSL", "Enter volume/electron of unit cell (cubic angstroms) "},
      {"/I", "/WP25000", "SE2", "Enter plasma frequency (cm-1) "},
      {"/M", "/WP25000", "MST", "Enter plasma frequency (cm-1) "},
  };
  for (const Case& c : cases) {
    const e2e::Result asked = Merune({"p.PRM", "/Q", "/NO", c.sw}, files, kGrid + "\n");
    ASSERT_EQ(asked.status, 0) << c.sw << asked.out << asked.err;
    EXPECT_TRUE(Contains(asked.out, c.question)) << c.sw << asked.out;
    const e2e::Result given = Merune({"p.PRM", "/Q", "/NO", c.sw, c.given}, files, kGrid);
    EXPECT_FALSE(Contains(given.out, c.question)) << c.sw << given.out;
    const std::string name = std::string("p.") + c.tag;
    EXPECT_EQ(e2e::DataLines(asked.File(name)), e2e::DataLines(given.File(name))) << c.sw;
  }
  // Other kinds ask neither.
  const e2e::Result r = Merune({"p.PRM", "/Q", "/NO", "/T"}, files, kGrid);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_FALSE(Contains(r.out, "Enter plasma frequency")) << r.out;
  EXPECT_FALSE(Contains(r.out, "Enter volume")) << r.out;
}

// --------------------------------------------------------------- dialogue

TEST(Merune, MenuLayoutAndAnswers) {
  const std::map<std::string, std::string> files = {{"m.PRM", Prm(kDrude)}};
  e2e::Result r = Merune({"/Q"}, files, kGrid + "0\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out,
                       "Enter number of function to be calculated:\n"
                       "(Enter <0> or <cr> to stop; <99> for new file)\n\n"
                       "     1 ==> Sigma_1                   16 ==> tau^-1*               \n"))
      << r.out;
  EXPECT_TRUE(Contains(r.out,
                       "    14 ==> Gamma_2                   29 ==> Refl, phase           \n"
                       "    15 ==> m*/m                  \n\nNumber? (/ =>  0)  0"))
      << r.out;
  // 0, a blank answer, "/" and a negative number end before the parameter
  // question.
  for (const char* answer : {"0", "", "/", "-4"}) {
    r = Merune({"/Q"}, files, kGrid + answer + "\n");
    EXPECT_EQ(r.status, 0) << answer;
    EXPECT_FALSE(Contains(r.out, "File for parameter input?")) << answer << r.out;
  }
  // No such quantity, or no number: asked again.
  r = Merune({"m.PRM", "/Q", "/NO"}, files, kGrid + "30\nabc\n1e9\n4\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(Count(r.out, "Number? (/ =>  0)"), 4) << r.out;
  EXPECT_EQ(Numbers(r.File("m.E2")).size(), 20u);
}

TEST(Merune, NewFileAndTheNextCycleWithTheSameQuantity) {
  // 99 ends the cycle without a calculation; the next one asks for data and
  // shows the menu again. After the first spectrum the next data file gets
  // the same quantity, and a blank data name then ends (no grid after the
  // first cycle).
  const std::string data1 = "First\n/*\n100 1\n200 2\n";
  const std::string data2 = "Second\n/*\n150 1\n250 2\n350 3\n";
  const std::map<std::string, std::string> files = {
      {"a.dat", data1}, {"b.dat", data2}, {"a.PRM", Prm(kDrude)}, {"b.PRM", Prm(kMetal)}};
  const e2e::Result r =
      Merune({"/XA", "/YA"}, files, "a.dat\n99\na.dat\n3\n\n\n\nb.dat\n\n\n\n\n\n\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(Count(r.out, "Number? (/ =>  0)"), 2) << r.out;
  EXPECT_EQ(Count(r.out, "Name of input data file? (Press <RETURN> if none)"), 4) << r.out;
  EXPECT_TRUE(Contains(r.out, "File for parameter input? (<cr> = a.PRM)")) << r.out;
  EXPECT_TRUE(Contains(r.out, "File for parameter input? (<cr> = b.PRM)")) << r.out;
  EXPECT_EQ(Numbers(r.File("a.E1")).size(), 2u);
  EXPECT_EQ(HeadOf(r.File("a.E1"))[0], "First");
  const Rows b = Numbers(r.File("b.E1"));
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0][0], 150);
  EXPECT_EQ(HeadOf(r.File("b.E1"))[0], "Second");
  EXPECT_TRUE(r.Exists("b.L2"));
}

TEST(Merune, PlotsTheDataTheSpectrumAndTheComponents) {
  // Without /Q the data, the spectrum and each component are drawn; the
  // range questions of the first plot are answered with blank lines.
  const auto dir = e2e::ScratchDir("merune-snap");
  const e2e::Result r =
      Merune({"m.dat", "m.PRM", "/S"},
             {{"m.dat", "Data\n/*\n100 1\n200 2\n300 3\n"}, {"m.PRM", Prm(kMetal)}},
             "\n\n\n\n\n\n\n\n\n", {{"SOLIDSPEC_SNAPSHOTS", dir.string()}});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "Enter Xlo,Xhi")) << r.out;
  EXPECT_EQ(Count(r.out, "Output filespec? (<cr> => m."), 4) << r.out;
  EXPECT_TRUE(r.Exists("m.S1") && r.Exists("m.DRU") && r.Exists("m.L1") && r.Exists("m.L2"));
  int snapshots = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    snapshots += e.path().extension() == ".png";
  EXPECT_GE(snapshots, 4);
}

TEST(Merune, QuickRunsWithAndWithoutData) {
  const std::map<std::string, std::string> files = {{"d.dat", "D\n/*\n100 1\n200 2\n"},
                                                    {"d.PRM", Prm(kDrude)}};
  // With data: only the parameter file is asked (its default taken), one
  // spectrum, default output names.
  e2e::Result r = Merune({"d.dat", "/Q", "/E2"}, files, "\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(Numbers(r.File("d.E2")).size(), 2u);
  EXPECT_TRUE(r.Exists("d.DRU"));
  EXPECT_EQ(Count(r.out, "?"), 1) << r.out;
  EXPECT_TRUE(Contains(r.out, "File for parameter input? (<cr> = d.PRM)")) << r.out;
  // Without: the grid, then the end after the first spectrum.
  r = Merune({"d.PRM", "/Q", "/E2"}, files, kGrid);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(Numbers(r.File("d.E2")).size(), 20u);
  EXPECT_FALSE(Contains(r.out, "Name of input data file?")) << r.out;
}

TEST(Merune, TheFifthMissingParameterFileEndsTheProgram) {
  // Blank answers, and a name the reader gives up on, count; the count
  // starts again in every cycle.
  e2e::Result r = Merune({"/Q", "/S"}, {}, kGrid + "\n\nnone\n\n\n\n\n");
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(Count(r.out, "?-Merune-E-I need a file for the parameters!"), 5) << r.out;
  EXPECT_TRUE(Contains(r.out, "?-ReadPrm-E-File not found!")) << r.out;
  EXPECT_FALSE(r.Exists("none.S1"));
  r = Merune({"/Q", "/S", "/NO"}, {{"p.PRM", Prm(kDrude)}}, kGrid + "\n\n\n\np\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(Count(r.out, "?-Merune-E-I need a file for the parameters!"), 4) << r.out;
  EXPECT_EQ(Numbers(r.File("p.S1")).size(), 20u);
}

TEST(Merune, GridsOfAnXRange) {
  struct Case {
    const char* x;
    const char* np;
    std::size_t n;
    double first, last;
  };
  const Case cases[] = {
      {"/X100,1000", "/NP10", 10, 100, 1000},
      {"/X0,1000", "/NP11", 10, 100, 1000},  // from 0 the grid starts at the step
      {"/X10,20", "/NP1001", 1001, 10, 20},
      {"/X10,5000", "/NP12000", 12000, 10, 5000},
  };
  for (const Case& c : cases) {
    const e2e::Result r =
        Merune({"p.PRM", "/Q", "/E2", "/NO", c.x, c.np}, {{"p.PRM", Prm(kDrude)}});
    ASSERT_EQ(r.status, 0) << c.x << r.out << r.err;
    const Rows rows = Numbers(r.File("p.E2"));
    ASSERT_EQ(rows.size(), c.n) << c.x << " " << c.np;
    EXPECT_NEAR(rows.front()[0], c.first, 1e-6 * c.first) << c.x;
    EXPECT_NEAR(rows.back()[0], c.last, 1e-6 * c.last) << c.x;
  }
  // A range the wrong way round is refused and asked for.
  const e2e::Result r =
      Merune({"p.PRM", "/Q", "/E2", "/NO", "/X1000,10"}, {{"p.PRM", Prm(kDrude)}}, kGrid);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "?-Merune?-E-Vlo is above Vhi!")) << r.out;
  EXPECT_EQ(Numbers(r.File("p.E2")).size(), 20u);
}

// ------------------------------------------------------------ bad input

TEST(Merune, DataWithoutAPositiveFrequencyOrNoDataAtAll) {
  const std::map<std::string, std::string> files = {{"neg.dat", "N\n/*\n-5 1\n0 2\n"},
                                                    {"p.PRM", Prm(kDrude)}};
  // The file cannot be used: a message and the next data question; a blank
  // answer there makes the grid.
  e2e::Result r =
      Merune({"neg.dat", "p.PRM", "/S", "/NO", "/XA", "/YA"}, files, "\n" + kGrid + "\n\n");
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "?-Merune-E-No point of positive frequency in neg.dat.")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Name of input data file? (Press <RETURN> if none)")) << r.out;
  EXPECT_EQ(Numbers(r.File("p.S1")).size(), 20u);
  // A missing file given up in the first cycle: the grid dialogue follows.
  r = Merune({"gone.dat", "p.PRM", "/S", "/NO", "/Q"}, files, "\n\n" + kGrid);
  EXPECT_TRUE(Contains(r.out, "Specify frequency range (Vlo,Vhi):")) << r.out;
  EXPECT_EQ(Numbers(r.File("p.S1")).size(), 20u);
}

TEST(Merune, PointsWithoutAFiniteValueAreLeftOut) {
  // A point at W = 0 after the first: the Drude term divides by zero there.
  e2e::Result r = Merune({"z.dat", "p.PRM", "/Q", "/S", "/NO"},
                         {{"z.dat", "Z\n/*\n100 1\n0 1\n200 1\n"}, {"p.PRM", Prm(kDrude)}});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(Count(r.out, "?-Merune-W-Skipped 1 point(s) without a finite result."), 1) << r.out;
  EXPECT_EQ(Numbers(r.File("p.S1")).size(), 2u);
  // No oscillator: the self-energy divides by chi = 0 everywhere.
  r = Merune({"p.PRM", "/Q", "/I", "/WP100"}, {{"p.PRM", Prm({3})}}, kGrid);
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(Contains(
      r.out, "?-Merune-E-No point of -Imag self-energy has a finite value; no file written."))
      << r.out;
  EXPECT_FALSE(r.Exists("p.SE2"));
  for (const auto& row :
       Numbers(Merune({"p.PRM", "/Q", "/D"}, {{"p.PRM", Prm({3})}}, kGrid).File("p.DSL")))
    EXPECT_EQ(row[1], 1e-11);  // 1 / sigma1 where sigma1 = 0
}

// ----------------------------------------------------------- start and names

TEST(Merune, HelpBannerAndUnknownSwitch) {
  e2e::Result r = Merune({"/h"}, {}, "\n\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Count(r.out, "Hit <cr> for more help."), 2) << r.out;
  EXPECT_TRUE(Contains(r.out, "Merune 1.4a")) << r.out;
  EXPECT_TRUE(Contains(r.out, "/Wp###            --- Plasma frequency is ###")) << r.out;
  EXPECT_TRUE(Contains(r.out, "/\"|E|\" --- Abs(Epsilon)")) << r.out;
  EXPECT_FALSE(Contains(r.out, "Vers. 1.4a")) << r.out;
  r = Merune({}, {}, "?\n\n\n");
  EXPECT_TRUE(Contains(r.out, " Merune -- Vers. 1.4a") || Contains(r.out, "Merune -- Vers. 1.4a"));
  EXPECT_TRUE(Contains(r.out, "Enter ? or /h for help.")) << r.out;
  EXPECT_EQ(Count(r.out, "Hit <cr> for more help."), 2) << r.out;

  r = Merune({"p.PRM", "/Q", "/Z9", "/S", "/NO"}, {{"p.PRM", Prm(kDrude)}}, "\n" + kGrid);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "?-Merune-W-Ignoring unknown command! /Z9")) << r.out;
  EXPECT_FALSE(Contains(r.out, "Enter ? or /h for help.")) << r.out;
  EXPECT_TRUE(r.Exists("p.S1"));
}

TEST(Merune, FileWordsNameTheOutputsAndTheBarSwitchesWork) {
  // The third word names the spectrum, the fourth every component (the
  // second one asks before it overwrites the first). "|E|" is one switch.
  const e2e::Result r =
      Merune({"metal.PRM", "d.dat", "sum.dat", "comp.dat", "/Q", "/S"},
             {{"metal.PRM", Prm(kMetal)}, {"d.dat", "D\n/*\n100 1\n200 1\n"}}, "y\nn\n\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(r.Exists("sum.dat"));
  EXPECT_EQ(Count(r.out, "?-Putout-W-File comp.dat exists. Overwrite? (N)"), 2) << r.out;
  EXPECT_EQ(HeadOf(r.File("comp.dat"))[1], "Spectrum for oscillator 1  calculated by Merune");
  EXPECT_FALSE(r.Exists("metal.DRU"));

  for (const auto& [sw, tag] : std::vector<std::pair<std::string, std::string>>{
           {"/|E|", "AE"}, {"-|S|", "AS"}, {"/|TAN|", "ATN"}, {"/TAN", "TAN"}, {"/3", "RPH"}}) {
    const e2e::Result q = Merune({"metal.PRM", "/Q", sw}, {{"metal.PRM", Prm(kMetal)}}, kGrid);
    EXPECT_EQ(q.status, 0) << sw << q.out << q.err;
    EXPECT_EQ(Numbers(q.File("metal." + tag)).size(), 20u) << sw << q.out;
  }
}

TEST(Merune, ADrudeTermWithoutWidth) {
  // gamma = 0 is written as 1E-10 and its Sdc is w_p^2 / 1E-10 / 60.
  const e2e::Result r = Merune({"p.PRM", "/Q", "/S"}, {{"p.PRM", Prm({100, 0, 0, 1})}}, kGrid);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<std::string> head = HeadOf(r.File("p.DRU"));
  ASSERT_GE(head.size(), 3u);
  double wp = 0, gamma = 0, sdc = 0;
  ASSERT_EQ(std::sscanf(head[2].c_str(), "w_p = %lf 1/tau = %lf Sdc = %lf", &wp, &gamma, &sdc), 3)
      << head[2];
  EXPECT_EQ(wp, 100);
  EXPECT_NEAR(gamma, 1e-10, 1e-16);
  EXPECT_NEAR(sdc, 1e4 / 1e-10 / 60, 1e6);
  double main_sdc = 0;
  ASSERT_EQ(std::sscanf(HeadOf(r.File("p.S1"))[1].c_str(), " Sdc = %lf", &main_sdc), 1);
  EXPECT_NEAR(main_sdc, sdc, 1e6);
}

}  // namespace
