/*
 * Checks the console text routines on literal inputs: finding a number inside other text,
 * splitting a line into tokens or fields, reading answers that may leave defaults in place, and
 * cutting text to a byte width. The splitting calls consume their line and carry lengths in
 * reference arguments, so the tests call them in sequence on one string and look at what is left.
 * The case tables stream the input into the failure message.
 */
#include "console/fixedfmt.h"
#include "console/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(ReadNum, PlainAndSurroundedNumbers) {
  struct Case {
    const char* text;
    float value;
  } cases[] = {
      {"12", 12.0f},         {"-.5", -0.5f},  {"x = 7.25 mm", 7.25f}, {"abc", 0.0f},
      {"e", 0.0f},           {"3E2", 300.0f}, {"1.5e-3", 0.0015f},    {"5e", 5.0f},
      {"1e0.5", 3.1622777f}, {"W = 3", 3.0f}, {"5 cm", 5.0f},         {"", 0.0f},
      {"   42   ", 42.0f},   {"\t8", 8.0f},   {"+7", 7.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(con::ReadNum(c.text), c.value) << c.text;
  // An exponent may have a fraction: 2e-1.5 is 2 times 10 to the power -1.5, about 0.0632.
  EXPECT_NEAR(con::ReadNum("2e-1.5"), 2.0 * std::pow(10.0, -1.5), 1e-7);
}

TEST(ReadNum, DecimalsAreRoundedOnceToSinglePrecision) {
  // Exact halfway cases between two single-precision neighbours (and one just
  // beside such a case) must come out as the correctly rounded value.
  struct Case {
    const char* text;
    float value;
  } cases[] = {
      {"3024380.875", 3024381.0f},
      {"1804818.0625", 1804818.0f},
      {"2765943.375", 2765943.5f},
      {"-2215935.875", -2215936.0f},
      {"16777217", 16777216.0f},
      {"16777219", 16777220.0f},
      {"0.1", 0.1f},
      {"123456789", 123456792.0f},
      {"16777217.000001", 16777218.0f},
  };
  // The comparison is exact because EXPECT_FLOAT_EQ accepts values up to 4 ULPs apart and would
  // let a wrong neighbour pass. 16777217 lies midway between 16777216 and 16777218 and goes to the
  // even 16777216; 16777217.000001 is just above the midpoint and goes up.
  for (const Case& c : cases) EXPECT_EQ(con::ReadNum(c.text), c.value) << c.text;
}

TEST(NextToken, RunsOfBlanksAndCommasSeparateOnce) {
  std::string line = "  ,, 5  , 6", tok;
  // The line length starts at 0 although the line has text, and the first call must still find 5.
  int tl = 0, ll = 0;
  con::NextToken(tok, tl, line, ll);
  EXPECT_EQ(tok, "5");
  con::NextToken(tok, tl, line, ll);
  EXPECT_EQ(tok, "6");
  con::NextToken(tok, tl, line, ll);
  EXPECT_EQ(tok, "");
  EXPECT_EQ(ll, 0);
  EXPECT_EQ(tl, 0);
}

std::vector<std::string> Fields(std::string line) {
  std::vector<std::string> out;
  std::string f;
  // NextField takes fields off the front of the line and lowers ll; the loop ends when ll reaches
  // 0.
  int fl = 0, ll = con::TrimLen(line);
  while (ll > 0) {
    con::NextField(f, fl, line, ll);
    out.push_back(f);
  }
  return out;
}

TEST(NextField, OneSeparatorIsConsumed) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Fields("1,,2"), (V{"1", "", "2"}));
  // The blank ends the field 1 and the comma then ends an empty one; the blank before 2 is skipped
  // as a leading blank.
  EXPECT_EQ(Fields("1 , 2"), (V{"1", "", "2"}));
  EXPECT_EQ(Fields("1 ,2"), (V{"1", "", "2"}));
  EXPECT_EQ(Fields("1  2"), (V{"1", "2"}));
  EXPECT_EQ(Fields("1, 2"), (V{"1", "2"}));
  EXPECT_EQ(Fields(",5"), (V{"", "5"}));
  EXPECT_EQ(Fields("\t7"), (V{"7"}));
  // A text with no separator is one field up to its end.
  EXPECT_EQ(Fields("ABCDEFGH"), (V{"ABCDEFGH"}));
}

