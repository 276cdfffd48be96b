// The converter driver shared by the seven optical-constant converters, and
// their descriptions.
//
// One run converts one three-column input file point by point and writes the
// result beside it: command line and switches, help, the input-file choice
// (asked again only when the user skips a missing file), READ3IN, the
// optional frequency limit, the conversion, Put3Out.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "console/datafile.h"
#include "console/textpage.h"

namespace optics {

// What a converter computes from columns 2 and 3 of its input.
enum class Conversion {
  kSigma,      // R, phase -> sigma1, sigma2
  kEps,        // R, phase -> eps1, eps2
  kIndex,      // R, phase -> n, k
  kFromSigma,  // sigma1, sigma2 -> R, phase (with eps_inf)
  kFromEps,    // eps1, eps2 -> R, phase
  kFromLoss,   // Re, Im of 1/eps -> R, phase
  kFromIndex,  // n, k -> R, phase
};

// The two output values of one point at frequency W from the input values A
// and B. MODEL (when not empty) is a Drude-Lorentz table subtracted from eps
// by kSigma and kEps; EPS_INF is used by kFromSigma. False when the point has
// no finite result (R = 1 with zero phase, W = 0, 1/eps = 0, ...).
bool ConvertPoint(Conversion conversion, float w, float a, float b, std::span<float> model,
                  float eps_inf, float& y1, float& y2);

// Converts points 1 .. N in place; points without a finite result are left
// out (the later points move up). Returns the new count; SKIPPED receives the
// number left out.
int ConvertSpectrum(Conversion conversion, std::span<float> x, std::span<float> y1,
                    std::span<float> y2, int n, std::span<float> model, float eps_inf,
                    int& skipped);

// The point count that a frequency limit WM keeps: the points before the
// first one (in file order) above WM; all when WM <= 0.
int PointsUpTo(std::span<const float> x, int n, float wm);

struct ConverterDef {
  std::string_view name;                   // "Hulom": banner and message tag
  std::string_view version;                // "1.1"
  std::string_view job;                    // banner line 2, a record
  std::string_view input_ext;              // ".RPH": added to a name without "."
  std::string_view output_ext;             // "S12"
  std::array<std::string_view, 2> titles;  // output labels after "Freq"
  Conversion conversion;
  bool partial = false;                 // switch P: subtract a Drude-Lorentz model
  bool eps_inf = false;                 // switch E and the eps_inf question
  bool show_labels = false;             // lists the labels read on the console
  std::span<const con::HelpPage> help;  // titles centred on the pages
};

// Limits of the driver's tables.
inline constexpr int kMaxPoints = 16040;
inline constexpr int kMaxFileWords = 40;
inline constexpr int kMaxSwitchWords = 10;
using con::kHeadLines;

// Shows the converter's help pages, with the "more help" prompt between
// pages.
void ShowConverterHelp(const ConverterDef& def);

// Runs the converter (after con::Start) and ends the program. SHOW_HELP is
// the program's help routine (DEF's pages through ShowConverterHelp), called
// for /H, /? or a help answer before the program ends.
[[noreturn]] void RunConverter(const ConverterDef& def, void (*show_help)());

// The descriptions of the seven converters (each program's main routine
// runs its own).
extern const ConverterDef kHulom;
extern const ConverterDef kHulep;
extern const ConverterDef kHolmab;
extern const ConverterDef kTavik;
extern const ConverterDef kYisom;
extern const ConverterDef kFenod;
extern const ConverterDef kZurtal;

}  // namespace optics
