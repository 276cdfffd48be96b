// Edge cases of the converter driver, run through the programs.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "converter_e2e.h"
#include "datafiles.h"
#include "harness.h"
#include "optics/dielectric.h"

namespace {

using e2e::Contains;

using converter_e2e::Convert;
using e2e::Point;
using e2e::Points;

const std::string kPoint = "Sample\r\n/*\r\n1000. .2 .4636476\r\n";

TEST(ConverterCases, SmallAngleThresholdAndNegativePhase) {
  const e2e::Result r = Convert("holmab", {"e"},
                                {{"e.RPH",
                                  "T\r\n/*\r\n100 .999 .05\r\n200 .995 .05\r\n300 .999 .1\r\n"
                                  "400 .999 -.05\r\n"}});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<Point> p = Points(r.File("e.NK"));
  ASSERT_EQ(p.size(), 4u);
  // R > 0.995 and phase < 0.1: the small-angle form.
  EXPECT_NEAR(p[0].a, 0.40016f, 2e-5f);
  EXPECT_NEAR(p[0].b, 39.996f, 2e-3f);
  // At either threshold the exact form.
  for (int i : {1, 2}) {
    const float r0 = i == 1 ? 0.995f : 0.999f, th = i == 1 ? 0.05f : 0.1f;
    const float rho = std::sqrt(r0);
    const optics::Complex amp(rho * std::cos(th), rho * std::sin(th));
    const optics::Complex n = (1.0f + amp) / (1.0f - amp);
    EXPECT_NEAR(p[static_cast<std::size_t>(i)].a, n.real(), 1e-5f * std::fabs(n.real()) + 1e-6f);
    EXPECT_NEAR(p[static_cast<std::size_t>(i)].b, n.imag(), 1e-5f * std::fabs(n.imag()));
  }
  // A negative phase takes the small-angle form too.
  EXPECT_NEAR(p[3].a, 0.40016f, 2e-5f);
  EXPECT_NEAR(p[3].b, -39.996f, 2e-3f);
}

// A zero imaginary part, also one written "-.0", picks no branch: a lossless
// eps of -4 (N = 2i) reflects fully with the phase atan2(4, 3), and a real
// N = 0.5 has the phase pi.
TEST(ConverterCases, ZeroImaginaryPartsOfEitherSign) {
  struct Case {
    std::string program, file, data;
    float r, phase;
  };
  const Case cases[] = {
      {"fenod", "z.E12", "100 -.25 0.", 1.0f, 0.9272952f},
      {"fenod", "z.E12", "100 -.25 -.0", 1.0f, 0.9272952f},
      {"yisom", "z.E12", "100 -4. -.0", 1.0f, 0.9272952f},
      {"zurtal", "z.NK", "100 .5 -.0", 1.0f / 9.0f, 3.141593f},
  };
  for (const Case& c : cases) {
    const e2e::Result r = Convert(c.program, {"z"}, {{c.file, "T\r\n/*\r\n" + c.data + "\r\n"}});
    ASSERT_EQ(r.status, 0) << c.program << r.err;
    const std::vector<Point> p = Points(r.File("z.RPH"));
    ASSERT_EQ(p.size(), 1u) << c.program << " " << c.data;
    EXPECT_NEAR(p[0].a, c.r, 1e-6f) << c.program << " " << c.data;
    EXPECT_NEAR(p[0].b, c.phase, 2e-6f) << c.program << " " << c.data;
  }
}

TEST(ConverterCases, PointsWithoutFiniteResultAreLeftOut) {
  const e2e::Result r = Convert("holmab", {"e.rph"},
                                {{"e.rph",
                                  "T\r\n/*\r\n100 .2 .4636476\r\n200 1 0\r\n300 -.5 1\r\n"
                                  "400 .2 .4636476\r\n"}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "?-Holmab-W-Skipped 2 point(s) without a finite result."));
  const std::vector<Point> p = Points(r.File("e.NK"));
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].x, 100.0f);
  EXPECT_EQ(p[1].x, 400.0f);
  EXPECT_TRUE(Contains(r.File("e.NK"), "    2 data points"));
  // Zurtal at n^2 + k^2 = 1 and at k = 0, n < 1: defined phases.
  const e2e::Result z =
      Convert("zurtal", {"u"}, {{"u.NK", "T\r\n/*\r\n100 .6 .8\r\n200 .5 0\r\n300 1 0\r\n"}});
  ASSERT_EQ(z.status, 0);
  const std::vector<Point> q = Points(z.File("u.RPH"));
  ASSERT_EQ(q.size(), 3u);
  EXPECT_NEAR(q[0].b, 1.5707964f, 1e-6f);
  EXPECT_NEAR(q[1].a, 1.0f / 9.0f, 1e-7f);
  EXPECT_NEAR(q[1].b, 3.1415927f, 1e-6f);
  EXPECT_EQ(q[2].a, 0.0f);
  EXPECT_EQ(q[2].b, 0.0f);
  // When no point has a finite result there is nothing to write: no file,
  // and the run fails.
  const e2e::Result none =
      Convert("holmab", {"f"}, {{"f.RPH", "T\r\n/*\r\n200 1 0\r\n300 -.5 1\r\n"}});
  EXPECT_EQ(none.status, 1) << none.out;
  EXPECT_TRUE(Contains(none.out,
                       "?-Holmab-W-Skipped 2 point(s) without a finite result.\n"
                       "\a?-Holmab-E-No point has a finite result.\n"
                       "No output written.\n"))
      << none.out;
  EXPECT_FALSE(none.Exists("f.NK"));
}

