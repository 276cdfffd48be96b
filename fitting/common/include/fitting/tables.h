// Pieces of the fitting programs' descriptions that several of them share:
// runs of their switch tables, and the switch page and data-type menu of the
// programs on the older form whose data types are those of the Drude-Lorentz
// model but eps2 (Gostar, Wosek).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "fitting/driver.h"
#include "fitting/drude.h"

namespace fit {

// A switch table made of PIECES, in order.
template <std::size_t... N>
constexpr std::array<SwitchDef, (N + ...)> JoinSwitches(const SwitchDef (&... pieces)[N]) {
  std::array<SwitchDef, (N + ...)> table{};
  auto at = table.begin();
  ((at = std::copy(std::begin(pieces), std::end(pieces), at)), ...);
  return table;
}

// The plot switches in the order Merat and Gostar test them.
inline constexpr SwitchDef kPlotSwitches[] = {
    {"XL", SwitchDo::kXLog},    {"XA", SwitchDo::kXNotAsked}, {"XR", SwitchDo::kXLinear},
    {"X", SwitchDo::kXRange},   {"YL", SwitchDo::kYLog},      {"YA", SwitchDo::kYNotAsked},
    {"YR", SwitchDo::kYLinear}, {"Y", SwitchDo::kYRange},
};

// The plot switches in the order Brenix, Wosek and Merune test them: "XR"
// before "XA".
inline constexpr SwitchDef kLaterPlotSwitches[] = {
    {"XL", SwitchDo::kXLog},      {"XR", SwitchDo::kXLinear}, {"XA", SwitchDo::kXNotAsked},
    {"X", SwitchDo::kXRange},     {"YL", SwitchDo::kYLog},    {"YR", SwitchDo::kYLinear},
    {"YA", SwitchDo::kYNotAsked}, {"Y", SwitchDo::kYRange},
};

// The columns, quick and the fit's switches of the programs on the older form
// (Merat 3.4a, Gostar, Brenix, Wosek).
inline constexpr SwitchDef kOlderFitSwitches[] = {
    {"C", SwitchDo::kColumns},   {"Q", SwitchDo::kQuick},    {"P", SwitchDo::kPartial},
    {"M", SwitchDo::kMode},      {"F", SwitchDo::kFraction}, {"T", SwitchDo::kTolerance},
    {"I", SwitchDo::kMaxPasses},
};

// The data-type switches of Gostar and Wosek; "E" is always eps1.
inline constexpr SwitchDef kOlderTypeSwitches[] = {
    {"RPH", SwitchDo::kPhaseFile, kReflectance}, {"E", SwitchDo::kQuantity, kEps1},
    {"S", SwitchDo::kQuantity, kSigma1},         {"L", SwitchDo::kQuantity, kLoss},
    {"R", SwitchDo::kQuantity, kReflectance},    {"N", SwitchDo::kQuantity, kIndexN},
    {"A", SwitchDo::kQuantity, kAlpha},
};

// The help page of those switches (Merat 3.4a, Gostar, Wosek).
inline constexpr std::string_view kOlderSwitchPage[] = {
    " Switches:",
    "   /H or /? --- get Help.                /Q   --- Quick",
    "   /Ci,j    --- Data are in columns i and j",
    "   /S       --- Data are Sigma_1",
    "   /E       --- Data are Epsilon_1",
    "   /R       --- Data are Reflectance     /RPH --- in Ix file",
    "   /L       --- Data are Loss function",
    "   /N       --- Data are Refractive index",
    "   /A       --- Data are Absorption coeff.",
    "   /P###,###--- Partial fit to data between frequencies given",
    "   /M#      --- Mode 1 = std dev; 0 = none; -1 = 1/data",
    "   /F#      --- Fraction of parameter used for initial step",
    "   /I###    --- Maximum number of Iterations in least sq. fit",
    "   /T###    --- ### is Tolerance (chisq has to decrease by at",
    "                    least TOL to continue least square fits)",
    "",
};

// Their data-type menu; a blank answer is the reflectance.
inline constexpr std::string_view kOlderTypeMenu[] = {
    " Type <1> for Eps_1, <2> for Sigma_1, <3> for Loss function,",
    "      <4> for Refl., <5> for Refr. Index, <6> for Alpha:",
    "      <cr> => Refl.   ",
};

}  // namespace fit
