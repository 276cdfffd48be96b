// Switch values from the command line as the utilities take them (Q, Ci,j,
// 3 / T after ParseCmdWords), then the columns they chose used by READIN on
// a four-column file, as the conversion driver does.
//
// Input layout: the words, separated by LF or NUL.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "console/cmdline.h"
#include "console/datafile.h"
#include "console/switches.h"
#include "fuzz_support.h"
#include "utilities/driver.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  static const std::string file = [] {
    const std::string f = fuzz::ScratchDir() + "/four.dat";
    fuzz::WriteFile(f, "Four columns\n<Freq a b c>\n/*\n1 2 3 4\n5 6 7 8\n9 10 11 12\n");
    return f;
  }();
  std::vector<std::string> words(1);
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n' || c == '\0') {
      if (words.size() >= 20) break;
      words.emplace_back();
    } else {
      words.back() += c;
    }
  }
  fuzz::InDirectory here(fuzz::ScratchDir());
  std::vector<std::string> files, sw;
  con::ParseCmdWords(words, files, sw, 20, 10);
  util::Session s;
  // A mistyped switch value is typed again at the console.
  fuzz::ScriptAnswers("0");
  for (const std::string& w : sw) con::ApplySwitch<util::Session>(util::kSharedSwitches, s, w);
  Check(s.ix >= 0 && s.iy >= 0);

  std::vector<float> x(8), y(8);
  std::vector<std::string> head(60);
  std::array<std::string, 2> labels;
  std::string fname = file;
  int n = -1;
  fuzz::ScriptAnswers("/");
  con::READIN(x, y, 8, n, s.ix, s.iy, head, labels, fname);
  Check(n >= 0 && n <= 3);
  for (int i = 0; i < n; ++i)
    Check(std::isfinite(x[static_cast<std::size_t>(i)]) &&
          std::isfinite(y[static_cast<std::size_t>(i)]));
  return 0;
}