TEST(ConverterCases, FrequencyLimit) {
  const std::string file = "T\r\n/*\r\n100 .2 .4\r\n200 .3 .5\r\n300 .4 .6\r\n";
  struct Case {
    std::string sw;
    std::size_t kept;
  };
  const Case cases[] = {{"/W5000", 3}, {"/Wm200", 2}, {"-w250", 2}, {"/W50", 0}, {"/W0", 3}};
  for (const Case& c : cases) {
    const e2e::Result r = Convert("hulep", {"w", c.sw}, {{"w.RPH", file}});
    ASSERT_EQ(r.status, 0) << c.sw;
    const std::string out = r.File("w.E12");
    EXPECT_EQ(Points(out).size(), c.kept) << c.sw;
    if (c.kept == 0) {
      EXPECT_EQ(out, "T\n    0 data points\nFreq      Epsilon_1 Epsilon_2\n/*\n");
    }
  }
}

TEST(ConverterCases, PointLimit) {
  std::string file = "T\r\n/*\r\n";
  for (int i = 1; i <= 16045; ++i) file += std::to_string(i) + " .2 .4636476\r\n";
  const e2e::Result r = Convert("holmab", {"big"}, {{"big.RPH", file}});
  // The points past the limit are left out: the run ends with status 1.
  ASSERT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.out, "?-Read3DAT-W-No. of data points exceeds 16040")) << r.out;
  const std::vector<Point> p = Points(r.File("big.NK"));
  ASSERT_EQ(p.size(), 16040u);
  EXPECT_EQ(p.back().x, 16040.0f);
}

TEST(ConverterCases, EmptyDataSection) {
  // An input without a readable point: an E-message, no output, status 1,
  // whether empty, binary or UTF-16.
  const std::string utf16(
      "\xff\xfe"
      "1\0"
      "0\0"
      "0\0"
      " \0"
      "1\0"
      " \0"
      "2\0"
      "\r\0\n\0",
      20);
  for (const std::string& text : {std::string("Empty\r\n/*\r\n"), std::string(""),
                                  std::string("\x7f"
                                              "ELF\x02\x01\x00\x00\n\x01",
                                              10),
                                  utf16}) {
    const e2e::Result r = Convert("yisom", {"z"}, {{"z.E12", text}});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(Contains(r.out, "\a?-READ3IN-E-No readable data point in file z.E12.\n")) << r.out;
    EXPECT_FALSE(r.Exists("z.RPH"));
  }
  // A frequency limit of the user's that keeps no point still writes the
  // empty file.
  const e2e::Result w = Convert("yisom", {"z", "/W10"}, {{"z.E12", "Low\r\n/*\r\n1000 3 4\r\n"}});
  ASSERT_EQ(w.status, 0) << w.out;
  EXPECT_EQ(w.File("z.RPH"), "Low\n    0 data points\nFreq      Reflectan Phase    \n/*\n");
}

