// The user's guide cannot drift from the programs: every command block of
// docs/guide.md runs, in order, in one directory that starts as a copy of the
// examples; the transcript lines the guide quotes must appear in what the
// programs print; and the files the commands write must match the examples'
// models within the tolerances of the guide's table (and near the figures it
// says were measured). `make example` is held to the same table, and the
// script that makes the guide's pictures must make them.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datafiles.h"
#include "harness.h"
#include "model.h"

namespace {
namespace fs = std::filesystem;

const fs::path kSource = SOLIDSPEC_SOURCE_DIR;

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// One fenced block of the guide and the marker before it.
struct Block {
  enum Kind { kRun, kSetup, kOutput, kUnmarked } kind = kUnmarked;
  std::string info;  // the fence's info string ("sh", "text", ...)
  std::string text;
  int line = 0;  // line of the opening fence
};

// A row of the tolerance table.
struct Tolerance {
  std::string file, model, quantity;
  double from = 0, to = 0, measured = 0, tolerance = 0;
  std::string row;
};

struct Guide {
  std::vector<Block> blocks;
  std::vector<Tolerance> tolerances;
};

// "2E-3 rad" is 2E-3, "3 %" is 0.03.
double Figure(const std::string& text) {
  double v = std::strtod(text.c_str(), nullptr);
  return text.find('%') != std::string::npos ? v / 100 : v;
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::string t = Trim(row);
  if (t.size() < 2 || t.front() != '|') return cells;
  std::stringstream in(t.substr(1, t.size() - 2));
  for (std::string c; std::getline(in, c, '|');) cells.push_back(Trim(c));
  return cells;
}

Guide ReadGuide() {
  Guide g;
  const std::vector<std::string> lines = e2e::Lines(e2e::ReadFile(kSource / "docs/guide.md"));
  Block::Kind marker = Block::kUnmarked;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string t = Trim(lines[i]);
    if (t == "<!-- guide-run -->") marker = Block::kRun;
    else if (t == "<!-- guide-setup -->") marker = Block::kSetup;
    else if (t == "<!-- guide-output -->") marker = Block::kOutput;
    else if (t == "<!-- guide-tolerances -->") {
      for (std::size_t j = i + 1; j < lines.size() && Trim(lines[j]).rfind("|", 0) == 0; ++j) {
        const std::vector<std::string> c = Cells(lines[j]);
        if (c.size() != 7 || c[0] == "File" || c[0].rfind("---", 0) == 0) continue;
        g.tolerances.push_back({c[0], c[1], c[2], std::stod(c[3]), std::stod(c[4]), Figure(c[5]),
                                Figure(c[6]), Trim(lines[j])});
      }
    } else if (t.rfind("```", 0) == 0) {
      Block b{marker, t.substr(3), "", static_cast<int>(i + 1)};
      for (++i; i < lines.size() && Trim(lines[i]) != "```"; ++i) b.text += lines[i] + "\n";
      g.blocks.push_back(b);
      marker = Block::kUnmarked;
    } else if (!t.empty()) {
      marker = Block::kUnmarked;  // a marker stands right before its block
    }
  }
  return g;
}

// The largest error of one tolerance row over the points of FILE in its range;
// the count of points checked goes to COUNT.
double Error(const Tolerance& tol, const std::string& file, const example::Model& m, int& count) {
  using example::Complex;
  const std::map<std::string, std::function<double(double, double, double)>> errors = {
      {"phase", [&](double w, double, double c3) { return std::abs(c3 - example::Phase(m, w)); }},
      {"R",
       [&](double w, double c2, double) {
         const double r = example::Reflectance(m, w);
         return std::abs(c2 - r) / r;
       }},
      {"sigma1",
       [&](double w, double c2, double) {
         const double s1 = example::Sigma(m, w).real();
         return std::abs(c2 - s1) / std::abs(s1);
       }},
      {"sigma2",
       [&](double w, double, double c3) {
         const Complex s = example::Sigma(m, w);
         return std::abs(c3 - s.imag()) / std::abs(s);
       }},
      {"eps",
       [&](double w, double c2, double c3) {
         const Complex e = example::Eps(m, w);
         return std::abs(Complex(c2, c3) - e) / std::abs(e);
       }},
      {"N",
       [&](double w, double c2, double c3) {
         const Complex n = example::Index(m, w);
         return std::abs(Complex(c2, c3) - n) / std::abs(n);
       }},
  };
  const auto f = errors.find(tol.quantity);
  if (f == errors.end()) {
    ADD_FAILURE() << "unknown quantity in the guide's table: " << tol.row;
    return 0;
  }
  double worst = 0;
  count = 0;
  for (const std::vector<double>& r : e2e::Numbers(file)) {
    if (r.size() < 3 || r[0] < tol.from || r[0] > tol.to) continue;
    ++count;
    worst = std::max(worst, f->second(r[0], r[1], r[2]));
  }
  return worst;
}

