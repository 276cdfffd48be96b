// The average of the files of one line: on the first file's frequencies, over
// the shortest count, with the spread, files left out, and the plot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "combine/average.h"
#include "console/console.h"
#include "console/text.h"
#include "datafiles.h"
#include "harness.h"
#include "platform/screen.h"
#include "plot/gfxsetup.h"
#include "plot/qqp.h"

namespace {

// A data file: a title, a label line, the marker and Y = F(X) at X0, X0 + DX, ...
std::string DataFile(const std::string& title, const std::string& label, int n, float x0, float dx,
                     const std::function<float(float)>& f) {
  return e2e::DataText(title + "\n" + label,
                       e2e::Sampled(n, x0, dx, [&](double x) { return f(static_cast<float>(x)); }));
}

struct Averaged {
  int status = -1, files = -1, n = -1;
  std::vector<std::string> names;
  std::vector<float> x, y, spread;
  std::string title, labels;
  std::string out;
};

// Runs AverageFiles in a child over NAMES with the files FILES in place and
// INPUT on stdin; the child reports its results in the transcript.
Averaged Average(const std::map<std::string, std::string>& files, std::vector<std::string> names,
                 combine::AverageOptions opt, const std::string& input = "",
                 const std::function<void()>& after = {}) {
  const std::filesystem::path dir = e2e::ScratchDir("average");
  for (const auto& [name, text] : files) e2e::WriteFile(dir / name, text);
  const e2e::Result r = e2e::RunInChild(dir, input, [&] {
    std::vector<float> x(100), y(100), spread(100);
    std::vector<std::string> head(60);
    std::array<std::string, 2> labels;
    int n = -1, ix = 0, iy = 0;
    const int k = combine::AverageFiles(names, x, y, spread, 100, n, ix, iy, head, labels, opt);
    con::Write(" #files " + std::to_string(k) + " " + std::to_string(n));
    for (const std::string& s : names) con::Write(" #name " + s);
    con::Write(" #title " + con::Trim(head[0]));
    con::Write(" #labels " + con::Trim(labels[0]) + "|" + con::Trim(labels[1]));
    for (int i = 0; i < n; ++i) {
      char buf[96];
      std::snprintf(buf, sizeof buf, " #point %.9g %.9g %.9g", x[i], y[i], spread[i]);
      con::Write(buf);
    }
    if (after) after();
  });
  Averaged a;
  a.status = r.status;
  a.out = r.out + r.err;
  for (const std::string& l : e2e::Lines(r.out)) {
    if (l.rfind("#files ", 0) == 0) std::sscanf(l.c_str(), "#files %d %d", &a.files, &a.n);
    if (l.rfind("#name ", 0) == 0) a.names.push_back(l.substr(6));
    if (l.rfind("#title ", 0) == 0) a.title = l.substr(7);
    if (l.rfind("#labels ", 0) == 0) a.labels = l.substr(8);
    float px, py, ps;
    if (std::sscanf(l.c_str(), "#point %f %f %f", &px, &py, &ps) == 3) {
      a.x.push_back(px);
      a.y.push_back(py);
      a.spread.push_back(ps);
    }
  }
  return a;
}

combine::AverageOptions Quick() {
  combine::AverageOptions o;
  o.quick = true;
  return o;
}

const std::map<std::string, std::string> kLinear = {
    {"a.dat", DataFile("Title A", "Freq  SigA", 10, 100, 100, [](float x) { return x; })},
    {"b.dat", DataFile("Title B", "Freq  SigB", 21, 50, 50, [](float x) { return 3 * x; })},
    {"c.dat", DataFile("Title C", "Freq  SigC", 10, 100, 100, [](float x) { return 2 * x; })},
};

TEST(AverageFiles, OnTheFirstFilesFrequenciesWithTheLastHeader) {
  const Averaged a = Average(kLinear, {"a.dat", "b.dat", "c.dat"}, Quick());
  EXPECT_EQ(a.status, 0) << a.out;
  EXPECT_EQ(a.files, 3);
  ASSERT_EQ(a.n, 10);
  for (int i = 0; i < a.n; ++i) {
    EXPECT_EQ(a.x[i], 100.0f * (i + 1));
    EXPECT_NEAR(a.y[i], 2 * a.x[i], 1e-3f * a.x[i]) << i;
  }
  EXPECT_EQ(a.title, "Title C");
  EXPECT_EQ(a.labels, "Freq|SigC");
  EXPECT_EQ(a.names, (std::vector<std::string>{"a.dat", "b.dat", "c.dat"}));
  EXPECT_FALSE(e2e::Contains(a.out, "Average is yellow")) << a.out;
}

TEST(AverageFiles, ShortestCountFirstHeaderAndSpread) {
  // Constant files of 10, 6 and 8 points: the average over the first six
  // frequencies, and sqrt(1 + 0 + 1) / 3 about it.
  const std::map<std::string, std::string> files = {
      {"p.dat", DataFile("Title P", "Freq  P", 10, 100, 10, [](float) { return 1.0f; })},
      {"q.dat", DataFile("Title Q", "Freq  Q", 6, 100, 10, [](float) { return 2.0f; })},
      {"r.dat", DataFile("Title R", "Freq  R", 8, 100, 10, [](float) { return 3.0f; })},
  };
  combine::AverageOptions o = Quick();
  o.shortest = o.first_header = o.spread = true;
  const Averaged a = Average(files, {"p.dat", "q.dat", "r.dat"}, o);
  EXPECT_EQ(a.status, 0) << a.out;
  ASSERT_EQ(a.n, 6);
  for (int i = 0; i < a.n; ++i) {
    EXPECT_FLOAT_EQ(a.y[i], 2.0f);
    EXPECT_FLOAT_EQ(a.spread[i], std::sqrt(2.0f) / 3);
  }
  EXPECT_EQ(a.title, "Title P");
  EXPECT_EQ(a.labels, "Freq|R");
}

TEST(AverageFiles, FilesWithoutPointsAreLeftOutOrEndTheAverage) {
  // b.dat is missing and given up at the reader's question (a blank line for
  // the pause, one for the name): it is left out with a warning, and the run
  // will end with status 1.
  std::map<std::string, std::string> files = kLinear;
  files.erase("b.dat");
  const Averaged a = Average(files, {"a.dat", "b.dat", "c.dat"}, Quick(), "\n\n");
  EXPECT_TRUE(e2e::Contains(a.out, "?-AveIn-W-No points in b.dat; left out of the average."))
      << a.out;
  EXPECT_EQ(a.status, 1);
  EXPECT_EQ(a.files, 2);
  EXPECT_EQ(a.names, (std::vector<std::string>{"a.dat", "c.dat"}));
  ASSERT_EQ(a.n, 10);
  EXPECT_NEAR(a.y[9], 1.5f * 1000, 1e-2f);

  // A missing first file: nothing else is read.
  const Averaged none = Average(files, {"b.dat", "a.dat"}, Quick(), "\n\n");
  EXPECT_EQ(none.status, 0) << none.out;
  EXPECT_EQ(none.files, 0);
  EXPECT_EQ(none.n, 0);
}

TEST(AverageFiles, PlotsTheFilesAndTheAverageInYellow) {
  ::setenv("FONTS", e2e::BuiltFonts().c_str(), 1);
  e2e::KeepPixels();
  combine::AverageOptions o;
  o.tag = "DobeIn";
  o.empty_record = true;
  int yellow = -1;
  const Averaged a = Average({{"a.dat", kLinear.at("a.dat")}, {"c.dat", kLinear.at("c.dat")}},
                             {"a.dat", "c.dat"}, o, std::string(12, '\n'), [&] {
                               for (int x = 0; x < 640; ++x)
                                 for (int y = 0; y < 480; ++y)
                                   if (plat::PhysPixel(x, y) == 14) ++yellow;
                               con::Write(" #yellow " + std::to_string(yellow));
                             });
  EXPECT_EQ(a.status, 0) << a.out;
  EXPECT_TRUE(e2e::Contains(a.out, "Title C\nAverage is yellow.\n")) << a.out;
  int seen = 0;
  for (const std::string& l : e2e::Lines(a.out)) std::sscanf(l.c_str(), "#yellow %d", &seen);
  EXPECT_GT(seen, 100) << a.out;
}

}  // namespace
