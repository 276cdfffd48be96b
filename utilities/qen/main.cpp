// Qen: converts a spectrum against wavenumber (cm-1) into one against
// wavelength, in nanometres or (with /M or /U) micrometres, reversing the
// point order so that the wavelengths ascend. Three-column files with /3 or
// /T. Built a second time as Qenuf, with room for 30000 points and two
// columns only.
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/fixedfmt.h"
#include "console/formatnum.h"
#include "console/text.h"
#include "utilities/driver.h"
#include "utilities/jobs.h"

namespace {

#ifdef SOLIDSPEC_QENUF
const std::string kName = "Qenuf";
constexpr int kMaxPoints = 30000;
constexpr bool kThreeColumns = false;
#else
const std::string kName = "Qen";
constexpr int kMaxPoints = 20000;
constexpr bool kThreeColumns = true;
#endif

void Banner() {
  con::Write(" " + kName + " --- Version 1.1a");
  con::Prompt(" Program converts an optical properties file from wavenumber");
  con::Write(" to wavelength");
  con::Write(" (cm-1 -> nm).");
  con::Write(" ");
}

// /M or /U: wavelengths in micrometres (the session's own flag).
void SetMicrometres(util::Session& s, std::string_view) { s.own = true; }
bool Micrometres(const util::Session& s) { return s.own; }

// /3 or /T in the build that holds no third column: the first two are
// converted.
void WarnNoThree(util::Session&, std::string_view) {
  util::Warn(kName, "No three column data in this build; converting columns x and y.");
}

constexpr auto kThree = kThreeColumns ? util::SetThree : WarnNoThree;

constexpr con::Switch<util::Session> kSwitches[] = {
    util::kQuietSwitch,    util::kColumnsSwitch, {"M", SetMicrometres},
    {"U", SetMicrometres}, {"3", kThree},        {"T", kThree},
};

void Job(util::Session& s) {
  util::Points p = util::InvertedAbscissa(s.x, s.y, s.z, Micrometres(s) ? 1.0e4f : 1.0e7f);
  for (int k : p.skipped)
    util::Warn(kName, "No wavelength for point" + con::FmtI(k, 5) +
                          " (x = " + con::FormatNum(s.x[static_cast<std::size_t>(k - 1)], 7) +
                          "). Skipped, continuing.");
  s.ox = std::move(p.x);
  s.oy = std::move(p.y);
  s.oz = std::move(p.z);
}

void Header(util::Session& s) {
  std::string line = Micrometres(s) ? "Wavelength (um) data from wavenumber data in "
                                    : "Wavelength (nm) data from wavenumber data in ";
  util::PlaceHeaderLine(s.head, line + con::Cut(s.fname, 35));
  s.labels[0] = "Wavelength";
}

util::Utility Describe() {
  util::Utility u;
  u.tag = kName;
  u.nmax = kMaxPoints;
  u.banner = Banner;
  util::ConversionHelp(
      u, {"This program converts optical constants files from wavenumber", "to wavelength.", ""},
      kName + " PY2.K PY2-L.K", "Convert PY2.K to wavelength.",
      {"   /M or /U      --- Wavelength in microns", "   /3 or /T      --- Three column data",
       "   /Ci,j         --- Data are in columns i and j", "   /H or /?      --- Get Help",
       "   /Q            --- Fewer Questions"});
  u.switches = kSwitches;
  u.job = Job;
  u.header = Header;
  u.default_name = [](const util::Session& s) { return util::MakeDefaultName(s.fname, "L", 7); };
  return u;
}

}  // namespace

int main(int argc, char** argv) {
  con::Start(argc, argv);
  util::RunUtility(Describe());
}
