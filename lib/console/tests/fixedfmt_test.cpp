#include "console/fixedfmt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FixedFormat, Table) {
  struct Case {
    std::string got;
    const char* want;
  } cases[] = {
      {con::FmtI(512, 5), "  512"},
      {con::FmtI(-3, 2), "-3"},
      {con::FmtI(123456, 5), "*****"},
      {con::FmtI(1, 2), " 1"},
      {con::FmtF(0.5, 8, 3), "    .500"},
      {con::FmtF(-0.5, 8, 3), "   -.500"},
      {con::FmtF(12.345, 8, 2), "   12.35"},
      {con::FmtF(12.0, 5, 0), "  12."},
      {con::FmtF(0.0, 5, 0), "   0."},
      {con::FmtF(0.0, 6, 3), "  .000"},
      {con::FmtF(1234.5, 6, 2), "******"},
      {con::FmtF(3.0, 4, 3), "****"},
      {con::FmtF(NAN, 6, 2), "******"},
      {con::FmtF(INFINITY, 6, 2), "******"},
      {con::FmtE(123.4, 12, 4), "   .1234E+03"},
      {con::FmtE(-0.00123, 11, 3), "  -.123E-02"},
      {con::FmtE(123.4, 12, 4, 1), "  1.2340E+02"},
      {con::FmtD(2.5e-7, 12, 3, 1), "   2.500D-07"},
      {con::FmtE(0.0, 10, 3), "  .000E+00"},
      {con::FmtE(1e300, 12, 4), "   .1000+301"},
      {con::FmtE(123.4, 6, 4), "******"},
      {con::FmtE(9.9996, 10, 3), "  .100E+02"},
      {con::FmtG(5.0, 12, 4), "   5.000    "},
      {con::FmtG(1234.0, 12, 4), "   1234.    "},
      {con::FmtG(12345.0, 12, 4), "   .1235E+05"},
      {con::FmtG(0.05, 12, 4), "   .5000E-01"},
      {con::FmtG(0.5, 12, 4), "   .5000    "},
      {con::FmtG(0.0, 12, 4), "   .0000E+00"},
      {con::FmtG(9999.6, 12, 4), "   .1000E+05"},
      // Exact ties round away from zero; the rest to nearest.
      {con::FmtG(10050.0, 9, 3), " .101E+05"},
      {con::FmtF(2.5, 4, 0), "  3."},
      {con::FmtF(-2.5, 4, 0), " -3."},
      {con::FmtF(0.125, 5, 2), "  .13"},
      {con::FmtF(0.5, 3, 0), " 1."},
      {con::FmtF(0.04, 3, 1), " .0"},
      {con::FmtF(0.06, 3, 1), " .1"},
      {con::FmtF(9.96, 5, 1), " 10.0"},
      {con::FmtF(1e23, 26, 1), " 99999999999999991611392.0"},
      {con::FmtE(999.96, 10, 3), "  .100E+04"},
      {con::FmtA("abc", 5), "abc  "},
      {con::FmtA("abcdef", 3), "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
