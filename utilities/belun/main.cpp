// Belun: exchanges the x and y columns of a data file, values and labels.
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "console/text.h"
#include "utilities/driver.h"
#include "utilities/jobs.h"

namespace {

void Banner() {
  con::Write(" Belun -- Version 1.0a");
  con::Write(" Program swaps columns in x y data file.");
  con::Write(" ");
}

// /P: the data are in columns 1 and 3.
void SetPeColumns(util::Session& s, std::string_view) {
  s.ix = 1;
  s.iy = 3;
}

// An entry takes any switch text that begins with its prefix, so "P" also covers /PE. /P and /C
// set the same two fields; with neither, ix and iy stay 0 and the reader chooses the columns for
// each file.
constexpr con::Switch<util::Session> kSwitches[] = {
    util::kQuietSwitch, util::kColumnsSwitch, {"P", SetPeColumns}};

// Works on copies, so x and y keep the points as read; a point (1, 5) goes out as (5, 1).
void Job(util::Session& s) {
  s.ox = s.x;
  s.oy = s.y;
  util::SwapColumns(s.ox, s.oy);
}

void Header(util::Session& s) {
  util::PlaceHeaderLine(s.head, "Data flipped was in " + con::Trim(s.fname) + ". ");
  // Labels must follow their values. This swaps them in place, so a second call on the same data
  // would undo it; under kAlways a "/" answer does not reuse the data.
  std::swap(s.labels[0], s.labels[1]);
}

util::Utility Describe() {
  util::Utility u;
  u.tag = "Belun";
  u.nmax = 16020;
  u.max_names = 40;
  u.max_switches = 10;
  u.asking = util::Asking::kAlways;
  u.banner = Banner;
  u.help_title = std::string(15, ' ') + "Belun --- Help";
  u.help_lines = {"This program converts an x y data set to one in the order",
                  "y x.",
                  "",
                  "Switches:",
                  "   /H or /?       --- Get Help",
                  "   /Q             --- Fewer Questions",
                  "   /Ci,j          --- Data are in columns i and j",
                  "   /P or PE       --- Data are `PE' Cols 1 and 3",
                  ""};
  for (const std::string& l : util::SwitchNote()) u.help_lines.push_back(l);
  for (const char* l : {"", "Example:", "", "   Belun MYDATA", ""}) u.help_lines.push_back(l);
  // The span does not own the table, which must outlive the run.
  u.switches = kSwitches;
  u.job = Job;
  u.header = Header;
  u.default_name = [](const util::Session& s) {
    return util::MakeDefaultName(s.fname, "", 8, "FLP");
  };
  return u;
}

}  // namespace

int main(int argc, char** argv) {
  con::Start(argc, argv);
  // Never returns; the arguments reach the driver only through con::Start, which must come first.
  util::RunUtility(Describe());
}
