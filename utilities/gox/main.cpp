// Gox: imports JCAMP-DX spectra (signed-value tables) as two-column data
// files of wavenumber and value, keeping the descriptive labels as header
// lines. With /D it also writes FIXDATE.BAT, whose commands give the output
// the measurement's date and time.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "console/text.h"
#include "utilities/driver.h"
#include "utilities/jcamp.h"
#include "utilities/jobs.h"

namespace {

constexpr int kMaxPoints = 16000;

// What lives for the whole run: the labels and scale values that carry over
// from one file to the next.
struct GoxRun {
  std::array<std::string, 2> labels;
  util::JcampScale scale;
};

void Banner() {
  con::Write(" Gox --- Version 1.1a");
  con::Write(" Program converts JCAMP file to a table of freq, data values.");
  con::Write(" ");
}

con::ReadResult Read(GoxRun& run, std::string& fname, util::Input& in) {
  in.x.assign(kMaxPoints, 0.0f);
  in.y.assign(kMaxPoints, 0.0f);
  in.head.assign(util::kHeadLines, std::string());
  int n = 0;
  const con::ReadResult result =
      util::ReadJin(in.x, in.y, kMaxPoints, n, in.head, run.labels, fname, run.scale);
  in.x.resize(result == con::ReadResult::kRead ? static_cast<std::size_t>(n) : 0);
  in.y.resize(in.x.size());
  in.labels = {run.labels[0], run.labels[1], std::string()};
  return result;
}

// 'NAME.J' and the second and third characters of the input's extension,
// the base of 1 to 8 characters: '27T.DX1' gives '27T.JX1'.
util::DefaultName GoxDefaultName(const util::Session& s) {
  util::DefaultName d = util::MakeDefaultName(s.fname, "", 8);
  d.defext = "J" + (d.defext.size() > 1 ? d.defext.substr(1, 2) : std::string());
  return d;
}

// /D: FIXDATE.BAT after each output (the session's own flag), and /Q.
void SetFixDate(util::Session& s, std::string_view) { s.own = s.quiet = true; }

constexpr con::Switch<util::Session> kSwitches[] = {util::kQuietSwitch, {"D", SetFixDate}};

// The help page of the description.
void ShowGoxHelp(const util::Utility& u) { util::ShowHelp(u); }

util::Utility Describe(GoxRun& run) {
  util::Utility u;
  u.tag = "Gox";
  u.nmax = kMaxPoints;
  u.question_is_help = false;  // a typed "?" is a file name ('?.DX')
  u.first_prompt = " Name of JCAMP file?  ";
  u.default_ext = ".DX";
  u.end_on_give_up = true;
  u.banner = Banner;
  u.help_title = std::string(15, ' ') + "Gox --- Help";
  u.help_lines = {
      " This program converts JCAMP-DX files produced by commercial IR",
      "   machines to a table of wavenumber, data values.",
      "",
      " File names and switches may be given on the command line or at",
      " the prompt. Switches may be introduced with \"/\" or \"-\", may",
      " have spaces between them and may be in upper or lower case.",
      "   /H or /?      --- Get Help",
      "   /D            --- Write fixDate batch file. (Sets /Q also.)",
      "   /Q            --- Fewer Questions",
      "",
      " Example:",
      "   Gox 27T.DX1 27T.JX1",
      "   ==> Convert 27T.DX1 to wavenumber, data. Result in 27T.JX1",
      "",
      " Note: The fixDate batch file requires PD program TOUCH.COM.",
  };
  u.show_help = ShowGoxHelp;
  u.switches = kSwitches;
  u.read = [&run](std::string& fname, util::Input& in) { return Read(run, fname, in); };
  u.job = [](util::Session& s) {
    s.ox = s.x;
    s.oy = s.y;
  };
  u.header = [](util::Session& s) {
    util::PlaceHeaderLine(s.head, "Wavenumber, data values from JCAMP file " + s.fname);
  };
  u.default_name = GoxDefaultName;
  u.after_write = [](util::Session& s, const std::string& outname) {
    if (s.own) util::WriteFixDate(outname, s.head);
  };
  return u;
}

// The program: its description run by the utility driver.
[[noreturn]] void GoxMain() {
  GoxRun run;
  util::RunUtility(Describe(run));
}

}  // namespace

int main(int argc, char** argv) {
  con::Start(argc, argv);
  GoxMain();
}
