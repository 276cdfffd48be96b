// Merune: the driver. Each cycle takes frequencies (a data file, or a grid
// in the first cycle), a quantity, a parameter file, and writes the
// spectrum and, for the additive quantities, one spectrum per oscillator.
#include "merune.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "console/cmdline.h"
#include "console/console.h"
#include "console/datafile.h"
#include "console/driver.h"
#include "console/fixedfmt.h"
#include "console/formatnum.h"
#include "console/spectrum.h"
#include "console/switches.h"
#include "console/text.h"
#include "console/textpage.h"
#include "fitting/driver.h"
#include "fitting/grid.h"
#include "fitting/prm.h"
#include "fitting/quantity.h"
#include "fitting/spectrum.h"
#include "fitting/tables.h"
#include "optics/prmfile.h"
#include "platform/screen.h"
#include "platform/size.h"
#include "plot/dialogue.h"
#include "plot/gfxsetup.h"
#include "plot/qqp.h"

namespace merune {
namespace {

constexpr std::size_t kMaxFiles = 10;
constexpr std::size_t kMaxSwitches = 20;
constexpr std::size_t kAnswerLen = 80;
// "I need a file for the parameters!" errors that end the program.
constexpr int kNeedFileErrors = 5;

using plat::Sz;

bool Starts(std::string_view word, std::string_view prefix) {
  return word.substr(0, prefix.size()) == prefix;
}

// The quantity switches in the order they are tested: a word beginning with
// LETTERS, and with none of the EXCEPT prefixes, selects KIND.
struct QuantitySwitch {
  std::string_view letters;
  int kind;
  std::array<std::string_view, 5> except{};
};
constexpr QuantitySwitch kQuantitySwitches[] = {
    {"S", 1, {"S2", "SK", "SU", "SL", "SF"}},
    {"S2", 2},
    {"E", 3, {"E2"}},
    {"E2", 4},
    {"R", 5, {"RE"}},
    {"N", 6},
    {"K", 7},
    {"A", 8},
    {"L", 9, {"LS", "LL"}},
    {"LS", 10},
    {"I", 11, {"IN"}},
    {"RE", 12},
    {"G2", 14},
    {"G", 13},
    {"M", 15},
    {"T", 16, {"TAN"}},
    {"SU", 17},
    {"SL", 18},
    {"SF", 19},
    {"WPS", 20},
    {"LL", 21},
    {"SK", 22},
    {"F", 23},
    {"D", 24},
    {"|E", 25},
    {"|S", 26},
    {"TAN", 27},
    {"|TA", 28},
};

int QuantityOfSwitch(std::string_view word) {
  for (const QuantitySwitch& q : kQuantitySwitches) {
    if (!Starts(word, q.letters)) continue;
    const bool excepted = std::any_of(q.except.begin(), q.except.end(), [&](std::string_view e) {
      return !e.empty() && Starts(word, e);
    });
    if (!excepted) return q.kind;
  }
  return 0;
}

void Warn(const std::string& text) { con::Write(con::Message("Merune", 'W', text)); }
void Error(const std::string& text) { con::Write(con::Message("Merune", 'E', text)); }

int CheckedPoints(int n) {
  if (n < 2) {
    Warn("Need at least 2 points! NP = 1000 used.");
    return 1000;
  }
  if (n > kMaxPoints) {
    Warn("At most " + std::to_string(kMaxPoints) + " points! NP = " + std::to_string(kMaxPoints) +
         " used.");
    return kMaxPoints;
  }
  return n;
}

// "Clear the screen, home": the prompt rows while a plot is shown (the plot
// stays), else the text screen.
void ClearScreen() {
  con::EndLine();
  if (plot::GraphicsSetUp()) {
    plot::ClearTextWindow();
  } else {
    plat::ClearScreen(plat::kGClearScreen);
  }
}

// ------------------------------------------------------------------ state

struct Cycle {
  Settings s;
  FileWords names;
  // The frequencies of the spectrum, the data values shown with them, and
  // the header lines and labels of the data file.
  std::vector<float> x = std::vector<float>(kMaxPoints);
  std::vector<float> y = std::vector<float>(kMaxPoints);
  int n = 0;
  bool held = false;       // X holds frequencies (a file was read or a grid made)
  bool have_data = false;  // Y holds a data file's values
  std::vector<std::string> head = std::vector<std::string>(kHeadLines);
  std::array<std::string, 2> labels;
  int nh = 1;
  bool grid_allowed = true;
  optics::ParamTable table{kMaxParams};
  fit::PrmSession prm;
  fit::SumRuleBlock sums;
};

// ------------------------------------------------------ frequencies

// The grid of an X range: N points from XLO to XHI, the first at the step
// when XLO is 0. False when the range makes no grid (refused with a message).
bool RangeGrid(const Settings& s, fit::FrequencyGrid& g) {
  if (!fit::CheckFrequencyRange({}, s.view.xlo, s.view.xhi)) return false;
  g.logarithmic = false;
  g.dv = (s.view.xhi - s.view.xlo) / static_cast<float>(s.n - 1);
  g.vlo = s.view.xlo == 0.0f ? g.dv : s.view.xlo;
  g.vhi = s.view.xhi;
  g.n = fit::GridCount(g.vlo, g.vhi, g.dv, kMaxPoints);
  return true;
}

// The calculated grid; false when the user ends the program at the range
// question.
bool MakeGrid(Cycle& c) {
  fit::FrequencyGrid g;
  const bool range = c.s.view.xlo != c.s.view.xhi;
  if (!(range && RangeGrid(c.s, g))) {
    if (!fit::AskFrequencyGrid({}, true, 0.0f, 0.0f, c.s.n, g)) return false;
  }
  fit::FillGrid(g, c.x);
  c.n = g.n;
  c.held = true;
  return true;
}

enum class Read { kUsed, kGaveUp, kNoPositive };

// Reads the data file into the cycle, without its leading points at
// frequencies not above 0. The held frequencies change only when the file
// has a point to use.
Read ReadData(Cycle& c) {
  std::vector<float> x(kMaxPoints), y(kMaxPoints);
  std::vector<std::string> head(kHeadLines);
  std::array<std::string, 2> labels = c.labels;
  int n = 0;
  const con::ReadResult r =
      con::READIN(x, y, kMaxPoints, n, c.s.icolx, c.s.icoly, head, labels, c.names.data);
  if (r != con::ReadResult::kRead) return Read::kGaveUp;
  n = fit::DropLeadingNonPositive(n, x, y);
  if (n == 0) {
    Error("No point of positive frequency in " + con::Trim(c.names.data) + ".");
    con::NoteFailure();
    return Read::kNoPositive;
  }
  c.n = n;
  std::copy_n(x.begin(), n, c.x.begin());
  std::copy_n(y.begin(), n, c.y.begin());
  c.head = head;
  c.labels = labels;
  c.nh = 1 + con::UsedHeaderLines(head);
  c.held = true;
  c.have_data = true;
  return Read::kUsed;
}

// The frequencies of this cycle: a data file, else (first cycle only) a
// grid. False: the program ends.
bool TakeFrequencies(Cycle& c) {
  for (;;) {
    if (con::IsBlank(c.names.data) && !c.s.quick) {
      con::Prompt(" Name of input data file? (Press <RETURN> if none) ");
      const std::string answer = con::Trim(con::ReadLine(con::kPathLen));
      if (con::IsHelpAnswer(answer)) plot::HelpAndEnd(ShowMeruneHelp);
      c.names.data = answer == "/" ? std::string() : answer;
    }
    if (con::IsBlank(c.names.data)) {
      if (!c.grid_allowed) return false;
      return MakeGrid(c);
    }
    switch (ReadData(c)) {
      case Read::kUsed:
        return true;
      case Read::kGaveUp:
        ClearScreen();
        c.names.data.clear();
        // Later cycles go on with the frequencies held; the first has none
        // yet and makes a grid.
        if (c.held) return true;
        return MakeGrid(c);
      case Read::kNoPositive:
        c.names.data.clear();
        break;
    }
  }
}

// -------------------------------------------------------------- quantity

void ShowMenu() {
  ClearScreen();
  con::Write(" Enter number of function to be calculated:");
  con::Write(" (Enter <0> or <cr> to stop; <99> for new file)");
  con::Write(" ");
  const auto entry = [](int k) {
    return "    " + con::FmtI(k, 2) + " ==> " + con::FmtA(fit::QuantityKindOf(k)->name, 22);
  };
  for (int k = 1; k <= 14; ++k) con::Write(" " + entry(k) + entry(k + 15));
  con::Write(" " + entry(15));
  con::Write(" ");
}

enum class Choice { kChosen, kNewFile, kEnd };

// The quantity, from the menu when no switch chose it.
Choice ChooseQuantity(Cycle& c) {
  if (c.s.itype != 0) return Choice::kChosen;
  ShowMenu();
  for (;;) {
    con::Prompt(" Number? (/ =>" + con::FmtI(c.s.itype, 3) + ")  ");
    const std::string answer = con::ReadLine(kAnswerLen);
    if (con::KeepsDefault(answer)) return Choice::kEnd;
    const std::vector<std::string> words = con::Tokens(answer);
    const bool number = !words.empty() && words[0].find_first_of("0123456789") != std::string::npos;
    if (!number) continue;
    const float v = con::GetNthNum(1, answer);
    if (!(v >= 1.0f)) return Choice::kEnd;
    const int kind = v < 100.0f ? static_cast<int>(v) : 100;
    if (kind == 99) return Choice::kNewFile;
    if (kind > fit::kQuantityKinds) continue;
    c.s.itype = kind;
    return Choice::kChosen;
  }
}

// ------------------------------------------------------------ parameters

// The parameter file, read. The fifth error of the cycle for want
// of one ends the program.
void ReadParameters(Cycle& c) {
  std::string& name = c.names.params;
  for (int errors = 0;;) {
    if (con::IsBlank(name)) {
      ClearScreen();
      const std::string def =
          con::IsBlank(c.names.data) ? std::string() : con::DefaultOutputName(c.names.data, "PRM");
      if (def.empty()) con::Prompt(" File for parameter input? ");
      else con::Prompt(" File for parameter input? (<cr> = " + con::Cut(def, con::kNameLen) + ")");
      const std::string answer = con::Trim(con::ReadLine(con::kPathLen));
      name = con::KeepsDefault(answer) ? def : answer;
    }
    if (!con::IsBlank(name)) {
      name = optics::WithPrmExtension(name);
      if (fit::ReadPRM(c.table, name, kMaxParams, c.prm)) return;
    }
    // No name, or the reader gave up on the one given: nothing was read.
    ClearScreen();
    Error("I need a file for the parameters!");
    name.clear();
    if (++errors == kNeedFileErrors) {
      con::NoteFailure();
      plot::EndProgram();
    }
  }
}

// The constants of the sum rules and of the carriers' quantities.
float AskConstant(std::string_view prompt, float value) {
  con::Prompt(prompt);
  const std::string answer = con::ReadLine(kAnswerLen);
  if (!con::KeepsDefault(answer)) value = con::GetNthNum(1, answer);
  return value;
}

void AskConstants(Cycle& c) {
  const int t = c.s.itype;
  if (t >= fit::kQSumSigma1 && t <= fit::kQSumSurfaceLoss && c.s.volume == 0.0f) {
    c.s.volume = AskConstant(" Enter volume/electron of unit cell (cubic angstroms) ", c.s.volume);
    if (c.s.volume == 0.0f) c.s.volume = 100.0f;
  }
  if (t >= fit::kQSelfEnergy2 && t <= fit::kQMass && c.s.wp == 0.0f) {
    c.s.wp = AskConstant(" Enter plasma frequency (cm-1) ", c.s.wp);
    if (c.s.wp == 0.0f) c.s.wp = 25000.0f;
  }
  c.sums.volume = c.s.volume;
  c.sums.wp = c.s.wp;
}

// ---------------------------------------------------------------- output

// A spectrum's points with finite values, for the plot and the file.
// Z holds the phases when the points are a reflectance with its phase.
struct Spectrum : con::Spectrum {
  std::vector<float> z;
};

// The points of X, Y (and Z when given) whose values are all finite; the
// others are left out with one warning.
Spectrum FinitePoints(const Cycle& c, std::span<const float> y, std::span<const float> z = {}) {
  Spectrum s;
  int skipped = 0;
  for (int i = 0; i < c.n; ++i) {
    const std::size_t k = Sz(i);
    if (!std::isfinite(y[k]) || (!z.empty() && !std::isfinite(z[k]))) {
      ++skipped;
      continue;
    }
    s.x.push_back(c.x[k]);
    s.y.push_back(y[k]);
    if (!z.empty()) s.z.push_back(z[k]);
  }
  if (skipped > 0 && s.N() > 0)
    Warn("Skipped " + std::to_string(skipped) + " point(s) without a finite result.");
  return s;
}

void Plot(Cycle& c, Spectrum& s) {
  if (c.s.quick || s.N() == 0) return;
  plot::QQP(s.x, s.y, s.N(), c.s.view);
}

// The values of the cycle's quantity at every frequency.
std::vector<float> Values(Cycle& c, std::span<float> p, int npar, int nosc, int itype) {
  std::vector<float> y(Sz(c.n));
  fit::DrudeLorentzQuantityValues(std::span<const float>(c.x).first(Sz(c.n)), p, npar,
                                  {nosc, itype}, c.sums, y);
  return y;
}

// Writes a spectrum through the output dialogue; nothing when no point has a
// finite value.
void Output(const Cycle& c, const Spectrum& s, const std::string& what, std::string outname,
            std::string_view tag, const std::vector<std::string>& head,
            const std::array<std::string, 2>& labels) {
  ClearScreen();
  if (s.N() == 0) {
    Error("No point of " + what + " has a finite value; no file written.");
    con::NoteFailure();
    return;
  }
  if (s.z.empty()) {
    con::Putout(c.names.params, outname, tag, s.x, s.y, s.N(), head, labels, c.s.quick, true);
  } else {
    const std::array<std::string, 3> titles = {labels[0], "Reflect", "Phase"};
    con::Put3Out(c.names.params, outname, tag, s.x, s.y, s.z, s.N(), head, titles, c.s.quick, true);
  }
}

// Sets header line K (1-based) when it lies within the LIMIT.
void SetHead(std::vector<std::string>& head, int k, int limit, const std::string& text) {
  if (k >= 1 && k <= limit) head[Sz(k - 1)] = con::Cut(text, con::kHeadLen);
}

// The spectrum, its header lines and its file.
void WriteSpectrum(Cycle& c) {
  const fit::QuantityKind& kind = *fit::QuantityKindOf(c.s.itype);
  optics::ParamTable& t = c.table;
  const bool rphase = kind.itype == fit::kQPhase;
  std::vector<float> y = Values(c, t.parm, t.npar, t.nosc, kind.itype);
  std::vector<float> z;
  if (rphase) {
    z = std::move(y);
    y = Values(c, t.parm, t.npar, t.nosc, fit::kQReflectance);
  }
  Spectrum s = FinitePoints(c, y, z);
  Plot(c, s);

  const std::string pname = con::StripPath(con::Trim(c.names.params));
  std::vector<std::string> head = c.head;
  SetHead(head, c.nh + 1, kHeadLines, "Spectrum calculated by Merune from parameters in " + pname);
  const float sdc = DrudeDcConductivity(t.parm, t.nosc);
  SetHead(head, c.nh + 2, kHeadLines, " Sdc  = " + con::FormatFileNum(sdc, 7));
  if (con::IsBlank(c.labels[0])) c.labels[0] = "Freq";
  const std::array<std::string, 2> labels = {c.labels[0], fit::QuantityLabel(kind)};
  Output(c, s, con::Trim(kind.name), c.names.output, kind.tag, head, labels);
}

// One spectrum per oscillator, each with eps_inf = 1 (0 for eps1).
void WriteComponents(Cycle& c) {
  const fit::QuantityKind& kind = *fit::QuantityKindOf(c.s.itype);
  const optics::ParamTable& t = c.table;
  const std::string pname = con::StripPath(con::Trim(c.names.params));
  const std::array<std::string, 2> labels = {c.labels[0], fit::QuantityLabel(kind)};
  const int nosc = std::min(t.nosc, (t.Capacity() - 1) / 3);
  int count = 0;
  for (int j = 0; j < nosc; ++j) {
    const float wp = t.parm[Sz(3 * j)], w0 = t.parm[Sz(3 * j + 1)], g = t.parm[Sz(3 * j + 2)];
    std::vector<float> p = {wp, w0, g, kind.itype == fit::kQEps1 ? 0.0f : 1.0f};
    std::vector<float> y = Values(c, p, 4, 1, kind.itype);
    Spectrum s = FinitePoints(c, y);
    Plot(c, s);
    if (w0 != 0.0f) ++count;
    const std::string number = ComponentNumber(count);
    std::vector<std::string> head = c.head;
    SetHead(head, c.nh, kHeadLines - 1,
            "Spectrum for oscillator " + number + " calculated by Merune");
    SetHead(head, c.nh + 1, kHeadLines - 1, "from parameters in " + pname);
    SetHead(head, c.nh + 2, kHeadLines - 1, OscillatorLine(wp, w0, g));
    const std::string tag = w0 == 0.0f ? std::string("DRU") : "L" + con::Trim(number);
    Output(c, s, "oscillator " + std::to_string(j + 1), c.names.components, tag, head, labels);
  }
}

bool ComponentsWanted(const Cycle& c) {
  if (c.s.itype == fit::kQPhase) return false;
  return c.s.force_components || (c.s.components && fit::QuantityKindOf(c.s.itype)->components);
}

// --------------------------------------------------------------- start

void Banner(bool no_files) {
  con::Write(" Merune -- Vers. 1.4a");
  con::Write(" Calculates (sigma, eps, refl, refr, alpha) from Drude-Lorentz model.");
  con::Write(" ");
  if (no_files) con::Write("+Enter ? or /h for help.");
}

// ------------------------------------------------------------------ help

constexpr std::string_view kPage1[] = {
    " This program calculates optical functions. It can compute the ",
    "   dielectric function, conductivity, bulk reflectance,",
    "   refractive index, absorption coeff, loss function, ",
    "   and several other quantities. ",
    " ",
    " The program uses a Drude-Lorentz model for the complex",
    "   dielectric function. It will calculate components in ",
    "   cases where eps is quasi-linear in the components.",
    " ",
    " Examples:",
    "   Merune F1A006.S1 /S 6k.PRM ",
    "   ==> Calculate fit to F1A006.S1, Sigma_1, using 6K.PRM",
    "   Merune F1A006.S1 ",
    "   ==> Calculate fit to F1A006.S1; parameter file name will ",
    "       be requested by the program.",
};

constexpr std::string_view kPage2[] = {
    "   /H or /? --- Get Help     /Q  --- Fewer questions",
    "   /NO  --- NO components    /IN --- Do them (INdividual)",
    "   /Xnnn,mmm (/Y)    --- x(y)-axis plot range = nnn--mmm",
    "   /Xmmm             --- x-axis plot range = 0--mmm",
    "   /NPnnn            --- NP points ",
    "   /XR(/Yr)[/XL..]   --- Do axis on rectilinear [log] scale",
    "   /Ci,j             --- Data are in columns i and j",
    "   /RPHin (RPHout)   --- Read (write) 3  col *.rph file",
    "   /3                --- Write 3  col *.rph file",
    "   /V###             --- Unit cell volume is ###.",
    "   /Wp###            --- Plasma frequency is ###",
    " You can pass filenames and switches on the command line or",
    "   have the program prompt you for them.",
    "   Switches may be introduced with `/' or `-', have optional",
    "   spaces between them, and may be in upper or lower case.",
};

constexpr std::string_view kPage3[] = {
    "   /S1 or /S --- Sigma_1             /S2 --- Sigma_2",
    "   /E1 or /E --- Epsilon_1           /E2 --- Epsilon_2",
    "   /R     --- Reflectance            /A  --- Absorption coeff",
    "   /N     --- Refr Index             /K  --- Extinction coeff",
    "   /L     --- Loss function          /LS --- Sfe loss fn",
    "   /I     --- -Imag(self-energy)     /RE --- Real(self-energy)",
    "   /G or /G1 --- Gamma_1             /G2 --- Gamma_2",
    "   /M     --- Effective mass m*/m    /T  --- 1/tau*(w)",
    "   /SU---Sum rule: Sigma_1. /SL---Loss function. / SF---Sfe.",
    "   /Wps   --- Superfl. plasma freq.  /LL --- London length",
    "   /SK    --- Skin depth",
    "   /F     --- Epsilon_1 vs 1/w^2     /D  ---  1/Sigma_1 vs w^2",
    "   /\"|E|\" --- Abs(Epsilon)           /\"|S|\" --- Abs(Sigma)",
    "   /TAN   --- Tan(delta)             /\"|TAN|\"--- Abs(Tan(delta))",
    "   /RPH or /3 --- Reflectance and phase",
};

// What the program's switches set.
struct SwitchTargets {
  Settings& s;
  plot::PlotOptionsBlock& o;
};

void SwitchPoints(const SwitchTargets& t, std::string_view w) {
  t.s.n = CheckedPoints(fit::PointCount(con::GetNthNum(1, w)));
}

void SwitchNoComponents(const SwitchTargets& t, std::string_view) { t.s.components = false; }

void SwitchComponents(const SwitchTargets& t, std::string_view) { t.s.force_components = true; }

void SwitchQuick(const SwitchTargets& t, std::string_view) {
  t.s.quick = true;
  t.o.XNotAsked = true;
  t.o.YNotAsked = true;
}

void SwitchColumns(const SwitchTargets& t, std::string_view w) {
  t.s.icolx = con::ColumnNumber(con::GetNthNum(1, w));
  t.s.icoly = con::ColumnNumber(con::GetNthNum(2, w));
}

void SwitchPhaseFile(const SwitchTargets& t, std::string_view w) {
  if (w.size() >= 4 && w[3] == 'I') {
    t.s.icolx = 1;
    t.s.icoly = 2;
    t.s.itype = fit::kQReflectance;
  } else {
    t.s.itype = fit::kQPhase;
  }
}

void SwitchPhase(const SwitchTargets& t, std::string_view) { t.s.itype = fit::kQPhase; }

void SwitchVolume(const SwitchTargets& t, std::string_view w) { t.s.volume = con::GetNthNum(1, w); }

void SwitchPlasma(const SwitchTargets& t, std::string_view w) { t.s.wp = con::GetNthNum(1, w); }

// The switches tested before the quantity switches, and those after them.
constexpr con::Switch<const SwitchTargets> kSwitchesBefore[] = {
    {"NP", SwitchPoints}, {"NO", SwitchNoComponents}, {"IN", SwitchComponents},
    {"Q", SwitchQuick},   {"C", SwitchColumns},       {"RPH", SwitchPhaseFile},
};
constexpr con::Switch<const SwitchTargets> kSwitchesAfter[] = {
    {"3", SwitchPhase},
    {"V", SwitchVolume},
    {"WP", SwitchPlasma},
};

}  // namespace

bool ApplySwitch(std::string_view w, Settings& s, plot::PlotOptionsBlock& o) {
  if (const fit::SwitchDef* plot = fit::FindSwitch(fit::kLaterPlotSwitches, w)) {
    fit::ApplyPlotSwitch(plot->action, w, s.view, o);
    return true;
  }
  const SwitchTargets t{s, o};
  if (con::ApplySwitch<const SwitchTargets>(kSwitchesBefore, t, w)) return true;
  if (const int kind = QuantityOfSwitch(w); kind != 0) {
    s.itype = kind;
    return true;
  }
  return con::ApplySwitch<const SwitchTargets>(kSwitchesAfter, t, w);
}

FileWords FileWordsOf(const std::vector<std::string>& files) {
  const auto word = [&](std::size_t k) { return k < files.size() ? files[k] : std::string(); };
  FileWords f;
  if (con::UpperCased(word(0)).find("PRM") != std::string::npos) {
    f.params = word(0);
    f.data = word(1);
  } else {
    f.data = word(0);
    f.params = word(1);
  }
  f.output = word(2);
  f.components = word(3);
  return f;
}

float DrudeDcConductivity(std::span<float> p, int nosc) {
  float sum = 0.0f;
  for (std::size_t j = 0; j < Sz(nosc) && 3 * j + 2 < p.size(); ++j) {
    if (p[3 * j + 1] != 0.0f) continue;
    if (p[3 * j + 2] == 0.0f) p[3 * j + 2] = 1.0e-10f;
    sum += p[3 * j] * p[3 * j] / p[3 * j + 2];
  }
  return sum / 60.0f;
}

std::string ComponentNumber(int count) {
  return con::FmtA(count <= 9 ? con::FmtI(count, 1) : con::FmtI(count, 2), 2);
}

std::string OscillatorLine(float wp, float w0, float gamma) {
  const auto padded = [](float v) {
    std::string t = con::FormatFileNum(v, 7);
    if (t.size() < 7) t.resize(7, ' ');
    return t;
  };
  if (w0 == 0.0f) {
    return "w_p = " + padded(wp) + "     1/tau = " + padded(gamma) +
           "     Sdc  = " + con::FormatFileNum(wp * wp / gamma / 60.0f, 7);
  }
  return "w_p = " + padded(wp) + "     w_0 = " + padded(w0) +
         "     gamma = " + con::FormatFileNum(gamma, 7);
}

void ShowMeruneHelp() {
  // The first title stands centred above the rule.
  static constexpr con::HelpPage kPages[] = {
      {"                          Merune 1.4a", kPage1},
      {" Switches:  ", kPage2},
      {" Switches with | must be typed in double quotes, as in /\"|E|\":", kPage3},
  };
  con::ShowHelpPages(kPages, {.end_line = true, .clear = con::PageClear::kScreen});
}

void MeruneMain() {
  Cycle c;
  plot::KeepStartMode();
  std::vector<std::string> files, switches;
  con::ParseCmdLine(files, switches, kMaxFiles, kMaxSwitches);
  if (con::WantsHelp(files, switches)) plot::HelpAndEnd(ShowMeruneHelp);
  for (const std::string& w : switches)
    if (!w.empty() && !ApplySwitch(w, c.s, plot::Session().options))
      con::UnknownSwitch("Merune", w);
  Banner(files.empty());
  c.names = FileWordsOf(files);

  for (;;) {
    if (!TakeFrequencies(c)) plot::EndProgram();
    const Choice choice = ChooseQuantity(c);
    if (choice == Choice::kEnd) plot::EndProgram();
    if (choice == Choice::kChosen) {
      if (c.s.view.rescale && c.have_data && !c.s.quick) plot::QQP(c.x, c.y, c.n, c.s.view);
      ReadParameters(c);
      AskConstants(c);
      WriteSpectrum(c);
      if (ComponentsWanted(c)) WriteComponents(c);
    } else {
      c.s.itype = 0;
    }
    // The next cycle: new names, a new plot, no grid.
    c.names = FileWords{};
    c.s.view.rescale = true;
    c.s.view.curve = 0;
    c.grid_allowed = false;
  }
}

}  // namespace merune
