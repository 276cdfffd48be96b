#include "marovelle.h"

#include <array>
#include <string>
#include <vector>

#include "console/cmdline.h"
#include "console/console.h"
#include "console/datafile.h"
#include "console/driver.h"
#include "console/fixedfmt.h"
#include "console/formatnum.h"
#include "console/spline.h"
#include "console/switches.h"
#include "console/text.h"
#include "console/textpage.h"
#include "grid.h"
#include "utilities/driver.h"
#include "utilities/jobs.h"

namespace marovelle {
namespace {

// The program's messages carry the tag of its earlier name.
constexpr std::string_view kTag = "Tovra";
constexpr std::size_t kMaxNames = 4;  // input, x-values file (or G), output
constexpr std::size_t kLineLen = 80;  // a typed line of numbers

// An E-message that the next question continues on its line.
void Error(std::string_view text) { con::Prompt(con::Message(kTag, 'E', text)); }

void ShowHelp() {
  const std::string title = std::string(15, ' ') + "Marovelle -- Help";
  static constexpr std::string_view kOne[] = {
      "This program interpolates data.",
      "",
      "The program can also scale data. The default is to ask for",
      "scale factors for the Y-data, but command line switches",
      "modify this.",
      "",
      "Examples",
      "Tovra f1006.s1 f1006c.s1 /log",
      "Tovra f1006.s1 -q -d20",
      "In the first, Tovra interpolates f1006.s1 logarithmically,",
      "uses the X-values in f1006c.s1.",
      "In the second, the x-values are 20 cm-1 apart",
      "User is asked for output file and for A, B for x <= A*x + B.",
  };
  std::vector<std::string> two = {
      "Switches:",
      "/Xnnn,mmm           --- x-data interpolate over nnn--mmm",
      "/Xmmm               --- x-data interpolate over 0--mmm",
      "/Dnn                --- Delta X is nn",
      "/G                  --- Do interpolation logarithmically",
      "/Ci,j               --- Data are in columns i and j",
      "/S or /Sx           --- reScale x axis data too",
      "/q                  --- Fewer questions",
      "",
  };
  for (const std::string& l : util::SwitchNote()) two.push_back(l);
  two.push_back("");
  two.push_back("First file name on command line is input; second is output.");
  const std::vector<std::string_view> two_lines(two.begin(), two.end());
  const con::HelpPage pages[] = {{title, kOne}, {title, two_lines}};
  con::ShowHelpPages(pages, {.more = "Enter <cr> for more help."});
}

[[noreturn]] void HelpAndEnd() {
  ShowHelp();
  con::Exit();
}

void Banner(bool hint) {
  con::Write(" Marovelle -- Version 1.0");
  con::Write(" Program to interpolate a data file. ");
  con::Write(" Program will handle up to " + con::FmtI(kMaxPoints, 6) + " data points.");
  con::Write(" ");
  if (hint) {
    con::Write("+Enter ? or /h for help.");
    con::Write(" ");
  }
}

// The list of names: input, x-values file (or "G"), output.
struct Names {
  std::array<std::string, kMaxNames> files;
  std::size_t count = 0;  // how many are listed

