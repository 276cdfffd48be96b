// The dialogues of the thin-film fitting programs, written once: the
// questions about the sample and its layer files, the keyboard entry of a
// layer while its model is redrawn, the thick-substrate rule, the
// per-layer parameter files, the choice between trial and fit, the fix/free
// dialogue, the fit settings and the least-squares loop. Where the programs
// differ the difference is passed in: drawing and chi-square records as
// callbacks, the rest as fields.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/datafile.h"
#include "console/driver.h"
#include "console/switches.h"
#include "fitting/passes.h"
#include "fitting/sigma.h"
#include "plot/qqp.h"
#include "thinfilm/layers.h"

namespace thin {

using con::kHeadLines;  // header lines of a data file and its notes
inline constexpr int kMaxPoints = 8000;

// The model of a sample as a driver holds it.
struct FilmModel {
  LayerTables tables;
  LayerTable start{};                 // start values, shown as "Start" in the trial dialogue
  std::array<float, kLayers> thk{};   // each layer's thickness as last shown in a question
  std::array<bool, kLayers> keyed{};  // the layer is entered or edited at the keyboard
  // Per layer: the input parameter file, the output name last answered, the
  // output name offered.
  std::array<std::string, kLayers> fnames, outnames, defnames;
  int nl = 2;  // layers, the last being the substrate
  SampleBlock sample;
  SubstrateBlock substrate;

  // The layers built from parameters: NL, or NL - 1 with a substrate from a
  // file.
  int Np() const { return substrate.subdata ? nl - 1 : nl; }
  // NT(1) + ... + NT(UPTO).
  int Terms(int upto) const;
  // The terms of layer L (1-based) and their search order.
  std::span<float> P(int l);
  std::span<int> Iord(int l);
  int& Nt(int l);
  int& Nosc(int l);
};

// Every layer slot at its start: P = 1, DP = 0.1 P, SIGMAP = 0, start
// values 0, IORD(j) = j, NOSC = 1, not keyed, no names; NT = 3 NOSC + 2 when
// NT_FROM_NOSC, else 0 (a layer not yet read or entered).
void StartModel(FilmModel& m, bool nt_from_nosc);

// The data a fit is made to, as its notes see it: the file's name (blank
// without one), its header lines and labels, and NH, the first header line
// the program fills with its notes.
struct DataNotes {
  std::string name;
  std::vector<std::string> head = std::vector<std::string>(kHeadLines);
  std::array<std::string, 2> labels;
  int nh = 1;