TEST(ConverterCases, TwoColumnFileIsRefused) {
  // Three columns are read: a file of two would take each point's phase
  // from the next line's frequency.
  const e2e::Result r = Convert("hulom", {"r", "/Q"},
                                {{"r.RPH", "Two columns\r\n/*\r\n100 .9\r\n200 .8\r\n300 .7\r\n"}});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(Contains(r.out, "\a?-Read3DAT-E-File r.RPH has 2 values a record; 3 are needed.\n"))
      << r.out;
  EXPECT_FALSE(r.Exists("r.S12"));
}

TEST(ConverterCases, InputFileQuestion) {
  // "/" pauses and asks again; the typed name then converts.
  const e2e::Result r = Convert("holmab", {}, {{"s.RPH", kPoint}}, "/\n\ns\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out,
                       "Name of input data file(s)?  /\nEnter \"DIR <filespec>\" for "
                       "directory, <cr> to retry.\n\n\nName of input data file(s)?  s\n"))
      << r.out;
  EXPECT_TRUE(r.Exists("s.NK"));
  // A blank answer ends without output.
  const e2e::Result b = Convert("holmab", {}, {{"s.RPH", kPoint}}, "\n");
  EXPECT_EQ(b.status, 0);
  EXPECT_FALSE(b.Exists("s.NK"));
  // A help answer shows the help and ends.
  const e2e::Result h = Convert("holmab", {}, {{"s.RPH", kPoint}}, "/h\n");
  EXPECT_EQ(h.status, 0);
  EXPECT_TRUE(Contains(h.out, "RPH to NK"));
  EXPECT_FALSE(h.Exists("s.NK"));
}

TEST(ConverterCases, OnlyTheFirstFileIsConverted) {
  const e2e::Result r = Convert("holmab", {"a", "b"}, {{"a.RPH", kPoint}, {"b.RPH", kPoint}});
  ASSERT_EQ(r.status, 0);
  EXPECT_TRUE(r.Exists("a.NK"));
  EXPECT_FALSE(r.Exists("b.NK"));
  // A skipped first file: the second is converted, and the status tells that
  // a file named on the command line was not.
  const e2e::Result s = Convert("holmab", {"missing", "b"}, {{"b.RPH", kPoint}}, "\n\n");
  ASSERT_EQ(s.status, 1) << s.out;
  EXPECT_TRUE(Contains(s.out, "?-READ3IN-E-File missing.RPH not found!"));
  EXPECT_TRUE(s.Exists("b.NK"));
}

TEST(ConverterCases, TypedNamesBeyondTheTableAreDropped) {
  // Two answers of twenty missing names fill the table of 40 file words; each
  // missing file is skipped (a pause and a blank answer). The third answer's
  // first name is still converted, the rest are dropped with a warning.
  std::string input;
  for (char c : {'b', 'd'}) {
    std::string answer;
    for (char d : {c, static_cast<char>(c + 1)})
      for (int i = 0; i < 10; ++i)
        answer += std::string(answer.empty() ? "" : " ") + d + static_cast<char>('0' + i);
    input += answer + "\n" + std::string(40, '\n');
  }
  input += "s.RPH f1 f2\n";
  const e2e::Result r = Convert("holmab", {}, {{"s.RPH", kPoint}}, input);
  // The names dropped end the run with status 1, after the output.
  ASSERT_EQ(r.status, 1) << r.err << r.out;
  EXPECT_TRUE(Contains(r.out, "?-Holmab-W-Too many file names, 2 ignored.")) << r.out;
  EXPECT_TRUE(r.Exists("s.NK"));
}

