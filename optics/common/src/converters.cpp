// The descriptions of the seven converters: their banners, switches, files,
// labels and help pages.
#include <string_view>

#include "optics/converter.h"

namespace optics {

namespace {

using L = std::string_view;

// The paragraph on file names and switches every help page carries.
#define SOLIDSPEC_CMDLINE_LINES                                            \
  L(" File names and switches may be given on the command line or in"),    \
      L("   answer to the prompts. Switches begin with / or -, may have"), \
      L("   blanks between them and may be upper or lower case.")

// ---- Hulom ----
constexpr L kHulomPage1[] = {
    L(" Gives sigma_1 and sigma_2 from Kramers-Kronig R and phase."),
    L(""),
    L(" The program can also subtract a model dielectric function "),
    L("   from the data."),
    L(""),
    SOLIDSPEC_CMDLINE_LINES,
    L(""),
    L(" Examples:"),
    L("   Hulom F1A006 "),
    L("   ==> Calculate sigma_1 and sigma_2 from file F1A006.RPH"),
    L(""),
    L(""),
    L(""),
};

// Shared by kHulom and kHulep, the two definitions that set .partial, so /P is described just
// where SwitchesOf accepts it. Like the other pages here it has 15 lines, the empty strings at the
// end making up the number; a line added should replace one of them.
constexpr L kPartialPage[] = {
    L(" Operating Switches:"),
    L("   /Wm###        --- Calculate up to max freq. ###"),
    L("   /H or /?      --- Get Help"),
    L("   /V            --- More Questions"),
    L("   /P<file>      --- Partial dielectric function, eps - eps_DL"),
    L(""),
    L(" Partial dielectric function subtracts Drude/Lorentz model"),
    L("   from <epsilon(w)> before calculation of optical function."),
    L("   Parameters come from a file written by Merat or are typed in."),
    L(""),
    L(" Max frequency (/Wm###) can be used to limit file size."),
    L(""),
    L(""),
    L(""),
    L(""),
};

// Both pages repeat the title, since each entry carries its own.
constexpr con::HelpPage kHulomHelp[] = {{"RPH to Sigma", kHulomPage1},
                                        {"RPH to Sigma", kPartialPage}};

// ---- Hulep ----
constexpr L kHulepPage1[] = {
    L(" Gives eps_1 and eps_2 from Kramers-Kronig R and phase."),
    L(""),
    L(" The program can also subtract a model dielectric function "),
    L("   from the data."),
    L(""),
    SOLIDSPEC_CMDLINE_LINES,
    L(""),
    L(" Examples:"),
    L("   Hulep F1A006 "),
    L("   ==> Calculate eps_1 and eps_2 from file F1A006.RPH"),
    L(""),
    L(""),
    L(""),
};

constexpr con::HelpPage kHulepHelp[] = {{"RPH to Eps", kHulepPage1}, {"RPH to Eps", kPartialPage}};

// ---- Holmab ----
constexpr L kHolmabPage[] = {
    L(" Gives n and k from Kramers-Kronig reflectance and phase."),
    L(""),
    SOLIDSPEC_CMDLINE_LINES,
    L(""),
    L(" Examples:"),
    L("   Holmab F1A006 "),
    L("   ==> Calculate n and k from file F1A006.RPH"),
    L(""),
    L(" Operating Switches:"),
    L("   /H or /?   --- Get Help        /V    --- More Questions"),
    L("   /Wm###     --- Calculate up to max freq. ###"),
    L(""),
    L("   Max frequency (/Wm###) can be used to limit file size."),
};

// One page is enough here: the switches fit below the example because there is no /P to explain.
constexpr con::HelpPage kHolmabHelp[] = {{"RPH to NK", kHolmabPage}};

// ---- The four converters back to reflectance and phase ----
#define SOLIDSPEC_TO_RPH_PAGE(first, example, result)                                        \
  {                                                                                          \
    L(first), L(""), SOLIDSPEC_CMDLINE_LINES, L(""), L(" Examples:"), L(example), L(result), \
        L(""), L(" Operating Switches:"),                                                    \
        L("   /H or /?   --- Get Help        /V    --- More Questions"),                     \
        L("   /Wm###     --- Calculate up to max freq. ###"), L(""),                         \
        L("   Max frequency (/Wm###) can be used to limit file size.")                       \
  }

// Written out in full because of its /E line, which the shared page macro does not have. The blank
// line before the frequency note is left out in exchange, so the page still has 15 lines.
constexpr L kTavikPage[] = {
    L(" Gives reflectance and phase from sigma_1 and sigma_2."),
    L(""),
    SOLIDSPEC_CMDLINE_LINES,
    L(""),
    L(" Examples:"),
    L("   Tavik F1A006 "),
    L("   ==> Calculate R and phi from file F1A006.S12"),
    L(""),
    L(" Operating Switches:"),
    L("   /H or /?   --- Get Help        /V    --- More Questions"),
    L("   /Wm###     --- Calculate up to max freq. ###"),
    L("   Max frequency (/Wm###) can be used to limit file size."),
    L("   /E###     --- use ### for eps_inf"),
};
// The macro expands to a braced list and therefore works only as an array initializer. Its nested
// paragraph macro is expanded here, at the point of use, so both must stay defined until the last
// of these pages.
constexpr L kYisomPage[] =
    SOLIDSPEC_TO_RPH_PAGE(" Gives reflectance and phase from eps_1 and eps_2.", "   Yisom F1A006 ",
                          "   ==> Calculate R and phi from file F1A006.E12");
constexpr L kFenodPage[] =
    SOLIDSPEC_TO_RPH_PAGE(" Gives reflectance and phase from real & imag parts of loss fn.",
                          "   Fenod F1A006 ", "   ==> Calculate R and phi from file F1A006.E12");
constexpr L kZurtalPage[] =
    SOLIDSPEC_TO_RPH_PAGE(" Gives reflectance and phase from n and k.", "   Zurtal F1A006 ",
                          "   ==> Calculate R and phi from file F1A006.NK");

#undef SOLIDSPEC_TO_RPH_PAGE
#undef SOLIDSPEC_CMDLINE_LINES

constexpr con::HelpPage kTavikHelp[] = {{"Sigma to RPH", kTavikPage}};
constexpr con::HelpPage kYisomHelp[] = {{"Eps to RPH", kYisomPage}};
constexpr con::HelpPage kFenodHelp[] = {{"Loss to RPH", kFenodPage}};
constexpr con::HelpPage kZurtalHelp[] = {{"NK to RPH", kZurtalPage}};

}  // namespace

// The input extension carries its dot because RunConverter appends it as it stands; the output
// extension goes to Put3Out without one. For w = 600 and eps = 3 + 2i the result is sigma_1 = 600
// * 2 / 60 = 20 and sigma_2 = -(3 - 1) * 600 / 60 = -20. This is the one definition that sets
// .show_labels.
const ConverterDef kHulom{
    .name = "Hulom",
    .version = "1.1",
    .job = " Program computes sigma_1 and sigma_2 from reflectance and phase.",
    .input_ext = ".RPH",
    .output_ext = "S12",
    .titles = {"Sigma_1", "Sigma_2"},
    .conversion = Conversion::kSigma,
    .partial = true,
    .show_labels = true,
    .help = kHulomHelp,
};

// Squares the index and, with /P, subtracts the model: n = 2 and k = 1 give eps_1 = 4 - 1 = 3 and
// eps_2 = 2 * 2 * 1 = 4. The output extension is the one kYisom looks for by default.
const ConverterDef kHulep{
    .name = "Hulep",
    .version = "1.1",
    .job = " Program computes Eps1 and Eps2 from reflectance and phase.",
    .input_ext = ".RPH",
    .output_ext = "E12",
    .titles = {"Epsilon_1", "Epsilon_2"},
    .conversion = Conversion::kEps,
    .partial = true,
    .help = kHulepHelp,
};

// Leaves .partial out, as the kIndex branch never uses a model. R = 0.25 with phase 0 gives n =
// 1.5 / 0.5 = 3 and k = 0.
const ConverterDef kHolmab{
    .name = "Holmab",
    .version = "1.1",
    .job = " Program computes n and k from reflectance and phase.",
    .input_ext = ".RPH",
    .output_ext = "NK",
    .titles = {"Refr Index", "Ext  Coeff."},
    .conversion = Conversion::kIndex,
    .help = kHolmabHelp,
};

// Undoes kHulom when eps_inf is 1 and no model was subtracted: at w = 600, sigma = 20 - 20i gives
// eps_1 = 1 + 60 * 20 / 600 = 3 and eps_2 = 60 * 20 / 600 = 2. The division by w makes a point at
// w = 0 fail, and it is skipped. The .eps_inf flag admits /E and the question asked under /V.
const ConverterDef kTavik{
    .name = "Tavik",
    .version = "1.2",
    .job = " Program computes R and phi from sigma_1 and sigma_2.",
    .input_ext = ".S12",
    .output_ext = "RPH",
    .titles = {"Reflectance", "Phase"},
    .conversion = Conversion::kFromSigma,
    .eps_inf = true,
    .help = kTavikHelp,
};

// The root with k >= 0 is needed for a negative eps_1: eps = -4 gives N = 2i, and the phase is
// atan2(4, 3) = 0.927.
const ConverterDef kYisom{
    .name = "Yisom",
    .version = "1.0B",
    .job = " Program computes R and phi from eps_1 and eps_2.",
    .input_ext = ".E12",
    .output_ext = "RPH",
    .titles = {"Reflectance", "Phase"},
    .conversion = Conversion::kFromEps,
    .help = kYisomHelp,
};

// The columns are the real and imaginary parts of 1 / eps with their own signs, not -Im(1 / eps):
// 0.5 and -0.5 stand for eps = 1 + i. The default extension is the same as for kYisom, so only the
// choice of program decides how such a file is understood.
const ConverterDef kFenod{
    .name = "Fenod",
    .version = "1.1",
    .job = " Program computes R and phi from real and imag loss function.",
    .input_ext = ".E12",
    .output_ext = "RPH",
    .titles = {"Reflectance", "Phase"},
    .conversion = Conversion::kFromLoss,
    .help = kFenodHelp,
};

// The columns are used as N directly, with no root or inverse before the reflectance: n = 1 and k
// = 1 give the phase atan2(2, 1) = 1.107.
const ConverterDef kZurtal{
    .name = "Zurtal",
    .version = "1.1",
    .job = " Program computes R and phi from n and k.",
    .input_ext = ".NK",
    .output_ext = "RPH",
    .titles = {"Reflectance", "Phase"},
    .conversion = Conversion::kFromIndex,
    .help = kZurtalHelp,
};

}  // namespace optics
