// Palor: the quadratic's cases, and the program run on job files: two
// triples with the point table, a slab's R and T from the stack optics
// inverted back to its n and k, the points without a finite answer, and
// the runs that end early.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "datafiles.h"
#include "harness.h"
#include "palor.h"
#include "thinfilm/stack.h"

namespace {

using e2e::Contains;
using e2e::Count;

TEST(SolveQuadratic, Cases) {
  const float h = 1.0633823e37f;
  struct Case {
    float a, b, c;
    std::complex<float> root1, root2;
    int ierr;
  };
  const Case cases[] = {
      {1, -3, 2, {1, 0}, {2, 0}, 0},
      {1, 0, 1, {0, -1}, {0, 1}, 0},
      {0, 2, -4, {2, 0}, {-h, 0}, 66},
      {0, -2, 4, {2, 0}, {h, 0}, 66},
      {0, 0, 5, {-h, -0.0f}, {h, 0}, 65},
      {2, 6, 0, {0, 0}, {-3, 0}, 0},
      {1, -2, 1, {1, 0}, {1, 0}, 0},               // equal roots: D = 0, the pair form
      {1e-30f, 1, -1, {1, 0}, {-1e30f, 0}, 0},     // S lost beside b
      {4, 0, -1, {-0.5f, 0}, {0.5f, 0}, 0},        // h = 0: equal magnitudes
      {1e30f, 3e30f, 2e30f, {-1, 0}, {-2, 0}, 0},  // no overflow of b^2
  };
  for (const Case& c : cases) {
    std::complex<float> r1{7, 7}, r2{7, 7};
    int ierr = -1;
    palor::SolveQuadratic(c.a, c.b, c.c, r1, r2, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.a << " " << c.b << " " << c.c;
    EXPECT_NEAR(r1.real(), c.root1.real(), 1e-6f * std::abs(c.root1) + 1e-7f) << c.a << " " << c.b;
    EXPECT_NEAR(r1.imag(), c.root1.imag(), 1e-6f) << c.a << " " << c.b;
    EXPECT_NEAR(r2.real(), c.root2.real(), 1e-6f * std::abs(c.root2) + 1e-7f) << c.a << " " << c.b;
    EXPECT_NEAR(r2.imag(), c.root2.imag(), 1e-6f) << c.a << " " << c.b;
    if (c.ierr == 65) {
      EXPECT_TRUE(std::signbit(r1.imag()));
    }
  }
}

e2e::Result Palor(std::map<std::string, std::string> files, const std::string& answer = "N\n") {
  e2e::Run r;
  r.program = "palor";
  r.input = answer;
  r.files = std::move(files);
  return e2e::Execute(r);
}

std::string Spectrum(const std::string& title, const std::vector<std::vector<double>>& rows) {
  return e2e::DataText(title, rows);
}

// The point record of the output file.
std::string PointRecord(double nu, double n, double k, double rs) {
  char buf[64];
  std::snprintf(buf, sizeof buf, " %9.2f  %10.3f%10.6f%7.3f", nu, n, k, rs);
  std::string s = buf;
  // No zero before the point below one.
  for (std::size_t p = s.find(" 0."); p != std::string::npos; p = s.find(" 0.", p))
    s.replace(p, 3, "  .");
  return s;
}

TEST(Palor, TwoTriplesWithThePointTable) {
  // Two slabs of the same thickness; the passes of every point shown.
  const e2e::Result r = Palor(
      {{"PAL.PRM",
        "0.05  cm\nslab1t.dat\nslab1r.dat\nslab1.nk\n"
        "a-rather-long-name-for-a-dos-job-file-t.dat\nslab2r.dat\nslab2.nk\n"},
       {"slab1t.dat", Spectrum("Slab 1 T\nsecond header line", {{500, 0.8, 7}, {600, 0.75, 7}})},
       {"slab1r.dat", Spectrum("Slab 1 R", {{500, 0.1}, {600.5, 0.12}})},
       {"a-rather-long-name-for-a-dos-job-file-t.dat", Spectrum("Slab 2 T", {{1000, 0.6}})},
       {"slab2r.dat", Spectrum("Slab 2 R", {{1000, 0.2}})}},
      "Y\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> one = e2e::Lines(r.File("slab1.nk"));
  ASSERT_EQ(one.size(), 5u);
  EXPECT_EQ(one[0], "slab1.nk      ");
  EXPECT_EQ(one[1], "  FREQUENCY,  INDEX, EXT COEF,  RS");
  EXPECT_EQ(one[2], "/*");
  EXPECT_EQ(one[3].size(), 39u);
  EXPECT_EQ(e2e::Lines(r.File("slab2.nk"))[0], "slab2.nk      ");
  EXPECT_EQ(e2e::Lines(r.File("slab2.nk")).size(), 4u);
  // Three table records per point, each with the A its pass started from:
  // 1 at the first point of a triple.
  EXPECT_EQ(Count(r.out, "   500.0000    "), 3);
  EXPECT_EQ(Count(r.out, "   1.000000    \n"), 2);
  EXPECT_TRUE(Contains(r.out, "CALCULATES N AND K FOR SUBSTRATE\n\n"));
  EXPECT_TRUE(Contains(r.out, "TRANSMISSION FILE ==>  slab1t.dat\nSlab 1 T\nsecond header line\n"));
  EXPECT_TRUE(Contains(r.out, "REFLECTANCE FILE ==> slab1r.dat\nSlab 1 R\n"));
  EXPECT_TRUE(Contains(
      r.out, " FREQUENCY,   R,       RS,                     N,     A=EXP(-ALPHA*THICK) \n"));
  EXPECT_TRUE(Contains(r.out, "OUTPUT FILE IS slab1.nk\n\n"));
  EXPECT_TRUE(Contains(r.out, "OUTPUT FILE IS slab2.nk\n\nStop - Program terminated.\n"));
  // The answer "y" in lower case shows no table.
  const e2e::Result quiet = Palor({{"PAL.PRM", "0.05\nt.dat\nr.dat\no.nk\n"},
                                   {"t.dat", Spectrum("T", {{500, 0.8}})},
                                   {"r.dat", Spectrum("R", {{500, 0.1}})}},
                                  "y\n");
  EXPECT_EQ(quiet.status, 0);
  EXPECT_FALSE(Contains(quiet.out, "A=EXP"));
  EXPECT_FALSE(Contains(quiet.out, "   500.0000    "));
}

TEST(Palor, InvertsAThickSlabsStackResponse) {
  // R and T of a 0.02 cm slab of n about 3.4 with a weak absorption band,
  // computed by the stack optics as a thick incoherent slab, inverted.
  thin::LayerTables t;
  t.p[0] = {};
  t.p[0][0] = 300.0f;   // strength
  t.p[0][1] = 1200.0f;  // centre
  t.p[0][2] = 150.0f;   // width
  t.p[0][3] = 11.6f;    // eps_inf
  t.p[0][4] = 2e6f;     // 0.02 cm
  t.nt[0] = 5;
  t.nosc[0] = 1;
  thin::SubstrateBlock thick;
  thick.thick = true;
  std::vector<std::vector<double>> trows, rrows;
  std::vector<std::complex<double>> index;
  for (int i = 0; i < 40; ++i) {
    const float w = 600.0f + 30.0f * static_cast<float>(i);
    thin::OpticsBlock o;
    thin::MatrixBlock m;
    const float tr = thin::CalcStackResponse(w, t, 1, {2, false, false}, thick, o, m);
    const float r = thin::CalcStackResponse(w, t, 1, {1, false, true}, thick, o, m);
    trows.push_back({w, tr});
    rrows.push_back({w, r});
    const std::complex<double> eps =
        11.6 + 90000.0 / (1200.0 * 1200.0 - double(w) * w - std::complex<double>(0, 150.0 * w));
    index.push_back(std::sqrt(eps));
  }
  const e2e::Result r = Palor({{"PAL.PRM", "0.02\nt.dat\nr.dat\nslab.nk\n"},
                               {"t.dat", Spectrum("T", trows)},
                               {"r.dat", Spectrum("R", rrows)}});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::vector<double>> rows = e2e::Numbers(r.File("slab.nk"));
  ASSERT_EQ(rows.size(), index.size());
  // The three passes of the first point start from A = 1 and end within
  // 0.005 of n; from the second point on, A runs on from the point before.
  EXPECT_NEAR(rows[0][1], index[0].real(), 5e-3);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_NEAR(rows[i][1], index[i].real(), 2e-3) << rows[i][0];
    EXPECT_NEAR(rows[i][2], index[i].imag(), 2e-6 + 2e-3 * index[i].imag()) << rows[i][0];
  }
}

TEST(Palor, PointsWithoutAFiniteAnswer) {
  // T = 0 (A = 0: no finite k) and R = 1.6 (RS > 1: no finite n) are left out
  // with a warning; the next point starts from the last good A. R = 0 gives
  // A = T and n = 1. Frequencies 0.5 apart are the same point.
  const e2e::Result r =
      Palor({{"PAL.PRM", "0.1\nt.dat\nr.dat\no.nk\n"},
             {"t.dat", Spectrum("T", {{100, 0.8}, {200, 0}, {300, 0.5}, {400, 0.5}})},
             {"r.dat", Spectrum("R", {{100, 0}, {200.5, 0.2}, {300, 1.6}, {400, 0.1}})}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "?-Palor-W-Point at frequency 200. left out: no finite n and k."));
  EXPECT_TRUE(Contains(r.out, "?-Palor-W-Point at frequency 300. left out: no finite n and k."));
  const std::vector<std::string> data = e2e::DataLines(r.File("o.nk"));
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[0], PointRecord(100, 1, -std::log(0.8f) / 0.1f / (3.141592f * 100 * 4), 0));
  EXPECT_EQ(data[1].substr(0, 10), "    400.00");
}

TEST(Palor, PointsWhoseValuesRunTogetherAreLeftOut) {
  // A slab given far too thin (1e-6 cm) gives k of about 190 at 100 cm-1:
  // F10.6 then fills its field and k runs into n ("2.729189.638580"), a
  // record no reader can split. So is a k of -10 or below (R + T above 1).
  // Such points are left out like those that fill a field with asterisks;
  // k of about 95 at 200 cm-1 still has its blank.
  const e2e::Result r =
      Palor({{"PAL.PRM", "1e-6\nt.dat\nr.dat\no.nk\n"},
             {"t.dat", Spectrum("T", {{100, 0.5}, {200, 0.5}, {300, 0.3}})},
             {"r.dat", Spectrum("R", {{100, 0.3}, {200, 0.3}, {300, 0.9999999}})}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out,
                       "?-Palor-W-Point at frequency 100. left out: n or k too large for "
                       "the output's columns."))
      << r.out;
  EXPECT_TRUE(Contains(r.out,
                       "?-Palor-W-Point at frequency 300. left out: n or k too large for "
                       "the output's columns."));
  const std::vector<std::string> data = e2e::DataLines(r.File("o.nk"));
  ASSERT_EQ(data.size(), 1u) << r.File("o.nk");
  EXPECT_EQ(data[0].substr(0, 10), "    200.00");
  EXPECT_EQ(e2e::Numbers(r.File("o.nk"))[0].size(), 4u);
}

TEST(Palor, ATripleWithoutAPointToWriteWritesNoFile) {
  // Every point left out (T = 0 throughout), or a spectrum without a point:
  // no output file, an E-message, and the run ends with status 1 after the
  // triples that follow.
  const std::string good_t = Spectrum("T", {{100, 0.8}, {200, 0.7}});
  const std::string good_r = Spectrum("R", {{100, 0.1}, {200, 0.1}});
  const struct {
    const char* what;
    std::string t;
  } cases[] = {
      {"every point left out", Spectrum("T", {{100, 0}, {200, 0}})},
      {"no point", "T\n/*\n"},
  };
  for (const auto& c : cases) {
    const e2e::Result r = Palor({{"PAL.PRM", "0.1\nt.dat\nr.dat\no.nk\ng.dat\nr.dat\np.nk\n"},
                                 {"t.dat", c.t},
                                 {"g.dat", good_t},
                                 {"r.dat", good_r}});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_TRUE(Contains(r.out, "?-Palor-E-No point can be written; o.nk is not written."))
        << r.out;
    EXPECT_FALSE(r.Exists("o.nk")) << c.what;
    EXPECT_EQ(e2e::DataLines(r.File("p.nk")).size(), 2u) << c.what;
  }
}

TEST(Palor, RunsThatEndEarly) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    int status;
    const char* message;  // on stderr for status 1 after a run-time error
  };
  const std::string t = Spectrum("T", {{100, 0.8}, {200, 0.7}});
  const std::string r = Spectrum("R", {{100, 0.1}, {200, 0.1}});
  const std::string job = "0.1\nt.dat\nr.dat\nfirst.nk\n";
  const Case cases[] = {
      {"job ends inside a triple",
       {{"PAL.PRM", job + "t.dat\nr.dat\n"}, {"t.dat", t}, {"r.dat", r}},
       1,
       "end of file PAL.PRM reading an output file name"},
      {"missing spectrum",
       {{"PAL.PRM", job + "t.dat\nnone.dat\nx.nk\n"}, {"t.dat", t}, {"r.dat", r}},
       1,
       "cannot open reflectance file none.dat"},
      {"existing output",
       {{"PAL.PRM", job + "t.dat\nr.dat\nold.nk\n"},
        {"t.dat", t},
        {"r.dat", r},
        {"old.nk", "keep\n"}},
       1,
       "cannot create old.nk"},
      {"no /*",
       {{"PAL.PRM", job + "t.dat\nhead.dat\nx.nk\n"},
        {"t.dat", t},
        {"r.dat", r},
        {"head.dat", "R\n100 0.1\n"}},
       1,
       "no /* record"},
      {"not a number",
       {{"PAL.PRM", job + "t.dat\nbad.dat\nx.nk\n"},
        {"t.dat", t},
        {"r.dat", r},
        {"bad.dat", "R\n/*\n100 0.1\n200 zero\n"}},
       1,
       "bad number in file bad.dat"},
  };
  for (const Case& c : cases) {
    const e2e::Result res = Palor(c.files);
    EXPECT_EQ(res.status, c.status) << c.what;
    EXPECT_TRUE(Contains(res.err, c.message)) << c.what << ": " << res.err;
    // The triple before is complete; the failed one left no file.
    EXPECT_EQ(e2e::DataLines(res.File("first.nk")).size(), 2u) << c.what;
    EXPECT_FALSE(res.Exists("x.nk")) << c.what;
    for (const auto& entry : std::filesystem::directory_iterator(res.dir))
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << c.what;
  }
  // The existing output is untouched.
  EXPECT_EQ(Palor(cases[2].files).File("old.nk"), "keep\n");
}

