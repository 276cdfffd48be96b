// The output-name questions of the programs whose results come after a long
// dialogue (a fit, an average, an interpolation): a name that cannot be
// created is refused with the system's reason and asked again, so the
// result is still written under the next name.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "datafiles.h"
#include "harness.h"

namespace {

using e2e::Contains;
using e2e::Count;

std::string Example(const std::string& name) {
  return e2e::ReadFile(std::filesystem::path(SOLIDSPEC_SOURCE_DIR) / "examples" / name);
}

// A film of one oscillator on a substrate, and eight points to fit them to.
const char* const kFilm =
    "    5         1\n 0 1000. 100. 0.\n 0 1000. 100. 0.\n 0 100. 10. 0.\n"
    " 0 3. .3 0.\n 0 5000. 500. 0.\n";
const char* const kSubstrate = "    2         0\n 0 11.7 1. 0.\n 0 1000000. 1000. 0.\n";
const char* const kPoints =
    "Spectrum\n/*\n200 .3\n400 .3\n600 .3\n800 .3\n1000 .3\n1200 .3\n1400 .3\n1600 .3\n";

struct Question {
  const char* program;
  std::vector<std::string> args;
  std::vector<std::string> files;  // from the examples, or the film's files
  std::string before;              // the answers up to the name question
  std::string after;               // the answers after the name written
};

TEST(OutputNames, ANameThatCannotBeCreatedIsAskedAgain) {
  const std::string fit = "insulator.dat";
  const std::string prm = "insulator.prm";
  const Question questions[] = {
      // After the least-squares fit: its parameter file, then no spectrum.
      {"merat", {fit, prm, "/Q"}, {fit, prm}, "\n\n\n\n\n\n", "\nQ\n"},
      // The eyeball spectrum of the other fitters.
      {"gostar", {fit, prm, "/Q"}, {fit, prm}, "\n", "Q\n"},
      {"brenix", {fit, prm, "/Q"}, {fit, prm}, "\n\n", "Q\n"},
      {"wosek", {fit, prm, "/Q"}, {fit, prm}, "\n", "Q\n"},
      {"navol", {fit, prm, "/Q"}, {fit, prm}, "", "Q\n"},
      {"dasvel", {"metal.prm", "metal.prm"}, {"metal.prm"}, "\n\n\n\n\n", ""},
      {"marovelle", {"metal.dat"}, {"metal.dat"}, "\n100 100000\n10\n\n", ""},
      {"sarnel", {"f.prm", "s.prm", "/Q", "/R"}, {"f.prm", "s.prm"}, "\n0,1000\nL\n\n\n", "Q\n"},
      // A layer's parameter file after the fit.
      {"pulvenor",
       {"d.dat", "d.dat", "d.dat", "f.prm", "s.prm", "/Q", "/S"},
       {"d.dat", "f.prm", "s.prm"},
       "\n\n\n\n",
       "\n\n"},
  };
  const std::map<std::string, std::string> film = {
      {"f.prm", kFilm}, {"s.prm", kSubstrate}, {"d.dat", kPoints}};
  // A missing directory, a component of 300 bytes, and a name whose backslash
  // makes it a path through a missing directory.
  const std::string too_long = std::string(300, 'x') + ".out";
  const std::string refused = "nodir/x.out\n" + too_long + "\na\\b/../c.out\n";
  for (const Question& q : questions) {
    SCOPED_TRACE(q.program);
    e2e::Run run;
    run.program = q.program;
    run.args = q.args;
    for (const std::string& f : q.files) run.files[f] = film.count(f) ? film.at(f) : Example(f);
    run.input = q.before + refused + "ok.out\n" + q.after;
    run.env["FONTS"] = e2e::BuiltFonts();
    run.timeout = std::chrono::seconds(30);
    const e2e::Result r = e2e::Execute(run);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(Contains(r.out,
                         "-E-File nodir/x.out cannot be created: No such file or "
                         "directory.\n"))
        << r.out;
    EXPECT_TRUE(
        Contains(r.out, "-E-File " + too_long + " cannot be created: File name too long.\n"));
    EXPECT_TRUE(Contains(r.out,
                         "-E-File a\\b/../c.out cannot be created: No such file or "
                         "directory.\n"));
    EXPECT_EQ(Count(r.out, "cannot be created"), 3);
    EXPECT_NE(r.File("ok.out"), "");
    EXPECT_FALSE(r.Exists("a"));
  }
}

}  // namespace
