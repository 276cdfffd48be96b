// Gostar's description: texts, switches, the Rice model and the dialogue of
// its band and phonons.
#include "gostar.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/fixedfmt.h"
#include "console/text.h"
#include "fitting/drude.h"
#include "fitting/tables.h"
#include "rice.h"

namespace gostar {

namespace {

using L = std::string_view;

// The table holds 100 terms: at most 33 groups with eps_inf after them.
constexpr int kMaxParams = 100;
// Each group takes three terms and eps_inf one more: (100 - 1) / 3 = 33 groups use 99 terms, and
// eps_inf then fills the last.
constexpr int kMostGroups = (kMaxParams - 1) / 3;

constexpr L kBanner[] = {
    L(" Gostar -- v. 1.1b"),
    L(" Fits (sigma, eps, refl, refr, alpha) to Rice model."),
    L(" Can also be used to calculate these functions. "),
};

constexpr L kPage1[] = {
    L(" Gostar does least-squares fits to the dielectric function,"),
    L("   conductivity, loss function, bulk reflectance, refractive"),
    L("   index and absorption coefficient with the Rice model of"),
    L("   coupling a set of phonons to the electrons of a band, plus"),
    L("   independent Lorentz oscillators."),
    L(""),
    L(" It will prompt you for the parameters"),
    L("   needed, in groups of three: w_p, w_0 and gamma; or, lambda"),
    L("   w_alpha, and gam_alpha; also eps_infty."),
    L(""),
    L(" The parameters come from the keyboard or from a file. You"),
    L("   can change them and look at the model over the data, then"),
    L("   have the program adjust them by least squares. Files and"),
    L("   switches come from the command line, or the program asks"),
    L("   for them."),
    L(""),
};

// The empty lines at the end bring this page to the 16 lines of kPage1.
constexpr L kPage2[] = {
    L(" Examples:"),
    L("   Gostar F1A006.S1 /S F1A006.PRM"),
    L("   ==> Fit file F1A006.S1, which is Sigma_1, using F1A006.PRM"),
    L("   Gostar F1A006.S1 /T.001 /I25"),
    L("   ==> Fit file F1A006.S1, tol=.001; max iterations = 25"),
    L("   Gostar F1A006.S1 /P220,1050"),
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

constexpr fit::HelpLines kHelp[] = {kPage1, kPage2, fit::kOlderSwitchPage};

// The switches in the order they are tested.
constexpr auto kSwitches =
    fit::JoinSwitches(fit::kPlotSwitches, fit::kOlderFitSwitches, fit::kOlderTypeSwitches);

// sigma1 does not depend on eps_inf.
constexpr int kNoEpsInf[] = {fit::kSigma1};

// The band, then the phonons (the session's extra groups), then the
// oscillators numbered on from 2.
std::string GroupLabel(int k, const fit::FitSession& s) {
  // With two phonons, k = 1 is the band, k = 2 and 3 are phonons 1 and 2, and k = 4 is labelled
  // no. 2 (4 - 2), because the band counts as oscillator 1.
  const int nph = s.extra_groups;
  if (k == 1) return " Input (Osc. str, Center freq, Line width) band " + con::FmtI(1, 3);
  if (k <= nph + 1) return " Input (Lambda, Center freq, Line width) phonon " + con::FmtI(k - 1, 3);
  return " Input (Osc. str, Center freq, Line width) no. " + con::FmtI(k - nph, 3);
}

// This count is the default that AskPhonons offers until a file or an answer replaces it.
void StartTable(fit::FitSession& s) { s.extra_groups = 1; }

void AskPhonons(fit::FitSession& s) {
  // The band and the oscillators share the table with the phonons, so the limit depends on the
  // oscillator count, which must already be set: with 2 oscillators, 0 to 31 phonons are accepted.
  s.extra_groups = fit::AskCount(s, " How many phonons coupled to band 1? (/ ==> ", s.extra_groups,
                                 0, kMostGroups - s.table.nosc, "phonons");
}

// ReadPRM, then NPH = NPAR / 3 - NOSC. A file with more oscillators than its
// triples is refused (the table keeps what it held) and the question comes
// again.
fit::ParamRead ReadParams(fit::FitSession& s) {
  // The file is read into a copy, so a refused set leaves the session's table and phonon count
  // untouched.
  optics::ParamTable read = s.table;
  if (!fit::ReadPRM(read, s.prm_in, kMaxParams, s.prm, 3, 1)) return fit::ParamRead::kTyped;
  // The integer division drops a trailing eps_inf: with one oscillator, 7 terms and 6 terms both
  // give 2 - 1 = 1 phonon. Zero is valid and means a band without phonons.
  const int nph = read.npar / 3 - read.nosc;
  // For example, 7 terms with 5 oscillators give 2 - 5 = -3.
  if (nph < 0) {
    con::Write(con::Message("Gostar", 'E',
                            con::Trim(s.prm_in) + " has " + std::to_string(read.npar) +
                                " terms, too few for its " + std::to_string(read.nosc) +
                                " oscillators!"));
    return fit::ParamRead::kAskAgain;
  }
  s.table = std::move(read);
  // Set together with the table, since GroupLabel and the phonon question rely on this count
  // matching the groups just read.
  s.extra_groups = nph;
  return fit::ParamRead::kRead;
}

}  // namespace

// The hooks carry what differs from a plain oscillator fit: the phonon count lives in
// extra_groups, which StartTable, AskPhonons and ReadParams set and GroupLabel reads. As
// count_moves_eps_inf is false, a changed count leaves the terms in place: going from one phonon
// to none with 2 oscillators makes term 7 eps_inf, whatever it held before. The default grid step
// is a hundredth of the upper limit, so 10 for a range up to 1000.
const fit::FitterDef kGostar{
    .texts = {.name = "Gostar",
              .banner = kBanner,
              .help_title = "Program Gostar",
              .help = kHelp,
              .type_menu = fit::kOlderTypeMenu,
              .typed_prm_name = "Gostar.PRM"},
    .switches = kSwitches,
    .rules = {.form = fit::kOlderDriver,
              .max_params = kMaxParams,
              .no_eps_inf = kNoEpsInf,
              .type_blank = fit::kReflectance,
              .grid = {.log_floor = 100.0f,
                       .default_step = [](float, float vhi) { return vhi / 100.0f; }},
              .min_nosc = 1,
              .count_moves_eps_inf = false,
              .first_decimals = 4,
              .append_constant = true,
              .file_notes = false},
    .hooks = {.model = RiceModel(),
              .show_help = ShowGostarHelp,
              .group_label = GroupLabel,
              .start_table = StartTable,
              .after_count = AskPhonons,
              .read_params = ReadParams},
};

// kGostar holds a pointer to this function, which in turn reads its texts; the declaration in
// gostar.h lets each refer to the other.
void ShowGostarHelp() { fit::ShowFitterHelp(kGostar); }

}  // namespace gostar
