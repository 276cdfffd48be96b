/*
 * Turns a file of frequencies and two optical columns into another such file, with the conversion,
 * extensions, titles and optional switches taken from one ConverterDef. RunConverter settles the
 * switches first, reads one input file, obtains eps_inf or a model where they apply, cuts the
 * points at the frequency limit, converts them and writes the result. ConvertSpectrum works in
 * place on the three columns and hands each point to ConvertPoint, which decides whether its
 * result is finite. The model reaches the arithmetic as a span, and an empty span means that
 * nothing is subtracted.
 */
#include "optics/converter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/cmdline.h"
#include "console/console.h"
#include "console/datafile.h"
#include "console/driver.h"
#include "console/switches.h"
#include "console/fixedfmt.h"
#include "console/text.h"
#include "console/textpage.h"
#include "optics/dielectric.h"
#include "optics/model.h"
#include "platform/files.h"

namespace optics {

namespace {

// N from reflectance and phase, with the model subtracted from eps = N^2.
Complex EpsOf(float w, float r, float theta, std::span<float> model) {
  Complex eps = EpsFromIndex(IndexFromReflectance(r, theta));
  // EpsDrudeLorentz replaces the terms by their absolute values in place, hence the mutable span;
  // calls after the first find them already positive.
  if (!model.empty()) eps -= EpsDrudeLorentz(w, model);
  return eps;
}

std::string Warning(const ConverterDef& def, std::string_view text) {
  return con::Message(def.name, 'W', text);
}

[[noreturn]] void HelpAndEnd(void (*show_help)()) {
  show_help();
  con::Exit();
}

// Adds the names of a typed answer to the file words (as many as the table
// holds; the rest are dropped with a warning). Returns the first name, or ""
// when the answer held none.
std::string AddTypedNames(const ConverterDef& def, std::string answer,
                          std::vector<std::string>& files, std::size_t& next) {
  std::string first;
  int llen = con::TrimLen(answer);
  int dropped = 0;
  bool have_first = false;
  while (llen > 0) {
    std::string token;
    int tlen = 0;
    con::NextToken(token, tlen, answer, llen);
    if (tlen == 0) continue;
    token = con::Trim(token);
    if (!have_first) {
      first = token;
      have_first = true;
      // With a full table the first name is still returned, though not stored. Otherwise NEXT
      // moves past it, so that a later pass goes on with the second name: "A B" typed into an
      // empty table leaves NEXT at 1, the place of B.
      if (files.size() < static_cast<std::size_t>(kMaxFileWords)) {
        files.push_back(token);
        next = files.size();
      }
      continue;
    }
    if (files.size() < static_cast<std::size_t>(kMaxFileWords)) files.push_back(token);
    else ++dropped;
  }
  if (dropped > 0) {
    con::Write(Warning(def, "Too many file names, " + std::to_string(dropped) + " ignored."));
    con::NoteFailure();
  }
  return first;
}

}  // namespace

// A and B are R and phase for the first three conversions, else the two columns of the quantity
// converted. MODEL matters only to kSigma and kEps, EPS_INF only to kFromSigma. On false, Y1 and
// Y2 are untouched.
bool ConvertPoint(Conversion conversion, float w, float a, float b, std::span<float> model,
                  float eps_inf, float& y1, float& y2) {
  Complex out;
  switch (conversion) {
    case Conversion::kSigma:
      out = SigmaFromEps(EpsOf(w, a, b, model), w);
      break;
    case Conversion::kEps:
      out = EpsOf(w, a, b, model);
      break;
    case Conversion::kIndex:
      out = IndexFromReflectance(a, b);
      break;
    case Conversion::kFromSigma:
    case Conversion::kFromEps:
    case Conversion::kFromLoss:
    case Conversion::kFromIndex: {
      Complex index;
      if (conversion == Conversion::kFromSigma)
        index = IndexFromEps(EpsFromSigma(Complex(a, b), w, eps_inf));
      else if (conversion == Conversion::kFromEps) index = IndexFromEps(Complex(a, b));
      else if (conversion == Conversion::kFromLoss)
        index = IndexFromEps(EpsFromLoss(Complex(a, b)));
      else index = Complex(a, b);
      // This must come before the phase is formed: atan2 with an infinite denominator gives a
      // finite 0, which the test on the result would let through.
      if (!IsFinite(index)) return false;
      const RPhase rp = ReflectanceFromIndex(index);
      out = Complex(rp.r, rp.phase);
      break;
    }
  }
  // Catches, for example, a negative R (the root is NaN) and R = 1 with phase 0 (division by
  // zero).
  if (!IsFinite(out)) return false;
  y1 = out.real();
  y2 = out.imag();
  return true;
}

// Closes the gaps left by failed points and returns the number kept. Of five points with the third
// failing, four are kept, SKIPPED is 1 and the fourth moves into the third place. Entries from the
// returned count on hold stale data.
int ConvertSpectrum(Conversion conversion, std::span<float> x, std::span<float> y1,
                    std::span<float> y2, int n, std::span<float> model, float eps_inf,
                    int& skipped) {
  skipped = 0;
  if (n < 0) n = 0;
  const std::size_t count = std::min({static_cast<std::size_t>(n), x.size(), y1.size(), y2.size()});
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    float a = 0.0f, b = 0.0f;
    if (ConvertPoint(conversion, x[i], y1[i], y2[i], model, eps_inf, a, b)) {
      // KEPT never exceeds i, so no point still to be read is overwritten.
      x[kept] = x[i];
      y1[kept] = a;
      y2[kept] = b;
      ++kept;
    } else {
      ++skipped;
    }
  }
  return static_cast<int>(kept);
}