TEST(ConverterCases, HelpWinsOverOtherSwitches) {
  const e2e::Result r = Convert("hulom", {"s", "/q", "/h"}, {{"s.RPH", kPoint}}, "\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Contains(r.out, "RPH to Sigma"));
  EXPECT_TRUE(Contains(r.out, "Hit <cr> for more help. "));
  EXPECT_TRUE(Contains(r.out, "/P<file>      --- Partial dielectric function, eps - eps_DL"));
  // The source of the parameters is told in one line, then the limit.
  EXPECT_TRUE(Contains(r.out,
                       "\u2502   Parameters come from a file written by Merat or are typed "
                       "in.\u2502\u2591\u2591\u2593\u2593  \n   \u2593\u2593\u2593\u2593\u2502" +
                           std::string(64, ' ') +
                           "\u2502\u2591\u2591\u2593\u2593  \n   \u2593\u2593\u2593\u2593"
                           "\u2502 Max frequency (/Wm###) can be used to limit file size."))
      << r.out;
  EXPECT_FALSE(Contains(r.out, "Version"));
  EXPECT_FALSE(r.Exists("s.S12"));
  // A lone "?" as the first file word.
  const e2e::Result q = Convert("tavik", {"?"}, {});
  EXPECT_EQ(q.status, 0);
  EXPECT_TRUE(Contains(q.out, "Sigma to RPH"));
  EXPECT_TRUE(Contains(q.out, "/E###     --- use ### for eps_inf"));
}

TEST(ConverterCases, UnknownSwitchWarnsAndPauses) {
  // P is not a switch of Holmab.
  const e2e::Result r = Convert("holmab", {"s", "/Pmodel"}, {{"s.RPH", kPoint}}, "\n");
  ASSERT_EQ(r.status, 0);
  EXPECT_TRUE(Contains(r.out,
                       "\a?-Holmab-W-Ignoring unknown command! /PMODEL Pause - Please "
                       "enter a blank line (to continue) or a DOS command."))
      << r.out;
  EXPECT_TRUE(r.Exists("s.NK"));
}

TEST(ConverterCases, HulomListsTheLabels) {
  const e2e::Result r =
      Convert("hulom", {"s"}, {{"s.RPH", "T\r\nFreq Refl Phase\r\n/*\r\n1000. .2 .4636476\r\n"}});
  ASSERT_EQ(r.status, 0);
  EXPECT_TRUE(Contains(r.out, "\n|Freq        Refl        Phase       |\n")) << r.out;
  // The line follows every read, a skipped file's too (its labels blank).
  const e2e::Result s =
      Convert("hulom", {"missing", "s"},
              {{"s.RPH", "T\r\nFreq Refl Phase\r\n/*\r\n1000. .2 .4636476\r\n"}}, "\n\n");
  ASSERT_EQ(s.status, 1) << s.err;
  EXPECT_TRUE(Contains(s.out, "to skip. \n|" + std::string(36, ' ') +
                                  "|\nT\n|Freq        Refl        Phase       |\n"))
      << s.out;
}

TEST(ConverterCases, TavikEpsInf) {
  // sigma = 0 at 100 cm-1: eps = eps_inf, R = ((n-1)/(n+1))^2 with n^2 = eps_inf.
  const std::string file = "T\r\n/*\r\n100. 0. 0.\r\n";
  auto r_of = [](float eps_inf) {
    const float n = std::sqrt(eps_inf);
    return (n - 1) * (n - 1) / ((n + 1) * (n + 1));
  };
  struct Case {
    std::vector<std::string> args;
    std::string input;
    bool asks;
    float eps_inf;
  };
  const Case cases[] = {
      {{"s"}, "", false, 1.0f},
      {{"s", "/v"}, "\n\n", true, 1.0f},  // blank keeps 1.0
      {{"s", "/v"}, "4\n\n", true, 4.0f},
      {{"s", "/v"}, "0\n\n", true, 1.0f},         // 0 typed becomes 1.0
      {{"s", "/v", "/e2.5"}, "\n", false, 2.5f},  // E gave a value: no question
      {{"s", "/e0"}, "", false, 0.0f},            // E0 stands
      {{"s", "/e"}, "", false, 0.0f},             // E without a number is 0
  };
  for (const Case& c : cases) {
    const e2e::Result r = Convert("tavik", c.args, {{"s.S12", file}}, c.input);
    ASSERT_EQ(r.status, 0) << c.args.back() << r.err << r.out;
    EXPECT_EQ(Contains(r.out, "Enter Eps_infty (/ = 1.0) "), c.asks) << c.args.back() << c.input;
    const std::vector<Point> p = Points(r.File("s.RPH"));
    if (c.eps_inf == 0.0f) {
      // eps = 0: N = 0, so R = 1 and the phase is pi.
      ASSERT_EQ(p.size(), 1u);
      EXPECT_NEAR(p[0].a, 1.0f, 1e-6f);
      EXPECT_NEAR(p[0].b, 3.1415927f, 1e-6f);
      continue;
    }
    ASSERT_EQ(p.size(), 1u) << c.input;
    EXPECT_NEAR(p[0].a, r_of(c.eps_inf), 1e-6f) << c.input;
  }
}

TEST(ConverterCases, DefaultInputExtensions) {
  struct Case {
    std::string program, file;
  };
  const Case cases[] = {{"zurtal", "d.NK"},
                        {"fenod", "d.E12"},
                        {"yisom", "d.E12"},
                        {"tavik", "d.S12"},
                        {"hulep", "d.RPH"}};
  for (const Case& c : cases) {
    const e2e::Result r = Convert(c.program, {"d"}, {{c.file, "T\r\n/*\r\n100 1 .5\r\n"}});
    ASSERT_EQ(r.status, 0) << c.program;
    EXPECT_FALSE(Contains(r.out, "not found")) << c.program;
  }
  // A name with a "." in its last component is used unchanged; a "." only in
  // a directory does not count.
  const e2e::Result r = Convert("zurtal", {"d.txt"}, {{"d.txt", "T\r\n/*\r\n100 1 .5\r\n"}});
  EXPECT_TRUE(r.Exists("d.RPH"));
  const e2e::Result s = Convert("zurtal", {"dir.x/d"}, {{"dir.x/d.NK", "T\r\n/*\r\n100 1 .5\r\n"}});
  EXPECT_TRUE(s.Exists("dir.x/d.RPH")) << s.out;
}

// ---- the partial dielectric function ----

// A parameter file as the fitting programs write it: one Drude-free Lorentz
// oscillator and eps_inf, with group separators and the comment lines.
const std::string kModelPrm =
    "    4         1\r\n"
    " 1 1000.      100.      10.\r\n"
    " 1 500.       50.       5.\r\n"
    " 1 20.        2.        .2\r\n"
    " \r\n"
    " 0 2.5        .25       .025\r\n"
    " \r\n"
    "Sample\r\n";

optics::Complex PartialEps(std::vector<float> model) {
  return optics::Complex(3.0f, 4.0f) - optics::EpsDrudeLorentz(1000.0f, model);
}

TEST(ConverterCases, PartialFromParameterFile) {
  const optics::Complex want = PartialEps({1000, 500, 20, 2.5f});
  const e2e::Result r =
      Convert("hulep", {"s", "/Pmodel"}, {{"s.RPH", kPoint}, {"model.prm", kModelPrm}});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  std::vector<Point> p = Points(r.File("s.E12"));
  ASSERT_EQ(p.size(), 1u) << r.out;
  EXPECT_NEAR(p[0].a, want.real(), 2e-5f);
  EXPECT_NEAR(p[0].b, want.imag(), 2e-5f);
  // Hulom: sigma of the partial eps.
  const e2e::Result h =
      Convert("hulom", {"s", "-pMODEL.PRM"}, {{"s.RPH", kPoint}, {"MODEL.PRM", kModelPrm}});
  ASSERT_EQ(h.status, 0) << h.err << h.out;
  p = Points(h.File("s.S12"));
  ASSERT_EQ(p.size(), 1u);
  EXPECT_NEAR(p[0].a, 1000.0f * want.imag() / 60.0f, 2e-3f);
  EXPECT_NEAR(p[0].b, -(want.real() - 1.0f) * 1000.0f / 60.0f, 2e-3f);
}

TEST(ConverterCases, PartialFileWithoutEpsInfGetsOne) {
  const std::string prm = "    3         1\r\n 1 1000.  0  0\r\n 1 500.  0  0\r\n 1 20.  0  0\r\n";
  const e2e::Result r = Convert("hulep", {"s", "/Pm"}, {{"s.RPH", kPoint}, {"m.PRM", prm}});
  ASSERT_EQ(r.status, 0);
  const std::vector<Point> p = Points(r.File("s.E12"));
  ASSERT_EQ(p.size(), 1u);
  const optics::Complex want = PartialEps({1000, 500, 20, 1.0f});
  EXPECT_NEAR(p[0].a, want.real(), 2e-5f);
  EXPECT_NEAR(p[0].b, want.imag(), 2e-5f);
}

TEST(ConverterCases, PartialTooManyTermsStops) {
  std::string prm = "   51        17\r\n";
  for (int i = 0; i < 51; ++i) prm += " 0 1.  0  0\r\n";
  std::string prm2 = "    4        17\r\n";  // 17 oscillators need 52 terms
  for (int i = 0; i < 4; ++i) prm2 += " 0 1.  0  0\r\n";
  for (const std::string& f : {prm, prm2}) {
    const e2e::Result r = Convert("hulom", {"s", "/Pbig"}, {{"s.RPH", kPoint}, {"big.PRM", f}});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.out, "\nNo. of terms > 50\n")) << r.out;
    EXPECT_FALSE(r.Exists("s.S12"));
  }
}

