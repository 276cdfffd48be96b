// End-to-end runs of vu on spectra built from one mid-infrared band plus a
// Drude term per temperature: the Drude parameters come back, the output
// files and their names, typed sets, the fatal messages, the pass limit and
// the plots with their questions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "datafiles.h"
#include "harness.h"
#include "platform/screen.h"
#include "vu.h"

namespace {

using e2e::Contains;
using e2e::HeadOf;
using e2e::Numbers;

double Band(double w) {
  return 500 * w * w * 1e6 / (std::pow(2000 * 2000 - w * w, 2) + w * w * 1e6);
}
double Drude(double w, double wp, double g) { return wp * wp / (60 * g) / (1 + w * w / (g * g)); }

// A conductivity file: a title, the marker and N points from W0 in steps DW.
std::string Sigma1(const std::string& title, const std::function<double(double)>& f, int n = 250,
                   double w0 = 20, double dw = 20) {
  return e2e::DataText(title, e2e::Sampled(n, w0, dw, f));
}

// Set 1 is the band alone; set 2 adds Wp = 5000, Gamma = 200; set 3 is the
// average of three files on three grids that make Wp = 4000, Gamma = 400
// together (0.9, 1 and 1.1 times the spectrum).
std::map<std::string, std::string> Spectra() {
  auto s3 = [](double w) { return Band(w) + Drude(w, 4000, 400); };
  return {
      {"t10.s1", Sigma1("T = 10 K", Band)},
      {"t100.s1", Sigma1("T = 100 K", [](double w) { return Band(w) + Drude(w, 5000, 200); })},
      {"t200a.s1", Sigma1("T = 200 K a", [&](double w) { return 0.9 * s3(w); })},
      {"t200b.s1", Sigma1("T = 200 K b", s3, 201, 10, 25)},
      {"t200c.s1", Sigma1(
                       "T = 200 K c", [&](double w) { return 1.1 * s3(w); }, 251, 15, 20)},
  };
}

const std::string kList = "t10.s1\nt100.s1\nt200a.s1, t200b.s1 t200c.s1\n";

e2e::Result Vu(std::vector<std::string> args, std::map<std::string, std::string> files,
               std::string input = "") {
  e2e::Run r;
  r.program = "vu";
  r.args = std::move(args);
  r.files = std::move(files);
  r.input = std::move(input);
  r.env["FONTS"] = e2e::BuiltFonts();
  return e2e::Execute(r);
}

std::map<std::string, std::string> With(std::map<std::string, std::string> files,
                                        const std::string& name, const std::string& text) {
  files[name] = text;
  return files;
}

struct Params {
  double wp = -1, gamma = -1, sigma_dc = -1, rho_dc = -1;
};

Params ParamsOf(const std::string& file) {
  Params p;
  for (const std::string& l : HeadOf(file)) {
    std::sscanf(l.c_str(), "Wp = %lf cm-1.  Gamma = %lf cm-1.", &p.wp, &p.gamma);
    std::sscanf(l.c_str(), "Sigma_dc = %lf Ohm-1 cm-1.  Rho_dc = %lf uOhmCm.", &p.sigma_dc,
                &p.rho_dc);
  }
  return p;
}

TEST(Vu, QuickRunFromTheListRecoversTheDrudeTerms) {
  const e2e::Result r = Vu({"res", "/q"}, With(Spectra(), "res.LOF", kList));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // No plot, no question.
  EXPECT_FALSE(Contains(r.out, "Output filespec")) << r.out;
  EXPECT_FALSE(Contains(r.out, "Type \"Q\"")) << r.out;
  EXPECT_FALSE(Contains(r.out, "Enter Xlo")) << r.out;

  // The average: the band on set 2's frequencies.
  const std::string mia = r.File("res.MIA");
  EXPECT_EQ(HeadOf(mia),
            (std::vector<std::string>{"Mid-IR average from two component analysis of:", "T = 100 K",
                                      "T = 200 K c", "T = 10 K", "  250 data points"}));
  const auto avg = Numbers(mia);
  ASSERT_EQ(avg.size(), 250u);
  for (const auto& p : avg) EXPECT_NEAR(p[1], Band(p[0]), 2e-3 * Band(p[0]) + 0.2) << p[0];

  // Set 2 comes back exactly, the averaged set 3 within the interpolation.
  const std::string mir2 = r.File("t100.MIR"), dru2 = r.File("t100.DRU");
  const std::vector<std::string> h2 = HeadOf(mir2);
  ASSERT_GE(h2.size(), 3u);
  EXPECT_EQ(h2[0], "T = 100 K");
  EXPECT_EQ(h2[1], "Mid-IR data from two component analysis.");
  const Params p2 = ParamsOf(mir2);
  EXPECT_NEAR(p2.wp, 5000, 1);
  EXPECT_NEAR(p2.gamma, 200, 0.1);
  EXPECT_EQ(HeadOf(dru2)[1], "Drude part from two component analysis.");
  const Params d2 = ParamsOf(dru2);
  EXPECT_EQ(d2.wp, p2.wp);
  EXPECT_NEAR(d2.sigma_dc, 5000.0 * 5000 / 12000, 1);
  EXPECT_NEAR(d2.rho_dc, 1e6 / (5000.0 * 5000 / 12000), 0.5);
  for (const auto& p : Numbers(dru2)) EXPECT_NEAR(p[1], Drude(p[0], 5000, 200), 0.5) << p[0];
  for (const auto& p : Numbers(mir2)) EXPECT_NEAR(p[1], Band(p[0]), 0.5) << p[0];

  // The set of three files takes its names from the last one.
  EXPECT_FALSE(r.Exists("t200a.MIR"));
  const Params p3 = ParamsOf(r.File("t200c.MIR"));
  EXPECT_NEAR(p3.wp, 4000, 40);
  EXPECT_NEAR(p3.gamma, 400, 4);
  EXPECT_EQ(HeadOf(r.File("t200c.DRU"))[0], "T = 200 K c");
  EXPECT_EQ(Numbers(r.File("t200c.DRU")).size(), 250u);
}

TEST(Vu, OutputAndListNames) {
  struct Case {
    const char* given;
    const char* output;
    const char* list;
  };
  for (const Case& c :
       {Case{"res", "res.MIA", "res.LOF"}, Case{"res.LOF", "res.MIA", "res.LOF"},
        Case{"res.lof", "res.MIA", "res.lof"}, Case{"res.out", "res.out", "res.LOF"}}) {
    const e2e::Result r = Vu({c.given, "/q"}, With(Spectra(), c.list, kList));
    ASSERT_EQ(r.status, 0) << c.given << r.out << r.err;
    EXPECT_TRUE(r.Exists(c.output)) << c.given;
    // The list was found: no set was asked for.
    EXPECT_FALSE(Contains(r.out, "Name of lowest temperature")) << c.given;
  }
}

TEST(Vu, TypedSetsEndAtABlankAnswer) {
  // The output name and the sets typed; a blank third answer ends the input.
  e2e::Result r = Vu({"/q"}, Spectra(), "res\nt10.s1\nt100.s1\n\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "Enter ? or /h for help.")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Output file? (Or, .LOF file?)  res")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Name of lowest temperature file(s)?  t10.s1")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Name of input file(s)?  t100.s1")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Previous: t100.s1. Next input file(s)?  ")) << r.out;
  EXPECT_TRUE(r.Exists("res.MIA"));
  EXPECT_NEAR(ParamsOf(r.File("t100.MIR")).wp, 5000, 1);