// Checks the rows of the table whose file is in DIR (all of them when ALL);
// returns the files checked.
std::vector<std::string> CheckTolerances(const Guide& g, const fs::path& dir, bool all) {
  std::vector<std::string> checked;
  for (const Tolerance& tol : g.tolerances) {
    if (!fs::exists(dir / tol.file)) {
      if (all) ADD_FAILURE() << tol.file << " was not written by the guide's commands: " << tol.row;
      continue;
    }
    const std::optional<example::Model> m =
        example::ReadModel((kSource / "examples" / tol.model).string());
    if (!m) {
      ADD_FAILURE() << "no model " << tol.model << ": " << tol.row;
      continue;
    }
    int count = 0;
    const double err = Error(tol, e2e::Unix(e2e::ReadFile(dir / tol.file)), *m, count);
    std::printf("%-24s %-7s %7g - %-7g measured %.3g, guide %.3g, tolerance %.3g\n",
                tol.file.c_str(), tol.quantity.c_str(), tol.from, tol.to, err, tol.measured,
                tol.tolerance);
    EXPECT_GT(count, 0) << "no point in the range: " << tol.row;
    EXPECT_LE(err, tol.tolerance) << tol.row;
    // The "Measured" column is a claim of the guide too.
    EXPECT_LE(err, 2 * tol.measured) << "the guide's measured figure is out of date: " << tol.row;
    EXPECT_GE(err, tol.measured / 2) << "the guide's measured figure is out of date: " << tol.row;
    checked.push_back(tol.file);
  }
  return checked;
}

// A directory holding a copy of the examples' data and models.
fs::path ExampleDir(const std::string& name) {
  const fs::path dir = e2e::ScratchDir(name);
  for (const auto& e : fs::directory_iterator(kSource / "examples")) {
    const std::string ext = e.path().extension().string();
    if (ext == ".dat" || ext == ".prm") fs::copy_file(e.path(), dir / e.path().filename());
  }
  return dir;
}

// Runs a shell script in DIR with the programs first on PATH.
e2e::Result Shell(const fs::path& dir, const std::string& script,
                  std::map<std::string, std::string> env = {}) {
  env["SOLIDSPEC_WINDOW"] = "0";
  const std::string prelude = "PATH='" + e2e::BinDir().string() + "':\"$PATH\"; export PATH\n";
  return e2e::ExecuteIn(
      dir, {"/bin/sh", {"-ec", prelude + script}, "", env, {}, std::chrono::seconds(300)});
}

// The guide's commands, run once for all the tests below.
class GuideRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    guide_ = new Guide(ReadGuide());
    dir_ = new fs::path(ExampleDir("guide"));
    runs_ = new std::vector<std::pair<const Block*, e2e::Result>>;
    for (const Block& b : guide_->blocks) {
      if (b.kind != Block::kRun) continue;
      runs_->emplace_back(&b, Shell(*dir_, b.text));
      if (runs_->back().second.status != 0) break;  // later blocks build on this one
    }
  }
  static void TearDownTestSuite() {
    delete guide_;
    delete dir_;
    delete runs_;
  }
  static Guide* guide_;
  static fs::path* dir_;
  static std::vector<std::pair<const Block*, e2e::Result>>* runs_;
};
Guide* GuideRun::guide_ = nullptr;
fs::path* GuideRun::dir_ = nullptr;
std::vector<std::pair<const Block*, e2e::Result>>* GuideRun::runs_ = nullptr;

