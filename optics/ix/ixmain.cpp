/*
 * Runs one transform from command line to output file. Switches fill a single state record, whose
 * flags decide which questions are still put to the user; the answers go back into the same
 * record. The spectrum is then read, checked, scaled, clipped and extended to low frequencies
 * before the phase is computed, and in transmittance mode it may be converted to bulk values. The
 * order matters: the checks guard later indexing and logarithms, and the high-frequency limit can
 * be settled only once the data are known.
 */
#include "ixmain.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "console/cmdline.h"
#include "console/console.h"
#include "console/datafile.h"
#include "console/driver.h"
#include "console/envclock.h"
#include "console/fixedfmt.h"
#include "console/formatnum.h"
#include "console/switches.h"
#include "console/text.h"
#include "console/textpage.h"
#include "film.h"
#include "lowfreq.h"
#include "optics/filenames.h"
#include "phase.h"
#include "platform/files.h"
#include "platform/pool.h"
#include "plot/dialogue.h"
#include "plot/gfxsetup.h"
#include "plot/qqp.h"
#include "trapsum.h"

namespace ix {
namespace {

constexpr std::size_t kMaxFiles = 10;
constexpr std::size_t kMaxSwitches = 20;
constexpr std::size_t kAnswerLen = 60;
// Largest value a clipped reflectance or transmittance keeps below 1.
constexpr float kRmax = 0.99999988f;

// The program's state; the initial values hold at program start.
struct IxState {
  // May be raised later: IxMain does not accept a value closer than one spacing above the last
  // point, apart from a negative one for reflectance.
  float wa = 1000000.0f;
  float de = 1.0f;
  float cond = 0.0f;
  // Factor 1 and offset 0 leave the data unchanged; IxMain also reads this pair as "not given".
  float factr = 1.0f;
  float rzero = 0.0f;
  // Zero stands for "not given" and makes AskThickness put its question.
  float thick = 0.0f;
  char tailmode = kTailAdd;
  // Each of the next three flags is cleared by the switch that supplies the value. ask_wa can be
  // set again when that value lies too low for the data.
  bool ask_wa = true;
  bool ask_de = true;
  bool ask_cond = true;
  bool ask_scaling = false;
  bool quiet = false;
  bool trans = false;
  bool keep_trans = false;
  bool keypar = false;
  // Passed with b to ExtendLowTrans in transmittance mode, and printed with it at the end; a also
  // goes into the phase computation.
  float a = 0.0f;
  float b = 0.0f;
};

// Help, then the end of the program (the start video mode back first).
[[noreturn]] void HelpAndEnd() { plot::HelpAndEnd(ShowIxHelp); }

// Silences the WA, DE and COND questions, but not those for a missing thickness or for the film
// tolerances. A WA too low for the data still brings its question back.
void SwitchQuiet(IxState& s, std::string_view) {
  s.quiet = true;
  s.ask_wa = s.ask_de = s.ask_cond = false;
  plot::Session().options.XNotAsked = true;
  plot::Session().options.YNotAsked = true;
}

void SwitchWa(IxState& s, std::string_view word) {
  // The whole word is handed over, letters included, so /W1E6 and /WA1E6 share this handler.
  s.wa = con::GetNthNum(1, word);
  s.ask_wa = false;
}

void SwitchDe(IxState& s, std::string_view word) {
  s.de = con::GetNthNum(1, word);
  s.ask_de = false;
}

void SwitchScaling(IxState& s, std::string_view) { s.ask_scaling = true; }

void SwitchCond(IxState& s, std::string_view word) {
  s.cond = con::GetNthNum(1, word);
  s.ask_cond = false;
}

void SwitchInteractiveTail(IxState& s, std::string_view) { s.tailmode = kTailInteractive; }

void SwitchTransmittance(IxState& s, std::string_view word) {
  s.trans = true;
  // /T and /TPH both arrive here; the longer form also skips the film conversion and changes the
  // column title and default file type.
  if (word.starts_with("TPH")) s.keep_trans = true;
}

void SwitchThickness(IxState& s, std::string_view word) { s.thick = con::GetNthNum(1, word); }

void SwitchScalingFactors(IxState& s, std::string_view word) {
  s.ask_scaling = true;
  // Drops the Y so that just the two numbers are left to parse. /Y0.5,0.1 turns a data value of
  // 0.9 into 0.5 * (0.9 - 0.1) = 0.4.
  std::string rest(word.substr(1));
  con::Parse2Num(rest, s.factr, s.rzero);
}

constexpr con::Switch<IxState> kSwitches[] = {
    {"Q", SwitchQuiet},
    {"W", SwitchWa},
    {"D", SwitchDe},
    {"F", SwitchScaling},
    {"C", SwitchCond},
    {"I", SwitchInteractiveTail},
    {"A", SwitchInteractiveTail},
    {"T", SwitchTransmittance},
    {"X", SwitchThickness},
    {"Y", SwitchScalingFactors},
};

void ProcessSwitches(const std::vector<std::string>& sw, IxState& s) {
  con::ApplySwitches<IxState>(kSwitches, s, sw, "Ix");
}

// Needs the switches already processed, since /T selects the wording.
void Banner(const IxState& s, bool no_files) {
  con::Write(" Ix -- Version 2.5");
  if (s.trans) {
    con::Write(" Kramers-Kronig transform program for transmittance;");
    con::Write(" will accept up to " + con::FmtI(kNmax, 5) + " points input.");
  } else {
    con::Write(" Kramers-Kronig transform program for reflectance data;");
    con::Write(" will accept up to " + con::FmtI(kNmax, 5) + " points input.");
    con::Write(" Say Ix /T for transmittance.");
  }
  con::Write(" ");
  if (no_files) con::Write("+Enter ? or /h for help.");
}

// Frequencies must be finite, rise strictly and be positive (a first
// frequency of exactly 0 is allowed: the added points replace it).
void CheckFrequencies(std::span<const float> x, int n) {
  for (int i = 0; i < n; ++i) {
    // Zero passes at index 0 alone. The finiteness test comes first because a NaN would slip
    // through the comparison with zero.
    if (!std::isfinite(x[i]) || x[i] < 0.0f || (i > 0 && x[i] == 0.0f)) {
      con::RefuseInput("Ix", "Frequencies must be positive: data point " + std::to_string(i + 1) +
                                 " has frequency " + con::FormatNum(x[i], 7));
    }
    // Equal neighbours are refused as well: the transform takes logarithms of ratios with
    // frequency differences in the denominator.
    if (i > 0 && !(x[i] > x[i - 1])) {
      con::RefuseInput("Ix", "Frequencies must rise strictly: data point " + std::to_string(i + 1) +
                                 " (" + con::FormatNum(x[i], 7) + ") is not above point " +
                                 std::to_string(i) + " (" + con::FormatNum(x[i - 1], 7) + ")");
    }
  }
}

// IxMain indexes x[n - 2] after this check, so it counts on RefuseInput not returning.
void CheckCount(int have, int need, const std::string& what) {
  if (have < need) {
    con::RefuseInput("Ix", "Too few data points: " + std::to_string(have) + " given, " +
                               std::to_string(need) + " needed for " + what);
  }
}

// XEND is the lowest value accepted. In reflectance mode a negative answer ends the dialogue and
// switches the tail off, which also makes the DE question needless.
void AskWA(IxState& s, float xend) {
  for (;;) {
    con::Prompt(" Enter freq. at which free electron behavior sets in   (/ => " +
                con::FmtE(s.wa, 9, 2, 1) + " ) ");
    std::string answer = con::ReadLine(kAnswerLen);
    if (!con::KeepsDefault(answer)) s.wa = con::GetNthNum(1, answer);
    if (s.wa < 0.0f && !s.trans) {
      s.tailmode = kTailNone;
      con::Write(con::Alert("  Ix-I-No high frequency extrapolation!"));
      return;
    }
    // In transmittance mode there is no way to leave the tail out: a
    // negative WA is refused like one inside the data.
    if (!(s.wa >= xend)) {
      con::Write(con::Message("Ix", 'W', "Freq. must be above maximum freq. in data."));
      // The limit becomes the offered default, so keeping it on the next round is accepted.
      s.wa = xend;
      continue;
    }
    return;
  }
}

void AskDE(IxState& s) {
  con::Prompt(" Enter exponent of freq. for interband region   (/ => " + con::FmtG(s.de, 9, 2) +
              " ) ");
  std::string answer = con::ReadLine(kAnswerLen);
  if (!con::KeepsDefault(answer)) s.de = con::GetNthNum(1, answer);
}

// Repeats until the value is a model known for the current mode. s.cond changes only on success,
// so a refused answer leaves the default as it was.
void AskCond(IxState& s) {
  for (;;) {
    // Converting a float outside the range of int is undefined, hence the clamp; fmin also
    // replaces a NaN by 1E9.
    const int icond = static_cast<int>(std::trunc(std::fmax(std::fmin(s.cond, 1e9f), -1e9f)));
    con::Write(" Extrapolation procedure to DC:");
    if (s.trans) {
      con::Write(" =0 or c => Transmission is assumed constant to DC");
      con::Write(" -1 or m => Metallic conductivity assumed: T=B+C(W^2) ");
      con::Write(" -2 or s => Superconducting:               T=A(W^2)   ");
    } else {
      con::Write(" >0 => Input known DC conductivity (ohm-cm)-1");
      con::Write(" =0 or c => Reflectance is assumed constant to DC");
      con::Write(" -1 or m => Metallic conductivity assumed: R=1-A(W^1/2) ");
      con::Write(" -2 or t => Two-fluid model:               R=1-A(W^2)   ");
      con::Write(" -3 or l => Marginal Fermi Liquid:         R=1-A(W^1)   ");
      con::Write(" -4 or s => Superconducting:               R=1-A(W^4)   ");
      con::Write(" -5 or f => Use parameters from fit.                    ");
    }
    con::Prompt("  (/ =>" + con::FmtI(icond, 6) + ") ");
    std::string answer = con::ReadLine(kAnswerLen);
    float value = s.cond;
    if (!con::KeepsDefault(answer)) {
      std::string t = con::Trim(answer);
      con::LeftJustify(t);
      const char c = con::UpCase(t[0]);
      // The position of a letter, negated, is the code: M is at 1 and gives -1. The two strings
      // must follow their menus, as S means -4 for reflectance but -2 for transmittance.
      static constexpr std::string_view kReflLetters = "CMTLSF";
      static constexpr std::string_view kTransLetters = "CMS";
      const std::string_view letters = s.trans ? kTransLetters : kReflLetters;
      const std::size_t pos = letters.find(c);
      if (pos != std::string_view::npos) {
        // C yields -0, which compares equal to 0 in the later tests.
        value = -static_cast<float>(pos);
      } else {
        value = con::GetNthNum(1, answer);
      }
    }
    if (s.trans ? IsTransModel(value) : IsReflModel(value)) {
      s.cond = value;
      break;
    }
    con::Write(
        con::Message("Ix", 'E', "No such extrapolation procedure; please choose one of the list."));
  }
  if (s.trans) {
    // Reset first, so that the constant model never carries a keyboard request over. Any answer
    // not beginning with Y, including an empty one, means no.
    s.keypar = false;
    if (s.cond != 0.0f) {
      con::Prompt(" Do you wish to enter parameters from keyboard? (N) ");
      std::string answer = con::ReadLine(kAnswerLen);
      std::string t = con::Trim(answer);
      con::LeftJustify(t);
      s.keypar = !t.empty() && (t[0] == 'Y' || t[0] == 'y');
    }
  }
}

void AskScaling(IxState& s) {
  con::Write("+Enter Factr, Rzero for Reflect <== Factr*(Reflect - Rzero)");
  con::Prompt(" (/ => (" + con::FmtF(s.factr, 5, 2) + "," + con::FmtF(s.rzero, 5, 3) + ")) ");
  std::string answer = con::ReadLine(kAnswerLen);
  con::Parse2Num(answer, s.factr, s.rzero);
}

void AskThickness(IxState& s) {
  // A positive finite thickness from /X skips the question. The negated comparison also catches a
  // NaN, and the second test refuses infinity.
  while (!(s.thick > 0.0f) || !std::isfinite(s.thick)) {
    con::Prompt(" Enter film thickness in Angstroms: ");
    std::string answer = con::ReadLine(kAnswerLen);
    if (con::KeepsDefault(answer)) {
      con::Write(con::Message("Ix", 'E', "I need a finite thickness!"));
      continue;
    }
    s.thick = con::GetNthNum(1, answer);
    if (!(s.thick > 0.0f) || !std::isfinite(s.thick)) {
      con::Write(con::Message("Ix", 'E', "I need a finite thickness!"));
    }
  }
}

// Records WA, DE and COND as they stand after the dialogue, including values that were raised or
// replaced, not merely those typed on the command line.
void AddHeaderLines(std::vector<std::string>& head, const IxState& s, const std::string& inname) {
  if (s.trans) {
    con::AppendHeaderLine(head, "Ix transform of transmittance from " + con::Trim(inname));
    con::AppendHeaderLine(head, "Sample thickness = " + con::FormatFileNum(s.thick, 7) + " AA");
  } else {
    con::AppendHeaderLine(head, "Ix transform of reflectance from " + con::Trim(inname));
  }
  con::AppendHeaderLine(head, "Extrapolation: WA = " + con::FormatFileNum(s.wa, 7) +
                                  ", De = " + con::FormatFileNum(s.de, 7) +
                                  ", Cond = " + con::FormatFileNum(s.cond, 7));
}

bool AllFinite(std::span<const float> v, int n) {
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(v[i])) return false;
  }
  return true;
}

}  // namespace

