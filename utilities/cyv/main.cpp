// Cyv: imports microscope-photometer exports (wavelength in nm, signal in
// percent) as data files against wavenumber (cm-1) with fractional values,
// the wavenumbers ascending, and tidies the instrument's header.
#include <string>

#include "console/console.h"
#include "console/fixedfmt.h"
#include "console/formatnum.h"
#include "utilities/driver.h"
#include "utilities/jobs.h"

namespace {

void Banner() {
  con::Write(" Cyv --- Version 1.0a");
  con::Write(" Program converts an optical properties file from wavelength to");
  con::Write(" wavenumber (nm -> cm-1).  Program designed for Zeiss MPM data.");
  con::Write(" ");
}

constexpr con::Switch<util::Session> kSwitches[] = {util::kQuietSwitch};

// Turns the session's input x, y into its output ox, oy. With 1.0e7 nm in a cm, an x of 500 nm
// becomes 20000 cm-1, and dividing by 100 makes a signal of 45 percent 0.45.
void Job(util::Session& s) {
  util::Points p = util::InvertedAbscissa(s.x, s.y, {}, 1.0e7f, 100.0f);
  // The skipped numbers count from 1, as the user sees them, hence the k - 1 to index s.x, which
  // still holds the input wavelengths.
  for (int k : p.skipped)
    util::Warn("Cyv", "No wavenumber for point" + con::FmtI(k, 5) +
                          " (x = " + con::FormatNum(s.x[static_cast<std::size_t>(k - 1)], 7) +
                          "). Skipped, continuing.");
  s.ox = std::move(p.x);
  s.oy = std::move(p.y);
}

void Header(util::Session& s) {
  util::RewriteInstrumentHeader(s.head, s.fname);
  // Only the abscissa's label changes; the other labels stay as they were read.
  s.labels[0] = "Freq";
}

util::Utility Describe() {
  util::Utility u;
  u.tag = "Cyv";
  u.nmax = 8020;
  u.max_names = 40;
  u.max_switches = 10;
  u.reader = util::Reader::kColumnsEachFile;
  u.banner = Banner;
  util::ConversionHelp(u,
                       {"This program converts optical constants files from wavelength",
                        "to wavenumber and---at the same time---percents to fractions.", ""},
                       "Cyv PY2.K PY2-L.K", "Convert PY2.K to wavenumber.",
                       {"   /H or /?      --- Get Help", "   /Q            --- Fewer Questions"});
  // The table has static storage, so it outlives this function's return.
  u.switches = kSwitches;
  u.job = Job;
  u.header = Header;
  u.default_name = [](const util::Session& s) { return util::MakeDefaultName(s.fname, "W", 7); };
  return u;
}

}  // namespace

int main(int argc, char** argv) {
  // Must come first: RunUtility is not handed argc and argv.
  con::Start(argc, argv);
  // Does not return; the driver ends the program.
  util::RunUtility(Describe());
}