  // The fields of a typed answer, from position 1; fields beyond the list
  // are dropped with the command line's warning.
  void FromAnswer(const std::string& answer) {
    files = {};
    count = 0;
    std::size_t dropped = 0;
    for (const std::string& field : util::AnswerFields(answer)) {
      if (count < files.size()) files[count++] = field;
      else ++dropped;
    }
    util::WarnTooManyNames(kTag, dropped);
  }
};

// Step 3: the input name, asked for when the command line gave none.
void AskInputName(Names& names) {
  for (;;) {
    con::Prompt(" Name of file(s)? ");
    const std::string answer = con::ReadLine(con::kPathLen);
    if (con::IsHelpAnswer(answer)) HelpAndEnd();
    if (con::IsBlank(answer)) con::Exit();
    if (util::IsSlashAnswer(answer)) {
      con::Pause(con::kRetryPause);
      con::Write(" ");
      continue;
    }
    names.FromAnswer(answer);
    if (!con::IsBlank(names.files[0])) return;
  }
}

// The bounds question; a blank answer keeps LO and HI.
void AskBounds(float& lo, float& hi) {
  con::Prompt(" Input starting and ending X-values: ");
  std::string line = con::ReadLine(kLineLen);
  con::Parse2Num(line, lo, hi);
}

// A step (interval or ratio) asked for until it exceeds LIMIT.
void AskStep(float& step, float limit, std::string_view question, std::string_view refusal) {
  while (step <= limit) {
    con::Prompt(question);
    const std::string answer = con::ReadLine(kLineLen);
    if (!con::IsBlank(answer)) step = con::GetNthNum(1, answer);
    if (step <= limit) Error(refusal);
  }
}

// Steps 7 and 8: the logarithmic or linear grid, asked for until it can be
// built. The data run from D1 to DN.
std::vector<float> RegularGrid(Settings& st, bool log, float d1, float dn) {
  bool ask_bounds = st.xhi == st.xlo;
  std::vector<float> grid;
  for (;;) {
    if (ask_bounds) {
      st.xlo = d1;
      st.xhi = dn;
      AskBounds(st.xlo, st.xhi);
      ask_bounds = false;
    }
    GridStatus status;
    if (log) {
      if (!(st.xlo > 0.0f)) {
        Error("Starting X-value must be bigger than 0");
        ask_bounds = true;
        continue;
      }
      AskStep(st.ratio, 1.0f,
              " Input desired ratio between successive X-values: ", "Must be bigger than 1.0");
      status = LogGrid(st.xlo, st.xhi, st.ratio, d1, dn, kMaxPoints, grid);
    } else {
      AskStep(st.delta, 0.0f, " Input desired X-interval: ", "Must be bigger than 0");
      status = LinearGrid(st.xlo, st.xhi, st.delta, d1, dn, kMaxPoints, grid);
    }
    if (status == GridStatus::kOk) return grid;
    if (status == GridStatus::kTooMany) {
      Error("More than " + con::FmtI(kMaxPoints, 5) + " points");
    } else {
      Error(log ? "Ratio too small for these X-values" : "Interval too small for these X-values");
    }
    (log ? st.ratio : st.delta) = 0.0f;
  }
}

// Step 9: the x values of another file, within the bounds typed.
std::vector<float> FileGrid(Names& names, const std::string& answer, std::string& fname2) {
  int fields = 0;
  names.files[1].clear();
  for (const std::string& field : util::AnswerFields(answer)) {
    if (field.empty()) continue;
    names.files[1] = field;
    ++fields;
  }
  if (fields > 1) util::Warn(kTag, "One x-values file only; using " + names.files[1] + ".");
  fname2 = names.files[1];
  std::vector<float> xs(kMaxPoints), scratch(kMaxPoints);
  std::vector<std::string> head2(util::kHeadLines);
  std::array<std::string, 2> labels2;
  int ix = 0, iy = 0, m = 0;
  // A name given up or a file without points (reported by the reader) ends
  // the run; the status tells a failure.
  if (con::READIN(xs, scratch, kMaxPoints, m, ix, iy, head2, labels2, fname2) !=
      con::ReadResult::kRead)
    con::Exit();
  fname2 = con::Trim(fname2);
  names.files[1] = fname2;
  xs.resize(static_cast<std::size_t>(m));
  float lo = xs.front(), hi = xs.back();
  AskBounds(lo, hi);
  std::vector<float> grid = Within(xs, lo, hi);
  if (grid.empty()) con::RefuseInput(kTag, "No X-values between the bounds.");
  return grid;
}

bool IsLogAnswer(const std::string& a) { return a == "g" || a == "G" || a == "/g" || a == "/G"; }

// A factor as the questions show it: F5.2 with a zero before the point of a
// value below 1 (' 0.00', not '  .00').
std::string Factor(float v) {
  std::string s = con::FmtF(v, 5, 2);
  const std::size_t p = s.find('.');
  if (p != std::string::npos && p > 0 && s[0] == ' ' && (s[p - 1] == ' ' || s[p - 1] == '-')) {
    s.insert(p, "0");
    s.erase(0, 1);
  }
  return s;
}

// Step 11.1 and 11.2: the factors A, B of one axis. A of 0 takes B's value
// (and B becomes 0); for x, an A still 0 would put every point at one
// abscissa, and is asked for again.
void AskFactors(char axis, float& a, float& b) {
  for (;;) {
    con::Prompt(std::string("+Enter A,B for ") + axis + " <= A*" + axis + " + B (/ => (" +
                Factor(a) + "," + Factor(b) + ")) ");
    std::string answer = con::ReadLine(kLineLen);
    float na = a, nb = b;
    con::Parse2Num(answer, na, nb);
    if (na == 0.0f) {
      na = nb;
      nb = 0.0f;
    }
    if (axis == 'X' && na == 0.0f) {
      con::Write(con::Message(kTag, 'E', "A must not be 0 for X"));
      con::EndLine();
      continue;
    }
    a = na;
    b = nb;
    return;
  }
}

void SwitchLog(Settings& st, std::string_view) { st.log = true; }

void SwitchLogQuiet(Settings& st, std::string_view) { st.log = st.quiet = true; }

void SwitchRange(Settings& st, std::string_view sw) {
  if (sw.find(',') == std::string_view::npos) {
    st.xlo = 0.0f;
    st.xhi = con::GetNthNum(1, sw);
  } else {
    st.xlo = con::GetNthNum(1, sw);
    st.xhi = con::GetNthNum(2, sw);
  }
}

void SwitchNone(Settings&, std::string_view) {}  // accepted, without effect

void SwitchStep(Settings& st, std::string_view sw) { st.delta = st.ratio = con::GetNthNum(1, sw); }

void SwitchColumns(Settings& st, std::string_view sw) { util::ColumnNumbers(sw, st.ix, st.iy); }

void SwitchQuiet(Settings& st, std::string_view) {
  st.quiet = true;
  st.ask_rescale = false;
}

void SwitchRescale(Settings& st, std::string_view) {
  st.scale_x = st.rescale = true;
  st.ask_rescale = false;
}

constexpr con::Switch<Settings> kSwitches[] = {
    {"XL", SwitchLogQuiet}, {"X", SwitchRange},   {"Y", SwitchNone},  {"D", SwitchStep},
    {"G", SwitchLog},       {"C", SwitchColumns}, {"Q", SwitchQuiet}, {"S", SwitchRescale},
};

}  // namespace

bool ApplySwitch(const std::string& sw, Settings& st) {
  return con::ApplySwitch<Settings>(kSwitches, st, sw);
}

void MarovelleMain() {
  std::vector<std::string> words, switches;
  con::ParseCmdLine(words, switches, kMaxNames, 20);
  if (con::WantsHelp(words, switches)) HelpAndEnd();
  Settings st;
  for (const std::string& sw : switches)
    if (!ApplySwitch(sw, st)) con::UnknownSwitch(kTag, sw);
  Banner(words.empty());

  Names names;
  for (const std::string& w : words) names.files[names.count++] = w;
  if (names.count == 0) AskInputName(names);

  // The data.
  std::vector<float> x(kMaxPoints), y(kMaxPoints);
  std::vector<std::string> head(util::kHeadLines);
  std::array<std::string, 2> labels;
  std::string fname = names.files[0];
  int n = 0;
  if (con::READIN(x, y, kMaxPoints, n, st.ix, st.iy, head, labels, fname) != con::ReadResult::kRead)
    con::Exit();
  fname = con::Trim(fname);
  names.files[0] = fname;
  // The spline and the grids' range need ascending abscissas; descending
  // data would give the end values everywhere.
  for (int i = 1; i < n; ++i)
    if (!(x[static_cast<std::size_t>(i)] > x[static_cast<std::size_t>(i - 1)]))
      con::RefuseInput(kTag, "X values of " + fname + " do not ascend (point" +
                                 con::FmtI(i + 1, 6) + ").");
  const float d1 = x[0], dn = x[static_cast<std::size_t>(n - 1)];

  // The grid.
  std::vector<float> grid;
  std::string fname2;
  bool ask = false;  // after the DIR pause the question is always asked
  for (;;) {
    std::string answer = st.log ? "G" : "";
    if (names.count >= 2 && !ask) {
      answer = names.files[1];
    } else if (ask || st.xhi == st.xlo || st.delta == 0.0f) {
      con::Prompt(
          " Enter filespec containing X-values at which you wish to interpolate;"
          " or \"G\" for loGarithmic interpolation or <Enter> for linear"
          " interpolation: ");
      answer = con::ReadLine(con::kPathLen);
    }
    std::string a = con::Trim(answer);
    con::LeftJustify(a);
    if (IsLogAnswer(a)) {
      grid = RegularGrid(st, true, d1, dn);
    } else if (a.empty()) {
      grid = RegularGrid(st, false, d1, dn);
    } else if (a == "/") {
      con::Pause(con::kRetryPause);
      con::Write(" ");
      ask = true;
      continue;
    } else {
      grid = FileGrid(names, a, fname2);
    }
    break;
  }
  if (grid.empty()) con::RefuseInput(kTag, "No X-values inside the range of the data.");
  const int m = static_cast<int>(grid.size());

  // The new values.
  std::vector<float> y2(kMaxPoints), work(kMaxPoints);
  con::ResampleBySpline(x, n, grid, m, y, y2, work);
  y.resize(static_cast<std::size_t>(m));

  // Rescaling.
  float ax = 1.0f, bx = 0.0f, ay = 1.0f, by = 0.0f;
  if (st.ask_rescale) {
    con::Prompt(" Rescale data? (N) ");
    const std::string yn = con::ReadLine(1);
    st.rescale = yn == "Y" || yn == "y";
  }
  if (st.rescale) {
    if (st.scale_x) AskFactors('X', ax, bx);
    AskFactors('Y', ay, by);
    for (std::size_t i = 0; i < grid.size(); ++i) {
      grid[i] = grid[i] * ax + bx;
      y[i] = y[i] * ay + by;
    }
  }

  // Header lines.
  std::string line = "Interpolation of " + fname;
  if (!fname2.empty()) line += " to x-axis of " + fname2;
  con::AppendHeaderLine(head, line);
  if (ay != 1.0f || by != 0.0f)
    con::AppendHeaderLine(head, "Data scaled as: Y <== " + con::FormatFileNum(ay, 7) + "*Y + " +
                                    con::FormatFileNum(by, 7));
  if (ax != 1.0f || bx != 0.0f)
    con::AppendHeaderLine(head, "X values scaled as: X <== " + con::FormatFileNum(ax, 7) + "*X + " +
                                    con::FormatFileNum(bx, 7));

  // The output.
  std::string outname = names.count >= 3 ? con::Trim(names.files[2]) : std::string();
  const std::string inname = outname.empty() ? con::DefaultOutputName(fname, "VK") : outname;
  con::Putout(inname, outname, "VK", grid, y, m, head, labels, st.quiet, true);
  con::Exit();
}

}  // namespace marovelle