  // A blank second answer leaves nothing to decompose.
  r = Vu({"res", "/q"}, Spectra(), "t10.s1\n\n");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(Contains(r.out, "?-Vu-E-At least two sets are needed")) << r.out;
  EXPECT_FALSE(r.Exists("res.MIA"));

  // A blank first answer ends the run.
  r = Vu({"res", "/q"}, Spectra(), "\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(r.Exists("res.MIA"));
}

TEST(Vu, SetsWithoutPoints) {
  // A later set that cannot be read is left out with a warning (the missing
  // name given up at the reader's question: a blank pause, a blank name);
  // the others are written, and the status tells that one was not.
  e2e::Result r =
      Vu({"res", "/q"}, With(Spectra(), "res.LOF", "t10.s1\nnone.s1\nt100.s1\n"), "\n\n");
  ASSERT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "?-Vu-W-No points in none.s1; the set is left out.")) << r.out;
  EXPECT_EQ(HeadOf(r.File("res.MIA"))[1], "T = 100 K");
  EXPECT_NEAR(ParamsOf(r.File("t100.MIR")).wp, 5000, 1);

  // Set 1 without points ends the run.
  r = Vu({"res", "/q"}, With(Spectra(), "res.LOF", "none.s1\nt100.s1\n"), "\n\n");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(Contains(r.out, "?-Vu-E-No points. Bye, bye.")) << r.out;
  EXPECT_FALSE(r.Exists("res.MIA"));
}