TEST(ConverterCases, PartialUnreadableFileIsTheRunTimeError) {
  const e2e::Result r = Convert("hulep", {"s", "/Pm"},
                                {{"s.RPH", kPoint}, {"m.PRM", "    4   1\r\n 1 1000. 0 0\r\n"}});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, "run-time error")) << r.err;
  EXPECT_FALSE(r.Exists("s.E12"));
}

TEST(ConverterCases, PartialTypedAfterMissingFile) {
  // P alone asks for the file; a missing one warns, pauses and asks again; a
  // blank answer has the model typed. Counts out of range are asked again.
  const std::string input =
      "nofile\n"  // file question
      "\n"        // pause
      "/\n"       // file question again: "/" counts as blank
      "-1\n17\n1\n"
      "1000,500,20\n"
      "2.5\n";
  const e2e::Result r = Convert("hulep", {"s", "/p"}, {{"s.RPH", kPoint}}, input);
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_TRUE(Contains(r.out,
                       "File for parameter input? (Press <RETURN> if none) nofile\n"
                       "\a?-Hulep-W-File not found!  Enter \"DIR <filespec>\" for "
                       "directory, <cr> to retry.\n"))
      << r.out;
  EXPECT_TRUE(Contains(r.out, "How many independent oscillators? (/ ==>   0) -1\n"));
  EXPECT_TRUE(Contains(r.out, "Input (Osc. str, Center freq, Line width) no.  1? 1000,500,20\n"));
  EXPECT_TRUE(Contains(r.out, "Input value for Eps(inf): 2.5\n"));
  const std::vector<Point> p = Points(r.File("s.E12"));
  ASSERT_EQ(p.size(), 1u);
  const optics::Complex want = PartialEps({1000, 500, 20, 2.5f});
  EXPECT_NEAR(p[0].a, want.real(), 2e-5f);
  EXPECT_NEAR(p[0].b, want.imag(), 2e-5f);
}