TEST(Palor, FrequencyMismatchStops) {
  const e2e::Result r = Palor({{"PAL.PRM", "0.1\nt.dat\nr.dat\no.nk\nt.dat\nr.dat\np.nk\n"},
                               {"t.dat", Spectrum("T", {{100, 0.8}, {200, 0.7}, {300, 0.7}})},
                               {"r.dat", Spectrum("R", {{100, 0.1}, {200.6, 0.1}, {300, 0.1}})}});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.out, "FREQUENCIES DO NOT COINCIDE.\n"));
  EXPECT_EQ(e2e::DataLines(r.File("o.nk")).size(), 1u);  // the point before stays
  EXPECT_FALSE(r.Exists("p.nk"));
}

// A triple that stops before its first point leaves no output file: the
// rerun on mended data creates it.
TEST(Palor, MismatchAtTheFirstPointLeavesNoFile) {
  const std::string job = "0.1\nt.dat\nr.dat\no.nk\n";
  const std::string t = Spectrum("T", {{100, 0.8}, {200, 0.7}});
  const e2e::Result r =
      Palor({{"PAL.PRM", job}, {"t.dat", t}, {"r.dat", Spectrum("R", {{101, 0.1}, {200, 0.1}})}});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.out,
                       "?-Palor-E-No point can be written; o.nk is not written.\n"
                       "FREQUENCIES DO NOT COINCIDE.\n"))
      << r.out;
  // Neither the file nor its temporary is left.
  for (const auto& e : std::filesystem::directory_iterator(r.dir))
    EXPECT_FALSE(Contains(e.path().filename().string(), "o.nk")) << e.path();
  e2e::WriteFile(r.dir / "r.dat", Spectrum("R", {{100, 0.1}, {200, 0.1}}));
  e2e::Run again;
  again.program = "palor";
  again.input = "N\n";
  const e2e::Result fixed = e2e::ExecuteIn(r.dir, again);
  EXPECT_EQ(fixed.status, 0) << fixed.err;
  EXPECT_TRUE(Contains(fixed.out, "OUTPUT FILE IS o.nk\n"));
  EXPECT_EQ(e2e::DataLines(fixed.File("o.nk")).size(), 2u);
}