// Counts the leading points up to the first one above WM, so x has to be ascending. With x = 100,
// 200, 300 and WM = 200 it returns 2: the limit itself is included. A WM of zero or less means no
// limit.
int PointsUpTo(std::span<const float> x, int n, float wm) {
  if (n < 0) n = 0;
  const int count = std::min(n, static_cast<int>(x.size()));
  if (wm <= 0.0f) return count;
  for (int i = 0; i < count; ++i) {
    if (x[static_cast<std::size_t>(i)] > wm) return i;
  }
  return count;
}

void ShowConverterHelp(const ConverterDef& def) {
  // The title stands centred above the rule.
  con::ShowHelpPages(def.help, {.centre = true});
}

namespace {

// What the switches set.
struct Switches {
  // Cleared by /V, which also opens the eps_inf question; between /Q and /V the later word wins.
  bool quiet = true;
  float wm = 0.0f;
  bool partial = false;
  std::string parmfile;
  float eps_inf = 1.0f;
};

void SwitchQuiet(Switches& o, std::string_view) { o.quiet = true; }

void SwitchVerbose(Switches& o, std::string_view) { o.quiet = false; }

void SwitchUpTo(Switches& o, std::string_view sw) { o.wm = con::GetNthNum(1, sw); }

// The text after the first character is the parameter file's name. A bare P leaves the name blank,
// and GetModel then asks for it.
void SwitchPartial(Switches& o, std::string_view sw) {
  o.partial = true;
  if (con::TrimLen(sw) > 1) o.parmfile = con::Trim(sw.substr(1));
}

void SwitchEpsInf(Switches& o, std::string_view sw) { o.eps_inf = con::GetNthNum(1, sw); }

constexpr con::Switch<Switches> kSwitches[] = {
    {"Q", SwitchQuiet},
    {"V", SwitchVerbose},
    {"W", SwitchUpTo},
};

// The switches every converter takes, then /P and /E where DEF has them; an
// empty switch word is an unknown one.
Switches SwitchesOf(const ConverterDef& def, const std::vector<std::string>& switches) {
  std::vector<con::Switch<Switches>> table(std::begin(kSwitches), std::end(kSwitches));
  if (def.partial) table.push_back({"P", SwitchPartial});
  if (def.eps_inf) table.push_back({"E", SwitchEpsInf});
  Switches o;
  for (const std::string& sw : switches)
    if (!con::ApplySwitch<Switches>(table, o, sw)) con::UnknownSwitch(def.name, sw);
  return o;
}

}  // namespace