// A list of more sets than the run takes: the first 50 are written, the
// rest left out with the list reader's warning, and the status says so.
TEST(Vu, SetsPastTheLimitAreLeftOut) {
  std::map<std::string, std::string> files = Spectra();
  std::string list = "t10.s1\n";
  for (int k = 1; k <= 50; ++k) {
    const std::string name = "s" + std::to_string(k) + ".s1";
    files[name] = files["t100.s1"];
    list += name + "\n";
  }
  const e2e::Result r = Vu({"res", "/q"}, With(files, "res.LOF", list));
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(Contains(r.out, "?-ReadList-W-No. of lines exceeds    50")) << r.out;
  EXPECT_TRUE(r.Exists("res.MIA"));
  EXPECT_TRUE(r.Exists("s49.MIR"));
  EXPECT_FALSE(r.Exists("s50.MIR"));
}

TEST(Vu, FatalFitsEndWithTheirMessageAndWriteNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> files;
    std::vector<std::string> messages;
  };
  // Set 1 holding a larger Drude term than set 2: the remainder is negative.
  const std::string metal =
      Sigma1("T = 10 K", [](double w) { return Band(w) + Drude(w, 8000, 100); });
  // Set 2 equal to set 1 up to w_max: no point is left to fit.
  const std::string same =
      Sigma1("T = 100 K", [](double w) { return Band(w) + (w > 300 ? Drude(w, 5000, 200) : 0.0); });
  const std::vector<Case> cases = {
      {"intercept",
       {},
       With(Spectra(), "t10.s1", metal),
       {"?-Vu-F-Negative intercept in 1/sigma plot for file t100.s1!",
        "\nGenerally caused by too high a conductivity or a Drude term in lowest temp data. "}},
      {"w_max below the second point",
       {"/W10"},
       Spectra(),
       {"?-Vu-F-Fewer than two points for the Drude fit of file t100.s1!"}},
      {"spectrum meets the estimate",
       {},
       With(Spectra(), "t100.s1", same),
       {"?-Vu-W-15 point(s) of t100.s1 equal to the mid-IR estimate left out of the Drude fit.",
        "?-Vu-F-Fewer than two points for the Drude fit of file t100.s1!"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"res", "/q"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const e2e::Result r = Vu(args, With(c.files, "res.LOF", kList));
    EXPECT_EQ(r.status, 1) << c.name << r.out << r.err;
    for (const std::string& m : c.messages)
      EXPECT_TRUE(Contains(r.out, m)) << c.name << "\n" << r.out;
    EXPECT_FALSE(r.Exists("res.MIA")) << c.name;
    EXPECT_FALSE(r.Exists("t100.MIR")) << c.name;
  }
}

TEST(Vu, InterceptMessageComesWithTheScreenBackInTextMode) {
  // Run in a child with plots on: the fit plot is answered, then the second
  // set's fit fails. At the end the graphics mode is off.
  const std::filesystem::path dir = e2e::ScratchDir("vu");
  std::map<std::string, std::string> files = Spectra();
  // Set 3 lies below the estimate: its remainder is negative.
  files["t200a.s1"] = Sigma1("T = 200 K", [](double w) { return 0.5 * Band(w); });
  files["res.LOF"] = "t10.s1\nt100.s1\nt200a.s1\n";
  for (const auto& [name, text] : files) e2e::WriteFile(dir / name, text);
  ::setenv("FONTS", e2e::BuiltFonts().c_str(), 1);
  const e2e::Result r =
      e2e::RunInChild(dir, std::string(4, '\n') + "\n" + std::string(8, '\n'), [] {
        static char prog[] = "vu", out[] = "res";
        static char* argv[] = {prog, out, nullptr};
        con::Start(2, argv);
        // The screen's state is made before the report is registered, so that it
        // still exists when the report runs at the exit.
        (void)plat::GraphicsOn();
        std::atexit([] { std::printf("\n#graphics %d\n", plat::GraphicsOn() ? 1 : 0); });
        vu::VuMain();
      });
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  // The first set was plotted and asked about; the second failed.
  EXPECT_TRUE(Contains(r.out, "Type \"Q\" to quit now; <cr> to continue: ")) << r.out;
  EXPECT_TRUE(Contains(r.out, "?-Vu-F-Negative")) << r.out;
  EXPECT_TRUE(Contains(r.out, "#graphics 0")) << r.out;
  EXPECT_FALSE(std::filesystem::exists(dir / "res.MIA"));
}

TEST(Vu, PassesEndAfterAHundredWithAWarning) {
  // A lowest-temperature spectrum that still holds a narrow Drude term and a
  // tiny tolerance: the means keep moving; the last pass is written.
  auto files = Spectra();
  files["t10.s1"] = Sigma1("T = 10 K", [](double w) { return Band(w) + Drude(w, 1500, 30); });
  files["t200.s1"] = Sigma1("T = 200 K", [](double w) { return Band(w) + Drude(w, 4000, 400); });
  files["res.LOF"] = "t10.s1\nt100.s1\nt200.s1\n";
  const e2e::Result r = Vu({"res", "/q", "/t0.001"}, files);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out,
                       "?-Vu-W-The mean Drude parameters did not settle in 100 passes "
                       "(last relative change "))
      << r.out;
  EXPECT_TRUE(r.Exists("res.MIA"));
  EXPECT_TRUE(r.Exists("t200.DRU"));
}

