// The fitting driver: start-up and the cycles of trial and least-squares
// fits. The steps share one FitSession; the program's FitterDef says what
// differs from program to program.
#include "fitting/driver.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "console/cmdline.h"
#include "console/console.h"
#include "console/datafile.h"
#include "console/driver.h"
#include "console/envclock.h"
#include "console/fixedfmt.h"
#include "console/formatnum.h"
#include "console/text.h"
#include "console/textpage.h"
#include "fitting/chisq.h"
#include "fitting/gridls.h"
#include "fitting/setup.h"
#include "fitting/sigma.h"
#include "fitting/spectrum.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/size.h"
#include "plot/curves.h"
#include "plot/gfxsetup.h"
#include "plot/qqp.h"

namespace fit {

namespace {

using con::kHeadLines;
constexpr std::size_t kMaxFileWords = 10;
constexpr std::size_t kMaxSwitchWords = 20;
// Records of a parameter file read by the free-format reader.
constexpr std::size_t kRecordLen = 256;
// Colours of the trial dialogue: the model before and right after a change,
// the data, the new trial model.
constexpr int kGrey = 8;
constexpr int kDataColour = 14;
constexpr int kTrialColour = 11;

using plat::Sz;

void Message(const FitSession& s, char severity, const std::string& text) {
  con::Write(con::Message(s.def.name, severity, text));
}

// A one-character answer that keeps DEF when blank or "/".
char AskWithDefault(std::string_view prompt, char def) {
  const std::string answer = Ask(prompt);
  if (con::KeepsDefault(answer)) return def;
  return con::UpCase(answer[0]);
}

[[noreturn]] void HelpAndEnd(const FitterDef& def) {
  plot::RestoreStartMode();
  if (def.show_help) {
    def.show_help();
  } else {
    ShowFitterHelp(def);
  }
  con::Exit();
}

// Whether the extension of NAME's last component begins with EXT (any case).
bool ExtensionBegins(std::string_view name, std::string_view ext) {
  const con::NameParts parts = con::SplitExtension(name);
  return parts.has_ext && con::UpperCased(parts.ext).rfind(ext, 0) == 0;
}

bool HasDot(std::string_view name) {
  return con::StripPath(name).find('.') != std::string::npos;
}

bool InList(std::span<const int> list, int v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}


// ------------------------------------------------------------- drawing ---

void Curve(FitSession& s, std::span<const float> v, int drawing, int colour) {
  if (!plot::GraphicsSetUp()) return;
  const plot::PlotOptionsBlock& o = plot::gPlotOptions;
  plot::PlotCurve(s.x, o.XLog, s.xlo, s.xhi, v, o.YLog, s.ylo, s.yhi, {1.0f, 1.0f},
                  {0.0f, 0.0f}, s.n, drawing, colour, 0, 0, 1);
}

void Quick(FitSession& s, std::vector<float>& v) {
  plot::QQP(s.x, v, s.n, s.xlo, s.xhi, s.ylo, s.yhi, s.newplot, s.curve);
}

// The answer to a plot question: "Y" starts a new plot with the ranges
// asked again, "C" (and blank where CLEAR_BLANK) a new plot on the same
// ranges; anything else changes nothing.
void PlotAnswer(FitSession& s, char c, bool clear_blank) {
  plot::PlotOptionsBlock& o = plot::gPlotOptions;
  const PlotQuestion& q = s.def.plot;
  if (c == 'Y') {
    s.curve = 0;
    s.newplot = true;
    o.AutoRange = o.XNotAsked = o.YNotAsked = false;
    if (q.y_resets_scales) o.XFixed = o.YFixed = o.XLog = o.YLog = false;
  } else if (q.clear && (c == 'C' || (clear_blank && c == ' '))) {
    s.curve = 0;
    s.newplot = true;
    o.AutoRange = o.XNotAsked = o.YNotAsked = false;
    o.XFixed = o.YFixed = true;
  }
}


// ---------------------------------------------------------- start-up ---

void Banner(const FitSession& s, bool no_files) {
  for (std::string_view record : s.def.banner) con::Write(record);
  if (no_files) con::Write("+Enter ? or /h for help.");
}

void FileWords(FitSession& s, const std::vector<std::string>& files) {
  if (!files.empty()) {
    const std::string& w = files[0];
    if (ExtensionBegins(w, s.def.prm_ext)) {
      s.prm_in = w;
    } else if (HasDot(w)) {
      s.data_name = w;
    }
  }
  if (files.size() > 1) s.prm_in = files[1];
  if (files.size() > 2) s.spectrum_out = files[2];
  if (files.size() > 3) s.prm_out = files[3];
}

void SigmasAtInput(FitSession& s) {
  if (!s.sdfile) {
    SigmasFromData(s.y, s.n, 0.005f, s.sigmay);
    return;
  }
  ClearTextWindow();
  const SigmaDialogue d{.tag = s.def.name,
                        .data_name = s.data_name,
                        .max_points = s.def.max_points,
                        .drop_leading = true,
                        .blank = SigmaDefault::kFromData};
  AskSigmaFile(d, s.x, s.y, s.n, s.sigmay, s.sigma_average);
}

void TypeMenu(FitSession& s) {
  if (s.itype != 0) return;
  ClearTextWindow();
  const std::size_t last = s.def.type_menu.size();
  for (std::size_t i = 0; i + 1 < last; ++i) con::Write(s.def.type_menu[i]);
  const std::string answer = last ? Ask(s.def.type_menu[last - 1]) : std::string();
  s.itype = optics::IterValue(con::GetNthNum(1, answer));
  if (s.itype == 0) s.itype = s.def.type_blank;
  s.model.block.itype = s.itype;
}

// ----------------------------------------------------- trial dialogue ---

std::string GroupLabel(int k, const FitSession& s) {
  if (s.def.group_label) return s.def.group_label(k, s);
  return " Input (Osc. str, Center freq, Line width) no. " + con::FmtI(k, 3);
}

std::string Values(const FitSession& s, std::span<const float> v, int k) {
  std::string text;
  for (int i = 0; i < s.def.group; ++i) {
    if (i) text += ",";
    text += con::FmtF(v[Sz(k + i)], 13, i == 0 ? s.def.first_decimals : 3);
  }
  return text;
}

double ChiSqNow(FitSession& s, int nfree) {
  return CalcReducedChiSq(std::span<const float>(s.y).first(Sz(s.n)),
                          std::span<const float>(s.sigmay).first(Sz(s.n)), nfree, s.mode,
                          std::span<const float>(s.yfit).first(Sz(s.n)));
}

void ChiSqLine(FitSession& s) {
  if (s.first || !s.have_data) return;
  s.chisq = ChiSqNow(s, s.fitted ? s.n - s.nfit : s.n - s.SetSize());
  con::Write(" CHISQ = " + con::FmtG(s.chisq, 10, 2, 1));
}

// The model before a change, greyed; after it, the new model over the data.
void BeforeChange(FitSession& s) {
  if (!s.first && s.plotted) Curve(s, s.yfit, 1, kGrey);
}
void AfterChange(FitSession& s) {
  s.EvaluateModel();
  if (!s.plotted) return;
  Curve(s, s.yfit, 1, kGrey);
  if (s.have_data) Curve(s, s.y, 0, kDataColour);
  Curve(s, s.yfit, 0, kTrialColour);
}

// The most groups the table holds with the constant term after them.
int MostGroups(const FitSession& s) { return (s.def.max_params - 1) / s.def.group; }

void AskGroupCount(FitSession& s) {
  ClearTextWindow();
  const int nosc = AskCount(s, s.def.count_prompt, s.table.nosc, s.def.min_nosc,
                            MostGroups(s) - s.extra_groups, "oscillators",
                            s.def.count_on_next_line);
  if (nosc != s.table.nosc && s.def.count_moves_eps_inf) {
    // eps_inf follows the last group.
    const std::size_t from = Sz(s.def.group * s.Groups());
    const std::size_t to = Sz(s.def.group * (nosc + s.extra_groups));
    s.table.parm[to] = s.table.parm[from];
    s.start[to] = s.start[from];
  }
  s.table.nosc = nosc;
  if (s.def.after_count) s.def.after_count(s);
  s.model.block.nosc = s.table.nosc;
  s.model.block.nph = s.extra_groups;
}

void ReadGroup(FitSession& s, std::string answer, int k) {
  float* p = &s.table.parm[Sz(k)];
  if (s.def.group >= 4) {
    con::Parse4Num(answer, p[0], p[1], p[2], p[3]);
  } else {
    con::Parse3Num(answer, p[0], p[1], p[2]);
  }
}

// ------------------------------------------------------------ outputs ---

// After writing, eps_inf stays fixed for a data type without it.
void FixEpsInf(FitSession& s) {
  if (!s.HasEpsInf() && s.table.npar > 0) s.table.iter[Sz(s.table.npar - 1)] = 0;
}

// The notes common to the outputs from line K on; returns the next line.
int InputNote(FitSession& s, int k) {
  if (s.def.file_notes && !con::IsBlank(s.prm_in))
    s.Note(k++, "Input parameter file was " + con::Trim(s.prm_in));
  return k;
}

int WrittenNote(FitSession& s, int k) {
  const std::string out = con::Trim(s.prm_out);
  if (s.def.file_notes && !out.empty() && out != "/")
    s.Note(k++, "Parameters used written to " + out);
  return k;
}

// B: the end of a trial cycle.
void EndTrial(FitSession& s) {
  DrawModel(s);
  if (s.typed) {
    int k = s.Notes(s.nh, s.def.eyeball_prm_note);
    k = InputNote(s, k);
    s.Note(k, "");
    CompleteSet(s);
    WritParm(s.table, s.head, s.prm_out, s.prm_default, s.def.group);
    FixEpsInf(s);
  }
  int k = s.Notes(s.nh, s.def.eyeball_spectrum_note);
  k = InputNote(s, k);
  WrittenNote(s, k);
  WriteSpectrum(s, "EYE");
  s.first = false;
}

// ------------------------------------------------------ least squares ---

std::string Marked(bool free, const std::string& value) {
  return (free ? " " : "(") + value + (free ? " " : ")");
}

std::string FixFreeLabel(int k, const FitSession& s) {
  if (s.def.fixfree_label) return s.def.fixfree_label(k, s);
  return "      Osc. str, Center freq, Line width of osc. " + con::FmtI(k, 3);
}

void FixFreeGroups(FitSession& s) {
  const int g = s.def.group;
  for (int j = 1; j <= s.Groups(); ++j) {
    const int k = g * (j - 1);
    const bool strength = !s.def.zero_strength_fixed || s.table.parm[Sz(k)] != 0.0f;
    std::array<int, 4> flags{};
    std::string line = " ";
    for (int i = 0; i < g; ++i) {
      const bool free = s.table.iter[Sz(k + i)] != 0 && strength;
      flags[Sz(i)] = free ? 1 : 0;
      if (i) line += ", ";
      line += Marked(free, con::FmtG(s.table.parm[Sz(k + i)], 12, 7));
    }
    ClearTextWindow();
    con::Write(" Enter 0 to fix, >=1 to free up one of ");
    con::Write(FixFreeLabel(j, s));
    std::string answer = Ask(line + "     ");
    if (s.def.fix_flags_as_digits) {
      ReadFixFlags(answer, flags[0], flags[1], flags[2]);
    } else {
      std::array<float, 4> v{};
      for (int i = 0; i < 4; ++i) v[Sz(i)] = static_cast<float>(flags[Sz(i)]);
      con::Parse4Num(answer, v[0], v[1], v[2], v[3]);
      for (int i = 0; i < g; ++i) flags[Sz(i)] = optics::IterValue(v[Sz(i)]);
    }
    for (int i = 0; i < g; ++i) {
      int& it = s.table.iter[Sz(k + i)];
      if (flags[Sz(i)] == 0) {
        it = 0;
      } else if (it == 0) {
        it = k + i + 1;
      }
    }
  }
  if (!s.HasEpsInf() || !s.def.constant_in_fixfree) return;
  const int npar = s.table.npar;
  int& it = s.table.iter[Sz(npar - 1)];
  ClearTextWindow();
  const std::string answer = Ask(" Enter 0 to fix  Eps(inf) at " +
                                 Marked(it != 0, con::FmtF(s.table.parm[Sz(npar - 1)], 8, 3)) +
                                 ", integer to free it:  ");
  if (con::KeepsDefault(answer)) return;
  if (optics::IterValue(con::GetNthNum(1, answer)) == 0) {
    it = 0;
  } else if (it == 0) {
    it = npar;
  }
}

void SigmasInSetUp(FitSession& s) {
  const SigmaRule rule = s.def.form.sigma;
  if (rule == SigmaRule::kAtInput || s.mode <= 0) return;
  if (rule == SigmaRule::kAskedForModeOne && s.mode != 1) return;
  ClearTextWindow();
  const SigmaDialogue d{.tag = s.def.name,
                        .data_name = s.data_name,
                        .max_points = s.def.max_points,
                        .drop_leading = true,
                        .partial = s.partial,
                        .lo = s.plo,
                        .hi = s.phi,
                        .blank = SigmaDefault::kTypedAverage};
  AskSigmaFile(d, s.x, s.y, s.n, s.sigmay, s.sigma_average);
}

// E: the fitted parameter file and spectrum.
void FitOutputs(FitSession& s) {
  const int nfree = s.n - s.nfit;
  const std::string note = ResultNote(s.n, s.chisq, nfree, s.def.form.note_n_chisq);
  int k = s.Notes(s.nh, s.def.fit_prm_note);
  k = InputNote(s, k);
  s.Note(k, note);
  con::Write(" " + note);
  CompleteSet(s);
  // The uncertainties of the grid search stay as they are; the file gets
  // them scaled by the root of the reduced chi-square.
  optics::ParamTable written = s.table;
  if (s.def.form.scale_sigma) {
    const float root = static_cast<float>(std::sqrt(std::max(s.chisq, 0.0)));
    for (int i = 0; i < written.npar; ++i) written.sigma[Sz(i)] *= root;
  }
  WritParm(written, s.head, s.prm_out, s.prm_default, s.def.group);
  FixEpsInf(s);
  const std::string out = con::Trim(s.prm_out);
  if (!out.empty() && out != "/") s.answer = 'Q';

  k = s.Notes(s.nh, s.def.fit_spectrum_note);
  k = InputNote(s, k);
  WrittenNote(s, k);
  WriteSpectrum(s, "FIT");
}

// --------------------------------------------------------- the cycles ---

enum class Step { kTrial, kEndTrial, kLeastSquares, kQuit };

// The start of a later trial cycle.
void NewCycle(FitSession& s) {
  PlotStep(s);
  if (s.def.cycle_start) s.def.cycle_start(s);
}

// The question after a trial cycle, as a step.
Step CycleQuestion(FitSession& s) {
  const char c = TrialQuestion(s);
  if (c == 'E' || c == 'Y') {
    s.typed = true;
    NewCycle(s);
    return Step::kTrial;
  }
  if (c == 'Q') return Step::kQuit;
  return Step::kLeastSquares;
}

// The question after a least-squares cycle.
Step FitQuestion(FitSession& s) {
  if (!s.def.closing_question.empty()) {
    // The trial question's default goes back to L; Y starts a trial cycle
    // with the fitted parameters.
    s.answer = 'L';
    const char c = AskWithDefault(std::string(s.def.closing_question) + s.closing + "] ",
                                  s.closing);
    if (c != 'Y') return Step::kQuit;
    s.closing = c;
    NewCycle(s);
    return s.typed ? Step::kTrial : Step::kEndTrial;
  }
  const char c = AskWithDefault(
      std::string(" Eyeball fits (E), more Least square (L) fit, or Quit (Q)? [") + s.answer +
          "] ",
      s.answer);
  s.answer = c;
  if (c == 'E') {
    NewCycle(s);
    return s.typed ? Step::kTrial : Step::kEndTrial;
  }
  if (c == 'L') {
    PlotAnswer(s, AskLetter(" Change plot parameters (Y) or clear screen (C)? [N]  "), false);
    Quick(s, s.y);
    Quick(s, s.yfit);
    return Step::kLeastSquares;
  }
  return Step::kQuit;
}

void StartUp(FitSession& s) {
  const std::vector<std::string> files = CommandLine(s);
  Banner(s, files.empty());
  FileWords(s, files);
  if (ReadData(s)) {
    if (s.def.form.sigma == SigmaRule::kAtInput) SigmasAtInput(s);
  } else {
    CalculatedGrid(s, s.xhi == s.xlo);
  }
  PartialRange(s);
}

}  // namespace

// ------------------------------------------------------------ session ---

FitSession::FitSession(const FitterDef& d)
    : def(d),
      x(Sz(d.max_points)),
      y(Sz(d.max_points)),
      sigmay(Sz(d.max_points)),
      yfit(Sz(d.max_points)),
      head(kHeadLines),
      table(d.max_params),
      start(Sz(d.max_params)),
      model(d.model),
      mode(d.form.mode),
      frac(d.form.frac),
      tol(d.form.tol),
      maxit(d.form.maxit) {
  for (int i = 0; i < d.max_params; ++i) {
    table.parm[Sz(i)] = 1.0f;
    table.iter[Sz(i)] = i + 1;
    table.dparm[Sz(i)] = 0.1f * table.parm[Sz(i)];
  }
  table.nosc = 1;
  if (d.start_table) d.start_table(*this);
  model.block.nosc = table.nosc;
  model.block.nph = extra_groups;
}

bool FitSession::HasEpsInf() const { return !InList(def.no_eps_inf, itype); }

int FitSession::SetSize() const { return def.group * Groups() + (HasEpsInf() ? 1 : 0); }

std::string FitSession::ShortName() const {
  return have_data ? con::StripPath(con::Trim(data_name)) : std::string("<no input>");
}

void FitSession::EvaluateModel() {
  // The whole set, eps_inf included, is made non-negative before the model.
  const int terms = std::min(def.group * Groups() + 1, table.Capacity());
  Evaluate(model, std::span<const float>(x).first(Sz(n)), table.parm,
           std::max(table.npar, terms), std::span<float>(yfit).first(Sz(n)));
}

void FitSession::Note(int k, std::string_view text) {
  if (k >= 1 && k <= kHeadLines) head[Sz(k - 1)] = con::Cut(text, con::kHeadLen);
}

int FitSession::Notes(int k, std::string_view text) {
  for (;;) {
    const std::size_t cut = text.find('\n');
    if (cut == std::string_view::npos) break;
    Note(k++, text.substr(0, cut));
    text.remove_prefix(cut + 1);
  }
  Note(k++, std::string(text) + ShortName());
  return k;
}

// ------------------------------------------------------------ switches ---

const SwitchDef* FindSwitch(std::span<const SwitchDef> table, std::string_view word) {
  for (const SwitchDef& d : table) {
    if (word.substr(0, d.letters.size()) == d.letters) return &d;
  }
  return nullptr;
}

bool ApplyPlotSwitch(SwitchDo action, std::string_view word, float& xlo, float& xhi,
                     float& ylo, float& yhi, plot::PlotOptionsBlock& o) {
  const bool comma = word.find(',') != std::string_view::npos;
  const auto range = [&](float& lo, float& hi) {
    lo = comma ? con::GetNthNum(1, word) : 0.0f;
    hi = con::GetNthNum(comma ? 2 : 1, word);
  };
  switch (action) {
    case SwitchDo::kXLog: o.XLog = true; o.XLinear = false; break;
    case SwitchDo::kXNotAsked: o.XNotAsked = true; break;
    case SwitchDo::kXLinear: o.XLinear = true; o.XLog = false; break;
    case SwitchDo::kXLinearNotAsked: o.XLinear = o.XNotAsked = true; o.XLog = false; break;
    case SwitchDo::kXRange: range(xlo, xhi); o.XFixed = true; break;
    case SwitchDo::kYLog: o.YLog = true; o.YLinear = false; break;
    case SwitchDo::kYNotAsked: o.YNotAsked = true; break;
    case SwitchDo::kYLinear: o.YLinear = true; o.YLog = false; break;
    case SwitchDo::kYLinearNotAsked: o.YLinear = o.YNotAsked = true; o.YLog = false; break;
    case SwitchDo::kYRange:
      range(ylo, yhi);
      o.YNotAsked = false;
      o.YFixed = true;
      break;
    default:
      return false;
  }
  return true;
}

void ApplySwitch(FitSession& s, const std::string& word) {
  plot::PlotOptionsBlock& o = plot::gPlotOptions;
  const SwitchDef* hit = FindSwitch(s.def.switches, word);
  if (hit == nullptr) {
    con::UnknownSwitch(s.def.name, word);
    return;
  }
  if (ApplyPlotSwitch(hit->action, word, s.xlo, s.xhi, s.ylo, s.yhi, o)) return;
  switch (hit->action) {
    case SwitchDo::kColumns:
      s.icolx = con::ColumnNumber(con::GetNthNum(1, word));
      s.icoly = con::ColumnNumber(con::GetNthNum(2, word));
      break;
    case SwitchDo::kQuick: s.quick = o.XNotAsked = o.YNotAsked = true; break;
    case SwitchDo::kPartial: {
      std::string w = word;
      s.partial = true;
      con::Parse2Num(w, s.plo, s.phi);
      break;
    }
    case SwitchDo::kMode:
      s.mode = optics::IterValue(con::GetNthNum(1, word));
      s.ask_mode = false;
      break;
    case SwitchDo::kSigmaFile: s.sdfile = true; break;
    case SwitchDo::kFraction:
      s.frac = con::GetNthNum(1, word);
      s.ask_frac = false;
      break;
    case SwitchDo::kTolerance:
      s.tol = con::GetNthNum(1, word);
      s.ask_tol = false;
      break;
    case SwitchDo::kNoFixFree: s.ask_fixfree = false; break;
    case SwitchDo::kMaxPasses:
      s.maxit = optics::IterValue(con::GetNthNum(1, word));
      s.ask_maxit = false;
      break;
    case SwitchDo::kPhaseFile:
      s.icolx = 1;
      s.icoly = 2;
      s.itype = hit->itype;
      break;
    case SwitchDo::kEpsilon: s.itype = word.size() > 1 && word[1] == '2' ? 7 : 1; break;
    case SwitchDo::kQuantity: s.itype = hit->itype; break;
    case SwitchDo::kProgram:
      if (s.def.program_switch) s.def.program_switch(word, s);
      break;
    case SwitchDo::kXLog:
    case SwitchDo::kXNotAsked:
    case SwitchDo::kXLinear:
    case SwitchDo::kXLinearNotAsked:
    case SwitchDo::kXRange:
    case SwitchDo::kYLog:
    case SwitchDo::kYNotAsked:
    case SwitchDo::kYLinear:
    case SwitchDo::kYLinearNotAsked:
    case SwitchDo::kYRange:
      break;  // the plot switches, above
  }
}

int NextPassColour(int& curve, int m) {
  ++curve;
  int colour = m - curve % m;
  if (colour == 8) {
    colour = 7;
    ++curve;
  }
  return colour;
}

// --------------------------------------------------------------- help ---

void ShowFitterHelp(const FitterDef& def) {
  std::vector<con::HelpPage> pages;
  for (HelpLines lines : def.help) pages.push_back({def.help_title, lines});
  con::ShowHelpPages(pages, {.centre = true, .wait = def.form.help_wait});
}

// ------------------------------------------------------ shared pieces ---

int AskCount(const FitSession& s, std::string_view prompt, int current, int min, int max,
             std::string_view what, bool on_next_line) {
  for (;;) {
    const std::string question = std::string(prompt) + con::FmtI(current, 3) + ") ";
    std::string answer;
    if (on_next_line) {
      con::Write(question);
      answer = con::ReadLine(80);
    } else {
      answer = Ask(question);
    }
    if (con::KeepsDefault(answer)) return current;
    const int count = optics::IterValue(con::GetNthNum(1, answer));
    if (count >= min && count <= max) return count;
    Message(s, 'E', "The number of " + std::string(what) + " must be " + std::to_string(min) +
                        " to " + std::to_string(max) + "!");
  }
}

void SeriesStartTable(FitSession& s) {
  std::vector<float>& p = s.table.parm;
  p[0] = 140.0f;
  p[1] = 100.0f;
  p[2] = 5.0f;
  for (int k = 2; k <= 10; ++k) {
    const float f = 0.75f * static_cast<float>(k);
    const std::size_t j = Sz(3 * k - 3);
    p[j] = 140.0f * f;
    p[j + 1] = 100.0f * f;
    p[j + 2] = 5.0f;
  }
  p[30] = 4000.0f;
  p[31] = 1000.0f;
  p[32] = 250.0f;
  for (int k = 2; k <= 10; ++k) {
    const float fk = static_cast<float>(k);
    const std::size_t j = Sz(33 + 3 * (k - 2));
    p[j] = p[30] * std::sqrt(fk);
    p[j + 1] = p[31] * fk * 4.0f;
    p[j + 2] = p[32] * fk * 4.0f;
  }
  for (int i = 0; i < s.table.Capacity(); ++i) s.table.dparm[Sz(i)] = 0.1f * p[Sz(i)];
  s.table.nosc = 10;
}

FitterDef LaterFitterDef() {
  FitterDef d;
  d.form = kOlderDriver;
  d.form.frac = 0.1f;
  d.form.tol = 0.01f;
  d.max_params = 100;
  d.start_table = SeriesStartTable;
  d.typed_once = true;
  d.count_moves_eps_inf = false;
  d.fix_flags_as_digits = false;
  d.append_constant = true;
  d.file_notes = false;
  d.grid.default_step = [](float, float vhi) { return vhi * 0.01f; };
  d.plot.prompt = " Change plot parameters (Y) or clear screen (C)? [N]  ";
  d.plot.blank_clears = false;
  d.closing_question = " Another least square fit (Y), or Quit (Q)? [";
  return d;
}

ParamRead ReadParamGroups(FitSession& s, std::string_view fatal_tag) {
  const std::string name = con::Trim(s.prm_in);
  plat::TextFile file;
  std::string error;
  if (!plat::FileExists(name) || !file.Open(name, error)) {
    // The message's line stays open for the pause text.
    con::Prompt(con::Message(s.def.name, 'W', "File not found! "));
    con::Pause(con::kRetryPause);
    s.prm_in.clear();
    return ParamRead::kAskAgain;
  }
  con::FileRecords records(file, kRecordLen);
  optics::ParamTable& t = s.table;
  const optics::PrmStatus status =
      optics::ReadPrmList(records, s.def.max_params, s.def.group, t);
  const bool failed = file.Failed();
  file.Close();
  if (failed) con::RuntimeError("error reading " + name);
  if (status == optics::PrmStatus::kTooManyTerms ||
      status == optics::PrmStatus::kTooManyGroups || status == optics::PrmStatus::kBadCounts ||
      (status == optics::PrmStatus::kOk && t.nosc < s.def.min_nosc)) {
    plot::RestoreStartMode();
    con::Write(con::Message(fatal_tag, 'F', "No. of terms > Nparams"));
    con::FatalStop(con::kDefaultStop);
  }
  if (status != optics::PrmStatus::kOk)
    con::RuntimeError("parameter file " + name + ": " + std::string(optics::PrmProblem(status)));
  // The model takes its constant term from the slot after the groups.
  const std::size_t slot = Sz(s.def.group * t.nosc);
  if (t.npar == s.def.group * t.nosc && slot < t.parm.size()) t.parm[slot] = 1.0f;
  return ParamRead::kRead;
}

// --------------------------------------------------------------- steps ---

void ClearTextWindow() {
  plat::ClearScreen(plat::kGWindow);
  if (plat::GraphicsOn()) plat::SetTextPosition(1, 1);
}

char AskLetter(std::string_view prompt) {
  const std::string answer = Ask(prompt);
  if (answer.empty()) return ' ';
  return con::UpCase(answer[0]);
}

std::vector<std::string> CommandLine(FitSession& s) {
  plot::KeepStartMode();
  std::vector<std::string> files, switches;
  con::ParseCmdLine(files, switches, kMaxFileWords, kMaxSwitchWords);
  if (con::WantsHelp(files, switches)) HelpAndEnd(s.def);
  for (const std::string& w : switches) ApplySwitch(s, w);
  s.model.block.itype = s.itype;
  return files;
}

bool ReadData(FitSession& s) {
  for (;;) {
    if (con::IsBlank(s.data_name)) {
      const std::string answer =
          con::Trim(Ask(" Name of input data file? (Press <RETURN> if none) "));
      if (con::IsHelpAnswer(answer)) HelpAndEnd(s.def);
      if (answer.empty() || answer == "/") return false;
      s.data_name = answer;
    }
    const SpectrumRead r = ReadFitSpectrum(s.def.name, s.def.max_points, s.x, s.y, s.n, s.icolx,
                                           s.icoly, s.head, s.labels, s.data_name);
    if (r == SpectrumRead::kNone) {
      ClearTextWindow();
      return false;
    }
    if (r == SpectrumRead::kRead) break;
  }
  s.have_data = true;
  s.nh = FirstNoteLine(s.head);
  return true;
}

void CalculatedGrid(FitSession& s, bool ask_range) {
  GridRules rules = s.def.grid;
  rules.tag = s.def.name;
  rules.limit = s.def.max_points;
  FrequencyGrid grid;
  if (!AskFrequencyGrid(rules, ask_range, s.xlo, s.xhi, s.n, grid)) plot::EndProgram();
  FillGrid(grid, s.x);
  s.n = grid.n;
  s.plotted = false;
}

void PartialRange(FitSession& s) {
  if (!s.partial) return;
  const int n = s.n;
  s.n = KeepInside(s.plo, s.phi, s.n, s.x, s.y, s.sigmay);
  if (s.n > 0) return;
  plot::RestoreStartMode();
  con::RefuseInput(s.def.name, "No point of the " + std::to_string(n) +
                                   " lies strictly between " + con::FormatNum(s.plo, 7) +
                                   " and " + con::FormatNum(s.phi, 7) + " (/P).");
}

void PlotStep(FitSession& s) {
  const PlotQuestion& q = s.def.plot;
  if (!s.newplot) {
    ClearTextWindow();
    PlotAnswer(s, AskLetter(q.prompt), q.blank_clears);
  }
  if (s.newplot && s.have_data) {
    Quick(s, s.y);
    if (!s.first && q.redraw_model) Quick(s, s.yfit);
  }
}

bool ParameterSource(FitSession& s) {
  for (;;) {
    bool typed_name = false;
    if (con::IsBlank(s.prm_in)) {
      ClearTextWindow();
      std::string offer;
      if (s.have_data) offer = con::DefaultOutputName(s.data_name, s.def.prm_ext);
      const std::string answer =
          con::Trim(Ask(offer.empty() ? std::string(" File for parameter input? ")
                                      : " File for parameter input? (/ = " + offer + ")"));
      typed_name = answer != "/";
      s.prm_in = typed_name ? answer : offer;
    }
    if (con::IsBlank(s.prm_in)) break;
    s.prm_in = con::Trim(s.prm_in);
    if (!typed_name || s.def.extend_typed_prm)
      s.prm_in = con::WithExtension(s.prm_in, s.def.prm_ext);
    ParamRead read = ParamRead::kTyped;
    if (s.def.read_params) {
      read = s.def.read_params(s);
    } else if (ReadPRM(s.table, s.prm_in, s.def.max_params, s.prm, s.def.group)) {
      read = ParamRead::kRead;
    }
    if (read == ParamRead::kAskAgain) {
      s.prm_in.clear();
      continue;
    }
    if (read == ParamRead::kTyped) break;
    s.prm_default = s.prm_in;
    s.model.block.nosc = s.table.nosc;
    s.model.block.nph = s.extra_groups;
    std::copy_n(s.table.parm.begin(), s.table.npar, s.start.begin());
    if (!s.HasEpsInf() && s.def.group * s.Groups() < s.table.npar)
      s.table.iter[Sz(s.table.npar - 1)] = 0;
    s.EvaluateModel();
    Quick(s, s.yfit);
    return true;
  }
  s.prm_in.clear();
  s.typed = true;
  s.prm_default = std::string(s.def.typed_prm_name);
  return false;
}

void TrialDialogue(FitSession& s) {
  const bool once = s.def.typed_once;
  // A dialogue that asks again sets its own default (E after a first change).
  if (!once) s.answer = 'L';
  AskGroupCount(s);
  const int g = s.def.group;
  for (int j = 1; j <= s.Groups(); ++j) {
    const int k = g * (j - 1);
    for (;;) {
      ClearTextWindow();
      if (!once) ChiSqLine(s);
      con::Write(GroupLabel(j, s));
      con::Write("   Start: (" + Values(s, s.start, k) + ") ");
      const std::string answer = Ask("   / ===> (" + Values(s, s.table.parm, k) + ") ");
      if (con::KeepsDefault(answer)) break;
      if (!once) BeforeChange(s);
      ReadGroup(s, answer, k);
      if (once) break;
      AfterChange(s);
      if (s.first) {
        s.answer = 'E';
        break;
      }
    }
  }
  s.table.npar = g * s.Groups();
  if (!s.HasEpsInf()) return;
  s.table.npar += 1;
  const std::size_t last = Sz(s.table.npar - 1);
  for (;;) {
    ClearTextWindow();
    if (!once) ChiSqLine(s);
    con::Write(s.def.constant_label);
    con::Write("   Start:  " + con::FmtF(s.start[last], 9, 3));
    const std::string answer = Ask("   / ===>  " + con::FmtF(s.table.parm[last], 9, 3) + " ");
    if (con::KeepsDefault(answer)) return;
    if (!once) BeforeChange(s);
    s.table.parm[last] = con::GetNthNum(1, answer);
    if (once) return;
    AfterChange(s);
    if (s.first) {
      s.answer = 'E';
      return;
    }
  }
}

void DrawModel(FitSession& s) {
  s.EvaluateModel();
  Quick(s, s.yfit);
  s.plotted = true;
}

void CompleteSet(FitSession& s) {
  if (s.table.npar != s.def.group * s.Groups()) return;
  if (s.HasEpsInf() && !s.def.append_constant) return;
  s.table.npar += 1;
  const std::size_t last = Sz(s.table.npar - 1);
  s.table.parm[last] = s.start[last] != 0.0f ? s.start[last] : 1.0f;
}

void WriteSpectrum(FitSession& s, std::string_view ext) {
  // Points where the model has no finite value stay out of the file.
  std::vector<float> x, y;
  x.reserve(Sz(s.n));
  y.reserve(Sz(s.n));
  for (int i = 0; i < s.n; ++i) {
    if (!std::isfinite(s.yfit[Sz(i)])) continue;
    x.push_back(s.x[Sz(i)]);
    y.push_back(s.yfit[Sz(i)]);
  }
  const int n = static_cast<int>(x.size());
  if (n < s.n)
    Message(s, 'W', "The model has no finite value at " + std::to_string(s.n - n) + " of the " +
                        std::to_string(s.n) + " points; they are left out.");
  if (s.n > 0 && n == 0) {
    Message(s, 'E', std::string("No point of the model can be written; no ") +
                        std::string(ext) + " spectrum.");
    con::NoteFailure();
    return;
  }
  std::string out = s.spectrum_out;  // the third file word, or blank for every output
  const std::string_view base = s.def.output_base.empty() ? s.def.name : s.def.output_base;
  con::Putout(s.have_data ? std::string_view(s.data_name) : base, out, ext, x, y, n, s.head,
              s.labels, s.quick, false);
}

char TrialQuestion(FitSession& s, bool e_without_data) {
  for (;;) {
    char c;
    if (s.have_data) {
      c = AskWithDefault(
          std::string(" More Eyeball fits (E), Least square (L) fit, or Quit (Q)? [") +
              s.answer + "] ",
          s.answer);
    } else {
      if (s.answer == 'L') s.answer = 'Q';
      if (s.answer == 'E') s.answer = 'Y';
      c = AskWithDefault(
          std::string(" Try with new parameters (Y) or Quit (Q)? [") + s.answer + "] ",
          s.answer);
      // Without data there is nothing to fit.
      if (c != 'Y' && c != 'Q' && !(e_without_data && c == 'E')) continue;
    }
    s.answer = c;
    return c;
  }
}

bool CanFit(FitSession& s) {
  const std::span<const float> yfit = std::span<const float>(s.yfit).first(Sz(s.n));
  const bool enough = s.have_data && s.n > s.table.npar;
  if (enough && NonFinitePoints(yfit) == 0) return true;
  ClearTextWindow();
  if (enough) return FiniteModel(s.def.name, yfit);
  Message(s, 'E', "Too few points for a fit: " + std::to_string(s.n) + " points, " +
                      std::to_string(s.table.npar) + " parameters!");
  return false;
}

void LeastSquaresSetUp(FitSession& s) {
  const int npar = s.table.npar;
  for (int i = 0; i < npar; ++i) s.table.iter[Sz(i)] = std::min(s.table.iter[Sz(i)], npar);
  s.nfit = static_cast<int>(std::count_if(s.table.iter.begin(), s.table.iter.begin() + npar,
                                          [](int v) { return v != 0; }));
  ClearTextWindow();
  char fixfree = 'N';
  if (s.ask_fixfree) {
    if (s.quick) {
      fixfree = 'Y';
    } else {
      con::Write(" No. of terms to be fitted = " + con::FmtI(s.nfit, 5));
      fixfree = AskLetter(" Do you wish to fix or free up some parameters (Y) ");
    }
  }
  if (fixfree != 'N') FixFreeGroups(s);
  s.nfit = RepairIterOrder(std::span(s.table.iter).first(Sz(npar)));
  if (s.ask_mode && !s.quick) {
    ClearTextWindow();
    AskFitMode(s.mode);
  }
  SigmasInSetUp(s);
  if (s.ask_frac && !s.quick) {
    ClearTextWindow();
    AskStepFraction(s.frac, s.nfit);
  }
  for (int i = 0; i < npar; ++i) {
    float& d = s.table.dparm[Sz(i)];
    if (s.frac != 0.0f) d = s.table.parm[Sz(i)] * s.frac;
    if (d == 0.0f) d = s.table.parm[Sz(i)] / 10.0f;
  }
  if (!s.quick) AskStopLimits(s.tol, s.maxit, s.ask_tol, s.ask_maxit);
}

PassesDone Passes(FitSession& s) {
  const PassLimits limits{.rule = s.def.form.stop, .tol = s.tol, .maxit = s.maxit};
  const float t0 = con::GetElapsedSec(0.0f);
  s.fitted = true;
  s.model.block.nosc = s.table.nosc;
  s.model.block.nph = s.extra_groups;
  s.chisq = ChiSqNow(s, s.n - s.nfit);
  PassesDone done{.end = PassEnd::kConverged, .passes = 0, .chisq = s.chisq};
  if (s.nfit > 0) {
    ClearTextWindow();
    FitRun run;
    const FitData data{std::span<const float>(s.x).first(Sz(s.n)),
                       std::span<const float>(s.y).first(Sz(s.n)),
                       std::span<const float>(s.sigmay).first(Sz(s.n)), s.mode};
    const int ncolours = std::max<int>(plot::gVideoConfig.colours, 2);
    done = RunPasses(
        limits, s.chisq,
        [&] {
          const double chisq = GRIDLS(data, s.table.npar, s.table,
                                      std::span<float>(s.yfit).first(Sz(s.n)), s.model, run);
          const std::size_t npar = Sz(std::clamp(s.table.npar, 0, s.table.Capacity()));
          StepTally steps;
          TallySteps(std::span<const int>(s.table.iter).first(npar),
                     std::span<const float>(s.table.dparm).first(npar), steps);
          return PassStep{chisq, run.keys.interrupted, steps.Stalled()};
        },
        [&](int) {
          Curve(s, s.yfit, 0, NextPassColour(s.curve, ncolours - 1));
          s.newplot = false;
        });
  }
  ClearTextWindow();
  ReportPassEnd(s.def.name, done, limits, s.def.interrupt_control);
  con::Write(" Elapsed time = " + con::FmtF(con::GetElapsedSec(t0) / 60.0f, 13, 2) + " min");
  s.chisq = ChiSqNow(s, s.n - s.nfit);
  con::FlushKeys();
  return done;
}

// -------------------------------------------------------------- cycles ---

void RunFitterSession(FitSession& s) {
  StartUp(s);
  PlotStep(s);
  TypeMenu(s);
  if (s.def.cycle_start) s.def.cycle_start(s);
  Step step = ParameterSource(s) ? Step::kEndTrial : Step::kTrial;
  for (;;) {
    switch (step) {
      case Step::kTrial:
        TrialDialogue(s);
        step = Step::kEndTrial;
        break;
      case Step::kEndTrial:
        EndTrial(s);
        step = CycleQuestion(s);
        break;
      case Step::kLeastSquares:
        if (!CanFit(s)) {
          step = CycleQuestion(s);
          break;
        }
        LeastSquaresSetUp(s);
        Passes(s);
        FitOutputs(s);
        step = FitQuestion(s);
        break;
      case Step::kQuit:
        plot::RestoreStartMode();
        return;
    }
  }
}

void RunFitter(const FitterDef& def) {
  FitSession s(def);
  RunFitterSession(s);
  con::Exit();
}

}  // namespace fit