TEST(Palor, JobFiles) {
  // Missing: created empty, then the run-time error; only a thickness: no
  // triple, the stop after the question.
  const e2e::Result none = Palor({});
  EXPECT_EQ(none.status, 1);
  EXPECT_TRUE(none.Exists("PAL.PRM"));
  EXPECT_EQ(none.File("PAL.PRM"), "");
  const e2e::Result only = Palor({{"pal.prm", "0.1\n"}});
  EXPECT_EQ(only.status, 0);
  EXPECT_TRUE(Contains(only.out, "(Y/N)? N\n\nStop - Program terminated.\n"));
  // A blank name is asked for; an output name that is a link is refused.
  std::map<std::string, std::string> files{{"PAL.PRM", "0.1\nt.dat\n   \nlink.nk\n"},
                                           {"t.dat", Spectrum("T", {{100, 0.8}})},
                                           {"r.dat", Spectrum("R", {{100, 0.1}})}};
  e2e::Run run;
  run.program = "palor";
  run.input = "N\nr.dat\n";
  run.files = files;
  const std::filesystem::path dir = e2e::ScratchDir("palor-link");
  for (const auto& [name, text] : files) e2e::WriteFile(dir / name, text);
  std::filesystem::create_symlink(dir / "target.nk", dir / "link.nk");
  const e2e::Result link = e2e::ExecuteIn(dir, run);
  EXPECT_TRUE(Contains(link.out, "File name missing or blank - please enter file name\n"));
  EXPECT_EQ(link.status, 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "target.nk"));
}

}  // namespace