TEST_F(GuideRun, EveryCommandBlockIsMarkedAndEveryTranscriptFollowsARun) {
  int runs = 0;
  bool after_run = false;
  for (const Block& b : guide_->blocks) {
    EXPECT_TRUE(b.info == "sh" || b.info == "text")
        << "guide.md line " << b.line << ": a block is ```sh (commands, run) or ```text, not ```"
        << b.info;
    if (b.info == "sh") {
      EXPECT_TRUE(b.kind == Block::kRun || b.kind == Block::kSetup)
          << "guide.md line " << b.line << ": a command block without <!-- guide-run --> or "
          << "<!-- guide-setup --> before it";
    }
    if (b.kind == Block::kOutput) {
      EXPECT_TRUE(after_run) << "guide.md line " << b.line
                             << ": a transcript with no command before it";
    }
    if (b.kind == Block::kRun) ++runs;
    after_run = b.kind == Block::kRun || (after_run && b.kind == Block::kOutput);
  }
  EXPECT_GE(runs, 10);
  EXPECT_GE(guide_->tolerances.size(), 10u);
}

TEST_F(GuideRun, EveryCommandEndsWithStatusZero) {
  int ran = 0;
  for (const auto& [block, result] : *runs_) {
    ++ran;
    EXPECT_EQ(result.status, 0) << "guide.md line " << block->line << ":\n"
                                << block->text << "--- stdout:\n"
                                << result.out << "--- stderr:\n"
                                << result.err;
  }
  EXPECT_EQ(ran, std::count_if(guide_->blocks.begin(), guide_->blocks.end(),
                               [](const Block& b) { return b.kind == Block::kRun; }))
      << "the blocks after a failed one did not run";
}

TEST_F(GuideRun, TranscriptsAppearInWhatTheProgramsPrint) {
  const e2e::Result* last = nullptr;
  std::size_t next = 0;
  for (const Block& b : guide_->blocks) {
    if (b.kind == Block::kRun) last = next < runs_->size() ? &(*runs_)[next++].second : nullptr;
    if (b.kind != Block::kOutput || last == nullptr) continue;
    for (const std::string& line : e2e::Lines(b.text)) {
      const std::string want = Trim(line);
      if (want.empty()) continue;
      EXPECT_TRUE(e2e::Contains(last->out, want))
          << "guide.md line " << b.line << ": \"" << want << "\" is not in\n"
          << last->out;
    }
  }
}

TEST_F(GuideRun, ResultsMatchTheModelsWithinTheGuidesTolerances) {
  CheckTolerances(*guide_, *dir_, true);
}

