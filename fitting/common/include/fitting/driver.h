// The driver of the one-spectrum fitting programs, written once: start-up
// (command line, switches, help, banner, data or a calculated grid, standard
// deviations, partial range, the data type and the source of the starting
// parameters), trial ("eyeball") cycles with the model drawn over the data,
// least-squares cycles of grid-search passes, and the outputs: the trial
// spectrum (EYE), the fitted spectrum (FIT) and the parameter files.
//
// A program is a FitterDef: its texts, its switch table, its rules (limits,
// defaults, the form of the driver it uses) and its hooks (the model, and
// code only where a dialogue differs in shape), each group with defaults in
// place. A program that differs in shape runs its own cycle of the steps
// below (Navol). Every step works on one FitSession, which the hooks
// receive too.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/spectrum.h"
#include "console/textpage.h"
#include "fitting/grid.h"
#include "fitting/model.h"
#include "fitting/passes.h"
#include "fitting/prm.h"
#include "optics/prmfile.h"
#include "plot/dialogue.h"
#include "plot/qqp.h"

namespace plot {
struct PlotOptionsBlock;
}

namespace fit {

struct FitSession;

// ------------------------------------------------------------ the table ---

// What a switch does. The table of a program lists its switches in the
// order they are tested; the first whose letters begin the (upper-cased)
// switch word wins, so "XL" stands before "X" and "RPH" before "R".
enum class SwitchDo {
  kXLog,             // XLog set, XLinear cleared
  kXNotAsked,        // XNotAsked set
  kXLinear,          // XLinear set, XLog cleared
  kXLinearNotAsked,  // XLinear and XNotAsked set, XLog cleared
  kXRange,           // X lo,hi or X hi: the plot range, XFixed set
  kYLog,
  kYNotAsked,
  kYLinear,
  kYLinearNotAsked,
  kYRange,     // as kXRange, and YNotAsked cleared
  kColumns,    // C i,j: the data columns
  kQuick,      // quick: XNotAsked and YNotAsked set
  kPartial,    // P lo,hi: fit only the points with lo < x < hi
  kMode,       // M#: the chi-square weighting, not asked
  kSigmaFile,  // D: ask for a file of standard deviations
  kFraction,   // F#: the step fraction, not asked
  kTolerance,  // T#: the tolerance, not asked
  kNoFixFree,  // Z: the fix/free question not asked
  kMaxPasses,  // I#: the pass limit, not asked
  kPhaseFile,  // RPH: columns 1 and 2, reflectance
  kEpsilon,    // E: eps2 when the second letter is "2", else eps1
  kQuantity,   // the data type SwitchDef::itype
  kProgram,    // the program's own switch (FitterHooks::program_switch)
};

struct SwitchDef {
  std::string_view letters;
  SwitchDo action;
  int itype = 0;  // kQuantity, kPhaseFile
};

// ------------------------------------------------------- driver forms ---

// Where the standard deviations of the data come from.
enum class SigmaRule {
  // Made at input: from a file with the D switch, else from the data.
  kAtInput,
  // Asked in the least-squares set-up, right after the mode, whenever
  // MODE > 0 (a blank answer then asks for an average).
  kAskedForAnyWeight,
  // Asked there only when MODE = 1; another mode keeps the deviations held
  // (none at the start).
  kAskedForModeOne,
};

// The two forms of the driver: the current one, and the older one that the
// later fitters are built on. Programs copy one and change its defaults.
struct DriverForm {
  // Defaults of the least-squares set-up.
  int mode = 1;
  float frac = 0.033f;
  float tol = 0.002f;
  int maxit = 200;
  SigmaRule sigma = SigmaRule::kAtInput;
  StopRule stop = StopRule::kDecrease;
  // The uncertainties written after a fit are scaled by sqrt(CHISQ).
  bool scale_sigma = true;
  // The result note ends with " N*Chisq = " and the chi-square times the
  // degrees of freedom.
  bool note_n_chisq = false;
  // How a help page waits for the next.
  con::PageWait help_wait = con::PageWait::kKeyOrEsc;
};

inline constexpr DriverForm kCurrentDriver{};
inline constexpr DriverForm kOlderDriver{.mode = 0,
                                         .frac = 0.033f,
                                         .tol = 0.002f,
                                         .maxit = 20,
                                         .sigma = SigmaRule::kAskedForAnyWeight,
                                         .stop = StopRule::kChange,
                                         .scale_sigma = false,
                                         .note_n_chisq = true,
                                         .help_wait = con::PageWait::kEnter};

using HelpLines = std::span<const std::string_view>;

enum class PlotClear {
  kCOrBlank,  // "C" or a blank answer
  kC,         // "C" only
  kNever,     // none
};

// The plot question that starts a later cycle once a fit has been drawn (or
// after the first cycle in Merat), and what its answers do.
struct PlotQuestion {
  std::string_view prompt = " Change plot parameters (Y/N) or clear screen (C)? [C]  ";
  // The answers that start a new plot on the same ranges (XFixed and YFixed
  // set).
  PlotClear clear = PlotClear::kCOrBlank;
  // "Y" also clears XFixed, YFixed, XLog and YLog (otherwise only AutoRange,
  // XNotAsked and YNotAsked).
  bool y_resets_scales = true;
  // The new plot shows the current model over the data.
  bool redraw_model = true;
};

// What the program's reader of a parameter file found.
enum class ParamRead {
  kRead,      // the table holds the file's set
  kTyped,     // none read: the parameters are typed
  kAskAgain,  // none read: the parameter-file question again
};

// The label of the constant term's question in the typed entry.
inline constexpr std::string_view kEpsInfLabel = " Input value for Eps(inf):";

// The typed entry of the groups and the constant term: each asked once,
// without the chi-square line and without redrawing.
void AskEachGroupOnce(FitSession& s);
void AskEachGroupOnce(FitSession& s, std::string_view constant_label);
// The same, each asked again, with the chi-square and the curves redrawn,
// until it is answered blank (the first cycle asks each once).
void AskUntilBlank(FitSession& s);

// The second line of the fix/free prompt of group K (1-based):
// "      Osc. str, Center freq, Line width of osc. " and K.
std::string OscillatorFixFreeLabel(int k, const FitSession& s);

// How the fix/free dialogue of the least-squares set-up asks.
struct FixFreeForm {
  std::string (*label)(int k, const FitSession& s) = OscillatorFixFreeLabel;
  // A group whose first value (its strength) is 0 is shown fixed.
  bool zero_strength_fixed = true;
  // The constant term is offered (when the data type has it).
  bool constant = true;
};

// What a program writes and asks in words.
struct FitterTexts {
  std::string_view name{};  // "Merat": message tag, header notes, output base name
  std::span<const std::string_view> banner{};  // records; the help hint follows
  std::string_view help_title{};               // "Merat 4.1" (centred on each page)
  std::span<const HelpLines> help{};           // pages of 16 lines
  // The data-type menu: its records (the last one a prompt).
  std::span<const std::string_view> type_menu{};
  std::string_view typed_prm_name{};  // default parameter output name of typed sets
  // The base of the output names of a calculated spectrum; empty: NAME.
  std::string_view output_base{};
  // Added to a parameter-file name without ".", and offered after the data
  // file's base name.
  std::string_view prm_ext = "PRM";
  // The count question (its answer typed after it, or on the next line).
  std::string_view count_prompt = " How many independent oscillators? (/ ==> ";
  // Header notes, each followed by the data file's name without its path
  // (a note of two lines holds a line break; the name follows the second).
  // Empty: "NAME parameters from eyeball fit to data in ", "Spectrum
  // calculated by NAME from eyeball fit to data in ", the same with
  // "least-sq fit" and "least-sqr fit".
  std::string_view eyeball_prm_note{}, eyeball_spectrum_note{}, fit_prm_note{}, fit_spectrum_note{};

