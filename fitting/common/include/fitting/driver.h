// The driver of the one-spectrum fitting programs, written once: start-up
// (command line, switches, help, banner, data or a calculated grid, standard
// deviations, partial range, the data type and the source of the starting
// parameters), trial ("eyeball") cycles with the model drawn over the data,
// least-squares cycles of grid-search passes, and the outputs: the trial
// spectrum (EYE), the fitted spectrum (FIT) and the parameter files.
//
// A program is a FitterDef: its texts, limits, defaults, switch table, model
// and the form of the driver it uses; hooks only where a dialogue differs in
// shape. Every step works on one FitSession, which the hooks receive too.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fitting/grid.h"
#include "fitting/model.h"
#include "fitting/passes.h"
#include "fitting/prm.h"
#include "optics/prmfile.h"

namespace fit {

struct FitSession;

// ------------------------------------------------------------ the table ---

// What a switch does. The table of a program lists its switches in the
// order they are tested; the first whose letters begin the (upper-cased)
// switch word wins, so "XL" stands before "X" and "RPH" before "R".
enum class SwitchDo {
  kXLog,        // XLog set, XLinear cleared
  kXNotAsked,   // XNotAsked set
  kXLinear,     // XLinear set, XLog cleared
  kXRange,      // X lo,hi or X hi: the plot range, XFixed set
  kYLog,
  kYNotAsked,
  kYLinear,
  kYRange,      // as kXRange, and YNotAsked cleared
  kColumns,     // C i,j: the data columns
  kQuick,       // quick: XNotAsked and YNotAsked set
  kPartial,     // P lo,hi: fit only the points with lo < x < hi
  kMode,        // M#: the chi-square weighting, not asked
  kSigmaFile,   // D: ask for a file of standard deviations
  kFraction,    // F#: the step fraction, not asked
  kTolerance,   // T#: the tolerance, not asked
  kNoFixFree,   // Z: the fix/free question not asked
  kMaxPasses,   // I#: the pass limit, not asked
  kPhaseFile,   // RPH: columns 1 and 2, reflectance
  kEpsilon,     // E: eps2 when the second letter is "2", else eps1
  kQuantity,    // the data type SwitchDef::itype
  kProgram,     // the program's own switch (FitterDef::program_switch)
};

struct SwitchDef {
  std::string_view letters;
  SwitchDo action;
  int itype = 0;  // kQuantity, kPhaseFile
};

// ------------------------------------------------------- driver forms ---

// How a help page waits for the next.
enum class HelpWait {
  kKeyOrEsc,  // "0 Hit a key for more help, <esc> to exit. " and one key
  kEnter,     // "0 Hit <cr> for more help. " and one line
};

// The two forms of the driver: the current one, and the older one that the
// later fitters are built on. Programs copy one and change its defaults.
struct DriverForm {
  // Defaults of the least-squares set-up.
  int mode = 1;
  float frac = 0.033f;
  float tol = 0.002f;
  int maxit = 200;
  // Standard deviations made at input (from a file with the D switch, else
  // from the data); otherwise asked in the least-squares set-up, right after
  // the mode, whenever MODE > 0 (a blank answer then asks for an average).
  bool sigma_at_input = true;
  StopRule stop = StopRule::kDecrease;
  // The uncertainties written after a fit are scaled by sqrt(CHISQ).
  bool scale_sigma = true;
  // The result note ends with " N*Chisq = " and the chi-square times the
  // degrees of freedom.
  bool note_n_chisq = false;
  HelpWait help_wait = HelpWait::kKeyOrEsc;
};

inline constexpr DriverForm kCurrentDriver{};
inline constexpr DriverForm kOlderDriver{.mode = 0,
                                         .frac = 0.033f,
                                         .tol = 0.002f,
                                         .maxit = 20,
                                         .sigma_at_input = false,
                                         .stop = StopRule::kChange,
                                         .scale_sigma = false,
                                         .note_n_chisq = true,
                                         .help_wait = HelpWait::kEnter};

using HelpLines = std::span<const std::string_view>;

// ------------------------------------------------------------ a program ---

struct FitterDef {
  std::string_view name;  // "Merat": message tag, header notes, output base name
  std::span<const std::string_view> banner;  // records; the help hint follows
  std::string_view help_title;               // "Merat 4.1" (centred on each page)
  std::span<const HelpLines> help;           // pages of 16 lines
  std::span<const SwitchDef> switches;
  DriverForm form = kCurrentDriver;

  Model model;                 // the model (its block is set by the driver)
  int max_params = 152;        // the parameter table (ReadPRM's limit)
  int max_points = 16000;
  int group = 3;               // parameters per oscillator
  // Data types whose model has no eps_inf (not asked, appended on writing,
  // fixed in the fits).
  std::span<const int> no_eps_inf;

