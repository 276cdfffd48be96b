// Vu: the driver. Set 1 (the lowest temperature) is the first estimate of
// the mid-infrared part; every further set gets a Drude fit to what remains
// after the estimate is taken off, the rest is averaged into a new estimate,
// and the passes repeat until the mean Drude parameters settle.
#include "vu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "combine/average.h"
#include "console/cmdline.h"
#include "console/console.h"
#include "console/datafile.h"
#include "console/spectrum.h"
#include "console/driver.h"
#include "console/fixedfmt.h"
#include "console/formatnum.h"
#include "console/listfile.h"
#include "console/spline.h"
#include "console/switches.h"
#include "console/text.h"
#include "console/textpage.h"
#include "drude.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/size.h"
#include "plot/dialogue.h"
#include "plot/gfxsetup.h"
#include "plot/qqp.h"

namespace vu {
namespace {

constexpr int kMaxPoints = 7168;
constexpr int kMaxSets = 50;
using con::kHeadLines;
constexpr int kMaxPasses = 100;
constexpr std::size_t kMaxFiles = 10;
constexpr std::size_t kMaxSwitches = 20;

struct Settings {
  float wmax = 300.0f;  // the Drude fits run up to this frequency
  float tol = 0.05f;    // the passes end when the mean parameters change less
  bool quick = false;   // no plots, no pause questions, default output names
};

// One set: the names on its line (as the reader left them), its title and
// the Drude parameters of its latest fit.
struct Set {
  std::vector<std::string> names;
  std::string title;
  float wp = 0.0f, gamma = 0.0f;
};

using con::Spectrum;

// Work arrays of one Drude fit.
struct FitWork {
  std::vector<float> smir, w2, yw, model, rest;
};

struct Run {
  Settings s;
  std::array<std::string, 2> labels;
  std::vector<Set> sets;           // sets[0] is set 1
  std::vector<std::string> head1;  // set 1's header lines
  std::vector<float> x2, average;  // set 2's frequencies and the mid-infrared average
};

using plat::Sz;

// ------------------------------------------------------------ endings ---

// The end of a run that stops because of an error: the start mode back, the
// messages, status 1.
[[noreturn]] void FatalEnd(const std::vector<std::string>& records) {
  plot::RestoreStartMode();
  for (const std::string& r : records) con::Write(r);
  con::NoteFailure();
  con::Exit();
}

// ------------------------------------------------------------ start-up ---

void SwitchQuick(Settings& s, std::string_view) { s.quick = true; }

void SwitchFitLimit(Settings& s, std::string_view word) { s.wmax = con::GetNthNum(1, word); }

void SwitchTolerance(Settings& s, std::string_view word) { s.tol = con::GetNthNum(1, word); }

constexpr con::Switch<Settings> kSwitches[] = {
    {"Q", SwitchQuick},
    {"W", SwitchFitLimit},
    {"T", SwitchTolerance},
};

void ProcessSwitches(const std::vector<std::string>& sw, Settings& s) {
  con::ApplySwitches<Settings>(kSwitches, s, sw, "Vu");
}

void Banner(bool no_files) {
  con::Write(" Vu -- Version 1.2a");
  con::Write(" Program makes a two-component decomposition of Sigma1.");
  if (no_files) con::Write("+Enter ? or /h for help.");
}

// The output name as given, and the list named after it.
struct Names {
  std::string output, list;
};

Names NamesOf(const std::string& given) {
  const std::string name = con::Trim(given);
  const con::NameParts parts = con::SplitExtension(name);
  Names n;
  n.list = parts.stem + ".LOF";
  if (!parts.has_ext) {
    n.output = name + ".MIA";
  } else {
    const std::string ext = parts.ext.substr(0, 3);
    n.output = ext == "LOF" || ext == "lof" ? parts.stem + ".MIA" : name;
  }
  return n;
}

std::string AskOutputName(const std::vector<std::string>& files) {
  if (!files.empty()) return files[0];
  con::Prompt(" Output file? (Or, .LOF file?)  ");
  std::string answer = con::ReadLine(con::kPathLen);
  if (con::IsHelpAnswer(answer)) plot::HelpAndEnd(ShowVuHelp);
  if (con::IsBlank(answer)) plot::EndProgram();
  return con::Trim(answer);
}

// The next set line: from the list, else typed. Empty when the input of sets
// ends.
class SetLines {
 public:
  explicit SetLines(const std::string& listname) {
    list_.resize(kMaxSets);
    bool exists = false;
    int n = 0;
    con::ReadList(list_, kMaxSets, n, listname, exists);
    list_.resize(Sz(n));
    from_list_ = n > 0;
  }

