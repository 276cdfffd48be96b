// The data-file reader against its first form, on malformed files: the
// line reader (one getc per character), the free-format reader and its
// number conversion (a normalised copy of every field through strtod), and
// ReadNum's decimal conversion (strtof). The fast ones must give the same
// lines, the same statuses and the same values bit for bit, so that the
// readers built on them give the same points, warnings and line numbers.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/datafile.h"
#include "console/listread.h"
#include "console/text.h"
#include "forkrun.h"
#include "platform/files.h"
#include "reference/readers_ref.h"

namespace {

using reference::kMaxLine;
using reference::ReferenceListRead;
using reference::ReferenceParseListNumber;
using reference::ReferenceReadLine;
using reference::ReferenceRecords;

namespace fs = std::filesystem;

// ------------------------------------------------------------ the files

// Every seed file of the fuzz targets (whole, settings bytes and all), and
// files made for the line reader's edges.
std::vector<fs::path> MalformedFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& e :
       fs::recursive_directory_iterator(fs::path(SOLIDSPEC_SOURCE_DIR) / "fuzz/corpus"))
    if (e.is_regular_file()) files.push_back(e.path());
  const std::string longline(kMaxLine + 5, '7');
  const std::string made[] = {
      "",
      "\n",
      "\r",
      "\r\n\r\n",
      "no line end",
      "cr only\r",
      "1 2\r\r\n3 4\n",
      "1 2\n3\x1a 4\n5 6\n",
      "\x1a"
      "1 2\n",
      "1 2\r\x1a",
      longline + "\n1 2\n",
      std::string(kMaxLine, '8') + "\r\n" + std::string(kMaxLine + 1, '9') + "\r\n" + longline,
      std::string(kMaxLine - 1, ' ') + "5\r\n6 7",
      std::string(kMaxLine - 1, 'a') + "\rbb\r\n" + std::string(kMaxLine - 1, 'c') + "\r\r\n",
      "Title\n/*\n1,,2\n3*4 5*\n2*1.5d2 -3.5+2\n1e400 2\n1e-400 2\n+.5 -5.\n1 / 2\n,\n",
      "  == x\n1.e5 2.E-3\n.5 .\n- 5\n1..2 3\n0x10 1\ninf nan\n1e 2\n",
  };
  int k = 0;
  for (const std::string& text : made) {
    fs::path p = dir / ("made" + std::to_string(k++));
    forkrun::Put(p, text);
    files.push_back(p);
  }
  // A long file whose lines cross the block boundaries of the reader.
  std::mt19937 gen(5);
  std::string big;
  while (big.size() < 300000) {
    big += std::to_string(gen() % 100000) + "." + std::to_string(gen() % 1000);
    big += (gen() % 3 == 0) ? ", " : " ";
    big += std::to_string(gen() % 7) + "e-" + std::to_string(gen() % 12);
    big += (gen() % 5 == 0) ? "\n" : "\r\n";
  }
  fs::path p = dir / "big";
  forkrun::Put(p, big);
  files.push_back(p);
  return files;
}

std::vector<std::string> ReferenceLines(const fs::path& p) {
  std::vector<std::string> lines;
  std::FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) return lines;
  bool at_end = false;
  std::string line;
  while (ReferenceReadLine(f, at_end, line)) lines.push_back(line);
  std::fclose(f);
  return lines;
}

class ReaderReference : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = forkrun::ScratchDir("reader_reference"); }
  fs::path dir_;
};

TEST_F(ReaderReference, LinesOfMalformedFiles) {
  for (const fs::path& p : MalformedFiles(dir_)) {
    const std::vector<std::string> want = ReferenceLines(p);
    plat::TextFile file;
    std::string error;
    ASSERT_TRUE(file.Open(p.string(), error)) << error;
    // Read the file, then again after a rewind from its middle.
    for (std::size_t stop : {want.size(), want.size() / 2}) {
      std::vector<std::string> got;
      std::string line;
      while (got.size() < stop && file.ReadLine(line)) got.push_back(line);
      if (stop == want.size()) {
        EXPECT_FALSE(file.ReadLine(line)) << p;
        EXPECT_EQ(got, want) << p;
      } else {
        for (std::size_t i = 0; i < got.size(); ++i)
          ASSERT_EQ(got[i], want[i]) << p << " line " << i;
      }
      file.Rewind();
    }
  }
}

