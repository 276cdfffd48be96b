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

// Gathers what sets this fitter apart into one constant table, kWosek: its texts, its switches,
// its rules and a set of function hooks. The local constants and functions exist to fill that
// table, and the work of reading parameters and showing help is passed on to shared fit:: code.
// The model comes from CoupledOscillatorModel(), called while the table is being built. Parameters
// come in groups of four, so the help text, the group label and .group have to agree on that
// number and its order.
constexpr L kBanner[] = {
    L(" WOSEK -- Vers. 1.2b"),
    L(" Fits (sigma, eps, refl, refr, alpha) to coupled oscillator"),
    L(" model. Can also be used to calculate these functions. "),
};

// The empty strings at the end bring this page to 16 lines, the same as kPage2. When adding or
// removing text, adjust them to keep the two pages equal.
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

// Eight lines of content and eight empty ones make up the 16.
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

// The last page is shared text, not built from kSwitches, so a change to the switch list does not
// show up here.
constexpr fit::HelpLines kHelp[] = {kPage1, kPage2, fit::kOlderSwitchPage};

// The switches in the order they are tested.
constexpr auto kSwitches =
    fit::JoinSwitches(fit::kLaterPlotSwitches, fit::kOlderFitSwitches, fit::kOlderTypeSwitches);

// The wording follows the order W_l, G_l, W_t, G_t within a group. The session goes unused and is
// there to match the hook's signature.
std::string GroupLabel(int k, const fit::FitSession&) {
  return " Input (Long. freq & damping; Trans. freq & damping        ) no. " + con::FmtI(k, 3);
}

// Binds the program name to the shared group reader, giving a function that takes just the
// session, as the hook is called.
fit::ParamRead ReadParams(fit::FitSession& s) { return fit::ReadParamGroups(s, "WOSEK"); }

}  // namespace

// eps_inf scales the whole product, sigma1 included: every data type has
// it (no_eps_inf stays empty).
const fit::FitterDef kWosek{
    .texts = {.name = "Wosek",
              .banner = kBanner,
              .help_title = "Program Wosek",
              .help = kHelp,
              .type_menu = fit::kOlderTypeMenu,
              .typed_prm_name = "WOSEK.PRM",
              .output_base = "WOSEK",
              .fit_spectrum_note = "Spectrum calculated by WOSEK from least-sqr fit to data in "},
    .switches = kSwitches,
    .rules = {.form = fit::WithPassLimit(fit::kLaterDriver, 7),
              .max_params = fit::kLaterMaxParams,
              .group = 4,
              .type_blank = fit::kReflectance,
              .grid = {.default_step = fit::LaterStep},
              .typed_entry = fit::AskEachGroupOnce,
              .count_on_next_line = true,
              .count_moves_eps_inf = false,
              .append_constant = true,
              .fix_flags_as_digits = false,
              .file_notes = false,
              .plot = {.prompt = " Change plot parameters (Y) or clear screen (C)?  ",
                       .clear = fit::PlotClear::kC,
                       .y_resets_scales = false,
                       .redraw_model = false},
              .closing_question = fit::kLaterClosing},
    .hooks = {.model = CoupledOscillatorModel(),
              .show_help = ShowWosekHelp,
              .group_label = GroupLabel,
              .start_table = fit::SeriesStartTable,
              .read_params = ReadParams},
};

// This function and kWosek refer to each other: the table stores its address, which the header's
// declaration makes possible, and the body reads the table when called. Call it only after kWosek
// has been initialised, not from another file's static initialiser.
void ShowWosekHelp() { fit::ShowFitterHelp(kWosek); }

}  // namespace wosek
