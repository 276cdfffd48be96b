// Merune's pieces apart from the dialogue: the switch order, the file words,
// Sdc and the component texts.
#include "merune.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A row with itype 0 still expects ApplySwitch to return true: the word is recognised but sets
// something other than the quantity. "RPHIN" gives 5 while "RPH" and "RPHOUT" give 29, so the
// longer word has to be told apart before the shorter one takes it.
TEST(MeruneSwitches, TestedInTheirOrderFirstMatchWins) {
  struct Case {
    const char* word;
    int itype;
  };
  // The quantity a word selects; 0 where it selects none.
  const Case cases[] = {
      {"S", 1},
      {"S1", 1},
      {"SX", 1},
      {"S2", 2},
      {"E", 3},
      {"E1", 3},
      {"E2", 4},
      {"R", 5},
      {"RE", 12},
      {"N", 6},
      {"K", 7},
      {"A", 8},
      {"L", 9},
      {"LS", 10},
      {"LL", 21},
      {"I", 11},
      {"G", 13},
      {"G1", 13},
      {"G2", 14},
      {"M", 15},
      {"T", 16},
      {"TAN", 27},
      {"SU", 17},
      {"SL", 18},
      {"SF", 19},
      {"WPS", 20},
      {"SK", 22},
      {"F", 23},
      {"D", 24},
      {"|E", 25},
      {"|E|", 25},
      {"|S|", 26},
      {"|TA", 28},
      {"|TAN|", 28},
      {"3", 29},
      {"RPH", 29},
      {"RPHOUT", 29},
      {"RPHIN", 5},
      // Words that other switches take first.
      {"NP50", 0},
      {"NO", 0},
      {"IN", 0},
      {"Q", 0},
      {"C2,3", 0},
      {"XL", 0},
      {"X100", 0},
      {"YL", 0},
      {"Y5", 0},
      {"V50", 0},
      {"WP900", 0},
  };
  for (const Case& c : cases) {
    // Fresh settings for each word, so an itype of 0 cannot be hidden by the quantity of the word
    // before.
    merune::Settings s;
    plot::PlotOptionsBlock o;
    EXPECT_TRUE(merune::ApplySwitch(c.word, s, o)) << c.word;
    EXPECT_EQ(s.itype, c.itype) << c.word;
  }
  // Near misses have to be refused: "|T" is only the start of the accepted "|TA".
  for (const char* unknown : {"W5", "|T", "|", "B", "Z3", "HX"}) {
    merune::Settings s;
    plot::PlotOptionsBlock o;
    EXPECT_FALSE(merune::ApplySwitch(unknown, s, o)) << unknown;
  }
}

TEST(MeruneSwitches, ValuesAndFlags) {
  merune::Settings s;
  plot::PlotOptionsBlock o;
  // These settings carry through the whole test, so later checks depend on earlier words.
  // "X10,2000" gives both ends of the range; "Y5" has one number, which becomes the upper end
  // above a lower end of 0.
  for (const char* w : {"NP500", "V35.5", "WP9000", "C3,1", "X10,2000", "Y5"})
    merune::ApplySwitch(w, s, o);
  EXPECT_EQ(s.n, 500);
  EXPECT_EQ(s.volume, 35.5f);
  EXPECT_EQ(s.wp, 9000.0f);
  EXPECT_EQ(s.icolx, 3);
  EXPECT_EQ(s.icoly, 1);
  EXPECT_EQ(s.view.xlo, 10.0f);
  EXPECT_EQ(s.view.xhi, 2000.0f);
  EXPECT_EQ(s.view.ylo, 0.0f);
  EXPECT_EQ(s.view.yhi, 5.0f);
  EXPECT_TRUE(o.XFixed);
  EXPECT_TRUE(o.YFixed);
  EXPECT_FALSE(o.YNotAsked);

  // Replaces the columns 3 and 1 that "C3,1" set above.
  merune::ApplySwitch("RPHIN", s, o);
  EXPECT_EQ(s.icolx, 1);
  EXPECT_EQ(s.icoly, 2);
  merune::ApplySwitch("NO", s, o);
  EXPECT_FALSE(s.components);
  merune::ApplySwitch("IN", s, o);
  EXPECT_TRUE(s.force_components);
  merune::ApplySwitch("Q", s, o);
  EXPECT_TRUE(s.quick);
  // YNotAsked was still false after "Y5", so "Q" is what turns it on.
  EXPECT_TRUE(o.XNotAsked && o.YNotAsked);
  merune::ApplySwitch("XL", s, o);
  EXPECT_TRUE(o.XLog);
  merune::ApplySwitch("XR", s, o);
  // "XR" has to clear the XLog left by "XL", not just set its own flag.
  EXPECT_TRUE(o.XLinear && !o.XLog);

  // NP outside 2 .. 12000.
  for (const auto& [word, n] : std::vector<std::pair<const char*, int>>{
           {"NP1", 1000}, {"NP-5", 1000}, {"NP20000", 12000}, {"NP1E30", 12000}, {"NP2", 2}}) {
    // Counts below 2 end at 1000, those above at the limit 12000. 1E30 does not fit an int, so it
    // must be limited before any conversion.
    merune::Settings t;
    merune::ApplySwitch(word, t, o);
    EXPECT_EQ(t.n, n) << word;
  }
}

