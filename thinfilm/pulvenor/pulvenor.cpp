// Pulvenor: the start (command line, the three spectra, their stacked
// display), the layers from files or the keyboard, the trial passes with
// the three models redrawn, and the least-squares fits of the
// transmittance, on the thin-film driver pieces.
#include "pulvenor.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "console/cmdline.h"
#include "console/console.h"
#include "console/datafile.h"
#include "console/driver.h"
#include "console/fixedfmt.h"
#include "console/text.h"
#include "console/textpage.h"
#include "fitting/driver.h"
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

namespace pulvenor {

namespace {

using L = std::string_view;
constexpr L kName = "Pulvenor";
constexpr L kTag = "Pulv";
// Three data words and a file for each of the 12 layers; a few more are
// kept so that too many layer words are counted (and refused) rather than
// dropped.
constexpr std::size_t kMaxFileWords = 20;
constexpr std::size_t kMaxSwitchWords = 20;
constexpr std::size_t kDataWords = 3;
constexpr int kGrey = 8;  // the models as lines

using plat::Sz;

// ---------------------------------------------------------------- help ---

constexpr L kPage1[] = {
    L(" Pulvenor does least-squares fitting of optical data for thin"),
    L("   films."),
    L(""),
    L(" It displays the reflectance, the backside reflectance and the"),
    L("   transmittance of a sample, and fits the transmittance to a"),
    L("   Drude-Lorentz complex dielectric function for each layer."),
    L(""),
    L(" It will prompt you for the parameters of each layer in groups"),
    L("   of three: w_p, w_0 and gamma; then for eps_infty and the"),
    L("   thickness."),
    L(""),
    L(" The parameters may come from the keyboard or from a file."),
    L(""),
    L(" File names and switches may be given on the command line or"),
    L("   at the prompts."),
    L(""),
};
constexpr L kPage2[] = {
    L(" Examples:"),
    L("   Pulvenor R.DAT B.DAT T.DAT F1A006.PRM"),
    L("   ==> Fit files R, B, T.DAT, using F1A006.PRM"),
    L(""),
    L("   Switches may be introduced with `/' or `-', have optional"),
    L("   spaces between them, and may be in upper or lower case."),
    L(""),
    L(""),
    L(""),
    L(""),
    L(""),
    L(""),
    L(""),
    L(""),
    L(""),
    L(""),
};
constexpr L kPage3[] = {
    L(" Switches:"),
    L("   /H or /? --- get Help.                /Q   --- Quick"),
    L("   /Ci,j    --- Data are in columns i and j"),
    L("   /L#      --- # of Layers in sample"),
    L("   /S       --- Substrate is thick"),
    L("   /Xnnn,mmm--- X-axis plot range = nnn--mmm"),
    L("   /Xmmm    --- X-axis plot range = 0--mmm"),
    L("   /Ynnn,mmm or /Ymmm --- Y-axis plot range"),
    L("   /XL, /yl ...       --- Do axis on Log scale"),
    L("   /M#      --- Mode 1 = std dev; 0 = none; -1 = 1/data"),
    L("   /F#      --- Fraction of parameter used for initial step"),
    L("   /I###    --- Maximum number of Iterations in least sq. fit"),
    L("   /O###    --- ### is tOlerance (chisq has to decrease by at"),
    L("                     least tOl to continue least square fits)"),
    L(""),
    L(""),
};

// ------------------------------------------------------------ switches ---

// The program's own switches; the others are those of both thin-film
// programs. The Y range given is replaced by the stacked display's.
const con::Switch<Session> kSwitches[] = {
    {"Q",
     [](Session& s, std::string_view) {
       s.fit.quick = plot::Session().options.XNotAsked = plot::Session().options.YNotAsked = true;
       s.ask_thick = false;
     }},
    {"S",
     [](Session& s, std::string_view) {
       s.model.substrate.thick = true;
       s.ask_thick = false;
     }},
    {"RPH",
     [](Session& s, std::string_view) {
       s.ix = 1;
       s.iy = 2;
     }},
};

void ApplySwitch(Session& s, const std::string& word) {
  thin::ApplySwitch<Session>(kTag, kSwitches, s, word,
                             {s.fit, s.ix, s.iy, s.view, s.model.nl, s.ask_layers});
}

// ------------------------------------------------------- the spectra ---

std::span<float> Points(std::vector<float>& v, int n) { return std::span<float>(v).first(Sz(n)); }
std::span<const float> Points(const std::vector<float>& v, int n) {
  return std::span<const float>(v).first(Sz(n));
}

// The spectra in the order of their models (and of the chi-square record).
std::array<Spectrum*, 3> Models(Session& s) { return {&s.refl, &s.back, &s.trans}; }

// The model of SP into the model array, shifted into its band.
void Evaluate(Session& s, const Spectrum& sp) {
  const std::span<float> model = Points(s.yfit, sp.N());
  thin::StackResponses(sp.X(), s.model.tables, s.model.nl, sp.sample, s.model.substrate, {}, {},
                       model);
  if (sp.shift != 0.0f)
    for (float& v : model) v += sp.shift;
}

// The reduced chi-square of SP against the model array. Every spectrum is
// reduced by the transmittance's degrees of freedom, those of the fit.
double ChiSq(const Session& s, const Spectrum& sp) {
  return thin::CalcChiSq(sp.Y(), Points(s.sigma, sp.N()), s.trans.N() - s.model.Terms(s.model.nl),
                         s.fit.mode, Points(s.yfit, sp.N()));
}

// The quick plot of V over the frequencies of SP. A spectrum without points
// draws nothing but keeps its colour, so that every spectrum keeps its own.
void Quick(Session& s, Spectrum& sp, std::vector<float>& v) {
  if (sp.N() == 0) {
    if (s.view.curve >= 0) ++s.view.curve;
    return;
  }
  plot::QQP2(sp.x, v, sp.N(), s.view);
}

void Curve(Session& s, Spectrum& sp, const std::vector<float>& v, int line, int colour) {
  if (sp.N() == 0 || !plot::GraphicsSetUp()) return;
  plot::PlotCurve(plot::SessionView(s.view), sp.X(), Points(v, sp.N()), sp.N(),
                  {.mode = line, .color = colour});
}

// The three chi-squares of the layers as they stand (nothing drawn).
void ChiSquares(Session& s) {
  for (Spectrum* sp : Models(s)) {
    Evaluate(s, *sp);
    sp->chisq = ChiSq(s, *sp);
  }
}

// The current models as lines in grey, before a change.
void ModelLines(Session& s) {
  for (Spectrum* sp : Models(s)) {
    Evaluate(s, *sp);
    Curve(s, *sp, s.yfit, 1, kGrey);
  }
}

// After a change: each model as a line in grey, its data and the model as
// points in their colours, and its chi-square.
void Redraw(Session& s) {
  for (Spectrum* sp : Models(s)) {
    Evaluate(s, *sp);
    Curve(s, *sp, s.yfit, 1, kGrey);
    Curve(s, *sp, sp->y, 0, sp->data_colour);
    Curve(s, *sp, s.yfit, 0, sp->model_colour);
    sp->chisq = ChiSq(s, *sp);
  }
}

void ChiSqRecord(const Session& s) {
  const double ave = (s.refl.chisq + s.back.chisq + s.trans.chisq) / 3.0;
  con::Write(" CHISQ = " + con::FmtG(s.refl.chisq, 10, 2, 1) + con::FmtG(s.back.chisq, 10, 2, 1) +
             con::FmtG(s.trans.chisq, 10, 2, 1) + ";   Ave = " + con::FmtG(ave, 10, 2, 1));
}

// ------------------------------------------------------------ start-up ---

void Banner(bool no_files) {
  con::Write(" Pulvenor -- ver. 1.1b");
  con::Write(" Fits reflectance / transmittance for thin film multilayers to");
  con::Write(" Drude Lorentz model. Can also be used to calculate these functions. ");
  con::Write(" ");
  if (no_files) con::Write("+Enter ? or /h for help.");
}

// One data file: the word of its position, or the question. False when
// there is none (its spectrum stays empty).
bool ReadSpectrum(Session& s, Spectrum& sp, std::string name, L question) {
  if (con::IsBlank(name)) {
    con::Prompt(question);
    name = con::Trim(con::ReadLine(con::kPathLen));
    if (con::IsHelpAnswer(name)) plot::HelpAndEnd(ShowPulvenorHelp);
    if (name == "/") name.clear();
  }
  con::ReadResult r = con::ReadResult::kGaveUp;
  if (!con::IsBlank(name)) {
    // The header lines are the last file's, the labels those of every file.
    sp.labels = s.data.labels;
    con::Columns cols{s.ix, s.iy};
    r = con::ReadSpectrum(name, sp, thin::kMaxPoints, cols);
    s.ix = cols.ix;
    s.iy = cols.iy;
    s.data.head = sp.head;
    s.data.labels = sp.labels;
  }
  if (r != con::ReadResult::kRead) {
    sp.Resize(0);
    plot::ClearTextWindow();
    return false;
  }
  s.have_data = true;
  if (&sp == &s.trans) s.data.name = name;
  return true;
}

// The file words: at positions 1 to 3 the reflectance, backside reflectance
// and transmittance files (a word holding ".PRM" there is no data file, but
// keeps its position); every other word is a layer file, in order.
void FileWords(Session& s, std::array<std::string, kDataWords>& data) {
  for (std::size_t k = 0; k < s.words.size(); ++k) {
    if (k < kDataWords && !thin::IsLayerFileWord(s.words[k])) data[k] = s.words[k];
    else s.layer_words.push_back(s.words[k]);
  }
}

// The least and greatest transmittance frequency, logarithmic X for a wide
// range when it is not asked, and the three bands: transmittance at the
// bottom, the backside reflectance above it, the reflectance on top. The
// data are shifted into their bands once; the Y range is the bands'.
void StackedDisplay(Session& s) {
  plot::PlotOptionsBlock& o = plot::Session().options;
  float first = 0.0f, last = 0.0f;
  plot::Scale(s.trans.x, 1.0f, 0.0f, 10.0f, s.trans.N(), 0, 1, first, last, s.vlo, s.vhi);
  if ((o.XNotAsked || s.fit.quick) && s.vlo > 0.0f && s.vhi / s.vlo > 33.0f) o.XLog = true;
  float fr = 0.0f, lr = 0.0f, fb = 0.0f, lb = 0.0f, ft = 0.0f, lt = 0.0f, vmin = 0.0f, vmax = 0.0f;
  plot::Scale(s.refl.y, 1.0f, 0.0f, 10.0f, s.refl.N(), 0, 1, fr, lr, vmin, vmax);
  plot::Scale(s.back.y, 1.0f, 0.0f, 10.0f, s.back.N(), 0, 1, fb, lb, vmin, vmax);
  plot::Scale(s.trans.y, 1.0f, 0.0f, 10.0f, s.trans.N(), 0, 1, ft, lt, vmin, vmax);
  s.view.ylo = ft;
  s.view.yhi = lt + (lb - fb) + (lr - fr) + 0.1f;
  o.YNotAsked = false;
  o.YFixed = true;
  if (!s.have_data) return;
  s.refl.shift = lt + lb - fb - fr;
  s.back.shift = lt - fb;
  for (Spectrum* sp : {&s.refl, &s.back})
    for (float& v : sp->y) v += sp->shift;
}

void StartUp(Session& s) {
  plot::KeepStartMode();
  std::vector<std::string> switches;
  con::ParseCmdLine(s.words, switches, kMaxFileWords, kMaxSwitchWords);
  if (con::WantsHelp(s.words, switches)) plot::HelpAndEnd(ShowPulvenorHelp);
  for (const std::string& w : switches) ApplySwitch(s, w);
  Banner(s.words.empty());
  std::array<std::string, kDataWords> data;
  FileWords(s, data);
  ReadSpectrum(s, s.refl, data[0], " Name of reflectance file? ");
  ReadSpectrum(s, s.back, data[1], " Name of backside reflectance file? ");
  ReadSpectrum(s, s.trans, data[2], " Name of transmittance file? ");
  // The notes of the outputs go below the header lines of the last file read.
  s.data.nh = fit::FirstNoteLine(s.data.head);
  if (s.ask_layers && !s.layer_words.empty()) s.model.nl = static_cast<int>(s.layer_words.size());
  StackedDisplay(s);
}

// ---------------------------------------------------------- the layers ---

// Layer L from its file, read in one free-format list; a file that cannot
// be opened asks for the layer's file again.
void ReadLayer(Session& s, int l) {
  thin::FilmModel& m = s.model;
  const std::size_t ls = Sz(l - 1);
  std::string& name = m.fnames[ls];
  for (;;) {
    if (con::IsBlank(name)) {
      plot::ClearTextWindow();
      const std::string def = l == 1 && !con::IsBlank(s.data.name)
                                  ? con::DefaultOutputName(s.data.name, "PRM")
                                  : std::string();
      name = thin::AskLayerFile(l, def);
    }
    if (con::IsBlank(name)) {
      m.keyed[ls] = true;
      m.defnames[ls] = "Sarnel.PRM";
      return;
    }
    const std::array<float, thin::kTerms> kept = m.tables.p[ls];
    m.tables.p[ls].fill(0.0f);
    name = con::WithExtension(con::Trim(name), "PRM");
    m.defnames[ls] = name;
    const thin::InlineRead r = thin::ReadLayerInline(l, m.tables, name);
    if (r == thin::InlineRead::kTooMany) {
      plot::RestoreStartMode();
      con::FatalStop("?-Pulv-F-No. of terms > Nparams");
    }
    if (r == thin::InlineRead::kRead) break;
    // Not found: the layer as it was, and its question again.
    m.tables.p[ls] = kept;
    m.defnames[ls].clear();
  }
  thin::AskZeroThickness(m, l, s.first);
  std::copy_n(m.tables.p[ls].begin(), m.Nt(l), m.start[ls].begin());
}

// --------------------------------------------------------- the passes ---

// The start of every pass: the plot question (later passes), the data; in
// the first pass the number of layers, the thick question, the layers and
// the first display of the three models.
void PassStart(Session& s) {
  if (!s.view.rescale) {
    plot::ClearTextWindow();
    const char c = plot::AskLetter(" Clear screen (C)?  ");
    if (c == 'Y' || c == 'C') {
      plot::PlotOptionsBlock& o = plot::Session().options;
      s.view.curve = 0;
      s.view.rescale = true;
      o.AutoRange = o.XNotAsked = o.YNotAsked = false;
      o.XFixed = o.YFixed = true;
    }
  }
  if (s.view.rescale && s.have_data)
    for (Spectrum* sp : {&s.trans, &s.refl, &s.back}) Quick(s, *sp, sp->y);
  if (!s.first) return;
  plot::ClearTextWindow();
  thin::AskLayerCount(kTag, s.model.nl, s.ask_layers);
  if (s.ask_thick) {
    plot::ClearTextWindow();
    thin::AskThick(s.model.nl, s.model.substrate);
  }
  thin::FilmModel& m = s.model;
  for (int l = 1; l <= m.nl && Sz(l - 1) < s.layer_words.size(); ++l)
    m.fnames[Sz(l - 1)] = s.layer_words[Sz(l - 1)];
  for (int l = 1; l <= m.nl; ++l) ReadLayer(s, l);
  // The first display: each model over its data, and its chi-square.
  for (Spectrum* sp : Models(s)) {
    Evaluate(s, *sp);
    Quick(s, *sp, s.yfit);
    sp->chisq = ChiSq(s, *sp);
  }
}

thin::LayerDialogue Dialogue(Session& s) {
  thin::LayerDialogue d;
  d.tag = kTag;
  d.first = s.first;
  d.repeat_first = true;
  d.repeat_eps = true;
  d.first_defaults = true;
  d.eps_prompt = "    / ===> ";
  d.chisq = [&s](thin::LayerStage) { ChiSqRecord(s); };
  d.before_change = [&s] { ModelLines(s); };
  d.after_change = [&s] { Redraw(s); };
  return d;
}

// The transmittance model in the model array, and the sample as the fit
// sees it.
void TransmittanceModel(Session& s) {
  s.model.sample = s.trans.sample;
  Evaluate(s, s.trans);
  s.chisq = ChiSq(s, s.trans);
}

void TrialPass(Session& s) {
  thin::FilmModel& m = s.model;
  // Later passes show the chi-squares of the layers as they now stand (a
  // fit has changed them since they were drawn).
  if (!s.first) ChiSquares(s);
  const thin::LayerDialogue d = Dialogue(s);
  for (int l = 1; l <= m.nl; ++l)
    if (m.keyed[Sz(l - 1)]) thin::KeyboardLayer(m, l, d);
  thin::ThickRule(m, s.vlo, s.vhi, s.trans.N());
  // The chi-square is that of the layers as they now stand, the substrate's
  // treatment included.
  TransmittanceModel(s);
  con::Write(" CHISQ = " + con::FmtG(s.chisq, 10, 2, 1));
  plot::ClearTextWindow();
  thin::WriteLayerFiles(m, s.data, true, [&s](int) {
    return std::vector<std::string>{"Sarnel parameters for eyeball fit to data in " +
                                    s.data.Title()};
  });
  s.first = false;
}

// ------------------------------------------------------------ the fit ---

// The least-squares fit of the transmittance and its layer files. True for
// another try.
bool Fit(Session& s) {
  thin::FilmModel& m = s.model;
  Spectrum& t = s.trans;
  thin::FixFreeLayers(m, s.fit.quick, thin::ZeroFixed::kOscillator);
  const thin::FilmSpectrum sp{t.X(), t.Y(), Points(s.sigma, t.N()), Points(s.yfit, t.N())};
  thin::AskFitSettings(kTag, s.fit, m, sp, s.data, false);
  // The trial stage left the transmittance's model in the model array and
  // its sample in the model's.
  const fit::PassesDone done =
      thin::FitLoop(kTag, s.fit, m, sp, {}, {}, [&s, &t] { Quick(s, t, s.yfit); });
  s.chisq = done.chisq;

  const thin::DataNotes& d = s.data;
  const std::string stats = fit::ResultNote(t.N(), s.chisq, t.N() - m.Terms(m.nl), true);
  thin::WriteLayerFiles(m, s.data, false, [&](int) {
    return std::vector<std::string>{"Sarnel parameters for least-sq fit to data in " + d.Title(),
                                    stats};
  });
  s.answer = 'L';
  plot::ClearTextWindow();
  return thin::AskAnotherTry();
}

}  // namespace

Session::Session() : sigma(thin::kMaxPoints), yfit(thin::kMaxPoints) {
  thin::StartModel(model, true);
  // The back surface of the substrate is always seen.
  refl.sample = {.type = 1, .backside = false, .backseen = true};
  back.sample = {.type = 1, .backside = true, .backseen = true};
  trans.sample = {.type = 2, .backside = false, .backseen = true};
  model.sample = trans.sample;
  refl.data_colour = 13;
  refl.model_colour = 11;
  back.data_colour = 12;
  back.model_colour = 10;
  trans.data_colour = 14;
  trans.model_colour = 9;
}

void ShowPulvenorHelp() {
  const std::string title = std::string(24, ' ') + std::string(kName);
  const con::HelpPage pages[] = {{title, kPage1}, {title, kPage2}, {title, kPage3}};
  con::ShowHelpPages(pages, {.clear = con::PageClear::kScreen, .more_control = ' '});
}

void RunPulvenorSession(Session& s) {
  StartUp(s);
  thin::RunFilmPasses(
      kTag, s.model, s.answer, s.have_data, s.trans.N(), Points(s.yfit, s.trans.N()),
      [&s] {
        PassStart(s);
        TrialPass(s);
      },
      [&s] { return Fit(s); });
  plot::RestoreStartMode();
}

void PulvenorMain() {
  Session s;
  RunPulvenorSession(s);
  con::Exit();
}

}  // namespace pulvenor