void RunConverter(const ConverterDef& def, void (*show_help)()) {
  // Command line.
  std::vector<std::string> files;
  std::vector<std::string> switches;
  con::ParseCmdLine(files, switches, kMaxFileWords, kMaxSwitchWords);
  // Help has to be dealt with before SwitchesOf, whose table has no entry for H or ?.
  if (con::WantsHelp(files, switches)) HelpAndEnd(show_help);

  // The names bind by position, so they must follow the member order of Switches; exchanging the
  // two bool members would still compile and swap their meaning.
  auto [quiet, wm, partial, parmfile, eps_inf] = SwitchesOf(def, switches);

  // Banner.
  con::Write(" " + std::string(def.name) + " -- Version " + std::string(def.version));
  con::Write(def.job);
  con::Write(" ");
  if (files.empty()) {
    con::Write("+Enter ? or /h for help.");
    con::Write(" ");
  }

  // The input file: the next file word, or a typed name.
  std::size_t next = 0;
  std::string fname;
  std::vector<float> x(kMaxPoints), y1(kMaxPoints), y2(kMaxPoints);
  std::vector<std::string> head(kHeadLines);
  std::array<std::string, 3> labels;
  int n = 0;
  // Each pass tries one name, and the first file read ends the loop. Further names are used only
  // when the reader gives a file up.
  for (;;) {
    if (next < files.size()) {
      fname = files[next++];
    } else {
      for (;;) {
        con::Prompt(" Name of input data file(s)?  ");
        std::string answer = con::ReadLine(con::kPathLen);
        if (con::IsHelpAnswer(answer)) HelpAndEnd(show_help);
        if (con::Trim(answer) == "/") {
          con::Pause(con::kRetryPause);
          con::Write(" ");
          continue;
        }
        if (con::IsBlank(answer)) con::Exit();
        fname = AddTypedNames(def, answer, files, next);
        if (!fname.empty()) break;
      }
    }
    // F1A006 becomes F1A006.RPH where input_ext is ".RPH"; a name that has a dot in its last
    // component is left alone.
    if (plat::LastComponent(fname).find('.') == std::string::npos) fname += def.input_ext;
    n = 0;
    const con::ReadResult read = con::READ3IN(x, y1, y2, kMaxPoints, n, head, labels, fname);
    // The labels as read, also after a skipped file.
    if (def.show_labels) {
      con::Write(" |" + con::FmtA(labels[0], con::kLabelLen) +
                 con::FmtA(labels[1], con::kLabelLen) + con::FmtA(labels[2], con::kLabelLen) + "|");
    }
    // A file with nothing to convert ends the run (the reader has said why,
    // and the status is 1); only a skipped file asks again.
    if (read == con::ReadResult::kNoData) con::Exit();
    if (read == con::ReadResult::kGaveUp) continue;
    break;
  }

  // The test is on the value, so /E1 together with /V still leads to the question. A typed 0
  // counts as 1.
  if (def.eps_inf && eps_inf == 1.0f && !quiet) {
    con::Prompt(" Enter Eps_infty (/ = 1.0) ");
    std::string answer = con::ReadLine(con::kNameLen);
    if (!con::IsBlank(answer) && con::Trim(answer) != "/") eps_inf = con::GetNthNum(1, answer);
    if (eps_inf == 0.0f) eps_inf = 1.0f;
  }

  ModelTable model;
  std::span<float> terms;
  if (partial) {
    GetModel(def.name, parmfile, model);
    // Taken only after GetModel, because npar sets the length: three oscillators give 10 terms,
    // the last being eps_inf. The span points into MODEL, which must stay alive through the
    // conversion.
    terms = model.Terms();
  }

  // Cutting first keeps points above the limit out of the skipped count.
  n = PointsUpTo(x, n, wm);
  int skipped = 0;
  n = ConvertSpectrum(def.conversion, x, y1, y2, n, terms, eps_inf, skipped);
  if (skipped > 0) {
    con::Write(
        Warning(def, "Skipped " + std::to_string(skipped) + " point(s) without a finite result."));
    // Every point skipped: an empty file would pass for a conversion.
    if (n == 0) con::RefuseInput(def.name, "No point has a finite result.");
  }

  const std::array<std::string, 3> titles = {con::FmtA("Freq", con::kLabelLen),
                                             con::FmtA(def.titles[0], con::kLabelLen),
                                             con::FmtA(def.titles[1], con::kLabelLen)};
  std::string outname;
  con::Put3Out(fname, outname, def.output_ext, x, y1, y2, n, head, titles, quiet, true);
  con::Exit();
}

}  // namespace optics