TEST(Vu, PlotsAskAndQuitEndsTheRun) {
  // Every question answered with a blank line: the range questions of each
  // plot, the question to quit, the output names (their defaults).
  e2e::Result r = Vu({"res"}, With(Spectra(), "res.LOF", kList), std::string(200, '\n'));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(e2e::Count(r.out, "If fit is bad, reduce w_max: /w. Presently w_max = 300.0\n"), 2)
      << r.out;
  EXPECT_TRUE(Contains(r.out, "Average is yellow.")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Output filespec? (<cr> => t100.MIR)  ")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Output filespec? (<cr> => t200c.DRU)  ")) << r.out;
  EXPECT_TRUE(r.Exists("t200c.DRU"));
  EXPECT_NEAR(ParamsOf(r.File("t100.DRU")).gamma, 200, 0.1);

  // "q" at the first question to quit (after the plot's four range answers).
  r = Vu({"res"}, With(Spectra(), "res.LOF", kList), "\n\n\n\nq\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(e2e::Count(r.out, "Type \"Q\" to quit now"), 1) << r.out;
  EXPECT_FALSE(r.Exists("res.MIA"));
}

TEST(Vu, HelpPages) {
  const e2e::Result r = Vu({"?"}, {}, "\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Contains(r.out, "prompt. The LOF must have the same name as the MIR average"))
      << r.out;
  EXPECT_TRUE(Contains(r.out, "Hit <cr> for more help.")) << r.out;
  EXPECT_TRUE(Contains(r.out, "/W###    --- Carry out Drude fits to freq. ###.")) << r.out;
  EXPECT_TRUE(Contains(r.out, "f1100A.s1, f1100B.s1 f1100C.s1")) << r.out;
}

}  // namespace