// Offset, factor and clipping are applied in place, before any logarithm is taken. The floor keeps
// ln of the data finite.
void ScaleAndClip(std::span<float> y, int n, float factr, float rzero) {
  if (n < 1) return;
  // Data that start at exactly 1 may stay at 1 until the first scaled value below 1; from then on
  // the lower limit holds. With factor 1 and offset 0, the values 1, 1, 0.98, 1 become 1, 1, 0.98,
  // 0.99999988.
  float rmax = y[0] == 1.0f ? 1.0f : kRmax;
  for (int i = 0; i < n; ++i) {
    float v = (y[i] - rzero) * factr;
    if (rmax == 1.0f && v < 1.0f) rmax = kRmax;
    if (v > rmax) v = rmax;
    if (!(v >= kFloor)) v = kFloor;  // also a value that is not a number
    y[i] = v;
  }
}

std::string ElapsedLine(float t) {
  // Both parts are cut, not rounded: 125.7 seconds give 2 min and 5 sec.
  const int min = static_cast<int>(t / 60.0f);
  const int sec = static_cast<int>(t - 60.0f * static_cast<float>(min));
  return " Time for Ix is " + con::FmtI(min, 5) + " min, " + con::FmtI(sec, 5) + " sec.";
}

// Returns to its caller; ending the program is left to IxMain or to HelpAndEnd.
void ShowIxHelp() {
  static constexpr std::string_view kPage1[] = {
      " Ix computes the phase of the reflection amplitude from a",
      " reflectance spectrum by the Kramers-Kronig integral and writes",
      " frequency, reflectance and phase to a file of type .RPH.",
      " /T transforms a transmittance spectrum instead: with a film",
      " thickness it gives the reflectance and phase of the bulk film",
      " material (.RPH); /TPH keeps transmittance and phase (.TPH).",
      " ",
      " Extrapolations:",
      " At high freqs R ~ w^-DE up to w = WA and",
      " w^-4 above WA. WA < 0 ===> no extrapolation.",
      " At low freqs by COND: >0 Hagen-Rubens with DC conductivity",
      " COND; 0 constant; -1 metal; -2 two-fluid; -3 marginal Fermi",
      " liquid; -4 superconductor; -5 Drude-Lorentz fit parameters.",
      " Data (after scaling with /Y or /F) are clipped to 0--1 range.",
  };
  static constexpr std::string_view kPage2[] = {
      " Examples:",
      " ",
      "   Ix F1A006.R /WA1E6 /D2.2 /C-1 /I",
      "   ==> Transform F1A006.R with WA = 1,000,000, DE = 2.2,",
      "       metallic low frequency behavior, and tune the high",
      "       frequency extrapolation on a conductivity plot.",
      " ",
      "   Ix FILM.T FILM.RPH /T /X2000 /Q",
      "   ==> Transmittance of a 2000 Angstrom free-standing film to",
      "       the reflectance and phase of the bulk material.",
      " ",
      " Defaults:",
      " WA = 1,000,000; DE= 1.0; insulating low frequency behavior.",
  };
  static constexpr std::string_view kPage3[] = {
      " Operating Switches:",
      " /Q --- Use built-in defaults",
      " /H or /?      --- get help",
      " /T or /t      --- Transform of Transmittance",
      " /TPH or /tph  --- Transmittance. Write *.TPH file",
      " /F or /f      --- Ask Factor, zero to multipy, shift data",
      " /Y##1,##2     --- Scale Data as: ##1*(Data - ##2)",
      " /W###, /WA### --- Start of free-electron behavior",
      " /D###, /DE### --- Exponent in interband region",
      " /C##, /COND## --- Low frequency extrapolation",
      " /X###, /x###  --- Film thickness (Angstroms)",
      " /I or /A      --- Interactive high freq. extrapolation",
  };
  static constexpr std::string_view kTitle =
      " Ix -- Kramers-Kronig transform of reflectance or transmittance";
  static constexpr con::HelpPage kPages[] = {{kTitle, kPage1}, {kTitle, kPage2}, {kTitle, kPage3}};
  con::ShowHelpPages(kPages, {.end_line = true, .clear = con::PageClear::kScreen});
}