TEST(GetNthNum, FieldsAndShortTexts) {
  // Asking for field 2 of a text with one number gives that number, not 0.
  EXPECT_FLOAT_EQ(con::GetNthNum(2, "7"), 7.0f);
  EXPECT_FLOAT_EQ(con::GetNthNum(1, ""), 0.0f);
  EXPECT_FLOAT_EQ(con::GetNthNum(2, "1,,2"), 2.0f);
  EXPECT_FLOAT_EQ(con::GetNthNum(1, "COL3,4"), 3.0f);
  EXPECT_FLOAT_EQ(con::GetNthNum(2, "COL3,4"), 4.0f);
}

TEST(ParseNum, DefaultsAndFields) {
  struct Case {
    const char* answer;
    float a, b;
  } cases[] = {
      {"", 1, 2},      {"/", 1, 2},     {"5", 5, 2},
      {",5", 1, 5},    {"5,6,7", 5, 6}, {"3 / comment 9", 3, 2},
      {"4 , 7", 4, 2}, {"/5", 1, 2},
  };
  for (const Case& c : cases) {
    std::string ans = c.answer;
    float a = 1, b = 2;
    con::Parse2Num(ans, a, b);
    EXPECT_FLOAT_EQ(a, c.a) << c.answer;
    EXPECT_FLOAT_EQ(b, c.b) << c.answer;
  }
  std::string ans = "1 , 5";
  float a = 1, b = 2, c = 3;
  con::Parse3Num(ans, a, b, c);
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 2);
  EXPECT_FLOAT_EQ(c, 5);
  // Four fields are taken and the fifth stays in ans for a later call.
  ans = "9 8 7 6 5";
  float d = 0;
  con::Parse4Num(ans, a, b, c, d);
  EXPECT_FLOAT_EQ(d, 6);
  EXPECT_EQ(con::Trim(ans), "5");
}

TEST(TextRoutines, StripPathUpCaseLeftJustify) {
  EXPECT_EQ(con::StripPath("A:\\DATA\\X.DAT"), "X.DAT");
  EXPECT_EQ(con::StripPath("B:X.DAT"), "X.DAT");
  EXPECT_EQ(con::StripPath("\\"), "");
  EXPECT_EQ(con::StripPath("NAME"), "NAME");
  EXPECT_EQ(con::StripPath("../data/x.dat"), "x.dat");
  EXPECT_EQ(con::UpCase('z'), 'Z');
  // '{' and '`' are the ASCII neighbours of 'z' and 'a', so they catch a range test that is off by
  // one.
  EXPECT_EQ(con::UpCase('{'), '{');
  EXPECT_EQ(con::UpCase('`'), '`');
  EXPECT_EQ(con::UpCase('a'), 'A');
  std::string t = "   ab c";
  con::LeftJustify(t);
  EXPECT_EQ(t, "ab c");
  // An all-blank text keeps its length instead of becoming empty.
  t = "    ";
  con::LeftJustify(t);
  EXPECT_EQ(t, "    ");
  t = "a\tb";
  con::BlankTabs(t);
  EXPECT_EQ(t, "a b");
}

// Fixed fields cut a text at a character boundary, so a name cut for its
// field stays valid UTF-8; text that is not UTF-8 there is cut as it is.
TEST(TextRoutines, CutsNeverSplitACharacter) {
  // The limit n counts bytes. With n = 7 the first text would keep the lead byte \xc3 without its
  // \xbc, so the cut moves back to 6.
  struct Case {
    std::string text;
    std::size_t n;
    std::string cut;
  } cases[] = {
      {"aaaaaa\xc3\xbc.dat", 7, "aaaaaa"},  // u-umlaut across the limit
      {"aaaaaa\xc3\xbc.dat", 8, "aaaaaa\xc3\xbc"},
      {"ab\xe2\x82\xac", 3, "ab"},  // a three-byte character
      {"ab\xe2\x82\xac", 4, "ab"},
      {"ab\xe2\x82\xacx", 5, "ab\xe2\x82\xac"},
      {"\xf0\x9f\x98\x80z", 3, ""},  // a four-byte character
      {"abc", 10, "abc"},
      {"ab\xa9"
       "cd",
       3, "ab\xa9"},              // a stray continuation byte
      {"\xe9t\xe9", 2, "\xe9t"},  // Latin-1, not UTF-8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(con::Cut(c.text, c.n), c.cut) << c.text << " " << c.n;
    EXPECT_EQ(con::CharBoundary(c.text, c.n), c.cut.size());
  }
  // FmtA pads after cutting: the two bytes of the accented letter do not fit in width 3, so a
  // blank fills the third place.
  EXPECT_EQ(con::FmtA("Fr\xc3\xa9quence", 3), "Fr ");
  EXPECT_EQ(con::FmtA("Fr\xc3\xa9q", 4), "Fr\xc3\xa9");
}

}  // namespace
