// The thin-film dialogues on scripted answers: the fix/free dialogue with
// its marks and the search-order repair, the term count of a keyboard layer
// while it is entered, and the questions about the sample.
#include "thinfilm/filmdriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/fixedfmt.h"
#include "console/formatnum.h"
#include "datafiles.h"
#include "harness.h"

namespace {

// Runs BODY on a fresh model in a child with INPUT on stdin; the child's
// last record is what BODY returns.
e2e::Result Scripted(const std::string& input,
                     const std::function<std::string(thin::FilmModel&)>& body) {
  return e2e::RunInChild(e2e::ScratchDir("filmdriver"), input, [&] {
    thin::FilmModel m;
    thin::StartModel(m, true);
    con::Write(" =" + body(m));
  });
}

std::string Orders(const thin::FilmModel& m, int l) {
  std::string s;
  const std::size_t ls = static_cast<std::size_t>(l - 1);
  for (int j = 0; j < m.tables.nt[ls]; ++j)
    s += std::to_string(m.tables.iord[ls][static_cast<std::size_t>(j)]) + " ";
  return s;
}

struct FixFreeCase {
  const char* name;
  std::vector<int> iord;  // layer 1 of one oscillator: S, w0, g, eps_inf, d
  std::vector<float> p;
  bool quick;
  thin::ZeroFixed zero;
  std::string input;
  std::string shown;   // a text of the transcript
  std::string orders;  // the orders after the dialogue
};

TEST(FilmDriver, FixFreeMarksFlagsAndTheOrderRepair) {
  const FixFreeCase cases[] = {
      // Everything fixed: count 0; a freed thickness takes order 1.
      {"all fixed",
       {0, 0, 0, 0, 0},
       {1, 2, 3, 4, 5},
       false,
       thin::ZeroFixed::kTerm,
       "Y\n\n\n1\n",
       "to be fitted =     0",
       "0 0 0 0 1 "},
      // Order 1 taken by eps_inf: the thickness freed after it gets the
      // smallest order no term of the layer has.
      {"thickness after eps",
       {0, 0, 0, 1, 0},
       {1, 2, 3, 4, 5},
       false,
       thin::ZeroFixed::kTerm,
       "Y\n\n\n1\n",
       "Eps(inf) at     4.000 , integer",
       "0 0 0 1 2 "},
      // Numbers truncated; 0 fixes; a fixed term freed gets its own number.
      {"flags",
       {1, 0, 3, 4, 5},
       {1, 2, 3, 4, 5},
       false,
       thin::ZeroFixed::kTerm,
       "Y\n0,2.9,1\n0\n\n",
       "1.000000     , (2.000000    ),  3.000000          0,2.9,1",
       "0 2 3 0 5 "},
      // A term of value 0 is shown fixed, and a blank answer fixes it.
      {"zero term",
       {1, 2, 3, 4, 5},
       {1, 0, 3, 4, 5},
       false,
       thin::ZeroFixed::kTerm,
       "Y\n\n\n\n",
       "(.0000000E+00)",
       "1 0 3 4 5 "},
      // An oscillator of strength 0 is shown fixed as a whole.
      {"zero strength",
       {1, 2, 3, 4, 5},
       {0, 2, 3, 4, 5},
       false,
       thin::ZeroFixed::kOscillator,
       "Y\n\n\n\n",
       "(.0000000E+00), (2.000000    ), (3.000000    )",
       "0 0 0 4 5 "},
      // Quick: no question, the orders repaired all the same; an order
      // above the term count becomes the count.
      {"quick",
       {1, 1, 9, 1, 1},
       {1, 2, 3, 4, 5},
       true,
       thin::ZeroFixed::kTerm,
       "",
       "",
       "1 2 5 3 4 "},
  };
  for (const FixFreeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const e2e::Result r = Scripted(c.input, [&](thin::FilmModel& m) {
      m.nl = 1;
      for (std::size_t j = 0; j < 5; ++j) {
        m.tables.iord[0][j] = c.iord[j];
        m.tables.p[0][j] = c.p[j];
      }
      thin::FixFreeLayers(m, c.quick, c.zero);
      return Orders(m, 1);
    });
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(e2e::Contains(r.out, c.shown)) << r.out;
    EXPECT_TRUE(e2e::Contains(r.out, "=" + c.orders + "\n")) << r.out;
    EXPECT_EQ(e2e::Contains(r.out, "Do you wish to fix"), !c.quick);
  }
}

TEST(FilmDriver, AKeyboardLayerHasItsTermsFromTheCountOn) {
  // Two oscillators: the model evaluated after the first change already has
  // NT = 8 (eps_inf and the thickness as terms 7 and 8). In the first pass
  // nothing is drawn over before a change; every change is followed by one
  // evaluation.
  const e2e::Result r = Scripted("2\n1,2,3\n4,5,6\n7\n\n900\n\n", [](thin::FilmModel& m) {
    std::string seen;
    int before = 0;
    thin::LayerDialogue d;
    d.tag = "Test";
    d.first = true;
    d.before_change = [&] { ++before; };
    d.after_change = [&] { seen += std::to_string(m.Nt(1)) + " "; };
    thin::KeyboardLayer(m, 1, d);
    std::string p;
    for (int j = 0; j < m.Nt(1); ++j)
      p += con::FmtI(static_cast<int>(m.P(1)[static_cast<std::size_t>(j)]), 4);
    return seen + "/" + std::to_string(before) + "/" + p + "/" +
           std::to_string(static_cast<int>(m.thk[0]));
  });
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(e2e::Contains(r.out, "=8 8 8 8 /0/   1   2   3   4   5   6   7 900/900\n")) << r.out;
}

TEST(FilmDriver, SampleQuestions) {
  // The layer count: a bad count given is warned and asked, typed counts
  // outside 1 .. 12 refused; the thick question keeps its answer on blank.
  const e2e::Result r = Scripted("x\n12\n\ny\n", [](thin::FilmModel& m) {
    m.nl = 0;
    thin::AskLayerCount("Test", m.nl, false);
    thin::AskThick(m.nl, m.substrate);
    const bool blank = m.substrate.thick;
    thin::AskThick(m.nl, m.substrate);
    return std::to_string(m.nl) + (blank ? " Y" : " N") + (m.substrate.thick ? " Y" : " N");
  });
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(e2e::Contains(r.out, "?-Test-W-0 layers: a sample has 1 to 12.")) << r.out;
  EXPECT_TRUE(e2e::Contains(r.out, "?-Test-E-The number of layers must be 1 to 12!")) << r.out;
  EXPECT_TRUE(e2e::Contains(r.out, "\"Thick\" substrate (layer 12)? (N) \n")) << r.out;
  EXPECT_TRUE(e2e::Contains(r.out, "=12 N Y\n")) << r.out;
}

TEST(FilmDriver, StepsFromTheFractionOrTheFiles) {
  // FRAC 0 keeps the steps as they are, a step of 0 becoming a tenth of its
  // value; another FRAC makes every step that fraction of its value.
  for (const float frac : {0.0f, 0.5f}) {
    const e2e::Result r = Scripted("", [frac](thin::FilmModel& m) {
      m.nl = 1;
      m.tables.dp[0] = {};
      m.tables.dp[0][1] = 0.3f;
      m.P(1)[0] = 20.0f;
      m.P(1)[1] = 4.0f;
      thin::FitSettings s{.frac = frac, .quick = true};
      std::vector<float> x(10), y(10), sigma(10), yfit(10);
      thin::DataNotes notes;
      thin::AskFitSettings("Test", s, m, {x, y, sigma, yfit}, notes, true);
      return con::FormatNum(m.tables.dp[0][0], 7) + " " + con::FormatNum(m.tables.dp[0][1], 7);
    });
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(e2e::Contains(r.out, frac == 0.0f ? "=2. .3\n" : "=10. 2.\n")) << r.out;
  }
}

}  // namespace