  std::string EyeballPrmNote() const;
  std::string EyeballSpectrumNote() const;
  std::string FitPrmNote() const;
  std::string FitSpectrumNote() const;
};

// The limits, defaults and shape of the program's dialogue.
struct FitterRules {
  DriverForm form = kCurrentDriver;
  int max_params = 152;  // the parameter table (ReadPRM's limit)
  int max_points = 16000;
  int group = 3;  // parameters per oscillator
  // Data types whose model has no eps_inf (not asked, appended on writing,
  // fixed in the fits).
  std::span<const int> no_eps_inf{};
  int type_blank = 4;  // the data type of a blank answer to the menu
  GridRules grid{};    // the calculated grid (its tag and limit: the name and max_points)
  // The typed entry (AskUntilBlank or AskEachGroupOnce).
  void (*typed_entry)(FitSession& s) = AskUntilBlank;
  // The fewest groups of the count question (the most: as many as the table
  // holds with the constant term after them); its answer on the next line.
  int min_nosc = 0;
  bool count_on_next_line = false;
  // A new oscillator count moves eps_inf (and its start value) to the entry
  // after the last group.
  bool count_moves_eps_inf = true;
  // Decimals of the first value of a group in the start and current lines.
  int first_decimals = 3;
  // A set without its constant term gets it before it is written, whatever
  // the data type (false: only for the types without eps_inf).
  bool append_constant = false;
  // The fix/free flags of a group: digits (ReadFixFlags: "011"), or numbers
  // separated by blanks or commas, truncated (false).
  bool fix_flags_as_digits = true;
  // The notes "Input parameter file was ..." and "Parameters used written to ...".
  bool file_notes = true;
  PlotQuestion plot{};
  // The question after a least-squares fit. Empty: " Eyeball fits (E),
  // more Least square (L) fit, or Quit (Q)? [" with the cycle's default;
  // otherwise this text with its own remembered answer (initially "Y"):
  // "Y" starts a new trial cycle with the fitted parameters, anything else
  // ends the program.
  std::string_view closing_question{};
};

// The program's own code (all optional but the model).
struct FitterHooks {
  Model model{};  // the model (its block is set by the driver)
  // The program's help routine (its pages through ShowFitterHelp), which the
  // driver calls for /H, /? or a help answer before the program ends (the
  // pages through ShowFitterHelp when unset).
  void (*show_help)() = nullptr;
  // The label line of parameter group K (1-based) in the trial dialogue;
  // default " Input (Osc. str, Center freq, Line width) no. " and K.
  std::string (*group_label)(int k, const FitSession& s) = nullptr;
  // A switch of the program's own (SwitchDo::kProgram).
  void (*program_switch)(std::string_view word, FitSession& s) = nullptr;
  // The start-up parameter table, after the driver's (PARM = 1, DPARM = 0.1
  // PARM, SIGPARM = 0, Iter(i) = i, NOSC = 1).
  void (*start_table)(FitSession& s) = nullptr;
  // A question right after the oscillator count (Gostar's phonons: they go
  // into FitSession::extra_groups).
  void (*after_count)(FitSession& s) = nullptr;
  // At the start of every trial cycle, after the data-type menu (Brenix's
  // temperature).
  void (*cycle_start)(FitSession& s) = nullptr;
  // Reads the parameter file FitSession::prm_in into the table in place of
  // ReadPRM (whose giving up is kTyped).
  ParamRead (*read_params)(FitSession& s) = nullptr;
};

struct FitterDef {
  FitterTexts texts{};
  std::span<const SwitchDef> switches{};
  FitterRules rules{};
  FitterHooks hooks{};
};

// ------------------------------------------------------------ the state ---

// The spectrum of a run: frequencies, data, the header lines (the data's,
// then the notes) and labels, with the standard deviations and the model at
// each point. Every array is sized to the points.
struct FitSpectrum : con::Spectrum {
  std::vector<float> sigmay, yfit;

