// Sarnel: the start (command line, data or a grid, the sample, the
// substrate file, the layer files), the trial passes with the keyboard
// layers, and the least-squares fits, on the thin-film driver pieces.
#include "sarnel.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "console/cmdline.h"
#include "console/console.h"
#include "console/datafile.h"
#include "console/driver.h"
#include "console/fixedfmt.h"
#include "console/formatnum.h"
#include "console/listfile.h"
#include "console/spline.h"
#include "console/text.h"
#include "console/textpage.h"
#include "fitting/driver.h"
#include "fitting/grid.h"
#include "fitting/setup.h"
#include "optics/prmfile.h"
#include "platform/size.h"
#include "plot/curves.h"
#include "plot/dialogue.h"
#include "plot/gfxsetup.h"
#include "plot/qqp.h"
#include "thinfilm/gridls2d.h"
#include "thinfilm/layerfile.h"
#include "thinfilm/stack.h"

namespace sarnel {

namespace {

using L = std::string_view;
// Besides marking the program's messages, this stands in for the data name when TrialSpectrum and
// Fit name their output without a data file, and it is centred in the help title.
constexpr L kTag = "Sarnel";
constexpr std::size_t kMaxFileWords = 14;
constexpr std::size_t kMaxSwitchWords = 20;
constexpr int kListEntries = 13;  // the data file and 12 layer files
// Colours of the redraw after a change: the models as lines, the data and
// the new model as points.
constexpr int kGrey = 8;
constexpr int kDataColour = 14;
constexpr int kModelColour = 13;

using plat::Sz;

// ---------------------------------------------------------------- help ---

constexpr L kPage1[] = {
    L(" Sarnel does least-squares fits to the reflectance, backside"),
    L("   reflectance or transmittance of thin films, with a"),
    L("   Drude-Lorentz dielectric function for each layer."),
    L(""),
    L(" It will prompt you for the parameters of each layer in groups"),
    L("   of three: w_p, w_0 and gamma; then for eps_infty and the"),
    L("   thickness."),
    L(""),
    L(" You give the parameters (or their files) first and can change"),
    L("   them while the model is drawn over the data; then the"),
    L("   program adjusts the terms you choose by least squares."),
    L(""),
    L(" Note, for backside reflectance the layer parameter sequence is"),
    L("   film ... substrate; program flips this to substrate ... film."),
    L(""),
    L(" Max number of layers is 12"),
};
constexpr L kPage2[] = {
    L(" A list of files may replace the answers to the file prompts."),
    L("   The list file must have the extension LOF. It holds the data"),
    L("   file on its first line, then the parameter files."),
    L(""),
    L(" Examples:"),
    L("   Sarnel F1A006.DAT /O.001 /I25"),
    L("   ==> Fit file F1A006.DAT, tol=.001; max iterations = 25"),
    L(""),
    L("   Switches may be introduced with `/' or `-', have optional"),
    L("   spaces between them, and may be in upper or lower case."),
    L(""),
    L(" Switches:  "),
    L("   /H or /? --- get Help.                /Q   --- Quick"),
    L("   /Ci,j    --- Data are in columns i and j  /RPH --- in Ix file"),
    L(""),
    L(""),
};
constexpr L kPage3[] = {
    L(" Switches (cont):  "),
    L("   /R       --- Data are Reflectance   /K BacKside Reflectance"),
    L("   /T       --- Data are Transmittance"),
    L("   /L#      --- # of Layers in sample"),
    L("   /S [/Sn] --- Substrate is thick [not thick]"),
    L("   /B [/Bn] --- Back of substrate [not] seen in reflectance"),
    L("   /D       --- There is an Data file (.RPH) for substrate"),
    L("   /Xnnn,mmm--- X-axis plot range = nnn--mmm"),
    L("   /Xmmm    --- X-axis plot range = 0--mmm"),
    L("   /Ynnn,mmm or /Ymmm --- Y-axis plot range"),
    L("   /XL, /yl ...       --- Do axis on Log scale"),
    L("   /M#      --- Mode 1 = std dev; 0 = none; -1 = 1/data"),
    L("   /F#      --- Fraction of parameter used for initial step"),
    L("   /I###    --- Maximum number of Iterations in least sq. fit"),
    L("   /O###    --- ### is tOlerance (chisq has to decrease by at"),
    L("                     least tOl to continue least square fits)"),
};

// ------------------------------------------------------------ switches ---

// The program's own switches, in the order they are tested (the first whose
// letters begin the upper-cased word wins); the others are those of both
// thin-film programs.
const con::Switch<Session> kSwitches[] = {
    {"Q",
     [](Session& s, std::string_view) {
       // Drops the questions on the axes, the back surface and the substrate thickness. It also
       // cancels an earlier /D, while a /D that follows /Q sets subdata again, because StartUp
       // applies the switches one after another.
       s.fit.quick = plot::Session().options.XNotAsked = plot::Session().options.YNotAsked = true;
       s.ask_back = s.ask_thick = false;
       s.model.substrate.subdata = false;
     }},
    {"BN",
     [](Session& s, std::string_view) {
       // Must stand before "B": a word such as BN also begins with B, so in the other order it
       // would turn the back surface on instead of off. "SN" before "S" follows the same rule.
       s.model.sample.backseen = false;
       s.ask_back = false;
     }},
    {"B",
     [](Session& s, std::string_view) {
       s.model.sample.backseen = true;
       s.ask_back = false;
     }},
    {"SN",
     [](Session& s, std::string_view) {
       s.model.substrate.thick = false;
       s.ask_thick = false;
     }},
    {"S",
     [](Session& s, std::string_view) {
       s.model.substrate.thick = true;
       s.ask_thick = false;
     }},
    {"D", [](Session& s, std::string_view) { s.model.substrate.subdata = true; }},
    {"RPH",
     [](Session& s, std::string_view) {
       // Takes frequency and reflectance from columns 1 and 2, and must stand before "R", which
       // would match the word too and leave the columns unset.
       s.ix = 1;
       s.iy = 2;
       s.model.sample.type = 1;
     }},
    {"R", [](Session& s, std::string_view) { s.model.sample.type = 1; }},
    {"K",
     [](Session& s, std::string_view) {
       // A backside measurement implies that the back is seen, so that question falls away. A
       // later /T changes just the type: /K /T gives type 2 with backside and backseen still true,
       // whereas /T /K ends as type 1.
       s.model.sample.type = 1;
       s.model.sample.backside = s.model.sample.backseen = true;
       s.ask_back = false;
     }},
    {"T", [](Session& s, std::string_view) { s.model.sample.type = 2; }},
};

// The fields in braces are those the switches common to both thin-film programs work on, such as
// the layer count and whether it is still asked.
void ApplySwitch(Session& s, const std::string& word) {
  thin::ApplySwitch<Session>(kTag, kSwitches, s, word,
                             {s.fit, s.ix, s.iy, s.view, s.model.nl, s.ask_layers});
}

// ------------------------------------------------------------- drawing ---

void Evaluate(Session& s) {
  // Fills yfit from the layer tables as they stand, so it has to run again after a change to a
  // layer or to the substrate's treatment. The eps arrays are passed on just when a substrate file
  // is in use; otherwise empty spans go in, and what the arrays hold has no effect.
  const bool file = s.model.substrate.subdata;
  thin::StackResponses(s.spec.x, s.model.tables, s.model.nl, s.model.sample, s.model.substrate,
                       file ? s.spec.subeps1 : std::span<const float>(),
                       file ? s.spec.subeps2 : std::span<const float>(), s.spec.yfit);
}

// Judges the yfit left by the last Evaluate or fit and does not recompute it. The divisor is
// points less terms: a film with one oscillator (5 terms) on a substrate with none (2 terms) and
// 381 points gives 381 - 7 = 374.
double ChiSq(const Session& s) {
  return thin::CalcChiSq(s.spec.y, s.spec.sigma, s.spec.N() - s.model.Terms(s.model.Np()),
                         s.fit.mode, s.spec.yfit);
}

void ChiSqLine(const Session& s) { con::Write(" CHISQ = " + con::FmtG(ChiSq(s), 10, 2, 1)); }

// Does nothing when graphics cannot be set up, so callers need not check. Mode 1 draws a line and
// mode 0 draws points.
void Curve(Session& s, const std::vector<float>& v, int mode, int colour) {
  if (!plot::GraphicsSetUp()) return;
  plot::PlotCurve(plot::SessionView(s.view), s.spec.x, v, s.spec.N(),
                  {.mode = mode, .color = colour});
}

void Quick(Session& s, std::vector<float>& v) { plot::QQP(s.spec.x, v, s.spec.N(), s.view); }

// ------------------------------------------------------------ start-up ---

void Banner(bool no_files) {
  con::Write(" Sarnel -- Vers. 4.0");
  con::Write(" Fits reflectance or transmittance for thin film multilayers to");
  con::Write(" Drude Lorentz model. Can also be used to calculate these functions. ");
  con::Write(" ");
  if (no_files) con::Write("+Enter ? or /h for help.");
}

// A list file beside the data name (its base name and ".LOF") takes the
// place of the file words. A name typed with the extension LOF loses it.
void ListFile(Session& s) {
  // A reference, so the changes below rename the session's data file itself. "film.LOF" becomes
  // "film", from which the list name is formed again; "film.dat" also leads to film.LOF. The
  // stripped name stays even if no list is found.
  std::string& name = s.data.name;
  const con::NameParts parts = con::SplitExtension(name);
  if (parts.has_ext && con::UpperCased(parts.ext.substr(0, 3)) == "LOF") name = parts.stem;
  std::vector<std::string> entries(kListEntries);
  int count = 0;
  bool exists = false;
  // Each line is a position (the data, then layer 1, 2, ...): a file named
  // twice is two layers.
  con::ReadList(entries, kListEntries, count, con::DefaultOutputName(name, "LOF"), exists,
                /*keep_repeats=*/true);
  // No list, or an empty one, leaves the command line's words and layer count in force.
  if (!exists || count <= 0) return;
  name = entries[0];
  // The data name stays as word 0 so that layer 1 is word 1, as on a command line. With film.dat,
  // f1.prm and s.prm the count is 3, layer_word is 1 and nl is 2. This runs after the switches, so
  // the list's layer count replaces one given by /L.
  s.words.assign(entries.begin(), entries.begin() + count);
  s.layer_word = 1;
  s.model.nl = count - 1;
  s.ask_layers = false;
}

// The data file, or none (a grid follows).
bool ReadData(Session& s) {
  // Goes round until a spectrum is read or the user declines. The question appears just when the
  // name is blank, so a name from the command line is tried first.
  for (;;) {
    if (con::IsBlank(s.data.name)) {
      con::Prompt(" Name of input data file (or LOF file)? (<RETURN>=>none) ");
      const std::string answer = con::Trim(con::ReadLine(con::kPathLen));
      if (con::IsHelpAnswer(answer)) plot::HelpAndEnd(ShowSarnelHelp);
      if (answer.empty() || answer == "/" || answer == "\\") return false;
      s.data.name = answer;
    }
    // Repeated on each round, because a newly typed name may have a list file of its own.
    ListFile(s);
    // Room for the most points a file may give, then the points read.
    Spectrum& sp = s.spec;
    sp.Resize(thin::kMaxPoints);
    int n = 0;
    const fit::SpectrumRead r = fit::ReadFitSpectrum(kTag, thin::kMaxPoints, sp.x, sp.y, n, s.ix,
                                                     s.iy, s.data.head, s.data.labels, s.data.name);
    // Cuts the arrays back from the reading limit to the points found, or to none, so that a
    // failed read leaves no points behind.
    sp.Resize(r == fit::SpectrumRead::kRead ? n : 0);
    if (r == fit::SpectrumRead::kRead) break;
    if (r == fit::SpectrumRead::kNone) {
      plot::ClearTextWindow();
      return false;
    }
  }
  s.have_data = true;
  // The first head line open to the program's own notes. TrialSpectrum and Fit write from here on
  // and blank those lines afterwards, which keeps the data file's own head intact.
  s.data.nh = fit::FirstNoteLine(s.data.head);
  return true;
}

// Used when there are no data. The default step is a hundredth of the upper bound: a linear grid
// from 0 to 1000 gets a step of 10 and 100 points, from 10 to 1000.
void Grid(Session& s) {
  const fit::GridRules rules{.tag = kTag,
                             .limit = thin::kMaxPoints,
                             .default_step = [](float, float vhi) { return vhi * 0.01f; }};
  fit::FrequencyGrid grid;
  // The flag is true while the plot's x range is empty (both limits equal). A false result, as
  // after a blank range, ends the program here.
  if (!fit::AskFrequencyGrid(rules, s.view.xlo == s.view.xhi, s.view.xlo, s.view.xhi, s.spec.N(),
                             grid))
    plot::EndProgram();
  // The arrays must have their final size before FillGrid writes the frequencies into x.
  s.spec.Resize(grid.n);
  fit::FillGrid(grid, s.spec.x);
}

// The least and greatest frequency, and logarithmic axes for wide ranges
// when the ranges are not asked.
void Ranges(Session& s) {
  plot::PlotOptionsBlock& o = plot::Session().options;
  float first = 0.0f, last = 0.0f;
  // Sets vlo and vhi, which TrialPass later hands to ThickRule, so this is needed even when no
  // axis choice depends on it. The values in first and last are not used.
  plot::Scale(s.spec.x, 1.0f, 0.0f, 10.0f, s.spec.N(), 0, 1, first, last, s.vlo, s.vhi);
  // The test for a positive minimum comes first and so guards both the division and the logarithm.
  // For example, 200 to 4000 has a ratio of 20 and stays linear, while 100 to 5000 has a ratio of
  // 50 and becomes logarithmic.
  if ((o.XNotAsked || s.fit.quick) && s.vlo > 0.0f && s.vhi / s.vlo > 33.0f) o.XLog = true;
  if (!s.have_data) return;
  float ymin = 0.0f, ymax = 0.0f;
  plot::Scale(s.spec.y, 1.0f, 0.0f, 10.0f, s.spec.N(), 0, 1, first, last, ymin, ymax);
  if ((o.YNotAsked || s.fit.quick) && ymin > 0.0f && ymax / ymin > 33.0f) o.YLog = true;
}

void StartUp(Session& s) {
  // Paired with RestoreStartMode at the end of RunSarnelSession, so it comes before anything that
  // may change the screen.
  plot::KeepStartMode();
  std::vector<std::string> switches;
  con::ParseCmdLine(s.words, switches, kMaxFileWords, kMaxSwitchWords);
  // A first word that is itself a layer file means no data name was given, and layer_word stays 0.
  // Thus "f.prm s.prm" and "film.dat f.prm s.prm" both offer two layers.
  if (!s.words.empty() && !thin::IsLayerFileWord(s.words[0])) {
    s.data.name = s.words[0];
    s.layer_word = 1;
  }
  // Every word after the data word is a layer file (all of them without a
  // data word); their number is the layer count offered.
  const std::size_t layers = s.words.size() - s.layer_word;
  // Set before the switches are applied, so that /L can replace the count taken from the words.
  if (layers > 0) s.model.nl = static_cast<int>(layers);
  if (con::WantsHelp(s.words, switches)) plot::HelpAndEnd(ShowSarnelHelp);
  for (const std::string& w : switches) ApplySwitch(s, w);
  Banner(s.words.empty());
  if (!ReadData(s)) Grid(s);
  Ranges(s);
}

// --------------------------------------------------------- the sample ---

void SampleType(Session& s) {
  thin::SampleBlock& sample = s.model.sample;
  // A type other than 0 was already chosen by a switch, and the menu is skipped.
  if (sample.type != 0) return;
  con::Write("+Type <1> or <R> for Refl");
  con::Write("      <2> or <B> for Backside Refl");
  con::Write("      <3> or <T> for Trans");
  const char c = plot::AskLetter("(<cr> ==> Refl): ");
  // Reflectance is set first and holds for an empty or unknown answer; the branches below change
  // it just for backside and transmittance.
  sample.type = 1;
  if (c == '2' || c == 'B') {
    sample.backside = sample.backseen = true;
    s.ask_back = false;
  } else if (c == '3' || c == 'T') {
    sample.type = 2;
  }
}

void SampleQuestions(Session& s) {
  SampleType(s);
  // The count has to be settled before AskThick, which is given nl to work with.
  thin::AskLayerCount(kTag, s.model.nl, s.ask_layers);
  // Worked out after SampleType, which can both set the type and drop the question by choosing
  // backside. The back surface is asked about for reflectance alone.
  const bool back = s.ask_back && s.model.sample.type == 1;
  if (s.ask_thick || back) plot::ClearTextWindow();
  if (s.ask_thick) thin::AskThick(s.model.nl, s.model.substrate);
  if (back)
    thin::AskFlag(" Do you see the back surface of the substrate? ", s.model.sample.backseen);
}

// The substrate's R and phase resampled onto the frequencies, as eps1 and
// eps2; false (with an E-message) at the first point without a finite eps.
bool SubstrateEps(Session& s, const std::string& name, std::span<const float> fx,
                  std::span<const float> fr, std::span<const float> fphi, int m) {
  const std::vector<float> r = con::SplineResampled(fx, fr, m, s.spec.x, s.spec.N());
  const std::vector<float> phi = con::SplineResampled(fx, fphi, m, s.spec.x, s.spec.N());
  for (std::size_t i = 0; i < s.spec.x.size(); ++i) {
    const std::complex<float> eps = thin::SubstrateEps(r[i], phi[i]);
    // Written as a negated comparison so that a NaN from the resampling is refused along with a
    // negative R. R = 1 at phase 0 is refused as well: there r = 1, and (1 + r) / (1 - r) has no
    // finite value.
    if (!(r[i] >= 0.0f) || !std::isfinite(eps.real()) || !std::isfinite(eps.imag())) {
      con::Write(con::Message("Sarnel", 'E',
                              "Substrate file " + name + " gives no finite eps at " +
                                  con::FormatNum(s.spec.x[i], 7) +
                                  " cm-1 (R = " + con::FormatNum(r[i], 7) +
                                  ", phase = " + con::FormatNum(phi[i], 7) + ")."));
      return false;
    }
    // Points before a refused one have already been stored. They do no harm: the next accepted
    // file overwrites them, and without a file Evaluate does not pass them on.
    s.spec.subeps1[i] = eps.real();
    s.spec.subeps2[i] = eps.imag();
  }
  return true;
}

// The substrate from a reflectance-and-phase file (/D). Without one the
// last layer is built from its parameters like the others.
void SubstrateFile(Session& s) {
  thin::SubstrateBlock& sub = s.model.substrate;
  std::vector<float> fx(thin::kMaxPoints), fr(thin::kMaxPoints), fphi(thin::kMaxPoints);
  std::vector<std::string> head(thin::kHeadLines);
  std::array<std::string, 3> labels;
  // (The question again after a refused file stays below its message.)
  plot::ClearTextWindow();
  for (char control = '+';; control = ' ') {
    con::Prompt(control + std::string("File for substrate --- RPH? (Press <RETURN> if none)  "));
    std::string name = con::Trim(con::ReadLine(con::kPathLen));
    // Leaving the loop by break, here or after a file given up, leads to the line that clears
    // subdata; success returns from inside the loop and keeps it set.
    if (name.empty() || name == "/") break;
    name = con::WithExtension(name, "RPH");
    int m = 0;
    const con::ReadResult r = con::READ3IN(fx, fr, fphi, thin::kMaxPoints, m, head, labels, name);
    if (r == con::ReadResult::kGaveUp) break;
    if (r == con::ReadResult::kNoData || !SubstrateEps(s, name, fx, fr, fphi, m)) continue;
    // Zero means that no thickness is known yet. An answer that keeps the default leaves it at
    // zero, so the question is put again, as it is after a typed 0.
    while (sub.subthk == 0.0f) {
      con::Prompt(" Enter substrate thickness in Angstroms  (1 cm = 1.e8 AA)");
      const std::string answer = con::ReadLine(80);
      if (!con::KeepsDefault(answer)) sub.subthk = con::GetNthNum(1, answer);
    }
    return;
  }
  // Makes the substrate a parameter layer again. PassStart therefore has to call this before
  // LayerFiles, which takes the number of layers to read from Np().
  sub.subdata = false;
}

// Layer L from its file; a file given up leaves the layer as it was, to be
// entered at the keyboard.
void ReadLayer(Session& s, int l) {
  thin::FilmModel& m = s.model;
  const std::size_t ls = Sz(l - 1);
  std::string& name = m.fnames[ls];
  // The terms are cleared before reading so that no old value survives beside those of the file,
  // and this copy puts them back if the file is given up.
  const std::array<float, thin::kTerms> kept = m.tables.p[ls];
  m.tables.p[ls].fill(0.0f);
  name = con::WithExtension(con::Trim(name), "PRM");
  m.defnames[ls] = name;
  if (!thin::ReadPRM2D(l, m.tables, name, s.prm)) {
    m.tables.p[ls] = kept;
    // Marks the layer for KeyboardLayer, which TrialPass calls for each keyed layer.
    m.keyed[ls] = true;
    m.defnames[ls] = "Sarnel.PRM";
    return;
  }
  // Three terms for each oscillator, then eps_inf and the thickness: one oscillator gives 5 terms,
  // none gives 2.
  m.Nt(l) = 3 * m.Nosc(l) + 2;
  thin::AskZeroThickness(m, l, s.first);
  // Copied after AskZeroThickness, so the start values include a thickness the user has just typed
  // in place of 0.
  std::copy_n(m.tables.p[ls].begin(), m.Nt(l), m.start[ls].begin());
}

void LayerFiles(Session& s) {
  thin::FilmModel& m = s.model;
  const int np = m.Np();
  // Stops at whichever runs out first, layers or words. Layers left without a name are asked for
  // below, and surplus words are ignored.
  for (int l = 1; l <= np && s.layer_word + Sz(l - 1) < s.words.size(); ++l)
    m.fnames[Sz(l - 1)] = s.words[s.layer_word + Sz(l - 1)];
  for (int l = 1; l <= np; ++l) {
    std::string& name = m.fnames[Sz(l - 1)];
    if (con::IsBlank(name)) {
      plot::ClearTextWindow();
      const std::string def =
          l == 1 && s.have_data ? con::DefaultOutputName(s.data.name, "PRM") : std::string();
      name = thin::AskLayerFile(l, def);
    }
    if (con::IsBlank(name)) {
      // No file name means that the layer is entered at the keyboard in the trial pass, with
      // Sarnel.PRM as its default output name.
      m.keyed[Sz(l - 1)] = true;
      m.defnames[Sz(l - 1)] = "Sarnel.PRM";
    } else {
      ReadLayer(s, l);
    }
  }
}

// The start of every pass: the plot (its question on later passes), then
// on the first pass the sample, the substrate and the layer files.
void PassStart(Session& s) {
  // While rescale is set the plot is to be drawn afresh anyway, so there is nothing to ask. A Y or
  // C answer sets it again and lets the range questions return; C also marks both ranges as fixed.
  if (!s.view.rescale) {
    plot::ClearTextWindow();
    const char c = plot::AskLetter(" Change plot parameters (Y) or clear screen (C)?  ");
    if (c == 'Y' || c == 'C') {
      plot::PlotOptionsBlock& o = plot::Session().options;
      s.view.curve = 0;
      s.view.rescale = true;
      o.AutoRange = o.XNotAsked = o.YNotAsked = false;
      if (c == 'C') o.XFixed = o.YFixed = true;
    }
  }
  if (s.view.rescale && s.have_data) Quick(s, s.spec.y);
  plot::ClearTextWindow();
  // Later passes keep the sample, substrate and layers already set up; what follows runs once in a
  // session.
  if (!s.first) return;
  SampleQuestions(s);
  // Comes after the sample questions and before the layer files: declining the file here adds the
  // substrate to the layers that LayerFiles asks for.
  if (s.model.substrate.subdata) SubstrateFile(s);
  LayerFiles(s);
}

// ---------------------------------------------------------- the trial ---

thin::LayerDialogue Dialogue(Session& s) {
  thin::LayerDialogue d;
  d.tag = kTag;
  // A copy of the flag, so the dialogue has to be built anew in each pass. The callbacks below
  // hold the session by reference and see its current state.
  d.first = s.first;
  d.repeat_eps = s.have_data;
  // In the first pass the chi-square waits for the thickness, the last of a layer's terms; before
  // that the keyed layer is incomplete. Later passes show it at each stage, and without data it is
  // left out.
  d.chisq = [&s](thin::LayerStage stage) {
    if (s.have_data && (!s.first || stage == thin::LayerStage::kThickness)) ChiSqLine(s);
  };
  d.before_change = [&s] { Curve(s, s.spec.yfit, 1, kGrey); };
  // Evaluate must come first, since the curves are drawn from yfit. The new model is drawn as a
  // grey line and, after the data, again as points on top.
  d.after_change = [&s] {
    Evaluate(s);
    Curve(s, s.spec.yfit, 1, kGrey);
    if (s.have_data) Curve(s, s.spec.y, 0, kDataColour);
    Curve(s, s.spec.yfit, 0, kModelColour);
  };
  return d;
}

// A lone "/" counts as no file name, so TrialSpectrum writes no note for that layer.
std::string Written(const std::string& name) {
  const std::string t = con::Trim(name);
  return t == "/" ? std::string() : t;
}

// The trial spectrum with the names of the layer files read and written.
void TrialSpectrum(Session& s) {
  thin::DataNotes& d = s.data;
  // Counts on from the first open line, and the loop at the end blanks exactly the lines used.
  // Without that, notes on the trial would also appear in the head of the fitted spectrum.
  int k = d.nh;
  d.Note(k++, "Spectrum calculated by Sarnel from eyeball fit to data in " + d.Title());
  for (std::size_t l = 0; l < thin::kLayers; ++l) {
    if (!con::IsBlank(s.model.fnames[l]))
      d.Note(k++, "Input parameter file was " + con::Trim(s.model.fnames[l]));
    if (!Written(s.model.outnames[l]).empty())
      d.Note(k++, "Parameters used written to " + Written(s.model.outnames[l]));
  }
  std::string out;
  con::Putout(con::IsBlank(d.name) ? std::string(kTag) : d.name, out, "EYE", s.spec.x, s.spec.yfit,
              s.spec.N(), d.head, d.labels, s.fit.quick, false);
  for (int i = d.nh; i < k; ++i) d.Note(i, "");
}

void TrialPass(Session& s) {
  thin::FilmModel& m = s.model;
  // Skips the first drawing when layer 1 has no terms yet because it is still to be keyed in. With
  // no parameter layers at all, the substrate file alone gives a model.
  if (m.Np() == 0 || m.Nt(1) > 0) {
    Evaluate(s);
    Quick(s, s.spec.yfit);
  }
  const thin::LayerDialogue d = Dialogue(s);
  for (int l = 1; l <= m.Np(); ++l)
    if (m.keyed[Sz(l - 1)]) thin::KeyboardLayer(m, l, d);
  // May declare the substrate thick when the points are too far apart for its fringes. With 381
  // points from 200 to 4000 cm-1 the step is about 10 cm-1: 5e7 Angstrom (fringes of 1 cm-1)
  // becomes thick, 1e6 (50 cm-1) does not. It needs the final thicknesses, so it follows the
  // keyboard layers.
  thin::ThickRule(m, s.vlo, s.vhi, s.spec.N());
  // The trial spectrum and its chi-square are those of the layers as they
  // now stand, the substrate's treatment included.
  Evaluate(s);
  s.chisq = ChiSq(s);
  ChiSqLine(s);
  plot::ClearTextWindow();
  // Goes before TrialSpectrum, whose notes name the files the layers were written to.
  thin::WriteLayerFiles(m, s.data, true, [&s](int l) {
    std::vector<std::string> notes{"Sarnel parameters for eyeball fit to data in " +
                                   s.data.Title()};
    const std::string& in = s.model.fnames[Sz(l - 1)];
    if (!con::IsBlank(in)) notes.push_back("Input parameter file was " + con::Trim(in));
    return notes;
  });
  TrialSpectrum(s);
  // Cleared at the end of the pass, because the dialogue above still depends on it.
  s.first = false;
}

// ------------------------------------------------------------ the fit ---

// The least-squares fit and its outputs. True for another try.
bool Fit(Session& s) {
  thin::FilmModel& m = s.model;
  // Done before the settings and the fit, so that both work with the final choice of free and
  // fixed terms.
  thin::FixFreeLayers(m, s.fit.quick, thin::ZeroFixed::kTerm);
  const thin::FilmSpectrum sp{s.spec.x, s.spec.y, s.spec.sigma, s.spec.yfit};
  // With MODE 1 the session's data notes afterwards describe the deviations' file, so the titles
  // written below name that file. The fitted spectrum keeps the data's frequencies.
  thin::AskFitSettings(kTag, s.fit, m, sp, s.data, true);
  const fit::PassesDone done = thin::FitLoop(kTag, s.fit, m, sp, s.spec.subeps1, s.spec.subeps2,
                                             [&s] { Quick(s, s.spec.yfit); });
  // Taken from the fit loop so that the statistics belong to the layers now written, also when the
  // user interrupted the fit.
  s.chisq = done.chisq;

  thin::DataNotes& d = s.data;
  const std::string stats = fit::ResultNote(s.spec.N(), s.chisq, s.spec.N() - m.Terms(m.nl), true);
  // Each layer file gets the same title and statistics line, and the spectrum's head repeats the
  // statistics, so the files of one fit can be matched.
  thin::WriteLayerFiles(m, d, false, [&](int) {
    return std::vector<std::string>{"Sarnel parameters for least-sq fit to data in " + d.Title(),
                                    stats};
  });
  d.Note(d.nh, "Spectrum calculated by Sarnel from least-sqr fit to data in " + d.Title());
  d.Note(d.nh + 1, stats);
  std::string out;
  con::Putout(con::IsBlank(d.name) ? std::string(kTag) : d.name, out, "FIT", s.spec.x, s.spec.yfit,
              s.spec.N(), d.head, d.labels, s.fit.quick, false);
  // The statistics belong to this fit alone.
  d.Note(d.nh, "");
  d.Note(d.nh + 1, "");
  plot::ClearTextWindow();
  // Offers another least-squares fit as the default at the next choice.
  s.answer = 'L';
  return thin::AskAnotherTry();
}

}  // namespace

// The base sizes the frequencies and data, the loop the four arrays added here. They must agree in
// length, since the code indexes and passes them together by point.
void Spectrum::Resize(int n) {
  con::Spectrum::Resize(n);
  for (std::vector<float>* v : {&sigma, &yfit, &subeps1, &subeps2}) v->resize(Sz(n));
}

// Puts the model's starting state in place before StartUp applies the switches, which then change
// it.
Session::Session() { thin::StartModel(model, false); }

void ShowSarnelHelp() {
  // Pads on the left so that the title ends at column 32: six letters get 26 spaces.
  const std::string title = std::string(32 - kTag.size(), ' ') + std::string(kTag);
  const con::HelpPage pages[] = {{title, kPage1}, {title, kPage2}, {title, kPage3}};
  con::ShowHelpPages(pages, {.clear = con::PageClear::kScreen, .more_control = ' '});
}

void RunSarnelSession(Session& s) {
  StartUp(s);
  thin::RunFilmPasses(
      kTag, s.model, s.answer, s.have_data, s.spec.N(), s.spec.yfit,
      [&s] {
        // The order matters: PassStart reads the substrate and layer files that TrialPass
        // evaluates, and TrialPass then clears the first-pass flag that PassStart tests.
        PassStart(s);
        TrialPass(s);
      },
      [&s] { return Fit(s); });
  // Kept out of SarnelMain so that a caller of this function gets the start mode back and can go
  // on running; SarnelMain alone ends the process through con::Exit.
  plot::RestoreStartMode();
}

void SarnelMain() {
  Session s;
  RunSarnelSession(s);
  con::Exit();
}

}  // namespace sarnel