  bool FromList() const { return from_list_; }

  // K is the number of sets taken so far; PREVIOUS the last set's last name.
  std::string Next(int k, const std::string& previous) {
    if (from_list_) return next_ < list_.size() ? list_[next_++] : std::string();
    if (k == 0) con::Prompt(" Name of lowest temperature file(s)?  ");
    else if (k == 1) con::Prompt(" Name of input file(s)?  ");
    else con::Prompt(" Previous: " + previous + ". Next input file(s)?  ");
    std::string answer = con::ReadLine(con::kPathLen);
    if (con::IsHelpAnswer(answer)) plot::HelpAndEnd(ShowVuHelp);
    if (k == 0 && con::IsBlank(answer)) plot::EndProgram();
    return answer;
  }

 private:
  std::vector<std::string> list_;
  std::size_t next_ = 0;
  bool from_list_ = false;
};

// ------------------------------------------------------------ reading ---

// Reads a set (one name by the reader, several averaged); false when it
// yields no points. PLOT shows the files of an averaged set.
bool ReadSet(Set& set, Spectrum& sp, std::array<std::string, 2>& labels, bool plot) {
  // The labels of every set are the run's.
  sp.labels = labels;
  if (set.names.size() == 1) {
    con::Columns cols;
    con::ReadSpectrum(set.names[0], sp, kMaxPoints, cols);
  } else {
    combine::AverageOptions opt;
    opt.quick = !plot;
    std::vector<float> unused;
    int ix = 0, iy = 0, n = 0;
    sp.Resize(kMaxPoints);
    combine::AverageFiles(set.names, sp.x, sp.y, unused, kMaxPoints, n, ix, iy, sp.head, sp.labels,
                          opt);
    sp.Resize(n);
  }
  labels = sp.labels;
  if (sp.N() == 0) return false;
  set.title = con::Trim(sp.head[0]);
  return true;
}

// The name that stands for a set in messages.
std::string Shown(const Set& set) {
  if (set.names.empty()) return "";
  return set.names.size() > 1 ? set.names[0] + " ..." : set.names[0];
}

// Reads a set again for a later pass; a set that can no longer be read ends
// the run.
void ReadAgain(Set& set, Spectrum& sp, std::array<std::string, 2>& labels) {
  const std::string shown = Shown(set);
  if (!ReadSet(set, sp, labels, false))
    FatalEnd({con::Message("Vu", 'F', "No points in " + shown + " when it was read again!")});
}

// ---------------------------------------------------------- Drude fit ---

// Interpolates the estimate at the set's frequencies and fits the Drude
// term; every failure of the fit ends the run with its message. On return
// W.smir holds the estimate, W.yw the data minus it and W.model the Drude
// curve (over the fit range), W.rest the data minus the Drude curve at all
// points.
DrudeFit FitSet(const Set& set, const Spectrum& sp, const Estimate& est, float wmax, FitWork& w,
                int& nfit) {
  const int n = sp.N();
  w.smir = con::SplineResampled(est.x, est.y, static_cast<int>(est.x.size()), sp.X(), n);
  w.w2.assign(sp.x.size(), 0.0f);
  w.yw.assign(sp.x.size(), 0.0f);
  w.model.assign(sp.x.size(), 0.0f);
  nfit = FitCount(sp.X(), n, wmax);
  const DrudeFit f = FitDrude(sp.X(), sp.Y(), w.smir, nfit, w.w2, w.yw, w.model);
  const std::string shown = Shown(set);
  if (f.left_out > 0) {
    con::Write(con::Message("Vu", 'W',
                            std::to_string(f.left_out) + " point(s) of " + shown +
                                " equal to the mid-IR estimate left out of the Drude fit."));
  }
  if (f.used < 2) {
    FatalEnd(
        {con::Message("Vu", 'F', "Fewer than two points for the Drude fit of file " + shown + "!"),
         " Presently w_max = " + con::FmtF(wmax, 5, 1) +
             "; the fit needs two points up to w_max where the data differ from the"
             " estimate."});
  }
  if (!f.solved) {
    FatalEnd({con::Message("Vu", 'F', "Drude fit of file " + shown + " failed: singular matrix!")});
  }
  if (f.wp < 0.0f) {
    FatalEnd(
        {con::Message("Vu", 'F', "Negative intercept in 1/sigma plot for file " + shown + "!"),
         " Generally caused by too high a conductivity or a Drude term in lowest temp data. "});
  }
  if (f.gamma <= 0.0f) {
    FatalEnd({con::Message("Vu", 'F', "Negative slope in 1/sigma plot! "),
              " Generally caused by too high a conductivity in lowest temp data. "});
  }
  w.rest.resize(sp.x.size());
  for (int i = 0; i < n; ++i) w.rest[Sz(i)] = sp.y[Sz(i)] - DrudeSigma(sp.x[Sz(i)], f.wp, f.gamma);
  return f;
}

// Adds the set's remainder (on its own frequencies) to SUM on set 2's.
void AddToSum(const Spectrum& sp, const FitWork& w, const std::vector<float>& x2,
              std::vector<float>& sum, bool first) {
  if (first) {
    sum.assign(w.rest.begin(), w.rest.end());
    return;
  }
  const std::vector<float> r =
      con::SplineResampled(sp.X(), w.rest, sp.N(), x2, static_cast<int>(x2.size()));
  for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += r[i];
}

struct Means {
  float wp = 0.0f, gamma = 0.0f;
};

Means MeansOf(const std::vector<Set>& sets) {
  Means m;
  double wp = 0.0, gamma = 0.0;
  for (std::size_t k = 1; k < sets.size(); ++k) {
    wp += sets[k].wp;
    gamma += sets[k].gamma;
  }
  const double count = static_cast<double>(sets.size() - 1);
  m.wp = static_cast<float>(wp / count);
  m.gamma = static_cast<float>(gamma / count);
  return m;
}

// ------------------------------------------------------------- plots ---

struct Plot {
  plot::QuickView view;
  void Show(std::vector<float>& x, std::vector<float>& y, int n, bool new_axes) {
    view.rescale = new_axes;
    if (new_axes) view.curve = 0;
    plot::QQP(x, y, n, view);
  }
};

// The first pass's view of a fit, and the question to go on.
void ShowFirstFit(Plot& p, Spectrum& sp, FitWork& w, int nfit, const Set& set, float wmax) {
  std::vector<float> x(sp.x.begin(), sp.x.begin() + nfit);
  p.Show(x, w.yw, nfit, true);
  p.Show(x, w.model, nfit, false);
  plot::ClearTextWindow();
  con::Write("+" + Shown(set));
  con::Write(" If fit is bad, reduce w_max: /w. Presently w_max = " + con::FmtF(wmax, 5, 1));
  con::Prompt(" Type \"Q\" to quit now; <cr> to continue: ");
  const std::string answer = con::ReadLine(80);
  const std::string t = con::Trim(answer);
  if (!t.empty() && (t[0] == 'Q' || t[0] == 'q')) plot::EndProgram();
}

// An iteration pass's view: the Drude part and curve, then the remainder.
void ShowPassFit(Plot& p, Spectrum& sp, FitWork& w, int nfit, const Set& set, bool first) {
  std::vector<float> x(sp.x.begin(), sp.x.begin() + nfit);
  p.Show(x, w.yw, nfit, first);
  p.Show(x, w.model, nfit, false);
  con::Write("+" + Shown(set));
  std::vector<float> all = sp.x;
  p.Show(all, w.rest, sp.N(), false);
}

// ------------------------------------------------------------ passes ---

// Reads the sets and runs the first pass, set by set as they come.
void FirstPass(Run& run, const std::string& listname) {
  SetLines lines(listname);
  Spectrum sp;
  FitWork w;
  Plot p;
  Estimate est;
  std::vector<float> sum;
  std::string previous;
  for (;;) {
    const int k = static_cast<int>(run.sets.size());
    if (k == kMaxSets) {
      // A list longer than that is cut by the list reader with its warning.
      if (!lines.FromList()) {
        con::Write(con::Message(
            "Vu", 'W', "At most " + std::to_string(kMaxSets) + " sets; no further set is read."));
        con::NoteFailure();
      }
      break;
    }
    const std::string line = lines.Next(k, previous);
    Set set;
    set.names = con::Tokens(line);
    if (set.names.empty()) {
      if (k == 0) plot::EndProgram();
      break;
    }
    const std::string shown = Shown(set);
    if (!ReadSet(set, sp, run.labels, !run.s.quick)) {
      if (k == 0) {
        plot::RestoreStartMode();
        combine::ReportNoPoints(set.names.size() > 1 ? "AveIn" : "Vu");
        FatalEnd({});
      }
      con::Write(con::Message("Vu", 'W', "No points in " + shown + "; the set is left out."));
      con::NoteFailure();
      continue;
    }
    previous = set.names.back();
    if (k == 0) {
      est = PadEstimate(sp.X(), sp.Y(), sp.N(), kMaxPoints);
      run.head1 = sp.head;
      run.sets.push_back(set);
      continue;
    }
    int nfit = 0;
    const DrudeFit f = FitSet(set, sp, est, run.s.wmax, w, nfit);
    if (!run.s.quick) ShowFirstFit(p, sp, w, nfit, set, run.s.wmax);
    set.wp = f.wp;
    set.gamma = f.gamma;
    if (k == 1) run.x2 = sp.x;
    AddToSum(sp, w, run.x2, sum, k == 1);
    run.sets.push_back(set);
  }
  if (run.sets.size() < 2) {
    plot::RestoreStartMode();
    con::RefuseInput("Vu",
                     "At least two sets are needed: the lowest temperature data and one to"
                     " decompose.");
  }
  const float count = static_cast<float>(run.sets.size() - 1);
  run.average = sum;
  for (float& v : run.average) v /= count;
}

// Iteration passes until the mean Drude parameters settle (at most
// kMaxPasses).
void IterationPasses(Run& run) {
  Means old = MeansOf(run.sets);
  Spectrum sp;
  FitWork w;
  Plot p;
  for (int pass = 1;; ++pass) {
    const Estimate est =
        PadEstimate(run.x2, run.average, static_cast<int>(run.x2.size()), kMaxPoints);
    std::vector<float> sum;
    for (std::size_t k = 1; k < run.sets.size(); ++k) {
      Set& set = run.sets[k];
      ReadAgain(set, sp, run.labels);
      int nfit = 0;
      const DrudeFit f = FitSet(set, sp, est, run.s.wmax, w, nfit);
      if (!run.s.quick) ShowPassFit(p, sp, w, nfit, set, k == 1);
      set.wp = f.wp;
      set.gamma = f.gamma;
      AddToSum(sp, w, run.x2, sum, k == 1);
    }
    const float count = static_cast<float>(run.sets.size() - 1);
    run.average = sum;
    for (float& v : run.average) v /= count;
    const Means now = MeansOf(run.sets);
    const float change = RelativeChange(now.wp, now.gamma, old.wp, old.gamma);
    if (!(change > run.s.tol)) return;
    if (pass == kMaxPasses) {
      plot::RestoreStartMode();
      con::Write(con::Message("Vu", 'W',
                              "The mean Drude parameters did not settle in " +
                                  std::to_string(kMaxPasses) + " passes (last relative change " +
                                  con::FormatNum(change, 4) + "); the last pass is written."));
      return;
    }
    old = now;
  }
}

// ------------------------------------------------------------ outputs ---

// HEAD with LINES put in from its first empty line on.
std::vector<std::string> WithLines(std::vector<std::string> head,
                                   const std::vector<std::string>& lines) {
  std::size_t at = 0;
  while (at < head.size() && !con::IsBlank(head[at])) ++at;
  for (const std::string& l : lines) {
    if (at >= head.size()) break;
    head[at++] = l;
  }
  return head;
}

std::string WpGammaLine(const Set& set) {
  return "Wp = " + con::FormatFileNum(set.wp, 7) +
         " cm-1.  Gamma = " + con::FormatFileNum(set.gamma, 7) + " cm-1.";
}

void WriteAverage(Run& run, std::string& outname) {
  std::vector<std::string> head(kHeadLines);
  std::size_t at = 0;
  head[at++] = "Mid-IR average from two component analysis of: ";
  for (std::size_t k = 1; k < run.sets.size() && at < head.size(); ++k)
    head[at++] = run.sets[k].title;
  for (const std::string& h : run.head1) {
    if (at >= head.size()) break;
    if (!con::IsBlank(h)) head[at++] = h;
  }
  con::Putout(outname, outname, "MIA", run.x2, run.average, static_cast<int>(run.x2.size()), head,
              run.labels, run.s.quick, true);
}

void WriteParts(Run& run) {
  const Estimate mia =
      PadEstimate(run.x2, run.average, static_cast<int>(run.x2.size()), kMaxPoints);
  Spectrum sp;
  for (std::size_t k = 1; k < run.sets.size(); ++k) {
    Set& set = run.sets[k];
    ReadAgain(set, sp, run.labels);
    if (set.names.size() > 1) plat::ClearScreen(plat::kGClearScreen);
    const std::string inname = set.names.back();
    std::vector<float> part(sp.x.size());
    for (int i = 0; i < sp.N(); ++i)
      part[Sz(i)] = sp.y[Sz(i)] - DrudeSigma(sp.x[Sz(i)], set.wp, set.gamma);
    std::string name;
    con::Putout(inname, name, "MIR", sp.X(), part, sp.N(),
                WithLines(sp.head, {"Mid-IR data from two component analysis.", WpGammaLine(set)}),
                run.labels, run.s.quick, true);
    const std::vector<float> mir =
        con::SplineResampled(mia.x, mia.y, static_cast<int>(mia.x.size()), sp.X(), sp.N());
    for (int i = 0; i < sp.N(); ++i) part[Sz(i)] = sp.y[Sz(i)] - mir[Sz(i)];
    const std::string dc =
        "Sigma_dc = " + con::FormatFileNum(SigmaDC(set.wp, set.gamma), 7) +
        " Ohm-1 cm-1.  Rho_dc = " + con::FormatFileNum(RhoDC(set.wp, set.gamma), 7) + " uOhmCm.";
    name.clear();
    con::Putout(inname, name, "DRU", sp.X(), part, sp.N(),
                WithLines(sp.head,
                          {"Drude part from two component analysis.", WpGammaLine(set), dc}),
                run.labels, run.s.quick, true);
  }
}

}  // namespace

void ShowVuHelp() {
  static constexpr std::string_view kPage1[] = {
      " This program makes a two-component decomposition of the optical",
      " conductivity (Sigma1) of spectra measured at several",
      " temperatures into a Drude part, different for each spectrum,",
      " and a mid-IR part common to all of them.",
      " ",
      " It asks first for the output (mid-IR average) file, then for at",
      " least two data files. The first is the lowest temperature",
      " conductivity, used as the first estimate of the mid-IR part;",
      " the rest are the ones to decompose. Several file names on one",
      " line are averaged.",
      " ",
      "   A list of files (LOF), one line a set, may replace the input",
      "   prompt. The LOF must have the same name as the MIR average",
      "   output file, with the extension `LOF'.",
      " ",
      " The file name and the switches may be given on the command",
      " line.",
  };
  static constexpr std::string_view kPage2[] = {
      " Switches:",
      "   /H or /? --- get help.",
      "   /Q       --- Quick: fewer questions.",
      "   /T###    --- Tolerance for convergance ###.",
      "   /W###    --- Carry out Drude fits to freq. ###.",
      " Switches start with \"/\" or \"-\".",
      " ",
      " Example list file MYDATA.LOF:",
      "         f1006.s1",
      "         f1100A.s1, f1100B.s1 f1100C.s1",
      "         f1150A.s1 f1150B.sig",
      "         f1200.s1",
      " carries out three analyses, averaging A, B and C in region 1",
      " and A and B in region 2.",
  };
  static constexpr std::string_view kTitle = "                               Vu";
  static constexpr con::HelpPage kPages[] = {{kTitle, kPage1}, {kTitle, kPage2}};
  con::ShowHelpPages(kPages, {.end_line = true, .clear = con::PageClear::kScreen});
}

void VuMain() {
  Run run;
  plot::KeepStartMode();
  std::vector<std::string> files, switches;
  con::ParseCmdLine(files, switches, kMaxFiles, kMaxSwitches);
  if (con::WantsHelp(files, switches)) plot::HelpAndEnd(ShowVuHelp);
  ProcessSwitches(switches, run.s);
  Banner(files.empty());

  const Names names = NamesOf(AskOutputName(files));
  std::string outname = names.output;
  FirstPass(run, names.list);
  IterationPasses(run);

  plot::RestoreStartMode();
  WriteAverage(run, outname);
  WriteParts(run);
  plot::EndProgram();
}

}  // namespace vu
