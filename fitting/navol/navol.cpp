// Navol: its description and its cycle, the early form of the fitters'
// dialogue, composed of the driver's steps.
#include "navol.h"

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/fixedfmt.h"
#include "fitting/drude.h"
#include "kivelson.h"
#include "optics/prmfile.h"
#include "plot/gfxsetup.h"

namespace navol {

namespace {

using L = std::string_view;
using fit::SwitchDo;

// Room for twenty groups of three and the temperature: 3 * 20 + 1 = 61. The Kivelson-Emery term
// takes one of those groups.
constexpr int kMaxParams = 61;

// Written after the switches, whether or not file words were given.
constexpr L kBanner[] = {
    L(" NAVOL -- Vers. 2.3b"),
    L(" Fits sigma1 to Kivelson-Emery model."),
    L(" Can also be used to calculate this function. "),
    L(" Enter ? for help."),
    L(" "),
};

// The three help pages have sixteen entries each; the empty ones at the end fill a page up to that
// length.
constexpr L kPage1[] = {
    L(" Navol does least-squares fitting of optical data to the"),
    L("   model of Kivelson and Emery, fitting the conductivity."),
    L("   The model is Kivelson-Emery plus Drude-Lorentz."),
    L(""),
    L(" It will prompt you for the parameters: first alph1, alph2"),
    L("   and gamma, then groups of three (w_p, w_0, gamma), then"),
    L("   the temperature."),
    L(""),
    L(" You give the parameters or a file, may change them, and the"),
    L("   program then adjusts the ones you choose by least squares."),
    L(""),
    L(" Files and switches come from the command line, or the"),
    L("   program asks for them."),
    L(""),
    L(""),
    L(""),
};

constexpr L kPage2[] = {
    L(" Examples:"),
    L("   NAVOL F1A006.S1 F1A006.PRM"),
    L("   ==> Fit file F1A006.S1 using the parameters in F1A006.PRM"),
    L("   NAVOL F1A006.S1 /T.001 /I25"),
    L("   ==> Fit file F1A006.S1, tol=.001; max iterations = 25"),
    L("   NAVOL F1A006.S1 /P220,1050"),
    L("   ==> Fit data in F1A006.S1 over frequencies 220 -- 1050"),
    L(""),
    L("   Switches may be introduced with `/' or `-', have optional"),
    L("   spaces between them, and may be in upper or lower case."),
    L(""),
    L(""),
    L(""),
    L(""),
    L(""),
    L(""),
};

constexpr L kPage3[] = {
    L(" Switches:"),
    L("   /H or /? --- get help"),
    L("   /Q       --- Fewer questions"),
    L("   /P###,###--- Partial fit to data between frequencies given"),
    L("   /M#      --- Mode 1 = std dev; 0 = none; -1 = 1/data"),
    L("   /F#      --- Fraction of parameter used for initial step"),
    L("   /I###    --- Maximum number of Iterations in least sq. fit"),
    L("   /T###    --- ### is Tolerance (chisq has to decrease by at"),
    L("                    least TOL to continue least square fits)"),
    L(""),
    L(""),
    L(""),
    L(""),
    L(""),
    L(""),
    L(""),
};

constexpr fit::HelpLines kHelp[] = {kPage1, kPage2, kPage3};

// Its own fourteen tests, in order. "XR" and "YR" also leave the range
// unasked.
constexpr fit::SwitchDef kSwitches[] = {
    {"XL", SwitchDo::kXLog},
    {"XA", SwitchDo::kXNotAsked},
    {"XR", SwitchDo::kXLinearNotAsked},
    {"X", SwitchDo::kXRange},
    {"YL", SwitchDo::kYLog},
    {"YA", SwitchDo::kYNotAsked},
    {"YR", SwitchDo::kYLinearNotAsked},
    {"Y", SwitchDo::kYRange},
    {"Q", SwitchDo::kQuick},
    {"P", SwitchDo::kPartial},
    {"M", SwitchDo::kMode},
    {"F", SwitchDo::kFraction},
    {"T", SwitchDo::kTolerance},
    {"I", SwitchDo::kMaxPasses},
};

// The newline in each of these notes makes it two header lines, which is why FitOutputs puts its
// result note after the position that Notes returns.
constexpr L kTrialPrmNote = "NAVOL parameters \nfor eyeball fit to data in ";
constexpr L kTrialSpectrumNote = "Spectrum calculated by NAVOL\nfor eyeball fit to data in ";
constexpr L kFitPrmNote = "NAVOL parameters \nfor least-sq fit to data in ";
constexpr L kFitSpectrumNote = "Spectrum calculated by NAVOL\nfrom least-sqr fit to data in ";

// The number k counts groups from 1, and group 1 is the Kivelson-Emery term. The first oscillator
// is therefore announced as no. 2, as in the model's sum from j = 2.
std::string GroupLabel(int k, const fit::FitSession&) {
  if (k == 1) return " Input (alph1, alph2, gamma)  ";
  return " Input (Osc. str, Center freq, Line width) no. " + con::FmtI(k, 3);
}

std::string FixFreeLabel(int k, const fit::FitSession&) {
  if (k == 1) return "      Alph1, Alph2, or Gamma in KE model.";
  return "      Osc. str, Center freq, Line width of osc. " + con::FmtI(k, 3);
}

// The temperature, the last parameter, is never varied by a fit of typed
// parameters or of a file that holds it.
void FixTemperature(fit::FitSession& s) {
  // The temperature is found by npar alone, so npar must already count it: with two groups npar is
  // 7 and index 6 is cleared. The test keeps an empty table from turning -1 into a huge index.
  if (s.table.npar > 0) s.table.iter[static_cast<std::size_t>(s.table.npar - 1)] = 0;
}

// Navol's own forms of the driver's dialogues.
constexpr fit::PlotQuestion kPlot{.prompt = " Change plot parameters? (N) ",
                                  .clear = fit::PlotClear::kNever,
                                  .y_resets_scales = false,
                                  .redraw_model = false};
constexpr L kTemperatureLabel = " Input value for Temperature:";
constexpr fit::FixFreeForm kFixFree{
    .label = FixFreeLabel, .zero_strength_fixed = false, .constant = false};
// The interrupt message after a fit starts a new line.
constexpr char kInterruptControl = '+';
// A typed parameter-file name is taken as it is.
constexpr bool kExtendTypedName = false;

fit::ParamRead ReadParams(fit::FitSession& s) {
  const fit::ParamRead read = fit::ReadParamGroups(s, "NAVOL");
  // A file may end with its last triple. With two groups, npar = 7 means a temperature follows and
  // is fixed; npar = 6 means the last entry is a line width, which must keep its own flag.
  if (read == fit::ParamRead::kRead && 3 * s.table.nosc < s.table.npar) FixTemperature(s);
  return read;
}

// The trial cycle's outputs: with typed parameters the parameter file (its
// temperature fixed afterwards), then the model spectrum.
void TrialOutputs(fit::FitSession& s) {
  if (s.typed) {
    s.Notes(s.nh, kTrialPrmNote);
    fit::CompleteSet(s);
    fit::WritParm(s.table, s.spec.head, s.prm_out, s.prm_default, 3);
    FixTemperature(s);
  }
  s.Notes(s.nh, kTrialSpectrumNote);
  fit::WriteSpectrum(s, "EYE");
}

// The fitted parameter file and spectrum. The result note, after the two
// note lines, stays in the header of later trial outputs: the chi-square of
// the written spectrum reduced by N - NFIT, and that times N - NFIT.
void FitOutputs(fit::FitSession& s) {
  const int ndf = s.spec.N() - s.nfit;
  const std::string note = " " + con::FmtI(s.spec.N(), 5) +
                           " pts. Chisq = " + con::FmtD(s.chisq, 13, 3, 1) +
                           "  N*Chisq = " + con::FmtD(s.chisq * ndf, 13, 3, 1);
  s.Note(s.Notes(s.nh, kFitPrmNote), note);
  fit::CompleteSet(s);
  fit::WritParm(s.table, s.spec.head, s.prm_out, s.prm_default, 3);
  s.Notes(s.nh, kFitSpectrumNote);
  fit::WriteSpectrum(s, "FIT");
}

}  // namespace

// Its own cycle writes its notes and asks its own questions; the
// description holds what the driver's steps take from it.
const fit::FitterDef kNavol{
    .texts = {.name = "NAVOL",
              .banner = kBanner,
              .help_title = "Program NAVOL",
              .help = kHelp,
              .typed_prm_name = "NAVOL.PRM"},
    .switches = kSwitches,
    .rules = {.form = fit::WithPassLimit(fit::kLaterDriver, 7),
              .max_params = kMaxParams,
              .grid = {.default_step = fit::LaterStep},
              .min_nosc = 1,
              .count_on_next_line = true,
              .count_moves_eps_inf = false,
              .append_constant = true,
              .fix_flags_as_digits = false},
    .hooks = {.model = KivelsonEmeryModel(),
              .show_help = ShowNavolHelp,
              .group_label = GroupLabel,
              .read_params = ReadParams},
};

void ShowNavolHelp() { fit::ShowFitterHelp(kNavol); }

void NavolMain() {
  fit::FitSession s(kNavol);
  const std::vector<std::string> files = fit::CommandLine(s);
  s.itype = s.model.block.itype = fit::kSigma1;
  for (L record : kBanner) con::Write(record);
  // The first word is always the data file.
  if (files.size() > 0) s.data_name = files[0];
  if (files.size() > 1) s.prm_in = files[1];
  if (files.size() > 2) s.spectrum_out = files[2];
  if (files.size() > 3) s.prm_out = files[3];
  if (!fit::ReadData(s)) fit::CalculatedGrid(s, true);
  fit::PartialRange(s);
  for (;;) {
    fit::PlotStep(s, kPlot);
    if (s.first) fit::ParameterSource(s, kExtendTypedName);
    if (s.typed) {
      fit::AskEachGroupOnce(s, kTemperatureLabel);
      FixTemperature(s);
    }
    fit::DrawModel(s);
    TrialOutputs(s);
    s.first = false;
    char answer = ' ';
    // A refused fit leaves its message above the question asked again.
    fit::ClearTextWindow();
    for (;;) {
      answer = fit::TrialQuestion(s, false);
      if (answer == 'E' || answer == 'Y' || answer == 'Q' || fit::CanFit(s)) break;
    }
    if (answer == 'Q') break;
    if (answer == 'E' || answer == 'Y') {
      s.typed = true;
      continue;
    }
    fit::LeastSquares(s, kFixFree, kInterruptControl);
    FitOutputs(s);
    s.answer = 'L';
    fit::ClearTextWindow();
    if (fit::AskLetter(" Another least sq fit? (N) ") != 'Y') break;
  }
  plot::EndProgram();
}

}  // namespace navol
