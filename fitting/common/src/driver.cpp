// The fitting driver: start-up, the session and the cycles of trial and
// least-squares fits. The steps share one FitSession; the program's
// FitterDef says what differs from program to program.
#include "fitting/driver.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/cmdline.h"
#include "console/console.h"
#include "console/driver.h"
#include "console/formatnum.h"
#include "console/text.h"
#include "driver_parts.h"
#include "fitting/setup.h"
#include "fitting/sigma.h"
#include "fitting/spectrum.h"
#include "plot/curves.h"
#include "plot/gfxsetup.h"
#include "plot/qqp.h"

namespace fit {

namespace {

// These limits go to ParseCmdLine, for file words and for switch words.
constexpr std::size_t kMaxFileWords = 10;
constexpr std::size_t kMaxSwitchWords = 20;

// Does not return. The start screen mode comes back first, so that the help is written in it; a
// program's own show_help hook replaces the standard pages.
[[noreturn]] void HelpAndEnd(const FitterDef& def) {
  plot::RestoreStartMode();
  if (def.hooks.show_help) {
    def.hooks.show_help();
  } else {
    ShowFitterHelp(def);
  }
  con::Exit();
}

// Whether the extension of NAME's last component begins with EXT (any case).
bool ExtensionBegins(std::string_view name, std::string_view ext) {
  // Only the extension of NAME is put in upper case, so EXT must already be in upper case. It is a
  // prefix test: with EXT "PR", a name such as "fit.prm" passes.
  const con::NameParts parts = con::SplitExtension(name);
  return parts.has_ext && con::UpperCased(parts.ext).rfind(ext, 0) == 0;
}

// The path is stripped first, so a dot in a directory name does not count.
bool HasDot(std::string_view name) { return con::StripPath(name).find('.') != std::string::npos; }

bool InList(std::span<const int> list, int v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// The answer to a plot question Q: "Y" starts a new plot with the ranges
// asked again, the answers of Q.clear a new plot on the same ranges;
// anything else changes nothing.
void PlotAnswer(FitSession& s, char c, const PlotQuestion& q) {
  plot::PlotOptionsBlock& o = plot::Session().options;
  // C clears unless the program's rule is kNever; a blank clears only under kCOrBlank. Y is tested
  // separately below and comes first.
  const bool clears =
      c == 'C' ? q.clear != PlotClear::kNever : c == ' ' && q.clear == PlotClear::kCOrBlank;
  if (c == 'Y') {
    // Curve 0 with rescale set makes PlotStep draw the data again instead of leaving the current
    // plot alone.
    s.view.curve = 0;
    s.view.rescale = true;
    o.AutoRange = o.XNotAsked = o.YNotAsked = false;
    if (q.y_resets_scales) o.XFixed = o.YFixed = o.XLog = o.YLog = false;
  } else if (clears) {
    s.view.curve = 0;
    s.view.rescale = true;
    o.AutoRange = o.XNotAsked = o.YNotAsked = false;
    // Fixing both axes is what keeps the present ranges; the Y branch leaves them free to be asked
    // again.
    o.XFixed = o.YFixed = true;
  }
}

void Banner(const FitSession& s, bool no_files) {
  for (std::string_view record : s.def.texts.banner) con::Write(record);
  if (no_files) con::Write("+Enter ? or /h for help.");
}

void FileWords(FitSession& s, const std::vector<std::string>& files) {
  if (!files.empty()) {
    // The first word is a parameter file if its extension begins with prm_ext, otherwise a data
    // file if it has a dot. A word that is neither leaves both names as they were.
    const std::string& w = files[0];
    if (ExtensionBegins(w, s.def.texts.prm_ext)) {
      s.prm_in = w;
    } else if (HasDot(w)) {
      s.data_name = w;
    }
  }
  // A second word replaces a parameter file that the first word may have given.
  if (files.size() > 1) s.prm_in = files[1];
  if (files.size() > 2) s.spectrum_out = files[2];
  if (files.size() > 3) s.prm_out = files[3];
}

void SigmasAtInput(FitSession& s) {
  // Without sdfile nothing is asked: the sigmas are worked out from y alone.
  if (!s.sdfile) {
    SigmasFromData(s.spec.y, s.spec.N(), 0.005f, s.spec.sigmay);
    return;
  }
  ClearTextWindow();
  const SigmaDialogue d{.tag = s.def.texts.name,
                        .data_name = s.data_name,
                        .max_points = s.def.rules.max_points,
                        .drop_leading = true,
                        .blank = SigmaDefault::kFromData};
  AskSigmaFile(d, s.spec.x, s.spec.y, s.spec.N(), s.spec.sigmay, s.sigma_average);
}

void TypeMenu(FitSession& s) {
  // A type already chosen, by a switch for instance, skips the menu.
  if (s.itype != 0) return;
  ClearTextWindow();
  // The last menu entry is the prompt and the ones before it are plain lines. The test i + 1 <
  // last also keeps an empty menu from wrapping round below zero.
  const std::size_t last = s.def.texts.type_menu.size();
  for (std::size_t i = 0; i + 1 < last; ++i) con::Write(s.def.texts.type_menu[i]);
  const std::string answer = last ? Ask(s.def.texts.type_menu[last - 1]) : std::string();
  s.itype = optics::IterValue(con::GetNthNum(1, answer));
  // An answer that reads as 0 takes the program's default type.
  if (s.itype == 0) s.itype = s.def.rules.type_blank;
  // The model holds its own copy of the type, so both must be set together.
  s.model.block.itype = s.itype;
}

// The states of the loop in RunFitterSession; the question functions return the next one.
enum class Step { kTrial, kEndTrial, kLeastSquares, kQuit };

// The start of a later trial cycle.
void NewCycle(FitSession& s) {
  PlotStep(s);
  if (s.def.hooks.cycle_start) s.def.hooks.cycle_start(s);
}

// The question after a trial cycle, as a step.
Step CycleQuestion(FitSession& s) {
  const char c = TrialQuestion(s);
  if (c == 'E' || c == 'Y') {
    // From here on typed sends a later E or Y in FitQuestion back to the typed entry instead of
    // straight to kEndTrial.
    s.typed = true;
    NewCycle(s);
    return Step::kTrial;
  }
  if (c == 'Q') return Step::kQuit;
  // Every other letter goes on to the least-squares fit.
  return Step::kLeastSquares;
}

// The question after a least-squares cycle.
Step FitQuestion(FitSession& s) {
  if (!s.def.rules.closing_question.empty()) {
    // The trial question's default goes back to L; Y starts a trial cycle
    // with the fitted parameters.
    s.answer = 'L';
    const char c =
        AskWithDefault(std::string(s.def.rules.closing_question) + s.closing + "] ", s.closing);
    if (c != 'Y') return Step::kQuit;
    // The Y is kept as the default of the next closing question.
    s.closing = c;
    NewCycle(s);
    return s.typed ? Step::kTrial : Step::kEndTrial;
  }
  const char c = AskWithDefault(
      std::string(" Eyeball fits (E), more Least square (L) fit, or Quit (Q)? [") + s.answer + "] ",
      s.answer);
  // The letter is stored whatever it is, so it is the default offered next time.
  s.answer = c;
  if (c == 'E') {
    NewCycle(s);
    return s.typed ? Step::kTrial : Step::kEndTrial;
  }
  if (c == 'L') {
    PlotQuestion q = s.def.rules.plot;
    // Works on a copy of the program's rule: here C always clears and a blank never does, in
    // keeping with the [N] default.
    q.clear = PlotClear::kC;
    PlotAnswer(s, AskLetter(" Change plot parameters (Y) or clear screen (C)? [N]  "), q);
    // Data first, then the fit, so that after a clear the new plot is begun by the data.
    Quick(s, s.spec.y);
    Quick(s, s.spec.yfit);
    return Step::kLeastSquares;
  }
  return Step::kQuit;
}

// The order matters: switches act before the file words are stored, and the sigmas are formed over
// all points before PartialRange cuts x, y and sigmay together. Without data a calculated grid
// takes the place of the file.
void StartUp(FitSession& s) {
  const std::vector<std::string> files = CommandLine(s);
  Banner(s, files.empty());
  FileWords(s, files);
  if (ReadData(s)) {
    if (s.def.rules.form.sigma == SigmaRule::kAtInput) SigmasAtInput(s);
  } else {
    // The range is asked only when the view has none, that is when its two ends are equal.
    CalculatedGrid(s, s.view.xhi == s.view.xlo);
  }
  PartialRange(s);
}

}  // namespace

void Message(const FitSession& s, char severity, const std::string& text) {
  con::Write(con::Message(s.def.texts.name, severity, text));
}

// A one-character answer that keeps DEF when blank or "/".
char AskWithDefault(std::string_view prompt, char def) {
  const std::string answer = Ask(prompt);
  // The default is settled first because a blank answer may have no first character to read.
  if (con::KeepsDefault(answer)) return def;
  return con::UpCase(answer[0]);
}

void Curve(FitSession& s, std::span<const float> v, int drawing, int colour) {
  if (!plot::GraphicsSetUp()) return;
  plot::PlotCurve(plot::SessionView(s.view), s.spec.x, v, s.spec.N(),
                  {.mode = drawing, .color = colour});
}

void Quick(FitSession& s, std::vector<float>& v) { plot::QQP(s.spec.x, v, s.spec.N(), s.view); }

// ------------------------------------------------------------ session ---

void FitSpectrum::Resize(int n) {
  // sigmay and yfit follow the length of the base spectrum, so one point count serves them all.
  con::Spectrum::Resize(n);
  sigmay.resize(Sz(n));
  yfit.resize(Sz(n));
}

FitSession::FitSession(const FitterDef& d)
    : def(d),
      table(d.rules.max_params),
      start(Sz(d.rules.max_params)),
      model(d.hooks.model),
      mode(d.rules.form.mode),
      frac(d.rules.form.frac),
      tol(d.rules.form.tol),
      maxit(d.rules.form.maxit) {
  // Each parameter starts at 1, free, with a step of a tenth of its value. Iter is one-based and
  // gives the search order: the third parameter gets iter 3 and dparm 0.1, while iter 0 means
  // fixed.
  for (int i = 0; i < d.rules.max_params; ++i) {
    table.parm[Sz(i)] = 1.0f;
    table.iter[Sz(i)] = i + 1;
    table.dparm[Sz(i)] = 0.1f * table.parm[Sz(i)];
  }
  table.nosc = 1;
  // The hook runs after the defaults, so that it can override them, and before the copy below, so
  // that its nosc reaches the model.
  if (d.hooks.start_table) d.hooks.start_table(*this);
  model.block.nosc = table.nosc;
  model.block.nph = extra_groups;
}

bool FitSession::HasEpsInf() const { return !InList(def.rules.no_eps_inf, itype); }

// Groups of 3 with two groups and eps_inf give 3 * 2 + 1 = 7.
int FitSession::SetSize() const { return def.rules.group * Groups() + (HasEpsInf() ? 1 : 0); }

std::string FitSession::ShortName() const {
  return have_data ? con::StripPath(con::Trim(data_name)) : std::string("<no input>");
}

void FitSession::EvaluateModel() {
  // The whole set, eps_inf included, is made non-negative before the model.
  const int terms = std::min(def.rules.group * Groups() + 1, table.Capacity());
  // With groups of 3, two groups and npar 6, terms is 7, so the constant after the groups is
  // covered too. The cap at Capacity() keeps terms inside the table.
  Evaluate(model, spec.x, table.parm, std::max(table.npar, terms), spec.yfit);
}

void FitSession::Note(int k, std::string_view text) {
  // K counts from 1. A line outside 1 to kHeadLines is dropped without a message, and a long text
  // is cut to kHeadLen.
  if (k >= 1 && k <= kHeadLines) spec.head[Sz(k - 1)] = con::Cut(text, con::kHeadLen);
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

// --------------------------------------------------------------- help ---

void ShowFitterHelp(const FitterDef& def) {
  std::vector<con::HelpPage> pages;
  for (HelpLines lines : def.texts.help) pages.push_back({def.texts.help_title, lines});
  con::ShowHelpPages(pages, {.centre = true, .wait = def.rules.form.help_wait});
}

// ---------------------------------------------------------- start-up ---

std::vector<std::string> CommandLine(FitSession& s) {
  // Kept before anything can call HelpAndEnd, which restores it.
  plot::KeepStartMode();
  std::vector<std::string> files, switches;
  con::ParseCmdLine(files, switches, kMaxFileWords, kMaxSwitchWords);
  // Help is looked for before any switch is applied, so a request for it ends the program with no
  // switch acted on.
  if (con::WantsHelp(files, switches)) HelpAndEnd(s.def);
  for (const std::string& w : switches) ApplySwitch(s, w);
  s.model.block.itype = s.itype;
  return files;
}

// Returns false when there is to be no input file, which sends StartUp to the calculated grid. A
// result other than kRead or kNone goes round the loop again.
bool ReadData(FitSession& s) {
  for (;;) {
    if (con::IsBlank(s.data_name)) {
      const std::string answer =
          con::Trim(Ask(" Name of input data file? (Press <RETURN> if none) "));
      if (con::IsHelpAnswer(answer)) HelpAndEnd(s.def);
      if (answer.empty() || answer == "/") return false;
      s.data_name = answer;
    }
    // Room for the most points a file may give, then the points read.
    FitSpectrum& sp = s.spec;
    sp.Resize(s.def.rules.max_points);
    int n = 0;
    const SpectrumRead r = ReadFitSpectrum(s.def.texts.name, s.def.rules.max_points, sp.x, sp.y, n,
                                           s.icolx, s.icoly, sp.head, sp.labels, s.data_name);
    // Cuts the arrays to the points read, or empties them after a read that gave none.
    sp.Resize(r == SpectrumRead::kRead ? n : 0);
    if (r == SpectrumRead::kNone) {
      ClearTextWindow();
      return false;
    }
    if (r == SpectrumRead::kRead) break;
  }
  s.have_data = true;
  s.nh = FirstNoteLine(s.spec.head);
  return true;
}

void CalculatedGrid(FitSession& s, bool ask_range) {
  // A copy, because the tag and the limit are filled in per program while the definition stays
  // unchanged.
  GridRules rules = s.def.rules.grid;
  rules.tag = s.def.texts.name;
  rules.limit = s.def.rules.max_points;
  FrequencyGrid grid;
  // False means that the range question was left blank; there is then no grid to work on and the
  // program ends.
  if (!AskFrequencyGrid(rules, ask_range, s.view.xlo, s.view.xhi, s.spec.N(), grid))
    plot::EndProgram();
  // The resize must come first: FillGrid stops at the length of x.
  s.spec.Resize(grid.n);
  FillGrid(grid, s.spec.x);
  s.plotted = false;
}

void PartialRange(FitSession& s) {
  if (!s.partial) return;
  FitSpectrum& sp = s.spec;
  const int n = sp.N();
  // KeepInside returns how many points it kept, and the resize then drops the rest. The old count
  // N is held for the message below.
  sp.Resize(KeepInside(s.plo, s.phi, n, sp.x, sp.y, sp.sigmay));
  if (sp.N() > 0) return;
  // Back to the start screen mode before the refusal is written.
  plot::RestoreStartMode();
  con::RefuseInput(s.def.texts.name, "No point of the " + std::to_string(n) +
                                         " lies strictly between " + con::FormatNum(s.plo, 7) +
                                         " and " + con::FormatNum(s.phi, 7) + " (/P).");
}

void PlotStep(FitSession& s) { PlotStep(s, s.def.rules.plot); }

void PlotStep(FitSession& s, const PlotQuestion& q) {
  // A new plot that is already due needs no question; it is simply drawn.
  if (!s.view.rescale) {
    ClearTextWindow();
    PlotAnswer(s, AskLetter(q.prompt), q);
  }
  if (s.view.rescale && s.have_data) {
    Quick(s, s.spec.y);
    // The model curve is drawn again only after the first cycle, and only if the question's rule
    // wants it.
    if (!s.first && q.redraw_model) Quick(s, s.spec.yfit);
  }
}

// -------------------------------------------------------------- cycles ---

void RunFitterSession(FitSession& s) {
  StartUp(s);
  PlotStep(s);
  // The type must be known before the parameters are read, since HasEpsInf, and with it SetSize,
  // depends on it.
  TypeMenu(s);
  if (s.def.hooks.cycle_start) s.def.hooks.cycle_start(s);
  // A true result means the parameters are already there, so the first typed entry is skipped.
  Step step = ParameterSource(s) ? Step::kEndTrial : Step::kTrial;
  for (;;) {
    switch (step) {
      case Step::kTrial:
        s.def.rules.typed_entry(s);
        step = Step::kEndTrial;
        break;
      case Step::kEndTrial:
        EndTrial(s);
        step = CycleQuestion(s);
        break;
      case Step::kLeastSquares:
        // When no fit is possible the trial question is put again, without drawing the trial a
        // second time.
        if (!CanFit(s)) {
          step = CycleQuestion(s);
          break;
        }
        LeastSquares(s);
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
