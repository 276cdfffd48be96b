#include "dob.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "combine/average.h"
#include "combine/merge.h"
#include "combine/mergeit.h"
#include "combine/names.h"
#include "console/cmdline.h"
#include "console/console.h"
#include "console/datafile.h"
#include "console/driver.h"
#include "console/fixedfmt.h"
#include "console/formatnum.h"
#include "console/listfile.h"
#include "console/switches.h"
#include "console/text.h"
#include "console/textpage.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "plot/dialogue.h"
#include "plot/gfxsetup.h"
#include "plot/qqp.h"

namespace dob {
namespace {

constexpr std::size_t kMaxFiles = 10;
constexpr std::size_t kMaxSwitches = 20;
using con::kHeadLines;

struct Settings {
  bool quick = false;
  bool cumul = false;
  bool spread = false;
  bool fixed = false;  // the columns IX, IY hold for every file
  int ix = 0, iy = 0;
};

// One set of the table: its line, its range in the result and its factor.
struct SetRow {
  std::string line;
  float start = 0.0f, end = 0.0f, gain = 1.0f;
};

void Warn(const std::string& text) { con::Write(con::Message("Dob", 'W', text)); }

void SwitchQuick(Settings& s, std::string_view) { s.quick = true; }

void SwitchColumns(Settings& s, std::string_view word) {
  s.ix = con::ColumnNumber(con::GetNthNum(1, word));
  s.iy = con::ColumnNumber(con::GetNthNum(2, word));
  s.fixed = true;
}

void SwitchPhase(Settings& s, std::string_view) {
  s.ix = 1;
  s.iy = 3;
  s.fixed = true;
}

void SwitchCumulative(Settings& s, std::string_view) { s.cumul = true; }

void SwitchSpread(Settings& s, std::string_view) { s.spread = true; }

constexpr con::Switch<Settings> kSwitches[] = {
    {"Q", SwitchQuick},      {"CO", SwitchColumns}, {"P", SwitchPhase},
    {"C", SwitchCumulative}, {"S", SwitchSpread},
};

Settings ProcessSwitches(const std::vector<std::string>& sw) {
  Settings s;
  con::ApplySwitches<Settings>(kSwitches, s, sw, "Dob");
  return s;
}

void Banner(bool no_files) {
  con::Write(" Dob -- Version 2.3c");
  con::Write(" Program to merge/average separate data sets into one file.");
  con::Write(" Program will handle up to " + con::FmtI(kMaxIn, 6) + " data points in input file");
  con::Write(" and up to " + con::FmtI(kMaxOut, 6) + " data points in output file.");
  con::Write(" ");
  if (no_files) {
    con::Write("+Enter ? or /h for help.");
    con::Write(" ");
  }
}

// A bare "?" is not help here and goes on as a name.
bool IsSetHelp(std::string_view answer) {
  const std::string t = con::Trim(answer);
  return t == "/h" || t == "/H" || t == "/?";
}

// TEXT placed at 1-based position POS of LINE (padded with blanks).
void PutAt(std::string& line, std::size_t pos, std::string_view text) {
  // Pads with blanks up to column pos - 1 and never shortens; without it the next resize would
  // fill with NUL characters. POS must be at least 1, as pos - 1 is unsigned.
  line.resize(std::max(line.size(), pos - 1), ' ');
  // Cuts whatever stood from POS on, so TEXT replaces the tail instead of following it.
  line.resize(pos - 1);
  line += text;
}

void ShowTable(const std::vector<SetRow>& rows) {
  std::string head = " No.   Filespec";
  PutAt(head, 40, "Freq. range");
  PutAt(head, 58, "Gain");
  PutAt(head, 67, "1/Gain");
  con::Write(head);
  for (std::size_t j = 0; j < rows.size(); ++j) {
    const SetRow& r = rows[j];
    con::Write(" " + con::FmtI(static_cast<long long>(j + 1), 3) + "   " + con::FmtA(r.line, 22) +
               "  " + con::FmtF(r.start, 10, 2) + " - " + con::FmtF(r.end, 10, 2) + "  " +
               con::FmtF(r.gain, 7, 4) + "  " + con::FmtF(1.0f / r.gain, 7, 4));
  }
}

// A factor in the header lines: Fwidth.decimals, or its seven digits where
// that field cannot hold it.
std::string Factor(float v, int width, int decimals) {
  std::string t = con::FmtF(v, width, decimals);
  if (t.find('*') == std::string::npos) return t;
  t = con::FormatFileNum(v, 7);
  const std::size_t w = static_cast<std::size_t>(width);
  if (t.size() < w) t.insert(0, w - t.size(), ' ');
  return t;
}

// The table of sets after the header lines read (and the scaling line after
// a rescale by A, B), as far as the 60 header lines hold them.
void AddTable(std::vector<std::string>& head, const std::vector<SetRow>& rows, float a, float b) {
  head.resize(kHeadLines);
  const bool rescaled = a != 1.0f || b != 0.0f;
  int n = 1 + con::UsedHeaderLines(head);
  auto line = [&](int k) -> std::string& { return head[static_cast<std::size_t>(k - 1)]; };
  if (n <= 58) {
    std::string t = "Dob   Filespec";
    PutAt(t, 44, "Freq. range");
    PutAt(t, 63, "Gain");
    if (rescaled) PutAt(t, 69, "Sc-gain");
    t.resize(80, ' ');
    line(n) = t;
    ++n;
  }
  const int k = static_cast<int>(rows.size());
  for (int j = 1; j <= k && n + j - 1 <= kHeadLines; ++j) {
    const SetRow& r = rows[static_cast<std::size_t>(j - 1)];
    std::string t = con::FmtI(j, 3) + "   " + con::FmtA(r.line, 29) + " " +
                    con::FmtF(r.start, 10, 2) + " - " + con::FmtF(r.end, 10, 2) + " " +
                    Factor(r.gain, 7, 4);
    if (rescaled) t += " " + Factor(r.gain * a, 7, 4);
    line(n + j - 1) = t;
  }
  n = n + k;
  if (n <= kHeadLines && rescaled)
    line(n) = " Data scaled as: Y <== " + Factor(a, 8, 4) + "*Y + " + Factor(b, 8, 4) +
              ".  Sc-gain is the final factor.";
}

}  // namespace

std::string OutputName(std::string_view name) {
  const con::NameParts parts = con::SplitExtension(name);
  if (!parts.has_ext) return parts.stem + ".MRG";
  const std::string ext = parts.ext.substr(0, 3);
  if (ext == "LOF" || ext == "lof") return parts.stem + ".MRG";
  return con::Trim(name);
}

std::string ListName(std::string_view name) { return con::DefaultOutputName(name, "LOF"); }

void ShowDobHelp() {
  static const std::string kTitle = std::string(26, ' ') + "Program Dob";
  static constexpr std::string_view kPage1[] = {
      " Dob merges or averages several blocks of data into one data",
      " set. It asks for the output file and then for at least two",
      " data files, in order of rising frequency. The merge region is",
      " set by clicking left and right of it with the mouse (or by",
      " moving the cursor with the arrow keys, then a number key).",
      " ",
      " File names given on one line are averaged; with /s (std dev)",
      " the average and standard deviation of these files are written.",
      " Merging and averaging can be intermixed, but not with the std",
      " dev calculation.",
      " ",
      " A list of files, one data set a line, can replace the",
      "   prompt. The LOF must have the same name as the output file",
      "   and the extension `LOF'.",
  };
  static constexpr std::string_view kPage2[] = {
      "  /H /? --- get help.   /Q  --- Quick: fewer questions.",
      "  /C    --- Cumulative: Initial factor is previous one.",
      "  /S    --- Find average and std dev of a set of files.",
      "  /COLi,j  --- Data are in COLumns i and j.",
      "  /P (or PE) --- Data are in the PE layout, columns 1 and 3.",
      " Switches begin with \"/\" or \"-\", may be separated by blanks",
      " and may be upper or lower case. Example:",
      "   Dob MYDATA  <-- MYDATA.MRG is the output file",
      " with a list MYDATA.LOF of three lines",
      "        X006Y04A.bru",
      "        X006Y03A.bru,X006y03B.bru, X006y03C.bru",
      "        X006Y02A.bru x006y02b.bru",
      " merges three frequency regions, averaging data sets A, B and C",
      " in region 2 and A and B in region 3.",
  };
  const con::HelpPage pages[] = {{kTitle, kPage1}, {kTitle, kPage2}};
  con::ShowHelpPages(pages, {.clear = con::PageClear::kScreen});
}

namespace {

// The output name given on the command line or asked for; a blank answer
// ends the program.
std::string AskOutputName(const std::vector<std::string>& files) {
  if (!files.empty()) return files[0];
  con::Prompt(" Output file?  ");
  std::string given = con::Trim(con::ReadLine(con::kPathLen));
  if (con::IsHelpAnswer(given)) plot::HelpAndEnd(ShowDobHelp);
  if (con::KeepsDefault(given)) plot::EndProgram();
  return given;
}

// A run's work: the set being read, the spectrum merged so far and the table
// of the sets merged into it.
struct MergeRun {
  std::vector<float> xn = std::vector<float>(kMaxIn), yn = std::vector<float>(kMaxIn),
                     spread = std::vector<float>(kMaxIn), xm = std::vector<float>(kMaxOut),
                     ym = std::vector<float>(kMaxOut), wx = std::vector<float>(kMaxIn),
                     wy = std::vector<float>(kMaxIn);
  std::vector<std::string> head = std::vector<std::string>(kHeadLines);
  std::array<std::string, 2> labels;
  std::vector<SetRow> rows;
  int nm = 0;
  float gain = 1.0f;
  bool any_line = false;
  std::string previous, last_name;
};

// The next line of set names: from the list file while it lasts, then asked
// for. False at the end of the sets.
bool NextSetLine(const std::vector<std::string>& list, int nlist, int& listed, const MergeRun& run,
                 std::string& line) {
  if (listed < nlist) {
    line = list[static_cast<std::size_t>(listed++)];
    return true;
  }
  if (static_cast<int>(run.rows.size()) >= kMaxSets) {
    Warn("No more than " + std::to_string(kMaxSets) +
         " sets can be merged; no further set is read.");
    con::NoteFailure();
    return false;
  }
  con::Prompt(run.any_line ? " Previous: " + run.previous + ".  Next?  "
                           : std::string(" Name of input data file(s)?  "));
  // A line may name several files, each kept whole.
  line = con::ReadLine(con::kPathLen);
  if (IsSetHelp(line)) plot::HelpAndEnd(ShowDobHelp);
  return !con::IsBlank(line);
}

// The set of one line into RUN.xn, RUN.yn (and RUN.spread): one file read, or
// the files of the line averaged. Returns its points (0 when given up).
int ReadSet(Settings& s, std::vector<std::string>& names, MergeRun& run,
            std::vector<std::string>& set_head, std::array<std::string, 2>& set_labels) {
  int n = 0;
  if (names.size() == 1) {
    if (!s.fixed) s.ix = s.iy = 0;
    std::string name = names[0];
    con::READIN(run.xn, run.yn, kMaxIn, n, s.ix, s.iy, set_head, set_labels, name);
    if (con::IsBlank(name)) n = 0;
    else names[0] = name;
    std::fill_n(run.spread.begin(), std::max(n, 0), 0.0f);
    return n;
  }
  plot::ClearTextWindow();
  const combine::AverageOptions opt{.tag = "DobeIn",
                                    .keepcol = s.fixed,
                                    .shortest = true,
                                    .first_header = true,
                                    .spread = s.spread,
                                    .empty_record = true};
  if (combine::AverageFiles(names, run.xn, run.yn, run.spread, kMaxIn, n, s.ix, s.iy, set_head,
                            set_labels, opt) == 0) {
    combine::ReportNoPoints("DobeIn");
    plot::RestoreStartMode();
    con::NoteFailure();
    con::Exit();
  }
  return n;
}

// Merges the set of N points read from LINE into the result (the first set
// is the result). False, with a warning, when the set is left out.
bool MergeSet(const Settings& s, const std::string& line, int n, MergeRun& run) {
  const std::size_t last = static_cast<std::size_t>(n - 1);
  if (run.rows.empty()) {
    std::copy_n(run.xn.begin(), n, run.xm.begin());
    std::copy_n(run.yn.begin(), n, run.ym.begin());
    run.nm = n;
    run.rows.push_back({line, run.xn[0], run.xn[last], 1.0f});
    return true;
  }
  combine::MergeSets sets{.xn = run.xn,
                          .yn = run.yn,
                          .nn = n,
                          .xm = run.xm,
                          .ym = run.ym,
                          .nm = run.nm,
                          .maxm = kMaxOut,
                          .wx = run.wx,
                          .wy = run.wy,
                          .maxt = kMaxIn};
  combine::MergeChoice choice{.gain = run.gain, .quick = s.quick, .cumul = s.cumul};
  const combine::MergeOutcome merged = combine::MERGEit(sets, choice);
  run.nm = sets.nm;
  run.gain = choice.gain;
  const float xl = choice.xl, xr = choice.xr;
  if (merged != combine::MergeOutcome::kMerged) {
    Warn(line + " left out: the merged spectrum would exceed " + std::to_string(kMaxOut) +
         " points.");
    con::NoteFailure();
    return false;
  }
  run.rows.back().end = xr;
  run.rows.push_back({line, xl, run.xn[last], run.gain});
  return true;
}

// Reads and merges the sets of the list file LISTNAME and those asked for.
void MergeSets(Settings& s, const std::string& listname, MergeRun& run) {
  std::vector<std::string> list(kMaxSets);
  int nlist = 0;
  bool exists = false;
  con::ReadList(list, kMaxSets, nlist, listname, exists);
  if (!exists) nlist = 0;
  int listed = 0;
  std::string line;
  while (NextSetLine(list, nlist, listed, run, line)) {
    con::LeftJustify(line);
    line = con::Trim(line);
    std::vector<std::string> names = combine::NamesOfLine(line);
    if (names.empty()) continue;
    run.any_line = true;

    std::vector<std::string> set_head(kHeadLines);
    std::array<std::string, 2> set_labels = run.labels;
    const int n = ReadSet(s, names, run, set_head, set_labels);
    run.previous = con::Trim(names.back());
    // A set without points (or given up) would merge the previous set again.
    if (n <= 0) {
      Warn("No points in " + line + "; set left out.");
      con::NoteFailure();
      continue;
    }
    if (!combine::Ascending(run.xn, n)) {
      Warn("Frequencies in " + names[0] + " do not ascend; set left out.");
      con::NoteFailure();
      continue;
    }
    if (!MergeSet(s, line, n, run)) continue;
    run.head = set_head;
    run.labels = set_labels;
    run.last_name = names.back();
    if (s.spread) break;
  }
}

// The table of the sets, the rescaling and the output file.
void WriteMerged(const Settings& s, MergeRun& run, std::string& outname) {
  ShowTable(run.rows);
  float a = 1.0f, b = 0.0f;
  if (!s.quick) {
    con::Write(" Data can be rescaled (<cr> to skip).");
    combine::RescaleData(run.ym, run.nm, a, b);
    // The spread of values scaled by A is scaled by |A|.
    if (s.spread)
      for (int i = 0; i < run.nm; ++i) run.spread[static_cast<std::size_t>(i)] *= std::fabs(a);
  }
  AddTable(run.head, run.rows, a, b);

  if (s.spread) {
    const std::array<std::string, 3> titles = {run.labels[0], run.labels[1], ""};
    con::Put3Out(run.last_name, outname, "MRG", run.xm, run.ym, run.spread, run.nm, run.head,
                 titles, s.quick, true);
  } else {
    con::Putout(run.last_name, outname, "MRG", run.xm, run.ym, run.nm, run.head, run.labels,
                s.quick, true);
  }
}

}  // namespace

void DobMain() {
  plot::KeepStartMode();
  // Plots take their ranges from the data.
  plot::Session().options.XNotAsked = plot::Session().options.YNotAsked = true;
  std::vector<std::string> files, sw;
  con::ParseCmdLine(files, sw, kMaxFiles, kMaxSwitches);
  if (con::WantsHelp(files, sw)) plot::HelpAndEnd(ShowDobHelp);
  Settings s = ProcessSwitches(sw);
  Banner(files.empty());

  // The output name, and the list of sets named after it.
  const std::string given = AskOutputName(files);
  std::string outname = OutputName(given);
  MergeRun run;
  MergeSets(s, ListName(given), run);
  plot::RestoreStartMode();

  if (run.rows.empty()) {
    if (run.any_line) con::RefuseInput("Dob", "No data set with points.");
    con::Write(" No output.");
    con::Exit();
  }
  WriteMerged(s, run, outname);
  plot::RestoreStartMode();
  if (con::IsBlank(outname) || con::KeepsDefault(outname)) con::Write(" No output.");
  else con::Write(" Done. File is in " + con::Trim(outname));
  con::Exit();
}

}  // namespace dob
