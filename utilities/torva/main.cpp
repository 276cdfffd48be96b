// Torva: reverses the order of the points of a two-column data file (for
// example ascending to descending frequency) and says so in the header.
#include <string>

#include "console/console.h"
#include "console/text.h"
#include "utilities/driver.h"
#include "utilities/jobs.h"

namespace {

void Banner() {
  con::Write(" Torva --- Version 1.0a");
  con::Prompt(" Program converts an optical properties file from acending");
  con::Write(" to decending.");
  con::Write(" ");
}

constexpr con::Switch<util::Session> kSwitches[] = {util::kQuietSwitch, util::kColumnsSwitch};

void Job(util::Session& s) {
  util::Points p = util::Reversed(s.x, s.y, {});
  s.ox = std::move(p.x);
  s.oy = std::move(p.y);
}

void Header(util::Session& s) {
  util::PlaceHeaderLine(s.head, "Torva of data in " + con::Trim(s.fname));
}

util::Utility Describe() {
  util::Utility u;
  u.tag = "Torva";
  u.nmax = 8020;
  u.question_is_help = false;  // a typed "?" is a file name
  u.banner = Banner;
  util::ConversionHelp(u,
                       {"This program converts optical constants files from acending",
                        "to decending order. (or vice versa.)", ""},
                       "Torva PY2.K PY2-R.K", "Convert PY2.K to decending order.",
                       {"   /Ci,j         --- data are in Columns i and j",
                        "   /H or /?      --- get Help",
                        "   /Q            --- Quick, fewer questions"});
  u.switches = kSwitches;
  u.job = Job;
  u.header = Header;
  u.default_name = [](const util::Session& s) { return util::MakeDefaultName(s.fname, "R", 7); };
  return u;
}

}  // namespace

int main(int argc, char** argv) {
  con::Start(argc, argv);
  util::RunUtility(Describe());
}
