// The parameter file's records: the count checks, the two readers and the
// writer's layout, and the round trip writer -> fitters' reader.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "console/listread.h"
#include "optics/prmfile.h"
#include "records.h"

namespace {

using e2e::Lines;

// Builds a table whose steps and uncertainties are Parm / 10 and Parm / 100, the same values the
// line reader fills in when they are missing. Iter is the position counted from 1, so no parameter
// is fixed. parm must not be longer than capacity, as the entries are stored by index.
optics::ParamTable Table(int capacity, const std::vector<float>& parm) {
  optics::ParamTable t(capacity);
  for (std::size_t i = 0; i < parm.size(); ++i) {
    t.parm[i] = parm[i];
    t.dparm[i] = parm[i] / 10.0f;
    t.sigma[i] = parm[i] / 100.0f;
    t.iter[i] = static_cast<int>(i) + 1;
  }
  t.npar = static_cast<int>(parm.size());
  return t;
}

TEST(PrmCounts, ChecksAgainstTheLimitBeforeReading) {
  struct Case {
    std::vector<std::string> lines;
    // group is the number of entries for each of the counted groups. The second count has to
    // satisfy group * count + 1 <= limit, the 1 being the entry after the groups, which is why 25
    // groups of four no longer fit in 100.
    int limit, group;
    optics::PrmStatus status;
  };
  // The counts are judged as numbers before they are used as integers: 1e30 fits no int and must
  // come out as too many, and 4.5 must not be cut to 4. A zero or negative term count is bad,
  // whereas zero groups are allowed.
  const Case cases[] = {
      {{"    4     1"}, 100, 3, optics::PrmStatus::kOk},
      {{"4"}, 100, 3, optics::PrmStatus::kNoCounts},  // the second count never comes
      {{"4", "1"}, 100, 3, optics::PrmStatus::kOk},   // counts may continue on the next line
      {{"101 1"}, 100, 3, optics::PrmStatus::kTooManyTerms},
      {{"100 33"}, 100, 3, optics::PrmStatus::kOk},  // 3 * 33 + 1 = 100
      {{"100 34"}, 100, 3, optics::PrmStatus::kTooManyGroups},
      {{"61 20"}, 61, 3, optics::PrmStatus::kOk},
      {{"61 21"}, 61, 3, optics::PrmStatus::kTooManyGroups},
      {{"100 25"}, 100, 4, optics::PrmStatus::kTooManyGroups},  // 4 * 25 + 1 = 101
      {{"0 0"}, 100, 3, optics::PrmStatus::kBadCounts},
      {{"-3 1"}, 100, 3, optics::PrmStatus::kBadCounts},
      {{"4 -1"}, 100, 3, optics::PrmStatus::kBadCounts},
      {{"4.5 1"}, 100, 3, optics::PrmStatus::kNoCounts},
      {{"1e30 1"}, 100, 3, optics::PrmStatus::kTooManyTerms},
      {{"4 1e30"}, 100, 3, optics::PrmStatus::kTooManyGroups},
      {{"four one"}, 100, 3, optics::PrmStatus::kNoCounts},
      {{}, 100, 3, optics::PrmStatus::kNoCounts},
  };
  for (const Case& c : cases) {
    Lines src(c.lines);
    optics::PrmCounts counts;
    EXPECT_EQ(optics::ReadPrmCounts(src, c.limit, c.group, counts), c.status)
        << (c.lines.empty() ? "(empty)" : c.lines[0]);
  }
}

// A lone field is Parm, and Iter becomes the parameter's own number, here 2. A step or uncertainty
// that is missing or zero is filled in as Parm / 10 or Parm / 100 with the sign of Parm, so "0 -30
// -3 0" gets -0.3.
TEST(PrmLines, ShortenedLinesAndTheirDefaults) {
  struct Case {
    std::string line;
    int iter;
    float parm, dparm, sigma;
  };
  // Each line is the second parameter of a two-parameter file.
  const Case cases[] = {
      {"12.5", 2, 12.5f, 1.25f, 0.125f},
      {"3 12.5", 3, 12.5f, 1.25f, 0.125f},
      {"1,12.5,1,0.1", 2, 1.0f, 1.0f, 0.1f},  // commas only: a single field
      {"1 12.5 / plasma frequency", 1, 12.5f, 1.25f, 0.125f},
      {"  0 7.   0.   .5", 0, 7.0f, 0.7f, 0.5f},
      {"\t4\t20\t2\t.2", 4, 20.0f, 2.0f, 0.2f},
      {"0 -30 -3 0", 0, -30.0f, -3.0f, -0.3f},
  };
  for (const Case& c : cases) {
    // The first record is complete, so the line under test is the second parameter and a default
    // Iter of 2 cannot be mistaken for a 1 that was read.
    Lines src({"2 0", "1 5 .5 .05", c.line});
    optics::ParamTable t(10);
    float kept = 0.0f;
    ASSERT_EQ(optics::ReadPrmLines(src, 10, 3, t, kept), optics::PrmStatus::kOk) << c.line;
    EXPECT_EQ(t.iter[1], c.iter) << c.line;
    EXPECT_FLOAT_EQ(t.parm[1], c.parm) << c.line;
    EXPECT_FLOAT_EQ(t.dparm[1], c.dparm) << c.line;
    EXPECT_FLOAT_EQ(t.sigma[1], c.sigma) << c.line;
  }
}

TEST(PrmLines, BlankLinesSkippedAndTheFirstFieldKept) {
  // An empty first field keeps the previous line's, also into the next file.
  Lines first({"    3     1", " 4 10.   1.   .1", " ", "", ",20 2 .2", " 0 30."});
  optics::ParamTable t(10);
  float kept = 0.0f;
  ASSERT_EQ(optics::ReadPrmLines(first, 10, 3, t, kept), optics::PrmStatus::kOk);
  EXPECT_EQ(t.npar, 3);
  EXPECT_EQ(t.nosc, 1);
  // The line ",20 2 .2" has nothing before its comma, so Iter stays at the 4 of the line before,
  // not at the parameter number 2.
  EXPECT_EQ(t.iter[1], 4);
  EXPECT_EQ(t.parm[1], 20.0f);
  EXPECT_EQ(t.iter[2], 0);
  // kept goes in and out: it leaves with the first field of the last line read, here the 0 of " 0
  // 30.".
  EXPECT_EQ(kept, 0.0f);

  Lines second({"1 0", ",9 1 1"});
  // The caller's value reaches a first line with an empty field, so whoever reads several files in
  // a row must pass the same variable on.
  kept = 7.0f;
  ASSERT_EQ(optics::ReadPrmLines(second, 10, 3, t, kept), optics::PrmStatus::kOk);
  EXPECT_EQ(t.iter[0], 7);
  EXPECT_EQ(t.parm[0], 9.0f);
}

TEST(PrmLines, AShortFileLeavesTheTableAlone) {
  optics::ParamTable t = Table(10, {1, 2, 3, 4});
  t.nosc = 1;
  // The copy is the reference for the checks below: a read that fails halfway must leave the old
  // parameters in place, not a mixture of old and new.
  const optics::ParamTable before = t;
  Lines src({"4 1", "1 100", "2 200", " "});
  float kept = 0.0f;
  optics::PrmCounts counts;
  // Two records of four are there, and the blank line is not one. The counts are handed out even
  // though the read fails, so a caller can name them in its message.
  EXPECT_EQ(optics::ReadPrmLines(src, 10, 3, t, kept, &counts), optics::PrmStatus::kShort);
  EXPECT_EQ(counts.npar, 4);
  EXPECT_EQ(t.parm, before.parm);
  EXPECT_EQ(t.iter, before.iter);
  EXPECT_EQ(t.npar, 4);

  Lines big({"11 1"});
  // The limit passed in is 152, but the table's own capacity is smaller and decides, so 11 terms
  // are refused before one is stored.
  EXPECT_EQ(optics::ReadPrmLines(big, 152, 3, t, kept, &counts),
            optics::PrmStatus::kTooManyTerms);  // the table holds only 10
  EXPECT_EQ(counts.npar, 11);
}

// This reader takes values in fours and ignores line ends: the first parameter spans two lines,
// and the next line holds two parameters. It stops after 4 * 4 values, so the words of the comment
// line are never parsed.
TEST(PrmList, GroupsOfFourAcrossLines) {
  Lines src({"    4     1", " 1 10000.   1000.", "   100.", "", " 0 0.   0.   0. 2 300. 3. .3", " ",
             "9 2.5 .25 .025", "comment 1 2 3"});
  optics::ParamTable t(50);
  ASSERT_EQ(optics::ReadPrmList(src, 50, 3, t), optics::PrmStatus::kOk);
  EXPECT_EQ(t.npar, 4);
  EXPECT_EQ(t.nosc, 1);
  EXPECT_EQ(t.iter[0], 1);
  EXPECT_EQ(t.parm[0], 10000.0f);
  EXPECT_EQ(t.dparm[0], 1000.0f);
  EXPECT_EQ(t.sigma[0], 100.0f);
  EXPECT_EQ(t.iter[2], 2);
  EXPECT_EQ(t.sigma[2], 0.3f);
  EXPECT_EQ(t.iter[3], 9);
  EXPECT_EQ(t.parm[3], 2.5f);

  struct Case {
    std::vector<std::string> lines;
    optics::PrmStatus status;
  };
  const Case bad[] = {
      {{"2 0", "1 1 1 1", "1 1 1"}, optics::PrmStatus::kShort},
      {{"2 0", "1 1 1 1", "1 x 1 1"}, optics::PrmStatus::kNotNumber},
      {{"51 1"}, optics::PrmStatus::kTooManyTerms},
  };
  for (const Case& c : bad) {
    optics::ParamTable u = Table(50, {5});
    Lines s(c.lines);
    EXPECT_EQ(optics::ReadPrmList(s, 50, 3, u), c.status) << c.lines[0];
    // The 5 and the count of 1 are from before the call. The first two files hold a valid first
    // record with value 1, which must not get into the table when a later one fails.
    EXPECT_EQ(u.parm[0], 5.0f);
    EXPECT_EQ(u.npar, 1);
  }
}

TEST(PrmRecords, LineLayoutGroupsAndComments) {
  optics::ParamTable t(10);
  const float parm[] = {10000.0f, 0.0f, 123.4567f};
  const float dparm[] = {333.0f, 0.5f, 2.5e-4f};
  const float sigma[] = {12.5f, 0.0f, 123456.7f};
  for (int i = 0; i < 3; ++i) {
    t.parm[i] = parm[i];
    t.dparm[i] = dparm[i];
    t.sigma[i] = sigma[i];
    // Gives Iter 1, 0 and 3, so that the layout is checked for a fixed parameter too.
    t.iter[i] = i == 1 ? 0 : i + 1;
  }
  t.npar = 3;
  t.nosc = 1;
  // Of these six lines two are to be written: blank lines, the point count and the line with the
  // marker are dropped, and trailing blanks are cut.
  const std::vector<std::string> head = {
      "Reflectance of sample 12   ", "  1234 data points", "", "/* marker", "   ",
      "Merat parameters from fit"};
  // The count line comes first, then the parameters with a line of one blank after each full group
  // of three and one more after the last parameter, then the comments. Numbers drop a zero before
  // the point but keep the point itself, so .5 and 333. are both expected.
  const std::vector<std::string> want = {
      "    3         1",
      " 1 10000.    333.      12.5",
      " 0 0.        .5        0.",
      " 3 123.4567   .00025    123456.7",
      " ",
      " ",
      "Reflectance of sample 12",
      "Merat parameters from fit",
  };
  EXPECT_EQ(optics::PrmRecords(t, head, 3), want);

  // Groups of two: a separator after every second line; none below 1.
  EXPECT_EQ(optics::PrmRecords(t, {}, 2),
            (std::vector<std::string>{want[0], want[1], want[2], " ", want[3], " "}));
  EXPECT_EQ(optics::PrmRecords(t, {}, 0),
            (std::vector<std::string>{want[0], want[1], want[2], want[3], " "}));
}

// The field is two columns wide, right-aligned. 99 and -9 just fit; 100 and -10 take a third
// column, since a number cut to fit would be read back as a different one.
TEST(PrmRecords, IterWidenedOnlyWhenItDoesNotFit) {
  EXPECT_EQ(optics::FormatIter(0), " 0");
  EXPECT_EQ(optics::FormatIter(99), "99");
  EXPECT_EQ(optics::FormatIter(-9), "-9");
  EXPECT_EQ(optics::FormatIter(100), "100");
  EXPECT_EQ(optics::FormatIter(152), "152");
  EXPECT_EQ(optics::FormatIter(-10), "-10");
}

TEST(PrmRecords, RoundTripThroughTheFittersReader) {
  // 152 parameters: Iter up to 152 comes back (a two-column field would
  // have read as 0 and fixed the parameter), values to 7 significant
  // digits (the last one cut, not rounded), a zero step as Parm / 10 and a
  // zero uncertainty as Parm / 100.
  optics::ParamTable t(152);
  for (int i = 0; i < 152; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    // The power runs from -20 to 19, so the values range from about 2.3 to 4.9e5.
    t.parm[k] = 1234.5678f * std::pow(1.37f, static_cast<float>(i % 40 - 20));
    t.dparm[k] = i % 7 == 0 ? 0.0f : t.parm[k] * 0.033f;
    t.sigma[k] = i % 5 == 0 ? 0.0f : 1.0e-3f * static_cast<float>(i);
    t.iter[k] = i % 9 == 0 ? 0 : 152 - i;
  }
  t.npar = 152;
  // 3 * 50 + 1 = 151 fits within the limit of 152, so the reader's check of the groups passes.
  t.nosc = 50;
  Lines src(optics::PrmRecords(t, std::vector<std::string>{"title"}, 3));
  optics::ParamTable back(152);
  float kept = 0.0f;
  ASSERT_EQ(optics::ReadPrmLines(src, 152, 3, back, kept), optics::PrmStatus::kOk);
  EXPECT_EQ(back.npar, 152);
  EXPECT_EQ(back.nosc, 50);
  // Cutting the seventh digit loses up to one unit in it, at most 1e-6 of the value, and the rest
  // allows for float rounding.
  auto near7 = [](float got, float want) {
    return std::fabs(got - want) <= 1.2e-6f * std::fabs(want);
  };
  for (std::size_t k = 0; k < 152; ++k) {
    EXPECT_EQ(back.iter[k], t.iter[k]) << k;
    EXPECT_TRUE(near7(back.parm[k], t.parm[k])) << k << ": " << back.parm[k];
    // The default is worked out from back.parm, because the reader has only the shortened value
    // from the file to divide.
    const float dparm = t.dparm[k] == 0.0f ? back.parm[k] / 10.0f : t.dparm[k];
    const float sigma = t.sigma[k] == 0.0f ? back.parm[k] / 100.0f : t.sigma[k];
    EXPECT_TRUE(near7(back.dparm[k], dparm)) << k;
    EXPECT_TRUE(near7(back.sigma[k], sigma)) << k;
  }
}

TEST(PrmRecords, ValuesTheLayoutCannotHold) {
  optics::ParamTable t = Table(10, {1.0f, 2.0f, 3.0f});
  // -1 means that every parameter can be written; otherwise the result is the index of the first
  // one with a value that is not finite in one of its columns.
  EXPECT_EQ(optics::FirstUnwritable(t), -1);
  t.dparm[2] = 1.0e15f;  // written in E-notation
  EXPECT_EQ(optics::FirstUnwritable(t), -1);
  t.dparm[2] = INFINITY;
  EXPECT_EQ(optics::FirstUnwritable(t), 2);
  t.parm[1] = std::nanf("");
  // The infinite step of parameter 2 is still there, but the lower index is reported.
  EXPECT_EQ(optics::FirstUnwritable(t), 1);
  t.npar = 1;  // only the parameters in use count
  EXPECT_EQ(optics::FirstUnwritable(t), -1);
}

// Values the short form cannot hold are written in E-notation and read back
// by both readers (the fitters' one and the list reader of the thin-film
// programs) to their seven digits.
TEST(PrmRecords, ExtremeValuesRoundTripInENotation) {
  optics::ParamTable t = Table(10, {1.234567e-12f, -3.5e17f, 2.5e-30f});
  t.dparm[0] = 1.0e15f;
  t.sigma[1] = -1.74492e-16f;
  const std::vector<std::string> records = optics::PrmRecords(t, std::vector<std::string>{}, 3);
  // No zeros pad the mantissa, so 1e15 is written as 1E+15. The uncertainty was not set by hand;
  // it is the Parm / 100 from Table.
  EXPECT_EQ(records[1], " 1 1.234567E-12   1E+15     1.234567E-14");
  EXPECT_EQ(records[2], " 2 -3.5E+17   -3.5E+16   -1.74492E-16");
  for (bool lines : {true, false}) {
    // A source is used up by reading, so each reader gets a fresh one over the same records.
    Lines src(records);
    optics::ParamTable back(10);
    float kept = 0.0f;
    ASSERT_EQ(lines ? optics::ReadPrmLines(src, 10, 3, back, kept)
                    : optics::ReadPrmList(src, 10, 3, back),
              optics::PrmStatus::kOk);
    for (std::size_t k = 0; k < 3; ++k) {
      // All three columns of a parameter are compared, relative to their size; a fixed tolerance
      // would mean nothing for values between 1e-32 and 1e17.
      for (auto [got, want] : {std::pair{back.parm[k], t.parm[k]},
                               {back.dparm[k], t.dparm[k]},
                               {back.sigma[k], t.sigma[k]}})
        EXPECT_NEAR(got, want, 1.2e-6f * std::fabs(want)) << k << " " << lines;
    }
  }
}

}  // namespace