TEST(ConverterCases, PartialWithNoOscillators) {
  // NOSC = 0: eps1 - eps_inf and eps2.
  const e2e::Result r = Convert("hulep", {"s", "/p"}, {{"s.RPH", kPoint}}, "\n0\n1.5\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<Point> p = Points(r.File("s.E12"));
  ASSERT_EQ(p.size(), 1u);
  EXPECT_NEAR(p[0].a, 1.5f, 2e-5f);
  EXPECT_NEAR(p[0].b, 4.0f, 2e-5f);
  // A blank count keeps 0 and a blank eps_inf keeps 1.
  const e2e::Result b = Convert("hulep", {"s", "/p"}, {{"s.RPH", kPoint}}, "\n\n\n");
  ASSERT_EQ(b.status, 0) << b.out;
  const std::vector<Point> q = Points(b.File("s.E12"));
  ASSERT_EQ(q.size(), 1u);
  EXPECT_NEAR(q[0].a, 2.0f, 2e-5f);
}

}  // namespace

namespace {

// Names with several dots keep every part but the last extension, so the
// spectra of one sample at two temperatures give two outputs.
TEST(ConverterCases, DefaultNamesReplaceTheLastExtensionOnly) {
  const e2e::Result first = Convert("hulom", {"sample.300K.RPH"},
                                    {{"sample.300K.RPH", kPoint}, {"sample.10K.RPH", kPoint}});
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  EXPECT_TRUE(first.Exists("sample.300K.S12"));
  e2e::Run run;
  run.program = "hulom";
  run.args = {"sample.10K.RPH"};
  const e2e::Result second = e2e::ExecuteIn(first.dir, run);
  ASSERT_EQ(second.status, 0) << second.out << second.err;
  EXPECT_FALSE(Contains(second.out, "exists. Overwrite?")) << second.out;
  EXPECT_EQ(Points(second.File("sample.10K.S12")).size(), 1u);
  EXPECT_EQ(Points(second.File("sample.300K.S12")).size(), 1u);
}

}  // namespace