TEST_F(GuideRun, Sigma2FromSigma1LacksExactlyTheSuperfluid) {
  // The superfluid's weight is at zero frequency, outside sigma1: 60 w times
  // what the transform of sigma1 lacks in sigma2 is its S^2.
  const std::optional<example::Model> m =
      example::ReadModel((kSource / "examples/superconductor.prm").string());
  ASSERT_TRUE(m.has_value());
  const double s2 = m->osc[0].s * m->osc[0].s;
  const auto phase = e2e::Numbers(e2e::Unix(e2e::ReadFile(*dir_ / "superconductor.S12")));
  const auto kk = e2e::Numbers(e2e::Unix(e2e::ReadFile(*dir_ / "superconductor-kk.S12")));
  ASSERT_EQ(phase.size(), kk.size());
  int checked = 0;
  for (std::size_t i = 1; i < phase.size() && phase[i][0] <= 3000; ++i) {
    ASSERT_NEAR(phase[i][0], kk[i][0], 1e-6 * phase[i][0]);
    EXPECT_NEAR(60 * phase[i][0] * (phase[i][2] - kk[i][2]), s2, 0.002 * s2)
        << "at " << phase[i][0];
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

// The values of a layer file's terms, in file order.
std::vector<double> LayerTerms(const fs::path& file) {
  std::vector<double> terms;
  const std::vector<std::string> lines = e2e::Lines(e2e::Unix(e2e::ReadFile(file)));
  int count = 0;
  if (!lines.empty()) std::sscanf(lines[0].c_str(), "%d", &count);
  for (std::size_t i = 1; i < lines.size() && static_cast<int>(terms.size()) < count; ++i) {
    double iter = 0, value = 0;
    if (std::sscanf(lines[i].c_str(), "%lf %lf", &iter, &value) == 2) terms.push_back(value);
  }
  return terms;
}

TEST_F(GuideRun, TheStagedFilmFitComesBackToTheFilm) {
  // With the thickness fixed the fit finds every term within 0.3 %; freeing
  // the thickness last moves the set along the valley by about 1 %.
  const std::vector<double> film = LayerTerms(*dir_ / "drude-film.prm");
  ASSERT_EQ(film.size(), 8u);
  const struct {
    const char* file;
    double within;
  } stages[] = {{"drude-d-fit.prm", 0.003}, {"drude-free.prm", 0.012}};
  for (const auto& stage : stages) {
    SCOPED_TRACE(stage.file);
    const std::vector<double> fit = LayerTerms(*dir_ / stage.file);
    ASSERT_EQ(fit.size(), film.size());
    for (std::size_t i = 0; i < film.size(); ++i) {
      if (film[i] == 0) EXPECT_EQ(fit[i], 0) << "term " << i + 1;
      else EXPECT_NEAR(fit[i], film[i], stage.within * film[i]) << "term " << i + 1;
    }
  }
  // The fit with every term free stops on its pass limit well off.
  const std::vector<double> all = LayerTerms(*dir_ / "drude-all.prm");
  ASSERT_EQ(all.size(), film.size());
  EXPECT_GT(all[7], 1.05 * film[7]);
}

TEST_F(GuideRun, TheTailPlotIsWrittenAsSnapshots) {
  // The guide's /I run writes the plot before and after its answer.
  for (const char* name : {"snaps/ix-0001.png", "snaps/ix-0002.png"})
    EXPECT_TRUE(fs::exists(*dir_ / name)) << name;
}

// The width and height of a PNG file, from its header.
std::pair<int, int> PngSize(const fs::path& p) {
  const std::string s = e2e::ReadFile(p);
  if (s.size() < 24 || s.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(s[at]) << 24) |
           (static_cast<unsigned char>(s[at + 1]) << 16) |
           (static_cast<unsigned char>(s[at + 2]) << 8) | static_cast<unsigned char>(s[at + 3]);
  };
  return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

// Runs one of the scripts in scripts/ with the programs' directory as its
// first argument, in DIR, which is also its TMPDIR.
e2e::Result Script(const fs::path& dir, const std::string& name, const std::string& more = "") {
  return Shell(dir,
               "'" + (kSource / "scripts" / name).string() + "' '" + e2e::BinDir().string() + "' " +
                   more,
               {{"TMPDIR", dir.string()}});
}

TEST(GuidePictures, TheScriptMakesBothSnapshots) {
  const fs::path dir = e2e::ScratchDir("pictures");
  const e2e::Result r = Script(dir, "make-guide-snapshots.sh", "out");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  for (const char* name : {"tail-weak.png", "tail-right.png"}) {
    EXPECT_EQ(PngSize(dir / "out" / name), std::make_pair(640, 480)) << name;
    // The pictures the guide shows are there too.
    EXPECT_EQ(PngSize(kSource / "docs/images" / name), std::make_pair(640, 480)) << name;
  }
}

TEST(MakeExample, OutputsMatchTheModelsWithinTheGuidesTolerances) {
  const fs::path dir = e2e::ScratchDir("example");
  const e2e::Result r = Script(dir, "run-example.sh");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  fs::path out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("solidspec-example.", 0) == 0) out = e.path();
  ASSERT_FALSE(out.empty()) << r.out;
  EXPECT_TRUE(e2e::Contains(r.out, "Example outputs in " + out.string())) << r.out;
  std::vector<std::string> checked = CheckTolerances(ReadGuide(), out, false);
  for (const char* name : {"metal.RPH", "metal.E12", "insulator.RPH", "insulator.NK"})
    EXPECT_NE(std::find(checked.begin(), checked.end(), name), checked.end())
        << name << " has no row in the guide's table";
}

}  // namespace