TEST(MeruneFileWords, PrmAnywhereInTheFirstWord) {
  using W = std::vector<std::string>;
  struct Case {
    W files;
    merune::FileWords want;
  };
  // Only a first word with "prm" changes the order: the second word then becomes the data file.
  // Names not given stay empty.
  const Case cases[] = {
      {{"d.s1", "p.prm", "out", "comp"}, {"d.s1", "p.prm", "out", "comp"}},
      {{"6k.prm", "d.s1"}, {"d.s1", "6k.prm", "", ""}},
      {{"fit.PRM"}, {"", "fit.PRM", "", ""}},
      {{"myprms/a.dat", "b"}, {"b", "myprms/a.dat", "", ""}},  // "prm" in any case, anywhere
      {{"d.dat"}, {"d.dat", "", "", ""}},
      {{}, {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    const merune::FileWords f = merune::FileWordsOf(c.files);
    EXPECT_EQ(f.data, c.want.data);
    EXPECT_EQ(f.params, c.want.params);
    EXPECT_EQ(f.output, c.want.output);
    EXPECT_EQ(f.components, c.want.components);
  }
}

TEST(MeruneSdc, DrudeTermsOnlyAndAZeroWidth) {
  // A Drude term, then Lorentz terms: the same Sdc as the Drude term alone.
  std::vector<float> p = {10000, 0, 100, 5000, 1000, 200, 3000, 2000, 0, 1};
  // Triples of w_p, w_0, gamma; w_0 = 0 marks the Drude term. 10000^2 / 100 / 60 is about
  // 16666.67, and the terms at 1000 and 2000 add nothing.
  EXPECT_FLOAT_EQ(merune::DrudeDcConductivity(p, 3), 1e8f / 100 / 60);
  EXPECT_EQ(p[8], 0.0f);  // a Lorentz term's zero width is left alone
  // A Drude term with gamma = 0 gets 1E-10.
  std::vector<float> q = {10000, 0, 0, 2};
  EXPECT_FLOAT_EQ(merune::DrudeDcConductivity(q, 1), 1e8f / 1e-10f / 60);
  // The replacement width is written back into the caller's vector.
  EXPECT_EQ(q[2], 1e-10f);
  // With a count of 0 the Drude term still in q is not summed.
  EXPECT_EQ(merune::DrudeDcConductivity(q, 0), 0.0f);
}

TEST(MeruneComponents, NumberTextAndOscillatorLine) {
  // Padded to two characters, so one- and two-digit numbers take the same width.
  EXPECT_EQ(merune::ComponentNumber(0), "0 ");
  EXPECT_EQ(merune::ComponentNumber(9), "9 ");
  EXPECT_EQ(merune::ComponentNumber(10), "10");
  EXPECT_EQ(merune::ComponentNumber(50), "50");
  // w_0 = 0 selects the 1/tau and Sdc form. The expected Sdc text ends in .66, where rounding
  // 16666.666 to two decimals would give .67.
  EXPECT_EQ(merune::OscillatorLine(10000, 0, 100),
            "w_p = 10000.      1/tau = 100.        Sdc  = " + std::string("16666.66"));
  EXPECT_EQ(merune::OscillatorLine(5000, 1000, 200.5f),
            "w_p = 5000.       w_0 = 1000.       gamma = 200.5");
  // Whole numbers keep a trailing point and fractions drop the leading zero. The eight characters
  // of 123456.7 push w_0 one column right of its place in the line for 5000.
  EXPECT_EQ(merune::OscillatorLine(123456.7f, 0.5f, 2),
            "w_p = 123456.7     w_0 = .5          gamma = 2.");
}

}  // namespace
