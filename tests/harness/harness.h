// End-to-end runs of the suite's programs: a command line, a script of typed
// answers on stdin and an environment, in a fresh temporary directory.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace e2e {

struct Run {
  std::string program;                       // executable name, e.g. "qen"
  std::vector<std::string> args;             // command-line words
  std::string input;                         // stdin, verbatim
  std::map<std::string, std::string> env;    // added to a minimal environment
  std::map<std::string, std::string> files;  // files created before the run
  std::chrono::seconds timeout{60};          // a run that takes longer is killed
};

struct Result {
  int status = -1;  // exit status; -1 when killed or crashed
  bool timed_out = false;
  std::string out;            // stdout
  std::string err;            // stderr
  std::filesystem::path dir;  // the run's directory (kept until the Sandbox ends)
  // Contents of a file the run left, CR LF turned into LF; "" when missing.
  std::string File(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // The raw bytes of a file.
  std::string RawFile(const std::string& name) const;
};

// Directory of the built executables.
std::filesystem::path BinDir();

// The FONTS pattern of the font files built beside the executables.
std::string BuiltFonts();

// Runs the program in a fresh directory under a temporary root that lives as
// long as the test process. The environment holds PATH, HOME, LANG=C and the
// run's own entries (TEMP and FONTS are not set unless given).
Result Execute(const Run& run);

// Runs again in the directory of an earlier result (files stay).
Result ExecuteIn(const std::filesystem::path& dir, const Run& run);

// Runs BODY (console code of the suite) in a child process whose current
// directory is DIR and whose stdin holds INPUT; the child ends through
// con::Exit() when BODY returns. For in-process tests of dialogues.
Result RunInChild(const std::filesystem::path& dir, const std::string& input,
                  const std::function<void()>& body,
                  std::chrono::seconds timeout = std::chrono::seconds(20));

// A fresh directory under the scratch root.
std::filesystem::path ScratchDir(const std::string& name);

// Points SOLIDSPEC_SNAPSHOTS at a scratch directory of this process (made
// once), so that graphics begun after it are drawn into the framebuffer:
// for the tests that look at pixels (without a snapshot directory or a live
// window nothing is drawn).
void KeepPixels();

// Text with CR LF turned into LF.
std::string Unix(std::string text);

// The raw bytes of a file; "" when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// Writes a file (LF as given; use "\r\n" explicitly for DOS files).
void WriteFile(const std::filesystem::path& path, const std::string& text);

}  // namespace e2e