  // Sizes every array to N points (none for N <= 0).
  void Resize(int n);
};

// Everything one run of a fitting program holds, passed to every step.
struct FitSession {
  explicit FitSession(const FitterDef& def);

  const FitterDef& def;

  FitSpectrum spec;
  int nh = 1;  // the first header line of the program's notes

  optics::ParamTable table;  // PARM, DPARM, SIGPARM, Iter, NPAR, NOSC
  std::vector<float> start;  // start values shown in the trial dialogue
  PrmSession prm;            // ReadPRM's state for the whole run
  Model model;               // def.hooks.model with the driver's block

  int itype = 0;  // data type, 0: not chosen yet
  int mode = 1;
  float frac = 0.033f, tol = 0.002f;
  int maxit = 200;
  bool ask_mode = true, ask_frac = true, ask_tol = true, ask_maxit = true, ask_fixfree = true;
  bool quick = false;
  bool partial = false;
  float plo = 0.0f, phi = 0.0f;
  bool sdfile = false;
  float sigma_average = 0.0f;  // the older form's typed average

  plot::QuickView view;  // the plot ranges (X also the grid's) and the quick plot's state
  int icolx = 0, icoly = 0;

  std::string data_name, prm_in, spectrum_out, prm_out, prm_default;

  bool first = true, typed = false, have_data = false;
  bool plotted = true;
  char answer = 'L';   // default of the cycle questions
  char closing = 'Y';  // remembered answer of FitterRules::closing_question

