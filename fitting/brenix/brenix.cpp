// Brenix's description: texts, switches, the marginal-Fermi-liquid model and
// the temperature it is taken at.
#include "brenix.h"

#include <cmath>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/fixedfmt.h"
#include "console/text.h"
#include "fitting/tables.h"
#include "mfl.h"

namespace brenix {

namespace {

using L = std::string_view;
using fit::SwitchDo;

constexpr L kBanner[] = {
    L(" Brenix -- Vers. 3.1d"),
    L(" Fits (eps, sigma, refl, Real Self-E, Img. Self-E, M*/M) to"),
    L(" Marginal Fermi liquid and Lorentz models."),
    L(" Can also be used to calculate these functions. "),
};

constexpr L kPage1[] = {
    L(" Brenix does least-squares fits to the"),
    L("   dielectric function, conductivity, bulk reflectance,"),
    L("   Real Self-E, Img. Self-E, and M*/M."),
    L(" It uses a MFL-Lorentz model for the complex dielectric"),
    L("   function, with the carriers at a temperature you give."),
    L(""),
    L(" It will prompt you for the parameters needed, in groups of"),
    L("   three."),
    L("   Tbe MFL parameters, w_p, lambda, and w_c, come first."),
    L("   The Lorentz osc., w_p, w_0, and gamma, are next. You will"),
    L("   also need to specify eps_infty (except for conductivity)."),
    L(""),
    L(" The parameters come from the keyboard or from a file; the"),
    L("   program then adjusts the ones you choose by least squares."),
    L("   Files and switches come from the command line, or the"),
    L("   program asks for them."),
};

// The empty entries fill this page to 16 lines, the length of kPage1 and kPage3. A line added to a
// page takes the place of an empty one if the three are to stay equal.
constexpr L kPage2[] = {
    L(" Examples:"),
    L("   BRENIX F1A006.S1 /S F1A006.MFL"),
    L("   ==> Fit file F1A006.S1, which is Sigma_1, using F1A006.MFL"),
    L("   BRENIX F1A006.S1 /T.001 /I25"),
    L("   ==> Fit file F1A006.S1, tol=.001; max iterations = 25"),
    L(""),
    L(""),
    L(""),
    L(""),
    L(""),
    L(""),
    L(""),
    L(""),
    L(""),
    L(""),
    L(""),
};

constexpr L kPage3[] = {
    L(" Switches:"),
    L("   /H or /? --- get Help.                /Q   --- Quick"),
    L("   /Ci,j    --- Data are in columns i and j"),
    L("   /S       --- Data are Sigma_1"),
    L("   /E       --- Data are Epsilon_1"),
    L("   /R       --- Data are Reflectance     /RPH --- in Ix file"),
    L("   /L       --- Data are Real Self-E"),
    L("   /N       --- Data are Img. Self-E"),
    L("   /A       --- Data are M*/M."),
    L("   /K###    --- Temperature in Kelvin"),
    L("   /M#      --- Mode 1 = std dev; 0 = none; -1 = 1/data"),
    L("   /F#      --- Fraction of parameter used for initial step"),
    L("   /I###    --- Maximum number of Iterations in least sq. fit"),
    L("   /T###    --- ### is Tolerance (chisq decrease to continue)"),
    L("   Switches may be introduced with `/' or `-', have optional"),
    L("   spaces between them, and may be in upper or lower case."),
};

constexpr fit::HelpLines kHelp[] = {kPage1, kPage2, kPage3};

// The switches in the order they are tested: the shared ones, then its own.
// "R" and "RPH" select the reflectance and "L" the real self-energy, as the
// help says.
constexpr fit::SwitchDef kTypeSwitches[] = {
    {"RPH", SwitchDo::kPhaseFile, kReflectance}, {"K", SwitchDo::kProgram},
    {"E", SwitchDo::kQuantity, kEps1},           {"S", SwitchDo::kQuantity, kSigma1},
    {"L", SwitchDo::kQuantity, kReSigma},        {"R", SwitchDo::kQuantity, kReflectance},
    {"N", SwitchDo::kQuantity, kMinusImSigma},   {"A", SwitchDo::kQuantity, kMass},
};
// The joined order is the test order, so a shared switch is tried before the ones in
// kTypeSwitches, and RPH before R, which begins with the same letter.
constexpr auto kSwitches =
    fit::JoinSwitches(fit::kLaterPlotSwitches, fit::kOlderFitSwitches, kTypeSwitches);

// The digits are the itype values of mfl.h, kEps1 = 1 to kMass = 6, and the <cr> line has to agree
// with type_blank in kBrenix.
constexpr L kTypeMenu[] = {
    L(" Type <1> for Eps_1, <2> for Sigma_1, <3> for Refl,"),
    L("      <4> for Real Self-E, <5> Img. Self-E, <6> M*/M:"),
    L("      <cr> => Refl.   "),
};

// sigma1 does not depend on eps_inf.
constexpr int kNoEpsInf[] = {kSigma1};

constexpr float kStartKelvin = 300.0f;

void Refused(std::string_view text) { con::Write(con::Message("Brenix", 'E', text)); }

// Sigma divides by pi T, so zero cannot be let through. A NaN fails the comparison and an infinity
// fails isfinite.
bool UsableKelvin(float t) { return t > 0.0f && std::isfinite(t); }

// K counts from 1. Group 1 is the carriers' triple p[0] .. p[2]; group k above 1 is the oscillator
// triple starting at p[3 (k - 1)], so the first oscillator is labelled no. 2.
std::string GroupLabel(int k, const fit::FitSession&) {
  if (k == 1) return " Input (Wp, Lambda, Cutoff freq) for MFL";
  return " Input (Osc. str, Center freq, Line width) no. " + con::FmtI(k, 3);
}

void StartTable(fit::FitSession& s) {
  fit::SeriesStartTable(s);
  // Set after the shared table, so 300 K stands whatever that call stores. Running this after
  // KelvinSwitch would overwrite a /K value.
  s.temperature = kStartKelvin;
}

// /K###: the temperature, not asked then. One that is not above 0 K is
// refused, and the question asks for another.
void KelvinSwitch(std::string_view word, fit::FitSession& s) {
  // WORD comes without its slash, as "K77", which gives 77; the message below puts the slash back.
  const float t = con::GetNthNum(1, std::string(word));
  if (!UsableKelvin(t)) {
    Refused("The temperature must be above 0 K: /" + std::string(word) + " is not used.");
    // Leaves both the temperature and ask_temperature as they were, so /K0 still leads to the
    // question, with the held value as its default.
    return;
  }
  s.temperature = t;
  s.ask_temperature = false;
}

// The temperature of every trial cycle, then the model's (cm-1).
void CycleTemperature(fit::FitSession& s) {
  // The flag does not change inside the loop: a kept default or a usable answer leaves by break,
  // and a refused one asks again. As the flag stays true, the next cycle asks too, offering the
  // value accepted here.
  while (s.ask_temperature) {
    con::Write(" Temperature: ");
    con::Prompt("   / ===>  " + con::FmtF(s.temperature, 9, 2) + " ");
    const std::string answer = con::ReadLine(80);
    if (con::KeepsDefault(answer)) break;  // the temperature held is always above 0 K
    const float t = con::GetNthNum(1, answer);
    if (UsableKelvin(t)) {
      s.temperature = t;
      break;
    }
    Refused("The temperature must be above 0 K!");
  }
  // Done even when /K skipped the question, since this is where the model block gets its
  // temperature. The session keeps kelvin and the block gets cm-1: 300 K becomes 208.5.
  s.model.block.temp = kKelvinToWavenumber * s.temperature;
}

fit::ParamRead ReadParams(fit::FitSession& s) { return fit::ReadParamGroups(s, "Brenix"); }

}  // namespace

// The extern declaration in brenix.h gives this const object external linkage; without it the name
// would be local to this file. The oscillator count includes the MFL group, hence min_nosc = 1: a
// count of 2 means the carriers, one oscillator and eps_inf in term 7. The model is bound with a
// default block, whose temperature CycleTemperature fills in at the start of a cycle.
const fit::FitterDef kBrenix{
    .texts = {.name = "Brenix",
              .banner = kBanner,
              .help_title = "Program Brenix",
              .help = kHelp,
              .type_menu = kTypeMenu,
              .typed_prm_name = "BRENIX.MFL",
              .prm_ext = "MFL",
              .count_prompt = " How many oscillators? (Incl. 1 for MFL) (/ ==> "},
    .switches = kSwitches,
    .rules = {.form = fit::kLaterDriver,
              .max_params = fit::kLaterMaxParams,
              .no_eps_inf = kNoEpsInf,
              .type_blank = kReflectance,
              .grid = {.log_floor = 100.0f, .default_step = fit::LaterStep, .ratio = true},
              .typed_entry = fit::AskEachGroupOnce,
              .min_nosc = 1,
              .count_moves_eps_inf = false,
              .append_constant = true,
              .fix_flags_as_digits = false,
              .file_notes = false,
              .plot = fit::kLaterPlot,
              .closing_question = fit::kLaterClosing},
    .hooks = {.model = MarginalFermiModel(),
              .show_help = ShowBrenixHelp,
              .group_label = GroupLabel,
              .program_switch = KelvinSwitch,
              .start_table = StartTable,
              .cycle_start = CycleTemperature,
              .read_params = ReadParams},
};

// Defined after kBrenix because it reads the title and pages from it, while kBrenix holds this
// function as its show_help hook; the declaration in brenix.h makes the circle possible.
void ShowBrenixHelp() { fit::ShowFitterHelp(kBrenix); }

}  // namespace brenix
