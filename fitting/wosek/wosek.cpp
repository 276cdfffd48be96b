// Wosek's description: texts, switches and the factorised model of
// longitudinal and transverse phonons, in groups of four.
#include "wosek.h"

#include <string>
#include <string_view>

#include "console/fixedfmt.h"
#include "coupled.h"
#include "fitting/drude.h"
#include "fitting/tables.h"

namespace wosek {

namespace {

using L = std::string_view;

constexpr L kBanner[] = {
    L(" WOSEK -- Vers. 1.2b"),
    L(" Fits (sigma, eps, refl, refr, alpha) to coupled oscillator"),
    L(" model. Can also be used to calculate these functions. "),
};

// The empty strings at the end pad this page to 16 lines, the same as kPage2. When text is added
// or removed, adjust the padding to keep the two pages equally tall.
constexpr L kPage1[] = {
    L(" Wosek does least-squares fits to the dielectric function,"),
    L("   conductivity, loss function, bulk reflectance, refractive"),
    L("   index and absorption coefficient with a model of coupled"),
    L("   longitudinal and transverse optical phonons, each a factor"),
    L("   in the dielectric function. It will prompt you for the"),
    L("   parameters needed, in groups of four: W_l, G_l, W_t and G_t."),
    L("   You also need to specify eps_infty (unless doing sigma_1)"),
    L(""),
    L(" The parameters come from the keyboard or from a file. You"),
    L("   can change them and look at the model over the data, then"),
    L("   have the program adjust them by least squares. Files and"),
    L("   switches come from the command line, or the program asks"),
    L("   for them."),
    L(""),
    L(""),
    L(""),
};

constexpr L kPage2[] = {
    L(" Examples:"),
    L("   WOSEK F1A006.S1 /S F1A006.PRM"),
    L("   ==> Fit file F1A006.S1, which is Sigma_1, using F1A006.PRM"),
    L("   WOSEK F1A006.S1 /T.001 /I25"),
    L("   ==> Fit file F1A006.S1, tol=.001; max iterations = 25"),
    L(""),
    L("   Switches may be introduced with `/' or `-', have optional"),
    L("   spaces between them, and may be in upper or lower case."),
    L(""),
    L(""),
    L(""),
    L(""),
    L(""),
    L(""),
    L(""),
    L(""),
};

// Pages in reading order; the third is the shared switch page, so a change to its text belongs in
// the fit tables, not here.
constexpr fit::HelpLines kHelp[] = {kPage1, kPage2, fit::kOlderSwitchPage};

// The switches in the order they are tested.
constexpr auto kSwitches =
    fit::JoinSwitches(fit::kLaterPlotSwitches, fit::kOlderFitSwitches, fit::kOlderTypeSwitches);

// The four columns follow the parameter order W_l, G_l, W_t, G_t. The label depends on the group
// number alone, so the session stays unnamed.
std::string GroupLabel(int k, const fit::FitSession&) {
  return " Input (Long. freq & damping; Trans. freq & damping        ) no. " + con::FmtI(k, 3);
}

// Binds the program name, leaving a function of the session alone that the definition can hold as
// its reader.
fit::ParamRead ReadParams(fit::FitSession& s) { return fit::ReadParamGroups(s, "WOSEK"); }

// eps_inf scales the whole product, sigma1 included: every data type has
// it (no_eps_inf stays empty).
fit::FitterDef WosekDef() {
  // The shared defaults must come first: the assignments below replace single fields, and a field
  // not named here keeps its default.
  fit::FitterDef d = fit::LaterFitterDef();
  d.name = "Wosek";
  d.output_base = "WOSEK";
  d.banner = kBanner;
  d.help_title = "Program Wosek";
  d.help = kHelp;
  // Only the function is stored here. It reads kWosek, which this call is still building, so it
  // must not run before kWosek is initialised.
  d.show_help = ShowWosekHelp;
  d.switches = kSwitches;
  d.form.maxit = 7;
  d.model = CoupledOscillatorModel();
  // Must agree with GroupLabel and the help text: three phonons take 3 * 4 = 12 parameters, with
  // eps_infty counted apart.
  d.group = 4;
  d.type_menu = fit::kOlderTypeMenu;
  d.type_blank = fit::kReflectance;
  d.typed_prm_name = "WOSEK.PRM";
  // This note and the three after it end in a space, leaving room for a data name to follow.
  d.eyeball_prm_note = "Wosek parameters from eyeball fit to data in ";
  d.eyeball_spectrum_note = "Spectrum calculated by Wosek from eyeball fit to data in ";
  d.fit_prm_note = "Wosek parameters from least-sq fit to data in ";
  d.fit_spectrum_note = "Spectrum calculated by WOSEK from least-sqr fit to data in ";
  d.count_on_next_line = true;
  d.group_label = GroupLabel;
  d.plot.prompt = " Change plot parameters (Y) or clear screen (C)?  ";
  d.plot.y_resets_scales = false;
  d.plot.redraw_model = false;
  d.read_params = ReadParams;
  return d;
}

}  // namespace

// The header's extern declaration gives this const object external linkage. It is built by a
// function call at start-up, so static initialisers in other source files must not rely on it.
const fit::FitterDef kWosek = WosekDef();

void ShowWosekHelp() { fit::ShowFitterHelp(kWosek); }

}  // namespace wosek