  // Header line K (1-based) = TEXT (cut to a header line's 80 characters);
  // lines beyond the list are left out.
  void Note(int k, std::string_view text);
  // The name without its path, or "<no input>".
  std::string Title() const;
};

// The settings of the least-squares fits.
struct FitSettings {
  int mode = 0;  // chi-square weights: 1 standard deviations, 0 none, -1 1/|y|
  float frac = 0.1f;
  float tol = 0.01f;
  int maxit = 20;
  bool ask_mode = true, ask_frac = true, ask_tol = true, ask_maxit = true;
  bool quick = false;
  float sigma_average = 0.0f;  // the last average standard deviation typed
};

// ---------------------------------------------------- the start-up ---

// What the switches both programs take set: the fit settings, the data
// columns, the plot ranges and the layer count.
struct SwitchTargets {
  FitSettings& fit;
  int& ix;
  int& iy;
  plot::QuickView& view;
  int& nl;
  bool& ask_layers;
};

// The switches both programs take, tested in this order (the first whose
// letters begin the upper-cased WORD wins): XL (XLog and quick), XA
// (XNotAsked), X lo,hi or X hi (the X range, XFixed), the same three for Y
// (a Y range also clears YNotAsked), C i,j (the columns), L# (NL, not
// asked), M# (the mode), F# (the step fraction), O# (the tolerance), I# (the
// pass limit), each of the last four then not asked. False when WORD is none
// of them (no first letter of these is one of a program's own switches).
bool ApplyCommonSwitch(std::string_view word, const SwitchTargets& t);

// One switch word: the program's own switches OWN in their order (the first
// whose letters begin WORD wins), then those of both programs (none of whose
// first letters is one of OWN's); any other gets the unknown-switch warning
// of TAG.
template <class Session>
void ApplySwitch(std::string_view tag, std::span<const con::Switch<Session>> own, Session& s,
                 std::string_view word, const SwitchTargets& t) {
  if (!con::ApplySwitch(own, s, word) && !ApplyCommonSwitch(word, t)) con::UnknownSwitch(tag, word);
}

// Whether a file word is a layer file: its name (without the path) holds
// ".PRM" in any case.
bool IsLayerFileWord(std::string_view word);

// ------------------------------------------------------ the sample ---

// "+Number of layers in this sample? (" NL (I2) ") " when ASK, or when NL
// (from a switch, the file words or a list file) is not 1 .. 12, which is
// warned first (" ?-TAG-W-..."). A blank answer or "/" keeps NL; a count
// outside 1 .. 12 is refused and asked again.
void AskLayerCount(std::string_view tag, int& nl, bool ask);

// QUESTION, then "(" Y or N (FLAG) ") ": a blank answer, "/" or "\" keeps
// FLAG, otherwise FLAG = (the answer is Y).
void AskFlag(std::string_view question, bool& flag);

// ' "Thick" substrate (layer ' NL (I2) ")? " and the flag THICK.
void AskThick(int nl, SubstrateBlock& substrate);

// The file question of layer L: " File for parameter input for layer " L
// (I2) "? (Press <RETURN> if none) ", or with DEF "? (/ = " DEF ", <cr> ==>
// none) ". "/" or "\" takes DEF; any other answer, blank included, is the
// name.
std::string AskLayerFile(int l, std::string_view def);

// A layer read with thickness 0: 2000 in the first pass, then " Layer " L
// (I2) ": Enter thickness in Angstroms  (1 cm = 1.e8 AA)" and "   / ===>  "
// THK (1PG11.5) " Angstroms  " until it is not 0 (blank or "/" keeps it).
void AskZeroThickness(FilmModel& m, int l, bool first);

// ------------------------------------------- the keyboard dialogue ---

// The question a chi-square record stands above.
enum class LayerStage { kOscillator, kEpsInf, kThickness };

struct LayerDialogue {
  std::string_view tag;  // message tag
  bool first = true;     // the first pass: nothing is drawn over before a change
  // An oscillator is asked again after a change in the first pass too
  // (later passes always ask again until a blank answer).
  bool repeat_first = false;
  // eps_inf is asked again after a change.
  bool repeat_eps = true;
  // The first pass starts eps_inf at 2 and the thickness at 2000.
  bool first_defaults = false;
  // What stands between the start value and the current one of eps_inf.
  std::string_view eps_prompt = "   / ===>  ";
  // The chi-square record(s) above a question (may write nothing).
  std::function<void(LayerStage)> chisq;
  // Outside the first pass, before a change: the current model drawn over.
  std::function<void()> before_change;
  // After a change: the model evaluated and redrawn.
  std::function<void()> after_change;
};

// Layer L at the keyboard: its oscillator count (0 .. 50, NT = 3 NOSC + 2
// from then on), each oscillator, eps_inf and the thickness.
void KeyboardLayer(FilmModel& m, int l, const LayerDialogue& d);

// ------------------------------------------ the trial and its files ---

// The thick-substrate rule for a spectrum of N points from VLO to VHI, the
// substrate's thickness being SUBTHK with a substrate file, else THK(NL) or,
// when that is 0, its thickness term. Returns whether it set THICK.
bool ThickRule(FilmModel& m, float vlo, float vhi, int n);

// The parameter files of layers 1 .. NP (KEYED_ONLY: of the keyboard layers):
// for each, header lines NH, NH + 1, ... = NOTES(L) (lines beyond the list
// left out), WritParm2D (group size 3), then those lines blanked again.
void WriteLayerFiles(FilmModel& m, DataNotes& notes, bool keyed_only,
                     const std::function<std::vector<std::string>(int l)>& lines);

// What the user chose after a trial pass.
enum class Choice { kTrial, kFit, kQuit };

// " More Eyeball fits (E), Least square (L) fit, or Quit (Q)? [" DEF "] ",
// or without data (DEF then Q) " Try with new parameters (Y) or Quit (Q)? ["
// DEF "] "; blank or "/" takes DEF. E and Y become the default and make every
// layer a keyboard layer for the next pass; Q quits; any other answer fits.
Choice AskChoice(FilmModel& m, char& def, bool have_data);

// " Another try? (N) ": true for Y.
bool AskAnotherTry();

// The passes of a run: PASS (the start of a pass and its trial stage), then
// the choice after it until the user starts a new pass or quits, or a fit:
// FIT (the fit and its outputs; true to start a new pass) when CanFit allows
// it for NPTS points and the MODEL the trial stage left, else the choice
// again. Returns when the user quits.
void RunFilmPasses(std::string_view tag, FilmModel& m, char& answer, bool have_data, int npts,
                   std::span<const float> model, const std::function<void()>& pass,
                   const std::function<bool()>& fit);

// ------------------------------------------------------------ the fit ---

// How a zero value shows a term in the fix/free dialogue.
enum class ZeroFixed {
  kTerm,        // a term whose own value is 0 is shown fixed
  kOscillator,  // the three terms of an oscillator of strength 0 are shown fixed
};

// Whether a fit can be made: more points than the terms of all layers
// (NPTS - sum of NT > 0), otherwise " ", BEL, "?-TAG-E-Too few points for
// a fit: ..." and false; and a finite MODEL value at each of the NPTS
// points (fit::FiniteModel), otherwise "?-TAG-E-The model has no finite
// value at ..." and false.
bool CanFit(std::string_view tag, const FilmModel& m, int npts, std::span<const float> model);

// The fix/free dialogue of layers 1 .. NP (QUICK answers N for every
// layer), then each layer's search order made unique.
void FixFreeLayers(FilmModel& m, bool quick, ZeroFixed zero);

// The spectrum of a fit: N points of X, Y, the standard deviations and the
// model.
struct FilmSpectrum {
  std::span<const float> x, y;
  std::span<float> sigma, yfit;
};

// The fit settings (unless QUICK): the mode; with MODE 1 the standard
// deviations (a file on the data's frequencies, whose name, header lines and
// labels then stand for the data's, or a typed average); the step fraction
// (DP = FRAC P, then a DP of 0 becomes 0.1 P); the tolerance and pass
// limit. DROP_LEADING: the data's leading points without a positive
// frequency were dropped, and so are the file's.
void AskFitSettings(std::string_view tag, FitSettings& s, FilmModel& m, const FilmSpectrum& sp,
                    DataNotes& notes, bool drop_leading);

// The least-squares loop on SP: GRIDLS2d passes until the chi-square
// changes by no more than TOL, MAXIT passes, MAXIT worse passes in a row,
// a chi-square of 0, or ESC; DRAW after each pass. Then " ", BEL or
// "+", BEL and the message of an interrupted or rising fit (or a line for a
// chi-square of 0) and " Elapsed time = " (F13.2) " min". SUBEPS1/2 are the
// substrate's eps per point (with a substrate file).
fit::PassesDone FitLoop(std::string_view tag, const FitSettings& s, FilmModel& m,
                        const FilmSpectrum& sp, std::span<const float> subeps1,
                        std::span<const float> subeps2, const std::function<void()>& draw);

}  // namespace thin