  // The data-type menu: its records (the last one a prompt) and the type of
  // a blank answer.
  std::span<const std::string_view> type_menu;
  int type_blank = 4;

  std::string_view typed_prm_name;  // default parameter output name of typed sets
  GridRules grid;  // the calculated grid (its tag and limit: the name and max_points)

  // Header notes, each followed by the data file's name without its path.
  std::string_view eyeball_prm_note;       // "Merat parameters from eyeball fit to data in "
  std::string_view eyeball_spectrum_note;  // "Spectrum calculated by Merat from eyeball ..."
  std::string_view fit_prm_note;
  std::string_view fit_spectrum_note;
  // The notes "Input parameter file was ..." and "Parameters used written to ...".
  bool file_notes = true;

  // The typed entry: true asks each group once, without the chi-square line
  // and without redrawing; false (Merat) asks a group again, with the
  // chi-square and the curves redrawn, until it is answered blank (the
  // first cycle asks each group once).
  bool typed_once = false;
  // A new oscillator count moves eps_inf (and its start value) to the entry
  // after the last group.
  bool count_moves_eps_inf = true;
  // The fix/free flags of a group: digits (ReadFixFlags: "011"), or numbers
  // separated by blanks or commas, truncated (false).
  bool fix_flags_as_digits = true;
  // Added to a typed parameter-file name without ".", and offered after the
  // data file's base name.
  std::string_view prm_ext = "PRM";

  // Hooks (optional).
  // The label line of parameter group K (1-based) in the trial dialogue;
  // default " Input (Osc. str, Center freq, Line width) no. " and K.
  std::string (*group_label)(int k, const FitSession& s) = nullptr;
  // The program's help routine, in place of ShowFitterHelp(def).
  void (*show_help)() = nullptr;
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
  // ReadPRM; false when it gave up (the parameters are then typed).
  bool (*read_params)(FitSession& s) = nullptr;
};

// ------------------------------------------------------------ the state ---

// Everything one run of a fitting program holds, passed to every step.
struct FitSession {
  explicit FitSession(const FitterDef& def);

  const FitterDef& def;

  // The spectrum: frequencies, data, standard deviations, model; N points.
  std::vector<float> x, y, sigmay, yfit;
  int n = 0;
  std::vector<std::string> head;  // header lines of the data, then the notes
  int nh = 1;                     // the first line of the program's notes
  std::array<std::string, 2> labels;

  optics::ParamTable table;  // PARM, DPARM, SIGPARM, Iter, NPAR, NOSC
  std::vector<float> start;  // start values shown in the trial dialogue
  PrmSession prm;            // ReadPRM's state for the whole run
  Model model;               // def.model with the driver's block

  int itype = 0;  // data type, 0: not chosen yet
  int mode = 1;
  float frac = 0.033f, tol = 0.002f;
  int maxit = 200;
  bool ask_mode = true, ask_frac = true, ask_tol = true, ask_maxit = true,
       ask_fixfree = true;
  bool quick = false;
  bool partial = false;
  float plo = 0.0f, phi = 0.0f;
  bool sdfile = false;
  float sigma_average = 0.0f;  // the older form's typed average

  float xlo = 0.0f, xhi = 0.0f, ylo = 0.0f, yhi = 0.0f;
  int icolx = 0, icoly = 0;

  std::string data_name, prm_in, spectrum_out, prm_out, prm_default;

  bool first = true, typed = false, have_data = false;
  bool newplot = true, plotted = true;
  int curve = 0;
  char answer = 'L';  // default of the cycle questions

  double chisq = 0.0;
  int nfit = 0;
  bool fitted = false;  // a least-squares set-up was made (NFREE = N - NFIT)

  // Groups of the model beside its NOSC oscillators (Gostar's phonons).
  int extra_groups = 0;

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
};

// The unknown-switch warning and the table's effect of one switch word.
void ApplySwitch(FitSession& s, const std::string& word);

// The colour of the next pass curve: CURVE counts up, the colour is
// M - (CURVE mod M), and colour 8 (the grey of the trial curves) becomes 7
// with CURVE counted up once more. M = 15 for 16 colours.
int NextPassColour(int& curve, int m = 15);

// The help pages with the form's wait between them.
void ShowFitterHelp(const FitterDef& def);

// Runs the program (after con::Start) and ends it.
[[noreturn]] void RunFitter(const FitterDef& def);

// The same, returning at the end of the run (after the start mode is set
// back) instead of ending the process: for tests that look at the screen
// afterwards.
void RunFitterSession(FitSession& s);

}  // namespace fit