namespace {

// The sum of a spectrum large enough for the worker pool comes right after
// the reading of it, so the workers are started before it is read: they come
// up (a millisecond or more on a virtual machine) while it is. The file's
// size stands in for its count of points, at 12 characters a line: a guess
// either way costs only time (workers started for nothing, or started by
// the sum itself).
void StartPoolForLargeInput(const std::string& inname) {
  constexpr std::uintmax_t kLineBytes = 12;
  // Ends as the smallest count whose square reaches kPoolBreakEven, the sum's work growing with
  // the square of the points. A break-even of 1,000,000 would give 1000 points, or 12000 bytes.
  std::uintmax_t points = 1;
  while (static_cast<long long>(points * points) < kPoolBreakEven) ++points;
  std::error_code ec;
  // With the error code a missing file does not throw. ec must be tested before the size, because
  // a failed call returns the largest possible value.
  const std::uintmax_t bytes = std::filesystem::file_size(plat::ResolveName(con::Trim(inname)), ec);
  if (!ec && bytes >= points * kLineBytes) plat::StartPool();
}

}  // namespace

void IxMain() {
  IxState s;
  plot::KeepStartMode();
  // A Kramers-Kronig program's plots take their ranges from the data.
  plot::Session().options.XNotAsked = true;
  plot::Session().options.YNotAsked = true;
  std::vector<std::string> files;
  std::vector<std::string> sw;
  con::ParseCmdLine(files, sw, kMaxFiles, kMaxSwitches);
  // Help is looked for before any switch is applied, so it is shown whatever else was typed.
  if (con::WantsHelp(files, sw)) {
    ShowIxHelp();
    con::Exit();
  }
  ProcessSwitches(sw, s);
  Banner(s, files.empty());

  std::string inname = optics::AskInputName(files, false, HelpAndEnd);

  std::vector<float> x(kArraySize), y(kArraySize);
  std::vector<std::string> head(kNhead, std::string());
  std::array<std::string, 2> labels;
  int n = 0, icx = 0, icy = 0;
  // Has to precede READIN, or the workers would not come up during the reading.
  StartPoolForLargeInput(inname);
  con::READIN(x, y, kNmax, n, icx, icy, head, labels, inname);
  if (con::IsBlank(inname)) con::Exit();

  // The extrapolations need their points; a zero first frequency is
  // replaced by the added ones and does not count.
  CheckFrequencies(x, n);
  // Left out of the counts below, so a file starting at frequency 0 needs one more point.
  const int zero_first = (n > 0 && x[0] == 0.0f) ? 1 : 0;
  // Also guarantees the two last points from which xend is taken: ending at 990 and 1000 they give
  // 1010.
  CheckCount(n - zero_first, 3, s.trans ? "the transform" : "the low-frequency mean");

  // WA: one spacing beyond the last point at least.
  const float xend = x[n - 1] + (x[n - 1] - x[n - 2]);
  if (!s.trans && s.wa < 0.0f) {
    // A negative WA given as a switch leaves the tail out.
    if (!s.ask_wa) {
      s.tailmode = kTailNone;
      con::Write(con::Alert("  Ix-I-No high frequency extrapolation!"));
    }
  } else if (s.wa < xend) {
    // Applies even when /W or /Q had closed the question: the value is raised and the user is
    // asked to confirm it. A negative WA in transmittance mode ends up here too.
    s.wa = xend;
    s.ask_wa = true;
  }
  if (s.ask_wa) AskWA(s, xend);
  // Comes after AskWA, which may have just removed the tail that DE describes.
  if (s.ask_de && s.tailmode != kTailNone) AskDE(s);
  if (s.ask_cond) {
    // A model given by switch never went through AskCond's check, so it is tested here and
    // replaced by the constant one if unknown.
    AskCond(s);
  } else if (s.trans ? !IsTransModel(s.cond) : !IsReflModel(s.cond)) {
    con::Write(con::Message("Ix", 'W',
                            "No extrapolation procedure " + con::FormatNum(s.cond, 7) +
                                "; the data are taken as constant to DC."));
    s.cond = 0.0f;
  }
  if (s.trans) {
    // This model works from the first data point itself, while the other transmittance models need
    // five nonzero points for their fit.
    if (s.cond == kCondTransSuper) {
      if (zero_first) {
        con::RefuseInput("Ix",
                         "Frequencies must be positive: with T = A w^2 below the data no points "
                         "are added, so data point 1 at frequency 0. cannot be used");
      }
    } else {
      CheckCount(n - zero_first, 5, "the low-frequency transmittance fit");
    }
  }
  // Asks when /F was given alone. /Y with real factors suppresses the question, whereas /Y1,0
  // still leads to it.
  if (s.ask_scaling && s.factr == 1.0f && s.rzero == 0.0f) AskScaling(s);
  // Must come before the extension, which builds on the scaled values.
  ScaleAndClip(y, n, s.factr, s.rzero);

  // Ten points below the data.
  std::vector<float> xx(kArraySize), vv(kArraySize), ph(kArraySize), dw(kArraySize), l(kArraySize);
  int ntot = 0;
  if (s.trans) {
    ExtendLowTrans(x, y, n, xx, vv, ntot, s.cond, s.keypar, s.a, s.b);
  } else {
    ExtendLowRefl(x, y, n, xx, vv, ntot, s.cond, inname);
  }

  // The clock starts before the thickness question and the film dialogue, so the time reported
  // includes waiting for those answers.
  const float t0 = con::GetElapsedSec(0.0f);
  if (s.trans) {
    AskThickness(s);
    // Fills ph from vv; FilmToRefl then overwrites both arrays, so the two calls cannot change
    // places. With /TPH the second is skipped and the transmittance stays in vv.
    PhaseFromTrans(ntot, vv, ph, xx, s.wa, s.de, s.cond, s.keypar, s.a, dw, l);
    if (!s.keep_trans) FilmToRefl(ntot, vv, ph, xx, s.thick);
  } else {
    PhaseFromRefl(ntot, vv, ph, xx, s.wa, s.de, dw, l, s.tailmode);
  }
  plot::RestoreStartMode();

  con::Write(ElapsedLine(con::GetElapsedSec(t0)));

  // Nothing that is not a number leaves the program as a result.
  if (!AllFinite(vv, ntot) || !AllFinite(ph, ntot)) {
    con::RefuseInput("Ix",
                     "The transform gave values that are not numbers; check the extrapolation "
                     "settings (WA, DE, COND)");
  }

  AddHeaderLines(head, s, inname);
  const std::array<std::string, 3> titles = {"Freq", s.keep_trans ? "Transm" : "Refl", "Phase"};
  const std::string_view defext = s.keep_trans ? "TPH" : "RPH";
  const std::string outname =
      optics::AskOutputName("Ix", ".RPH", files, inname, defext, HelpAndEnd);
  // Without a name the program ends and the result is not written.
  if (outname.empty()) con::Exit();
  con::Write3Cols(xx, vv, ph, ntot, head, titles, outname);
  if (s.trans) {
    con::Write(" Fitted parameters: A + B*w^2: A = " + con::FmtE(s.a, 13, 6, 1) +
               ", B = " + con::FmtE(s.b, 13, 6, 1));
  }
  con::Exit();
}

}  // namespace ix
