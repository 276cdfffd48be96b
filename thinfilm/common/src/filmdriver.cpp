/*
 * Runs the terminal dialogue that sets up a layered-film model, tries it by eye and fits it to a
 * spectrum. Questions write straight into the caller's FilmModel, whose tables hold 3 terms per
 * oscillator, then eps_inf, then the thickness; the count in nt locates those last two, so it has
 * to be right before they are touched. RunFilmPasses is the outer loop: a pass, a choice, then
 * another trial or a fit. A fit goes through CanFit first, and FitLoop repeats GRIDLS2d, which
 * changes the tables and yfit in place. An order number of 0 in iord marks a fixed term
 * throughout.
 */
#include "thinfilm/filmdriver.h"

#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "console/datafile.h"
#include "console/envclock.h"
#include "console/fixedfmt.h"
#include "console/text.h"
#include "fitting/chisq.h"
#include "fitting/driver.h"
#include "fitting/prm.h"
#include "fitting/setup.h"
#include "optics/prmfile.h"
#include "plot/dialogue.h"
#include "plot/qqp.h"
#include "thinfilm/gridls2d.h"
#include "thinfilm/layerfile.h"
#include "thinfilm/stack.h"

namespace thin {

namespace {

// Turns a 1-based layer number into an array index and clamps it, so a number outside the range
// lands on the first or last layer instead of outside the tables: with 12 layers, 0 gives index 0
// and 13 gives index 11. The model's accessors all go through here, so a wrong layer number shows
// up as edits to an end layer, not as a crash.
std::size_t Slot(int l) { return static_cast<std::size_t>(std::clamp(l, 1, kLayers) - 1); }

using fit::Ask;

// A blank answer, "/" or "\": the value stays.
bool Keeps(std::string_view answer) {
  const std::string t = con::Trim(answer);
  return t.empty() || t == "/" || t == "\\";
}

std::string LayerNo(int l) { return " Layer " + con::FmtI(l, 2); }

// Parentheses mark a fixed term. A free one gets blanks in their place, so the columns keep their
// width.
std::string Marked(bool fixed, const std::string& value) {
  return (fixed ? "(" : " ") + value + (fixed ? ")" : " ");
}

std::string Thickness(float d) { return con::FmtG(d, 11, 5, 1) + " Angstroms  "; }

// The thickness question: its lines, and the answer.
std::string AskThicknessOf(int l, float d) {
  con::Write(LayerNo(l) + ": Enter thickness in Angstroms  (1 cm = 1.e8 AA)");
  return Ask("   / ===>  " + Thickness(d));
}

// The oscillator count of layer L at the keyboard.
// (A question asked again after a refusal starts a line of its own, below
// the message, where the first one overwrites the top row.)
void AskOscillators(std::string_view tag, FilmModel& m, int l) {
  for (char control = '+';; control = ' ') {
    const std::string answer = Ask(control + std::string("How  many oscillators for layer ") +
                                   con::FmtI(l, 2) + "?  (/ ==> " + con::FmtI(m.Nosc(l), 3) + ") ");
    if (con::KeepsDefault(answer)) return;
    const int nosc = optics::IterValue(con::GetNthNum(1, answer));
    if (nosc >= 0 && nosc <= kMaxOsc) {
      m.Nosc(l) = nosc;
      return;
    }
    con::Write(con::Message(
        tag, 'E', "The number of oscillators must be 0 to " + std::to_string(kMaxOsc) + "!"));
  }
}

// Reads v[j] to v[j + 2], so j has to be the first index of an oscillator's three terms.
std::string Triple(std::span<const float> v, std::size_t j) {
  return con::FmtF(v[j], 13, 3) + ", " + con::FmtF(v[j + 1], 13, 3) + ", " +
         con::FmtF(v[j + 2], 13, 3);
}

// A change typed at the keyboard: the model before it drawn over (outside
// the first pass), the change, the model after it.
template <class Change>
void Changed(const LayerDialogue& d, Change change) {
  if (!d.first && d.before_change) d.before_change();
  change();
  if (d.after_change) d.after_change();
}

void Chi(const LayerDialogue& d, LayerStage stage) {
  if (d.chisq) d.chisq(stage);
}

// Oscillator k takes the terms from index 3 (k - 1): for k = 2 these are 3, 4 and 5, its strength,
// centre and width. The question comes back after each change, showing the new values, until the
// answer keeps them; a first pass without repeat_first ends after one change.
void Oscillator(FilmModel& m, int l, int k, const LayerDialogue& d) {
  const std::size_t j = static_cast<std::size_t>(3 * (k - 1));
  const std::span<float> p = m.P(l);
  const std::span<const float> start = m.start[Slot(l)];
  for (;;) {
    plot::ClearTextWindow();
    Chi(d, LayerStage::kOscillator);
    con::Write(" Input (Osc. str, Center freq, Line width) no. " + con::FmtI(k, 3) + " for layer" +
               con::FmtI(l, 3));
    con::Write("   Start: (" + Triple(start, j) + ") ");
    std::string answer = Ask("   / ===> (" + Triple(p, j) + ") ");
    if (con::KeepsDefault(answer)) return;
    // The parsing sits inside the callback because it writes into the model at once: before_change
    // has to run while the old values are still there.
    Changed(d, [&] { con::Parse3Num(answer, p[j], p[j + 1], p[j + 2]); });
    if (d.first && !d.repeat_first) return;
  }
}

// Finds eps_inf as the last term but one: one oscillator gives 5 terms and index 3. The term count
// must be at least 2 here, since a smaller one would make the index wrap around; KeyboardLayer
// sets it beforehand.
void EpsInf(FilmModel& m, int l, const LayerDialogue& d) {
  const std::size_t j = static_cast<std::size_t>(m.Nt(l) - 2);
  float& eps = m.P(l)[j];
  // Set before the question is put, so the default is what the prompt shows and what a keeping
  // answer leaves in the table.
  if (d.first && d.first_defaults) eps = 2.0f;
  for (;;) {
    plot::ClearTextWindow();
    Chi(d, LayerStage::kEpsInf);
    con::Write(" Input value for Eps(inf) for layer" + con::FmtI(l, 3));
    const std::string answer = Ask("   Start:  " + con::FmtF(m.start[Slot(l)][j], 9, 3) +
                                   std::string(d.eps_prompt) + con::FmtF(eps, 9, 3) + " ");
    if (con::KeepsDefault(answer)) return;
    Changed(d, [&] { eps = con::GetNthNum(1, answer); });
    if (!d.repeat_eps) return;
  }
}

// The thickness lives in two places: the layer's last table term p, which the fit works on, and
// the copy in thk. Both have to agree when this returns. Unlike the two dialogues above, this one
// repeats in the first pass too, until the answer keeps the value.
void LayerThickness(FilmModel& m, int l, const LayerDialogue& d) {
  const std::size_t j = static_cast<std::size_t>(m.Nt(l) - 1);
  float& p = m.P(l)[j];
  float& thk = m.thk[Slot(l)];
  if (d.first && d.first_defaults) p = 2000.0f;
  for (;;) {
    plot::ClearTextWindow();
    Chi(d, LayerStage::kThickness);
    // Reloads the copy on each turn, which also undoes an answer of 0 from the turn before.
    thk = p;
    con::Write(LayerNo(l) + ": Enter thickness in Angstroms  (1 cm = 1.e8 AA)");
    con::Write("   Start:  " + Thickness(m.start[Slot(l)][j]));
    const std::string answer = Ask("   / ===>  " + Thickness(thk));
    if (con::KeepsDefault(answer)) return;
    if (!d.first && d.before_change) d.before_change();
    thk = con::GetNthNum(1, answer);
    // A thickness of 0 is not taken: p still holds the old value and the question is asked again.
    if (thk == 0.0f) continue;
    p = thk;
    if (d.after_change) d.after_change();
  }
}

// The fix/free flags of one oscillator of layer L.
void FixFreeOscillator(FilmModel& m, int l, int k, ZeroFixed zero) {
  const std::size_t j = static_cast<std::size_t>(3 * (k - 1));
  const std::span<float> p = m.P(l);
  const std::span<int> iord = m.Iord(l);
  float flags[3];
  std::string line = " ";
  for (std::size_t i = 0; i < 3; ++i) {
    // With kTerm a term counts as fixed when it is itself 0; otherwise the oscillator's strength
    // decides for all three. Strength 0, centre 500 and width 10 thus shows one fixed term in the
    // first case and three in the second.
    const float value = zero == ZeroFixed::kTerm ? p[j + i] : p[j];
    const bool fixed = iord[j + i] == 0 || value == 0.0f;
    flags[i] = fixed ? 0.0f : 1.0f;
    if (i) line += ", ";
    line += Marked(fixed, con::FmtG(p[j + i], 12, 7));
  }
  plot::ClearTextWindow();
  con::Write(LayerNo(l) + ": Enter 0 to fix, >=1 to free up one of ");
  con::Write("      Osc. str, Center freq, Line width of osc. " + con::FmtI(k, 3));
  std::string answer = Ask(line + "     ");
  con::Parse3Num(answer, flags[0], flags[1], flags[2]);
  for (std::size_t i = 0; i < 3; ++i) {
    // A term that is 0 by value starts with flag 0, so it becomes fixed here unless the answer
    // gives it another flag, even if its order number was not 0 before.
    if (optics::IterValue(flags[i]) == 0) {
      iord[j + i] = 0;
    } else if (iord[j + i] == 0) {
      // The freed term gets its own 1-based position as order number, such as 6 for the width of
      // oscillator 2 (j = 3, i = 2). Another term may already hold that number; FixFreeLayer hands
      // the list to RepairIterOrder afterwards. A term that was free already keeps its place in
      // the order.
      iord[j + i] = static_cast<int>(j + i) + 1;
    }
  }
}

// The fix/free question of one term: 0 fixes it, another number frees a
// fixed one with the order number FREED.
void FixFreeTerm(int& iord, const std::string& prompt, int freed) {
  plot::ClearTextWindow();
  const std::string answer = Ask(prompt);
  if (con::KeepsDefault(answer)) return;
  if (optics::IterValue(con::GetNthNum(1, answer)) == 0) {
    iord = 0;
  } else if (iord == 0) {
    iord = freed;
  }
}

// Edits the order numbers of one layer. With quick set, or after the answer N, nothing is asked,
// but the numbers are still capped and repaired.
void FixFreeLayer(FilmModel& m, int l, bool quick, ZeroFixed zero) {
  const int nt = std::clamp(m.Nt(l), 0, kTerms);
  const std::span<int> iord = m.Iord(l).first(static_cast<std::size_t>(nt));
  // GRIDLS2d looks for the orders 1 to nt, so a larger number left from a longer layer would never
  // be searched. Capping can produce duplicates, of which the search would take just the last; the
  // repair at the end has to follow for that reason.
  for (int& v : iord) v = std::min(v, nt);
  const auto count = std::count_if(iord.begin(), iord.end(), [](int v) { return v != 0; });
  plot::ClearTextWindow();
  char answer = 'N';
  if (!quick) {
    con::Write(" No. of terms for layer " + con::FmtI(l, 2) +
               " to be fitted = " + con::FmtI(count, 5));
    answer = plot::AskLetter(" Do you wish to fix or free up some parameters (Y) ");
  }
  if (answer != 'N' && nt >= 2) {
    // The bound keeps the last two terms out of the oscillators: nt = 8 gives k = 1 and 2, and a
    // layer with fewer than 5 terms gives none.
    for (int k = 1; 3 * k + 2 <= nt; ++k) FixFreeOscillator(m, l, k, zero);
    const std::span<float> p = m.P(l);
    const std::size_t e = static_cast<std::size_t>(nt - 2);
    FixFreeTerm(iord[e],
                LayerNo(l) + ": Enter 0 to fix  Eps(inf) at " +
                    Marked(iord[e] == 0, con::FmtF(p[e], 8, 3)) + ", integer to free it:  ",
                nt - 1);
    // Refreshes the copy from the table, so that the prompt shows the value the fit would use.
    float& thk = m.thk[Slot(l)];
    thk = p[e + 1];
    FixFreeTerm(iord[e + 1],
                LayerNo(l) + ": Enter 0 to fix layer thickness at " +
                    Marked(iord[e + 1] == 0, con::FmtF(thk, 10, 0)) + "AA, >=1 to free it:  ",
                1);
  }
  fit::RepairIterOrder(iord);
}

// Counts terms with a nonzero order number. FilmModel::Terms, in contrast, counts fixed and free
// ones alike.
int FreeTerms(FilmModel& m) {
  int n = 0;
  for (int l = 1; l <= m.Np(); ++l) {
    const std::span<int> iord =
        m.Iord(l).first(static_cast<std::size_t>(std::clamp(m.Nt(l), 0, kTerms)));
    n += static_cast<int>(std::count_if(iord.begin(), iord.end(), [](int v) { return v != 0; }));
  }
  return n;
}

}  // namespace

// ---------------------------------------------------------- the model ---

int FilmModel::Terms(int upto) const {
  // A limit of 0 or less gives 0 and one above kLayers is cut, so no layer is counted twice
  // through the clamping in Slot.
  int n = 0;
  for (int l = 1; l <= std::min(upto, kLayers); ++l) n += std::clamp(tables.nt[Slot(l)], 0, kTerms);
  return n;
}

std::span<float> FilmModel::P(int l) { return tables.p[Slot(l)]; }
std::span<int> FilmModel::Iord(int l) { return tables.iord[Slot(l)]; }
int& FilmModel::Nt(int l) { return tables.nt[Slot(l)]; }
int& FilmModel::Nosc(int l) { return tables.nosc[Slot(l)]; }

// Resets the tables, thicknesses, keyed marks, file names and start values; nl, the sample and the
// substrate stay as they were. All terms start at 1 with a step of 0.1, and are free in table
// order.
void StartModel(FilmModel& m, bool nt_from_nosc) {
  m.tables = LayerTables{};
  for (std::size_t l = 0; l < kLayers; ++l) {
    for (std::size_t j = 0; j < kTerms; ++j) {
      m.tables.p[l][j] = 1.0f;
      m.tables.dp[l][j] = 0.1f * m.tables.p[l][j];
      m.tables.iord[l][j] = static_cast<int>(j) + 1;
      m.start[l][j] = 0.0f;
    }
    m.tables.nosc[l] = 1;
    // One oscillator gives 5 terms. Without nt_from_nosc the count stays 0, which the loops over
    // terms take as an empty layer until something sets it.
    m.tables.nt[l] = nt_from_nosc ? 3 * m.tables.nosc[l] + 2 : 0;
  }
  m.thk.fill(0.0f);
  m.keyed.fill(false);
  for (auto* names : {&m.fnames, &m.outnames, &m.defnames}) names->fill("");
}

// Lines are numbered from 1. A number outside the header is dropped silently, so a caller may pass
// more lines than there is room for.
void DataNotes::Note(int k, std::string_view text) {
  if (k >= 1 && k <= static_cast<int>(head.size()))
    head[static_cast<std::size_t>(k - 1)] = con::Cut(text, con::kHeadLen);
}

std::string DataNotes::Title() const {
  return con::IsBlank(name) ? std::string("<no input>") : con::StripPath(con::Trim(name));
}

// ------------------------------------------------------- the start-up ---

namespace {

// A single number is the upper limit, with 0 as the lower one: "500" gives 0 to 500, while
// "100,500" gives 100 to 500.
void Range(std::string_view word, float& lo, float& hi) {
  const bool comma = word.find(',') != std::string_view::npos;
  lo = comma ? con::GetNthNum(1, word) : 0.0f;
  hi = con::GetNthNum(comma ? 2 : 1, word);
}

int Integer(std::string_view word) { return optics::IterValue(con::GetNthNum(1, word)); }

// A switch that supplies a setting also clears the matching ask flag, so that the later dialogue
// does not put the question again. XL and YL set quick besides their axis option, and quick makes
// FixFreeLayer and AskFitSettings skip their questions.
const con::Switch<const SwitchTargets> kCommonSwitches[] = {
    {"XL", [](const SwitchTargets& t,
              std::string_view) { plot::Session().options.XLog = t.fit.quick = true; }},
    {"XA",
     [](const SwitchTargets&, std::string_view) { plot::Session().options.XNotAsked = true; }},
    {"X",
     [](const SwitchTargets& t, std::string_view w) {
       Range(w, t.view.xlo, t.view.xhi);
       plot::Session().options.XFixed = true;
     }},
    {"YL", [](const SwitchTargets& t,
              std::string_view) { plot::Session().options.YLog = t.fit.quick = true; }},
    {"YA",
     [](const SwitchTargets&, std::string_view) { plot::Session().options.YNotAsked = true; }},
    {"Y",
     [](const SwitchTargets& t, std::string_view w) {
       Range(w, t.view.ylo, t.view.yhi);
       plot::Session().options.YFixed = true;
       // Y and YA act on the same flag, so when both are given the later one decides it.
       plot::Session().options.YNotAsked = false;
     }},
    {"C",
     [](const SwitchTargets& t, std::string_view w) {
       t.ix = con::ColumnNumber(con::GetNthNum(1, w));
       t.iy = con::ColumnNumber(con::GetNthNum(2, w));
     }},
    {"L",
     [](const SwitchTargets& t, std::string_view w) {
       // The number is stored unchecked; AskLayerCount tests its range and asks after all if it
       // does not fit.
       t.nl = Integer(w);
       t.ask_layers = false;
     }},
    {"M",
     [](const SwitchTargets& t, std::string_view w) {
       t.fit.mode = Integer(w);
       t.fit.ask_mode = false;
     }},
    {"F",
     [](const SwitchTargets& t, std::string_view w) {
       t.fit.frac = con::GetNthNum(1, w);
       t.fit.ask_frac = false;
     }},
    {"O",
     [](const SwitchTargets& t, std::string_view w) {
       t.fit.tol = con::GetNthNum(1, w);
       t.fit.ask_tol = false;
     }},
    {"I",
     [](const SwitchTargets& t, std::string_view w) {
       t.fit.maxit = Integer(w);
       t.fit.ask_maxit = false;
     }},
};

}  // namespace

bool ApplyCommonSwitch(std::string_view word, const SwitchTargets& t) {
  return con::ApplySwitch<const SwitchTargets>(kCommonSwitches, t, word);
}

// The path is stripped first, so a directory name containing .PRM does not count. The match
// ignores case and may sit anywhere in the file name, as in "film.prm;2".
bool IsLayerFileWord(std::string_view word) {
  return con::UpperCased(con::StripPath(word)).find(".PRM") != std::string::npos;
}

// --------------------------------------------------------- the sample ---

void AskLayerCount(std::string_view tag, int& nl, bool ask) {
  // With ask false and nl in range the loop below is never entered and nl stays. The blank control
  // character puts a question that follows a message on a line of its own.
  char control = '+';
  if (!ask && (nl < 1 || nl > kLayers)) {
    con::Write(con::Message(tag, 'W',
                            std::to_string(nl) + " layers: a sample has 1 to " +
                                std::to_string(kLayers) + "."));
    ask = true;
    control = ' ';
  }
  for (; ask; control = ' ') {
    const std::string answer =
        Ask(control + std::string("Number of layers in this sample? (") + con::FmtI(nl, 2) + ") ");
    int count = nl;
    if (!con::KeepsDefault(answer)) count = optics::IterValue(con::GetNthNum(1, answer));
    // A kept default is tested as well: if nl is 0, keeping it is refused and the question
    // returns.
    if (count >= 1 && count <= kLayers) {
      nl = count;
      return;
    }
    con::Write(con::Message(tag, 'E',
                            "The number of layers must be 1 to " + std::to_string(kLayers) + "!"));
  }
}

void AskFlag(std::string_view question, bool& flag) {
  const std::string answer = Ask(std::string(question) + "(" + (flag ? "Y" : "N") + ") ");
  // Keeps has ruled out a blank answer, so the first character exists. An answer that does not
  // begin with Y or y clears the flag.
  if (!Keeps(answer)) flag = con::UpCase(con::Trim(answer)[0]) == 'Y';
}

void AskThick(int nl, SubstrateBlock& substrate) {
  AskFlag(" \"Thick\" substrate (layer " + con::FmtI(nl, 2) + ")? ", substrate.thick);
}

// A blank answer means no file and comes back as an empty string, even when there is a default;
// the default has to be taken explicitly with a slash. Without a default, a slash is returned like
// any other text.
std::string AskLayerFile(int l, std::string_view def) {
  const std::string q = " File for parameter input for layer " + con::FmtI(l, 2);
  const std::string answer = con::Trim(
      Ask(def.empty() ? q + "? (Press <RETURN> if none) "
                      : q + "? (/ = " + con::Cut(def, con::kNameLen) + ", <cr> ==> none) "));
  if (!def.empty() && (answer == "/" || answer == "\\")) return std::string(def);
  return answer;
}

// Makes sure the layer has a nonzero thickness and returns at once if it does. The first time,
// 2000 is offered and may be kept; later the offer is 0, so the loop goes on until a number is
// typed. The count is held to at least 1 to keep the index from going below 0.
void AskZeroThickness(FilmModel& m, int l, bool first) {
  float& p = m.P(l)[static_cast<std::size_t>(std::clamp(m.Nt(l), 1, kTerms) - 1)];
  if (p != 0.0f) return;
  float& thk = m.thk[Slot(l)];
  if (first) p = 2000.0f;
  thk = p;
  for (;;) {
    const std::string answer = AskThicknessOf(l, thk);
    if (!con::KeepsDefault(answer)) thk = con::GetNthNum(1, answer);
    if (thk != 0.0f) break;
  }
  p = thk;
}

// ------------------------------------------- the keyboard dialogue ---

void KeyboardLayer(FilmModel& m, int l, const LayerDialogue& d) {
  plot::ClearTextWindow();
  AskOscillators(d.tag, m, l);
  // The terms of the new count from now on: eps_inf and the thickness are
  // the last two (their values are not moved).
  m.Nt(l) = 3 * m.Nosc(l) + 2;
  // Needs the term count set just above: EpsInf and LayerThickness take their index from it, and
  // the old count would send them to the wrong terms.
  for (int k = 1; k <= m.Nosc(l); ++k) Oscillator(m, l, k, d);
  EpsInf(m, l, d);
  LayerThickness(m, l, d);
}

// ------------------------------------------ the trial and its files ---

bool ThickRule(FilmModel& m, float vlo, float vhi, int n) {
  // The substrate's thickness comes from its own data when these are in use, else from the last
  // layer: first the copy in thk, and the table term if that copy is still 0.
  float d = m.substrate.subthk;
  if (!m.substrate.subdata) {
    d = m.thk[Slot(m.nl)];
    if (d == 0.0f) d = m.P(m.nl)[static_cast<std::size_t>(std::clamp(m.Nt(m.nl), 1, kTerms) - 1)];
  }
  return ApplyThickRule(vlo, vhi, n, d, m.substrate);
}

void WriteLayerFiles(FilmModel& m, DataNotes& notes, bool keyed_only,
                     const std::function<std::vector<std::string>(int l)>& lines) {
  // The lines for a layer go into the shared header from line nh on, the file is written, and the
  // same lines are blanked again so that the next layer's file does not carry them. Whatever the
  // header held there is lost.
  for (int l = 1; l <= m.Np(); ++l) {
    if (keyed_only && !m.keyed[Slot(l)]) continue;
    const std::vector<std::string> text = lines(l);
    for (std::size_t i = 0; i < text.size(); ++i)
      notes.Note(notes.nh + static_cast<int>(i), text[i]);
    WritParm2D(m.tables, l, notes.head, m.outnames[Slot(l)], m.defnames[Slot(l)], 3);
    for (std::size_t i = 0; i < text.size(); ++i) notes.Note(notes.nh + static_cast<int>(i), "");
  }
}

// def goes in as the default and comes back as the last trial letter, so E is offered again after
// E. Without data it is forced to Q. A letter other than E, Y or Q counts as a request to fit.
Choice AskChoice(FilmModel& m, char& def, bool have_data) {
  plot::ClearTextWindow();
  std::string prompt;
  if (have_data) {
    prompt =
        std::string(" More Eyeball fits (E), Least square (L) fit, or Quit (Q)? [") + def + "] ";
  } else {
    def = 'Q';
    prompt = std::string(" Try with new parameters (Y) or Quit (Q)? [") + def + "] ";
  }
  const std::string answer = Ask(prompt);
  const char c = con::KeepsDefault(answer) ? def : con::UpCase(answer[0]);
  if (c == 'E' || c == 'Y') {
    def = c;
    // Marks all layers as keyed, so a later WriteLayerFiles with keyed_only skips none of them.
    m.keyed.fill(true);
    return Choice::kTrial;
  }
  return c == 'Q' ? Choice::kQuit : Choice::kFit;
}

bool AskAnotherTry() { return plot::AskLetter(" Another try? (N) ") == 'Y'; }

void RunFilmPasses(std::string_view tag, FilmModel& m, char& answer, bool have_data, int npts,
                   std::span<const float> model, const std::function<void()>& pass,
                   const std::function<bool()>& fit) {
  // The outer loop computes and shows the model; the inner one asks what to do next. A fit refused
  // by CanFit returns to the question without a new pass, a finished one leads to a new pass, and
  // a callback that returns false ends the run.
  for (;;) {
    pass();
    for (;;) {
      const Choice c = AskChoice(m, answer, have_data);
      if (c == Choice::kQuit) return;
      if (c == Choice::kTrial) break;
      if (!CanFit(tag, m, npts, model)) continue;
      if (!fit()) return;
      break;
    }
  }
}

// ------------------------------------------------------------ the fit ---

bool CanFit(std::string_view tag, const FilmModel& m, int npts, std::span<const float> model) {
  // Fixed terms count too, as they do in GRIDLS2d. With 16 terms, 16 points are refused and 17
  // leave one degree of freedom. Without this test GRIDLS2d and CalcChiSq would return 0 for lack
  // of freedom, which looks like a perfect fit.
  const int terms = m.Terms(m.nl);
  if (npts <= terms) {
    con::Write(con::Message(tag, 'E',
                            "Too few points for a fit: " + std::to_string(npts) + " points, " +
                                std::to_string(terms) + " terms in the layers!"));
    return false;
  }
  return fit::FiniteModel(tag, model.first(std::min(model.size(), static_cast<std::size_t>(npts))));
}

void FixFreeLayers(FilmModel& m, bool quick, ZeroFixed zero) {
  for (int l = 1; l <= m.Np(); ++l) FixFreeLayer(m, l, quick, zero);
}

void AskFitSettings(std::string_view tag, FitSettings& s, FilmModel& m, const FilmSpectrum& sp,
                    DataNotes& notes, bool drop_leading) {
  if (!s.quick && s.ask_mode) {
    plot::ClearTextWindow();
    fit::AskFitMode(s.mode);
  }
  if (s.mode == 1) {
    plot::ClearTextWindow();
    const fit::SigmaDialogue d{.tag = tag,
                               .data_name = notes.name,
                               .max_points = kMaxPoints,
                               .drop_leading = drop_leading,
                               .blank = fit::SigmaDefault::kTypedAverage};
    fit::SigmaFileInfo file;
    if (fit::AskSigmaFile(d, sp.x, sp.y, static_cast<int>(sp.x.size()), sp.sigma, s.sigma_average,
                          &file)) {
      // The notes of the outputs now name the file of the deviations and
      // carry its header lines.
      notes.name = file.name;
      notes.head = file.head;
      // The header taken over may have another length; it gets its fixed size before the first
      // line for notes is looked up in it.
      notes.head.resize(kHeadLines);
      notes.labels = file.labels;
      notes.nh = fit::FirstNoteLine(notes.head);
    }
  }
  if (!s.quick && s.ask_frac) {
    plot::ClearTextWindow();
    fit::AskStepFraction(s.frac, FreeTerms(m),
                         " If you wish to fix each DPARM at a fraction of PARM, ");
  }
  // Settles the search step of each term. A nonzero fraction replaces the step: 0.05 at a
  // thickness of 2000 gives 100. A step still at 0 becomes a tenth of the value, which also
  // revives terms whose step GRIDLS2d set to 0 after a flat search. A term that is itself 0 with
  // step 0 keeps it, and GRIDLS2d reports that if the term is free.
  for (int l = 1; l <= m.Np(); ++l) {
    const std::size_t ls = Slot(l);
    for (std::size_t j = 0; j < static_cast<std::size_t>(std::clamp(m.Nt(l), 0, kTerms)); ++j) {
      float& dp = m.tables.dp[ls][j];
      const float p = m.tables.p[ls][j];
      if (s.frac != 0.0f) dp = s.frac * p;
      if (dp == 0.0f) dp = 0.1f * p;
    }
  }
  if (!s.quick) {
    plot::ClearTextWindow();
    fit::AskStopLimits(s.tol, s.maxit, s.ask_tol, s.ask_maxit, ", ");
  }
}

fit::PassesDone FitLoop(std::string_view tag, const FitSettings& s, FilmModel& m,
                        const FilmSpectrum& sp, std::span<const float> subeps1,
                        std::span<const float> subeps2, const std::function<void()>& draw) {
  const float t0 = con::GetElapsedSec(0.0f);
  const int npts = static_cast<int>(sp.x.size());
  const fit::FitData data{sp.x, sp.y, sp.sigma, s.mode};
  const StackFit stack{m.nl, m.sample, m.substrate, subeps1, subeps2};
  // Nothing is computed for the model here: yfit must already hold the response for the present
  // tables, or the first pass is compared with a wrong chi-square.
  const double chisq = CalcChiSq(sp.y, sp.sigma, npts - m.Terms(m.nl), s.mode, sp.yfit);
  plot::ClearTextWindow();
  // Shared by all passes, so that the warning about zero deviations, once given, is not repeated.
  fit::FitRun run;
  const fit::PassLimits limits{.rule = fit::StopRule::kChange, .tol = s.tol, .maxit = s.maxit};
  const fit::PassesDone done = fit::RunPasses(
      limits, chisq,
      [&] {
        const double c = GRIDLS2d(data, stack, m.tables, sp.yfit, run);
        fit::StepTally steps;
        // Runs after the pass because GRIDLS2d rescales the steps, and covers the same clamped
        // range of layers and terms that it searches.
        for (int l = 0; l < std::clamp(m.nl, 1, kLayers); ++l) {
          const std::size_t ls = Slot(l + 1);
          const std::size_t nt = static_cast<std::size_t>(std::clamp(m.tables.nt[ls], 0, kTerms));
          fit::TallySteps(std::span<const int>(m.tables.iord[ls]).first(nt),
                          std::span<const float>(m.tables.dp[ls]).first(nt), steps);
        }
        return fit::PassStep{c, run.keys.interrupted, steps.Stalled()};
      },
      [&](int) {
        // An empty draw callback is allowed; otherwise it can show yfit, which the pass has left
        // at its latest model.
        if (draw) draw();
      });
  const float minutes = con::GetElapsedSec(t0) / 60.0f;
  plot::ClearTextWindow();
  fit::ReportPassEnd(tag, done, limits, '+');
  if (done.end == fit::PassEnd::kPerfect)
    con::Write(" Chi-square is 0: the model meets every point; fit ended as converged.");
  con::Write(" Elapsed time = " + con::FmtF(minutes, 13, 2) + " min");
  con::FlushKeys();
  plot::ClearTextWindow();
  return done;
}

}  // namespace thin
