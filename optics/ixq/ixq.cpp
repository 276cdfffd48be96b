// Ixq, the general Kramers-Kronig transform program: command line, help,
// the transformation menu, the extrapolation questions and the output.
#include "ixq.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>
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
#include "engine.h"
#include "optics/filenames.h"
#include "platform/files.h"

namespace ixq {
namespace {

// Turns a two-column spectrum file into a three-column file of frequency, data and Kramers-Kronig
// partner. IxqMain drives the run: command-line switches fill one IxqState, a file is read and
// checked, and the menu or a switch fixes the transformation. The remaining questions then
// complete the same state, whose ask flags tell which of them the switches have already settled.
// The data must pass CheckData before the limit for WA is worked out, and scaling must come before
// the transform. The output step writes the scaled data beside the result.
constexpr int kNmax = 8200;  // points read
// Leaves room for the six tail points beyond the kNmax data points. READIN is handed only the
// first kNmax elements, so input never reaches that room.
constexpr int kArraySize = kNmax + kNLow + kNHigh;
constexpr int kNhead = con::kHeadLines;
constexpr std::size_t kMaxFiles = 10;
constexpr std::size_t kMaxSwitches = 20;
constexpr std::size_t kAnswerLen = 60;
// Lies above kLastType, so the menu can return it alongside 1 to 12 without a clash.
constexpr int kNewFile = 99;

// The transformations, numbered as in the menu.
struct Transformation {
  // The input quantity, as shown on the left of the menu's arrow.
  std::string_view name;
  std::string_view partner;
  // Default extension of the output file, the same for both directions of a pair. IxqMain trims
  // it, so "NK " becomes "NK".
  std::string_view ext;
};
// Indexed by ITYPE - 1, so the order must match the transformation numbers of the engine: entry 3
// is type 4, Epsilon_2 to Epsilon_1.
constexpr std::array<Transformation, kLastType> kTypes = {{
    {"Sigma_1", "Sigma_2", "S12"},
    {"Sigma_2", "Sigma_1", "S12"},
    {"Epsilon_1", "Epsilon_2", "E12"},
    {"Epsilon_2", "Epsilon_1", "E12"},
    {"Chi_1", "Chi_2", "C12"},
    {"Chi_2", "Chi_1", "C12"},
    {"F_1", "F_2", "F12"},
    {"F_2", "F_1", "F12"},
    {"Refr Index", "Ext  Coeff.", "NK "},
    {"Ext  Coeff.", "Refr Index", "NK "},
    {"Loss Fnctn", "Re 1/Eps", "L12"},
    {"Re(1/eps)", "Loss Fnctn", "L12"},
}};

// The program's state; the initial values hold at program start.
struct IxqState {
  // Start of the free-electron tail. IxqMain replaces a value that lies too close to the data or
  // inside it.
  float wa = 1000000.0f;
  // Exponent of the high-frequency power law w^-DE. It stays in use as the fallback when a
  // requested fit turns out impossible.
  float de = 1.0f;
  // Set only by the answer F in AskDE; no switch sets it, so /D and /Q, which suppress that
  // question, leave the exponent fixed.
  bool fitde = false;
  // Zero means an insulating low end and any other value a metallic one, except for types 2 and 5,
  // where the engine decides by type alone.
  float cond = 0.0f;
  float factr = 1.0f;
  float dzero = 0.0f;
  bool ask_wa = true;
  bool ask_de = true;
  bool ask_cond = true;
  bool ask_scaling = false;
  // Transformation chosen on the command line; 0 means none was given and the menu is shown.
  int switch_type = 0;
  // The chosen transformation and also the menu's default for "/". It can hold kNewFile between
  // two menus.
  int itype = 0;
};

[[noreturn]] void HelpAndEnd() {
  ShowIxqHelp();
  con::Exit();
}

// Suppresses three questions but leaves the values alone, so a value set by /W, /D or /C survives.
// The WA question can still return if the data reach too far.
void SwitchQuiet(IxqState& s, std::string_view) { s.ask_wa = s.ask_de = s.ask_cond = false; }

void SwitchWa(IxqState& s, std::string_view word) {
  s.wa = con::GetNthNum(1, word);
  s.ask_wa = false;
}

void SwitchDe(IxqState& s, std::string_view word) {
  s.de = con::GetNthNum(1, word);
  s.ask_de = false;
}

void SwitchScaling(IxqState& s, std::string_view) { s.ask_scaling = true; }

void SwitchCond(IxqState& s, std::string_view word) {
  s.cond = con::GetNthNum(1, word);
  s.ask_cond = false;
}

// A transformation switch: its first kind, the next one when a "2" follows
// the letter.
template <int kind>
void SwitchPair(IxqState& s, std::string_view word) {
  // For example, with kind 3 the word "E2" gives 4 and plain "E" gives 3. The length is tested
  // first because a one-letter word has no second character.
  s.switch_type = word.size() > 1 && word[1] == '2' ? kind + 1 : kind;
}

template <int kind>
void SwitchKind(IxqState& s, std::string_view) {
  s.switch_type = kind;
}

constexpr con::Switch<IxqState> kSwitches[] = {
    {"Q", SwitchQuiet},   {"W", SwitchWa},      {"D", SwitchDe},       {"FA", SwitchScaling},
    {"C", SwitchCond},    {"S", SwitchPair<1>}, {"E", SwitchPair<3>},  {"X", SwitchPair<5>},
    {"F", SwitchPair<7>}, {"N", SwitchKind<9>}, {"K", SwitchKind<10>}, {"L", SwitchKind<11>},
};

void ProcessSwitches(const std::vector<std::string>& sw, IxqState& s) {
  con::ApplySwitches<IxqState>(kSwitches, s, sw, "Ixq");
}

void Banner() {
  con::Write(" Ixq -- Version 0.9");
  con::Write(" Kramers-Kronig transform program;");
  con::Write(" will accept up to " + con::FmtI(kNmax, 5) + " points input.");
  con::Write(" Enter ? for help.");
  con::Write(" ");
}

// Stops the run with a message naming the offending point. IxqMain relies on this check: its
// spacing at the end of the data reads x[n - 2], which needs at least two points.
void CheckData(std::span<const float> x, int n) {
  int bad = -1;
  const Status st = CheckFrequencies(x.first(static_cast<std::size_t>(n)), bad);
  if (st == Status::kBadFrequencies) {
    // The first point has no predecessor, so it can only fail by not being positive. Catching bad
    // == 0 here also keeps the next message from reading x[bad - 1] below the array. The negated
    // comparison takes in NaN as well.
    if (bad == 0 || !(x[static_cast<std::size_t>(bad)] > 0.0f)) {
      con::RefuseInput("Ixq", "Frequencies must be positive: data point " +
                                  std::to_string(bad + 1) + " has frequency " +
                                  con::FormatNum(x[static_cast<std::size_t>(bad)], 7));
    }
    // Points are reported from 1 while bad counts from 0: for 1, 2, 2, 3 bad is 2, and the message
    // says that point 3 is not above point 2.
    con::RefuseInput("Ixq", "Frequencies must rise strictly: data point " +
                                std::to_string(bad + 1) + " (" +
                                con::FormatNum(x[static_cast<std::size_t>(bad)], 7) +
                                ") is not above point " + std::to_string(bad) + " (" +
                                con::FormatNum(x[static_cast<std::size_t>(bad - 1)], 7) + ")");
  }
  if (st == Status::kTooFewPoints) {
    con::RefuseInput("Ixq", "Too few data points: " + std::to_string(n) + " given, " +
                                std::to_string(kMinPoints) + " needed for the extrapolations");
  }
}

// The menu; returns 1 .. 12, or kNewFile. A blank answer or 0 ends the
// program; a number that names no transformation asks again.
int Menu(IxqState& s) {
  for (;;) {
    con::Write(" Enter number of transformation to do:");
    con::Write(" (Enter <0> or <cr> to stop; <99> for new file)");
    for (int i = 1; i <= kLastType; ++i) {
      const Transformation& t = kTypes[static_cast<std::size_t>(i - 1)];
      con::Write(" " + con::FmtI(i, 2) + " ==> " + con::FmtA(t.name, 12) + " ->    " +
                 con::FmtA(t.partner, 12));
    }
    con::Prompt(" Number? (/ =>" + con::FmtI(s.itype, 3) + ")  ");
    const std::string answer = con::ReadLine(kAnswerLen);
    // "/" repeats the default. At the first menu that default is 0, so "/" there ends the program
    // just as a blank answer does.
    int choice = s.itype;
    if (con::Trim(answer) != "/") {
      const float v = con::IsBlank(answer) ? 0.0f : con::GetNthNum(1, answer);
      // The range test comes before the cast because converting a float that does not fit an int
      // is undefined; large values and NaN become -1 and are asked again. Fractions are cut toward
      // zero, so 3.7 selects 3 and 0.5 ends the program.
      choice = std::fabs(v) < 1.0e6f ? static_cast<int>(std::trunc(v)) : -1;
    }
    if (choice == 0) con::Exit();
    // 99 is kept as the menu's default, so that "/" at the next menu asks for
    // yet another file.
    if (choice == kNewFile) {
      s.itype = kNewFile;
      return kNewFile;
    }
    if (choice >= 1 && choice <= kLastType) {
      s.itype = choice;
      return choice;
    }
    con::Write(con::Message("Ixq", 'W',
                            "No transformation " + std::to_string(choice) +
                                "; enter 1 to 12, 0 to stop or 99 for a new file."));
  }
}

// Repeats until WA is at least xend, the frequency one spacing past the last point; equality is
// accepted.
void AskWA(IxqState& s, float xend) {
  for (;;) {
    con::Prompt(" Enter freq. at which free electron behavior sets in   (/ => " +
                con::FmtE(s.wa, 9, 2, 1) + " ) ");
    const std::string answer = con::ReadLine(kAnswerLen);
    if (!con::KeepsDefault(answer)) s.wa = con::GetNthNum(1, answer);
    if (s.wa >= xend) return;
    con::Write(con::Message("Ixq", 'W', "Freq. must be above maximum freq. in data."));
    // The limit becomes the new default, so answering "/" after a refusal is sure to pass.
    s.wa = xend;
  }
}

// The answer F asks for a fit and leaves s.de as it was, since the engine falls back on that
// exponent when the values near the end change sign or vanish.
void AskDE(IxqState& s) {
  con::Prompt(" Enter exponent of freq. for interband region (F for fit)  (/ => " +
              con::FmtG(s.de, 9, 2) + " ) ");
  const std::string answer = con::ReadLine(kAnswerLen);
  if (con::KeepsDefault(answer)) return;
  std::string t = con::Trim(answer);
  con::LeftJustify(t);
  if (t[0] == 'F' || t[0] == 'f') {
    s.fitde = true;
  } else {
    s.de = con::GetNthNum(1, answer);
  }
}

void AskCond(IxqState& s) {
  // Clamped so that the cast to int is defined. Only the prompt uses this whole number: a COND of
  // 250.7 is shown as 250, yet "/" keeps 250.7.
  const int icond = static_cast<int>(std::trunc(std::fmax(std::fmin(s.cond, 1e9f), -1e9f)));
  con::Write(" Extrapolation procedure to DC:");
  con::Write(" >0 => Input known DC conductivity (ohm-cm)-1");
  con::Write(" =0 => Conductivity is zero:          s1 = 0");
  con::Write(" -1 => Metallic conductivity assumed: s1 = const");
  con::Prompt("  (/ =>" + con::FmtI(icond, 6) + ") ");
  const std::string answer = con::ReadLine(kAnswerLen);
  if (!con::KeepsDefault(answer)) s.cond = con::GetNthNum(1, answer);
}

// Only collects the two numbers; IxqMain applies them. The offset is taken off before the factor:
// with Factr 2 and Dzero 1 a value of 3 becomes 4.
void AskScaling(IxqState& s) {
  con::Prompt(" Data <== Factr*(Data - Dzero)");
  con::Prompt(" Enter Factr ");
  con::Prompt("  (/ => " + con::FmtG(s.factr, 9, 2) + " ) ");
  std::string answer = con::ReadLine(kAnswerLen);
  if (!con::KeepsDefault(answer)) s.factr = con::GetNthNum(1, answer);
  con::Prompt(" Enter Dzero   (/ => " + con::FmtG(s.dzero, 9, 2) + " ) ");
  answer = con::ReadLine(kAnswerLen);
  if (!con::KeepsDefault(answer)) s.dzero = con::GetNthNum(1, answer);
}

// Called after the questions, so WA is the value really used. De is the exponent entered rather
// than a fitted one, because IxqMain does not ask the transform for its tail parameters.
void AddHeaderLines(std::vector<std::string>& head, const IxqState& s, const std::string& inname) {
  con::AppendHeaderLine(head, "Ixq transform of data from " + con::Trim(inname));
  con::AppendHeaderLine(head, "Extrapolation: WA = " + con::FmtE(s.wa, 10, 2, 1) + ", De = " +
                                  con::FmtF(s.de, 5, 2) + ", Cond =" + con::FmtF(s.cond, 9, 2));
}

std::string StatusText(Status st) {
  switch (st) {
    case Status::kTooFewPoints:
      return "Too few data points for the extrapolations";
    case Status::kBadFrequencies:
      return "Frequencies must be positive and rise strictly";
    case Status::kBadWA:
      return "Freq. must be above maximum freq. in data";
    case Status::kBadType:
      return "No such transformation";
    // Covers kNotFinite, the case CheckData cannot foresee because it depends on the values and
    // settings as well as on the frequencies.
    default:
      return "The transform gave values that are not numbers; check the data, the scaling and "
             "the extrapolation settings (WA, DE, COND)";
  }
}

}  // namespace

void ShowIxqHelp() {
  static constexpr std::string_view kPage1[] = {
      " Ixq does Kramers-Kronig transforms of optical functions other",
      " than reflectance. From the real part of the conductivity, the",
      " dielectric function, the susceptibility, F or the refractive",
      " index it computes the imaginary part, or the reverse; from the",
      " loss function it computes Re(1/eps). It reads a two-column",
      " file and writes frequency and both parts of the pair.",
      " ",
      " Extrapolations:",
      "   at high freqs the input is w^-DE up to w = WA",
      "   and free-carrier behavior above w = WA.",
      "   At low freqs the input is extrapolated",
      "   as metal (COND = <sigma>)",
      "   using smooth connection to data (COND = -1)",
      "   as insulator (COND = 0)",
      " The transformation is chosen from a menu or by a switch.",
  };
  static constexpr std::string_view kPage2[] = {
      " Examples:",
      " ",
      "   Ixq F1A006.s1 /WA1E6 /D2.2 /C-1 /A",
      "   ==> Transform F1A006.s1 with WA = 1,000,000, DE = 2.2",
      "       and metallic low frequency behavior.",
      " ",
      "   Ixq SAMPLE.E2 SAMPLE.E12 /E2 /Q",
      "   ==> Epsilon_2 to Epsilon_1 with the built-in defaults.",
      " ",
      " Defaults:",
      "   WA = 1,000,000",
      "   DE= 1.0",
      "   Insulating low frequency behavior.",
  };
  static constexpr std::string_view kPage3[] = {
      " Operating Switches:",
      " ",
      " /Q --- Use built-in defaults",
      " /H or /?      --- get help",
      " /F or /f      --- Ask about Factor to multipy data",
      " /W###, /WA### --- Start of free-electron behavior",
      " /D###, /DE### --- Exponent in interband region",
      " /C##, /COND## --- Low frequency extrapolation",
  };
  static constexpr std::string_view kTitle =
      " Ixq -- Kramers-Kronig transform of optical functions";
  static constexpr con::HelpPage kPages[] = {{kTitle, kPage1}, {kTitle, kPage2}, {kTitle, kPage3}};
  con::ShowHelpPages(kPages, {.end_line = true, .clear = con::PageClear::kErase});
}

void IxqMain() {
  IxqState s;
  std::vector<std::string> files;
  std::vector<std::string> sw;
  con::ParseCmdLine(files, sw, kMaxFiles, kMaxSwitches);
  // Help is settled before the switches are applied and before the banner, so a request for it
  // starts no other work.
  if (con::WantsHelp(files, sw)) HelpAndEnd();
  ProcessSwitches(sw, s);
  Banner();

  std::vector<float> x(kArraySize), y(kArraySize), z(kArraySize);
  std::vector<std::string> head(kNhead, std::string());
  std::array<std::string, 2> labels;
  std::string inname;
  int n = 0;
  bool ask_name = false;
  // Runs once per input file. It is left with s.itype in 1 to 12, either from a switch, which
  // skips the menu, or from a menu answer other than 99.
  for (;;) {
    inname = optics::AskInputName(files, ask_name, HelpAndEnd);
    // False only for the first file; every later round was started by a 99 at the menu.
    ask_name = true;
    n = 0;
    con::READIN(std::span(x).first(kNmax), std::span(y).first(kNmax), kNmax, n, head, labels,
                inname);
    // Must precede CheckData, so that a blank name ends the program quietly instead of being
    // refused as a file with too few points.
    if (con::IsBlank(inname)) con::Exit();
    CheckData(x, n);
    if (s.switch_type != 0) {
      s.itype = s.switch_type;
      break;
    }
    if (Menu(s) != kNewFile) break;
  }
  const int itype = s.itype;

  // WA lies beyond the data, one spacing past the last point at least.
  const float xend = x[static_cast<std::size_t>(n - 1)] +
                     (x[static_cast<std::size_t>(n - 1)] - x[static_cast<std::size_t>(n - 2)]);
  // Overrides even /Q and /W: a WA below the limit, or NaN, gets a new default and the question is
  // asked after all. With data ending 300, 400 the limit is 500, so /W450 leads to a prompt
  // offering 2500.
  if (!(s.wa >= xend)) {
    s.wa = 5.0f * xend;
    s.ask_wa = true;
  }
  if (s.ask_wa) AskWA(s, xend);
  if (s.ask_de) AskDE(s);
  if (s.ask_cond) AskCond(s);
  if (s.ask_scaling) AskScaling(s);
  // Scales in place, so the output file carries the scaled data, consistent with the transform
  // computed from them.
  for (int i = 0; i < n; ++i) {
    float& v = y[static_cast<std::size_t>(i)];
    v = (v - s.dzero) * s.factr;
  }

  const float t0 = con::GetElapsedSec(0.0f);
  const Status st = TransformKramersKronig(std::span(x).first(static_cast<std::size_t>(n)),
                                           std::span(y).first(static_cast<std::size_t>(n)),
                                           std::span(z).first(static_cast<std::size_t>(n)), itype,
                                           s.fitde, s.cond, s.wa, s.de);
  const float t = con::GetElapsedSec(t0);
  // Whole minutes, then the remaining seconds with the fraction cut: 125.8 s prints as 2 min, 5
  // sec.
  const int min = static_cast<int>(t / 60.0f);
  const int sec = static_cast<int>(t - 60.0f * static_cast<float>(min));
  con::Write(" Time for Ixq is " + con::FmtI(min, 5) + " min,  " + con::FmtI(sec, 5) + " sec.");
  // Tested before an output name is asked for, since z holds nothing but zeros after a failure.
  if (st != Status::kOk) con::RefuseInput("Ixq", StatusText(st));

  AddHeaderLines(head, s, inname);
  const Transformation& tr = kTypes[static_cast<std::size_t>(itype - 1)];
  const std::string defext = con::Trim(tr.ext);
  const std::string outname =
      optics::AskOutputName("Ixq", ".ABC", files, inname, defext, HelpAndEnd);
  if (outname.empty()) con::Exit();
  // The first-numbered quantity of each pair comes first; the loss-function
  // files hold Re(1/eps) before the loss function either way.
  const bool data_first = (itype % 2 == 1 && itype != 11) || itype == 12;
  // Type 3 writes eps1 (data) then eps2 (result), and type 4 swaps the arrays so that eps1 still
  // comes first. Type 11 has Re(1/eps) as its result and so puts z first, while type 12 has it as
  // data. The column labels swap along with the arrays.
  if (data_first) {
    con::Write3Cols(x, y, z, n, head, {"Freq", "Data", "Ix-tf"}, outname);
  } else {
    con::Write3Cols(x, z, y, n, head, {"Freq", "Ix-tf", "Data"}, outname);
  }
  con::Exit();
}

}  // namespace ixq
