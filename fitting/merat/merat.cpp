// Merat's description: texts, switches, model and driver forms, and those
// of its older build 3.4a.
#include "merat.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "fitting/drude.h"
#include "fitting/tables.h"

namespace merat {

namespace {

using L = std::string_view;
using fit::SwitchDo;

// The 3.4a banner takes the second and third lines from here by index, so their order and number
// matter to both builds; only the version line is its own.
constexpr L kBanner[] = {
    L(" Merat -- Vers. 4.1"),
    L(" Fits (sigma, eps, refl, refr, alpha) to Drude Lorentz model."),
    L(" Can also be used to calculate these functions. "),
};

constexpr L kPage1[] = {
    L(" Merat does least-squares fits to the dielectric function,"),
    L("   conductivity, loss function, bulk reflectance, refractive"),
    L("   index and absorption coefficient with a Drude-Lorentz model."),
    L(""),
    L(" It will prompt you for the parameters needed, in groups of"),
    L("   three: w_p, w_0 and gamma, and for eps_infty unless doing"),
    L("   sigma_1."),
    L(""),
    L(" The parameters come from the keyboard or from a file. You"),
    L("   can change them and look at the model over the data, then"),
    L("   have the program adjust them by least squares."),
    L(""),
    L(" You can pass file names and switches on the command line or"),
    L("   have the program prompt you for them."),
    L(""),
    L(""),
};

constexpr L kPage2[] = {
    L(" Examples:"),
    L("   Merat F1A006.S1 /S F1A006.PRM "),
    L("   ==> Fit file F1A006.S1, which is Sigma_1, using F1A006.PRM"),
    L("   Merat F1A006.S1 /T.001 /I25"),
    L("   ==> Fit file F1A006.S1, tol=.001; max iterations = 25"),
    L("   Merat F1A006.S1 /P220,1050"),
    L("   ==> Fit data in F1A006.S1 over frequencies 220 -- 1050"),
    L(""),
    L("   Switches may be introduced with `/' or `-', have optional"),
    L("   spaces between them, and may be in upper or lower case."),
    L(""),
    L("   PRM file format is Iter, Parm, DeltaParm, SigmaParm"),
    L(""),
    L(""),
    L(""),
    L(""),
};

// No check ties these lines to kFitSwitches and kTypeSwitches, so a switch added to a table needs
// its line here by hand. The 3.4a help takes its switch page from elsewhere and does not follow
// edits made here.
constexpr L kPage3[] = {
    L(" Switches:  "),
    L("   /H or /? --- get Help.             /Q   --- Quick"),
    L("   /Ci,j    --- Data are in columns i and j"),
    L("   /S       --- Sigma_1"),
    L("   /E       --- Epsilon_1            /E2  --- Epsilon_2"),
    L("   /R       --- Reflectance          /RPH --- in Ix file"),
    L("   /L       --- Loss function        /A   --- Absorption coeff."),
    L("   /N       --- Refractive index"),
    L("   /P###,###--- Partial fit to data between frequencies given"),
    L("   /D       --- Read Std dev file"),
    L("   /Z       --- Do not ask about fix/free parameters"),
    L("   /M#      --- Mode 1 = std dev; 0 = none; -1 = 1/data"),
    L("   /F#      --- Fraction of parameter used for initial step"),
    L("   /I###    --- Maximum number of Iterations in least sq. fit"),
    L("   /T###    --- ### is Tolerance (chisq has to decrease by at"),
    L("                    least TOL to continue least square fits)"),
};
constexpr fit::HelpLines kHelp[] = {kPage1, kPage2, kPage3};

// The switches in the order they are tested: the plot switches, these,
// then the data types.
constexpr fit::SwitchDef kFitSwitches[] = {
    {"C", SwitchDo::kColumns},   {"Q", SwitchDo::kQuick},     {"P", SwitchDo::kPartial},
    {"M", SwitchDo::kMode},      {"D", SwitchDo::kSigmaFile}, {"F", SwitchDo::kFraction},
    {"T", SwitchDo::kTolerance}, {"Z", SwitchDo::kNoFixFree}, {"I", SwitchDo::kMaxPasses},
};
// Both builds join this table, so a change reaches 3.4a as well. RPH stands ahead of R because
// entries are tested in order and both begin with the same letter; both choose the reflectance. A
// single E entry serves /E and /E2.
constexpr fit::SwitchDef kTypeSwitches[] = {
    {"RPH", SwitchDo::kPhaseFile, fit::kReflectance}, {"E", SwitchDo::kEpsilon},
    {"S", SwitchDo::kQuantity, fit::kSigma1},         {"L", SwitchDo::kQuantity, fit::kLoss},
    {"R", SwitchDo::kQuantity, fit::kReflectance},    {"N", SwitchDo::kQuantity, fit::kIndexN},
    {"A", SwitchDo::kQuantity, fit::kAlpha},
};
constexpr auto kSwitches = fit::JoinSwitches(fit::kPlotSwitches, kFitSwitches, kTypeSwitches);

// The <cr> choice is only text here: the value a blank answer takes is type_blank in kMerat, and
// the two must name the same quantity.
constexpr L kTypeMenu[] = {
    L(" Type <1> for Eps_1, <2> for Sigma_1, <3> for Loss function,"),
    L(" <4> for Refl., <5> for index n, <6> for Alpha: <7> for Eps_2"),
    L("      <cr> => Refl.   "),
};

// sigma1 and eps2 do not depend on eps_inf.
constexpr int kNoEpsInf[] = {fit::kSigma1, fit::kEps2};

// ------------------------------------------------ the older build 3.4a ---

constexpr L kBanner34a[] = {L(" Merat -- Vers. 3.4a"), kBanner[1], kBanner[2]};

// PAGE without its line K; a blank line closes the page.
template <std::size_t N>
constexpr std::array<L, N> WithoutLine(const L (&page)[N], std::size_t k) {
  std::array<L, N> out{};
  for (std::size_t i = 0, j = 0; i < N; ++i)
    if (i != k) out[j++] = page[i];
  // The unfilled slot holds a default string_view, whose data() is null; this gives it a real
  // empty string.
  out[N - 1] = L("");
  return out;
}
constexpr std::size_t kPrmFormatLine = 11;
static_assert(kPage2[kPrmFormatLine].starts_with("   PRM file format"));

// The examples without the file format; the switch page of the older form
// (no /E2, /D and /Z, the data types as "Data are ...").
constexpr auto kPage2_34a = WithoutLine(kPage2, kPrmFormatLine);
constexpr fit::HelpLines kHelp34a[] = {kPage1, kPage2_34a, fit::kOlderSwitchPage};

// Neither D nor Z.
constexpr auto kSwitches34a =
    fit::JoinSwitches(fit::kPlotSwitches, fit::kOlderFitSwitches, kTypeSwitches);

// Merat 4.1 on the older form of the driver, its deviations asked in the
// set-up only for MODE 1.
fit::FitterDef Merat34aDef() {
  // Starting from a copy means that whatever is not replaced below follows kMerat: the program
  // name, type menu, default parameter file name, eps_inf rule, grid step and model.
  fit::FitterDef d = kMerat;
  d.texts.banner = kBanner34a;
  d.texts.help_title = "Merat 3.4a";
  d.texts.help = kHelp34a;
  // The copied hook would show the 4.1 pages, since ShowMeratHelp reads kMerat and not the
  // definition it is called from.
  d.hooks.show_help = nullptr;
  d.switches = kSwitches34a;
  d.rules.form = fit::kOlderDriver;
  // This has to follow the assignment of the whole form, which would otherwise overwrite it.
  d.rules.form.sigma = fit::SigmaRule::kAskedForModeOne;
  return d;
}

}  // namespace

// The extern declaration in merat.h gives this const object external linkage. The default grid
// step ignores its first argument and is a hundredth of the second: an upper limit of 1000 gives
// steps of 10.
const fit::FitterDef kMerat{
    .texts = {.name = "Merat",
              .banner = kBanner,
              .help_title = "Merat 4.1",
              .help = kHelp,
              .type_menu = kTypeMenu,
              .typed_prm_name = "MERAT.PRM"},
    .switches = kSwitches,
    .rules = {.no_eps_inf = kNoEpsInf,
              .type_blank = fit::kReflectance,
              .grid = {.default_step = [](float, float vhi) { return vhi / 100.0f; }}},
    .hooks = {.model = fit::DrudeLorentzModel(), .show_help = ShowMeratHelp},
};
// This must stay below kMerat in the same source file: objects initialized at run time are set up
// in order of definition, and the function copies kMerat.
const fit::FitterDef kMerat34a = Merat34aDef();

void ShowMeratHelp() { fit::ShowFitterHelp(kMerat); }

}  // namespace merat