// Reads every file record by record as the data pass does, NCOL values at a
// time, with both readers in step.
template <typename T>
void CompareListReads(const fs::path& p, int ncol) {
  const std::vector<std::string> lines = ReferenceLines(p);
  ReferenceRecords ref{&lines};
  plat::TextFile file;
  std::string error;
  ASSERT_TRUE(file.Open(p.string(), error)) << error;
  con::FileRecords records(file);
  std::vector<T> a(static_cast<std::size_t>(ncol), T(-1)), b = a;
  for (int rec = 0;; ++rec) {
    const con::ListStatus sa = ReferenceListRead<T>(ref, a);
    const con::ListStatus sb = con::ListRead(records, std::span<T>(b));
    ASSERT_EQ(static_cast<int>(sa), static_cast<int>(sb))
        << p << ", " << ncol << " values, read " << rec;
    ASSERT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(T))) << p << ", read " << rec;
    if (sa == con::ListStatus::kEnd) break;
  }
}

TEST_F(ReaderReference, FreeFormatReadsOfMalformedFiles) {
  for (const fs::path& p : MalformedFiles(dir_)) {
    for (int ncol : {1, 2, 3, 5}) CompareListReads<float>(p, ncol);
    CompareListReads<double>(p, 2);
  }
}

TEST(ReaderReferenceNumbers, ListNumbers) {
  // Forms near every rule, then random strings of number characters.
  std::vector<std::string> texts = {
      "1",
      "+1",
      "-1",
      ".5",
      "+.5",
      "-.5",
      "5.",
      "1e5",
      "1E+5",
      "1d5",
      "1D-5",
      "1.5-3",
      "1.5+3",
      "1e",
      "1e+",
      "e5",
      ".",
      "+",
      "-",
      "1.2.3",
      "1e5.5",
      "3.4028235e38",
      "3.4028236e38",
      "3.40282357e38",
      "1e-45",
      "1e-46",
      "1e-320",
      "1e-400",
      "-1e-400",
      "1e400",
      "1e0000000000000000005",
      "00000.000001e-0000000000000000000000000000005",
      "0",
      "-0",
      "+0.0e0",
      "1+",
      "1-",
      std::string(400, '9'),
      "0." + std::string(400, '0') + "1e400",
      std::string(60, '1') + "e-40",
  };
  std::mt19937 gen(3);
  const char alphabet[] = "0123456789.+-eEdD";
  for (int i = 0; i < 300000; ++i) {
    std::string t;
    const int len = 1 + static_cast<int>(gen() % 12);
    for (int k = 0; k < len; ++k) t += alphabet[gen() % (sizeof alphabet - 1)];
    texts.push_back(t);
  }
  int misses = 0;
  for (const std::string& t : texts) {
    double a = -7.0, b = -7.0;
    const bool oa = ReferenceParseListNumber(t, a);
    const bool ob = con::ParseListNumber(t, b);
    if (oa != ob || std::memcmp(&a, &b, sizeof a) != 0) {
      if (++misses <= 10)
        ADD_FAILURE() << "'" << t << "': " << ob << " " << b << ", want " << oa << " " << a;
    }
  }
  EXPECT_EQ(misses, 0);
}

// ReadNum's conversion of a candidate without an exponent: the first twenty
// characters, correctly rounded to single precision.
TEST(ReaderReferenceNumbers, ReadNumDecimals) {
  std::mt19937 gen(9);
  int misses = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string t;
    const int r = static_cast<int>(gen() % 3);
    if (r == 1) t += '-';
    if (r == 2) t += '+';
    const int len = 1 + static_cast<int>(gen() % 26);
    const int point = static_cast<int>(gen() % (len + 2));
    for (int k = 0; k < len; ++k) {
      if (k == point) t += '.';
      t += static_cast<char>('0' + gen() % 10);
    }
    const std::string first20 = t.substr(0, 20);
    const bool has_digit = first20.find_first_of("0123456789") != std::string::npos;
    const float want = has_digit ? std::strtof(first20.c_str(), nullptr) : 0.0f;
    const float got = con::ReadNum("x = " + t + " cm");
    if (std::memcmp(&want, &got, sizeof got) != 0 && ++misses <= 10)
      ADD_FAILURE() << "'" << t << "': " << got << ", want " << want;
  }
  EXPECT_EQ(misses, 0);
}

}  // namespace