  double chisq = 0.0;
  int nfit = 0;
  bool fitted = false;  // a least-squares set-up was made (NFREE = N - NFIT)

  // Groups of the model beside its NOSC oscillators (Gostar's phonons).
  int extra_groups = 0;
  // A temperature the driver keeps apart from the parameters (kelvin), and
  // whether it is asked (Brenix: not after /K).
  float temperature = 0.0f;
  bool ask_temperature = true;

  // The parameter groups: NOSC + extra_groups. eps_inf follows them.
  int Groups() const { return table.nosc + extra_groups; }
  // The parameter count of the set as it stands: the groups, and eps_inf
  // unless the data type has none.
  int SetSize() const;
  bool HasEpsInf() const;
  // The name shown in header notes: the data file without its path, or
  // "<no input>".
  std::string ShortName() const;
  // The model of the current parameters into YFIT.
  void EvaluateModel();
  // Header line K (1-based) when the table holds it.
  void Note(int k, std::string_view text);
  // The note TEXT from line K on, a line for each of its lines, the short
  // name after the last; returns the next line.
  int Notes(int k, std::string_view text);
};

// The unknown-switch warning and the table's effect of one switch word.
void ApplySwitch(FitSession& s, const std::string& word);

// The first switch of TABLE whose letters begin WORD; null when none does.
const SwitchDef* FindSwitch(std::span<const SwitchDef> table, std::string_view word);

// A plot switch (kXLog .. kYRange, kXLinearNotAsked, kYLinearNotAsked) of
// WORD on the plot options O and the plot ranges ("lo,hi", or "hi" from 0);
// false, and nothing changed, for any other action.
bool ApplyPlotSwitch(SwitchDo action, std::string_view word, plot::QuickView& view,
                     plot::PlotOptionsBlock& o);

// The colour of the next pass curve: CURVE counts up, the colour is
// M - (CURVE mod M), and colour 8 (the grey of the trial curves) becomes 7
// with CURVE counted up once more. M = 15 for 16 colours.
int NextPassColour(int& curve, int m = 15);

// The help pages, each under the centred title, with the form's wait
// between them.
void ShowFitterHelp(const FitterDef& def);

// A count typed for the question PROMPT (" How many ... (/ ==> "), shown
// with CURRENT (three digits) and ") ": a blank answer or "/" keeps CURRENT,
// otherwise the integer part of the first number, which must lie in MIN ..
// MAX, else " ?-TAG-E-The number of WHAT must be MIN to MAX!" and the
// question again. ON_NEXT_LINE: the question ends its line.
int AskCount(const FitSession& s, std::string_view prompt, int current, int min, int max,
             std::string_view what = "oscillators", bool on_next_line = false);

// The start-up table of the later programs (Brenix, Wosek): 140, 100, 5,
// then nine triples (140 F, 100 F, 5) with F = 0.75 k (k = 2 .. 10), then
// 4000, 1000, 250 and nine triples (4000 sqrt(k), 4000 k, 1000 k); the rest
// 1.0; DPARM = 0.1 PARM; NOSC = 10.
void SeriesStartTable(FitSession& s);

// The pieces of the later programs on the older form (Brenix, Wosek; Navol
// takes the form): the older form with the step fraction 0.1 and the
// tolerance 0.01, a linear grid's step Vhi / 100, the plot question
// " Change plot parameters (Y) or clear screen (C)? [N]  " (C clears) and
// the closing question " Another least square fit (Y), or Quit (Q)? [".
// Their descriptions also state their other shared choices: a table of
// kLaterMaxParams terms with the start-up table above, each group typed once
// (a new count leaves eps_inf where it is), the fix/free flags as numbers,
// the constant term appended before a set is written whatever the data type,
// and no notes of the input and written parameter files.
inline constexpr DriverForm kLaterDriver = [] {
  DriverForm f = kOlderDriver;
  f.frac = 0.1f;
  f.tol = 0.01f;
  return f;
}();
inline constexpr int kLaterMaxParams = 100;
float LaterStep(float vlo, float vhi);
inline constexpr PlotQuestion kLaterPlot{
    .prompt = " Change plot parameters (Y) or clear screen (C)? [N]  ", .clear = PlotClear::kC};
inline constexpr std::string_view kLaterClosing = " Another least square fit (Y), or Quit (Q)? [";

// FORM with the pass limit MAXIT.
constexpr DriverForm WithPassLimit(DriverForm form, int maxit) {
  form.maxit = maxit;
  return form;
}

// The free-format reader of the later programs in place of ReadPRM
// (optics::ReadPrmList with the program's limit and group size): a file that
// cannot be opened gives " ", BEL, "?-TAG-W-File not found! ", the retry
// pause and kAskAgain (no limit to the tries); counts beyond the table
// (more than MAX_PARAMS terms, fewer than MIN_NOSC or more groups than it
// holds) stop the program with "?-FATAL_TAG-F-No. of terms > Nparams"; a
// file shorter than its NPAR is the run-time input error. A set without its
// constant term gets 1 in the term's slot. The start values are the values
// read.
ParamRead ReadParamGroups(FitSession& s, std::string_view fatal_tag);

// ------------------------------------------- steps, for an own cycle ---
// The steps the driver runs, for a program that runs a cycle of its own
// (Navol). Each works on the session as the driver's cycle does.

// The text window cleared and the one-letter question, as every plotting
// program has them.
using plot::AskLetter;
using plot::ClearTextWindow;
// The command line: help (and the end), the switches. Returns the file words.
std::vector<std::string> CommandLine(FitSession& s);
// The data file (asked when there is no name): false when there is none.
bool ReadData(FitSession& s);
// The calculated grid; a blank range answer ends the program. ASK_RANGE
// false takes an X range given by a switch.
void CalculatedGrid(FitSession& s, bool ask_range);
// The partial range of /P (refused when it keeps no point).
void PartialRange(FitSession& s);
// The plot step of every cycle (FitterRules::plot, or the question Q).
void PlotStep(FitSession& s);
void PlotStep(FitSession& s, const PlotQuestion& q);
// The parameter source of the first cycle: true when a file was read, false
// when the parameters are typed. EXTEND_TYPED false leaves a typed name
// without its extension.
bool ParameterSource(FitSession& s, bool extend_typed = true);
// The model of the current parameters drawn over the data.
void DrawModel(FitSession& s);
// A set without its constant term gets it (its start value, or 1.0).
void CompleteSet(FitSession& s);
// The model spectrum through Putout with extension EXT (points where the
// model is not finite left out, with one warning).
void WriteSpectrum(FitSession& s, std::string_view ext);
// The question after a trial cycle; returns the answer (E, Y, Q, or
// anything else for a fit). Without data the default L becomes Q and E
// becomes Y, and only Y, Q (and E when E_WITHOUT_DATA) are taken.
char TrialQuestion(FitSession& s, bool e_without_data = true);
// Whether a fit can be made (data, more points than parameters, and a
// finite model value YFIT at every point: FiniteModel); otherwise an
// E-message.
bool CanFit(FitSession& s);
// The least-squares set-up, its fix/free dialogue in the form FORM.
void LeastSquaresSetUp(FitSession& s, const FixFreeForm& form = {});
// The passes, the report of their end (an interrupt written with the
// carriage control INTERRUPT_CONTROL) and the chi-square of the result
// (reduced by N - NFIT).
PassesDone Passes(FitSession& s, char interrupt_control = ' ');
// The two above: a least-squares fit of the current parameters.
PassesDone LeastSquares(FitSession& s, const FixFreeForm& form = {}, char interrupt_control = ' ');

// Runs the program (after con::Start) and ends it.
[[noreturn]] void RunFitter(const FitterDef& def);

// The same, returning at the end of the run (after the start mode is set
// back) instead of ending the process: for tests that look at the screen
// afterwards.
void RunFitterSession(FitSession& s);

}  // namespace fit
