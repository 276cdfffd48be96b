// Yap: reverses the order of the points of a two- or (with /3 or /T)
// three-column data file, values untouched.
#include <string>

#include "console/console.h"
#include "utilities/driver.h"
#include "utilities/jobs.h"

namespace {

void Banner() {
  con::Write(" Yap --- Version 1.0a");
  con::Write(" Program swaps data end-to-end");
}

// All three columns go through one Reversed call so that each point keeps its own x, y and z. The
// result is local and not read again, so its columns can be moved out.
void Job(util::Session& s) {
  util::Points p = util::Reversed(s.x, s.y, s.z);
  s.ox = std::move(p.x);
  s.oy = std::move(p.y);
  s.oz = std::move(p.z);
}

util::Utility Describe() {
  util::Utility u;
  u.tag = "Yap";
  u.nmax = 8020;
  u.hint = util::Hint::kOwnLine;
  u.banner = Banner;
  util::ConversionHelp(u, {"This program flips optical constants files end-to-end", ""},
                       "Yap PY2.K PY2-R.K", "Convert PY2.K",
                       {"   /3 or /T      --- Three column data",
                        "   /Ci,j         --- Data are in columns i and j",
                        "   /H or /?      --- Get Help", "   /Q            --- Fewer Questions"});
  u.switches = util::kSharedSwitches;
  u.job = Job;
  // The header is carried over unchanged.
  u.default_name = [](const util::Session& s) { return util::MakeDefaultName(s.fname, "L", 7); };
  return u;
}

}  // namespace

// RunUtility gets no argc or argv, so the command line must be handed to con::Start first.
int main(int argc, char** argv) {
  con::Start(argc, argv);
  util::RunUtility(Describe());
}
