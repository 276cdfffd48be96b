// Ravo: the driver. One input file, a power series of order 0 to 4 fitted to
// it (through the origin when the file begins with two (0, 0) points), the
// data and the curve shown, and the curve written at 400 points with the
// coefficients in its header.
#include "ravo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "combine/linfit.h"
#include "console/cmdline.h"
#include "console/console.h"
#include "console/datafile.h"
#include "console/driver.h"
#include "console/formatnum.h"
#include "console/switches.h"
#include "console/text.h"
#include "console/textpage.h"
#include "platform/screen.h"
#include "platform/size.h"
#include "plot/dialogue.h"
#include "plot/gfxsetup.h"
#include "plot/qqp.h"

namespace ravo {
namespace {

constexpr int kMaxPoints = 8190;
constexpr int kCurvePoints = 400;
using con::kHeadLines;
constexpr std::size_t kMaxFiles = 10;
constexpr std::size_t kMaxSwitches = 20;

struct Settings {
  int ncoef = 2;                 // coefficients: the order + 1
  float xlo = 0.0f, xhi = 0.0f;  // the data window; none when equal
  int limit = -kMaxPoints;       // the reader's limit: equal frequencies kept
  int ix = 0, iy = 0;            // data columns (0: chosen by the reader)
  bool quick = false;
};

using plat::Sz;

// An order switch value as an integer, truncated, within 16 bits.
int Truncated(float v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::trunc(std::clamp(v, -32768.0f, 32767.0f)));
}

[[noreturn]] void Refuse(const std::string& text) {
  plot::RestoreStartMode();
  con::RefuseInput("Ravo", text);
}

void SwitchQuick(Settings& s, std::string_view) { s.quick = true; }

void SwitchAverageEqual(Settings& s, std::string_view) { s.limit = kMaxPoints; }

void SwitchKeepEqual(Settings& s, std::string_view) { s.limit = -kMaxPoints; }

void SwitchOrder(Settings& s, std::string_view word) {
  s.ncoef = std::min(Truncated(con::GetNthNum(1, word) + 1.0f), combine::kMaxCoef);
}

void SwitchColumns(Settings& s, std::string_view word) {
  s.ix = con::ColumnNumber(con::GetNthNum(1, word));
  s.iy = con::ColumnNumber(con::GetNthNum(2, word));
}

void SwitchRange(Settings& s, std::string_view word) {
  if (word.find(',') != std::string_view::npos) {
    s.xlo = con::GetNthNum(1, word);
    s.xhi = con::GetNthNum(2, word);
  } else {
    s.xlo = 0.0f;
    s.xhi = con::GetNthNum(1, word);
  }
}

constexpr con::Switch<Settings> kSwitches[] = {
    {"Q", SwitchQuick}, {"OM", SwitchAverageEqual}, {"E", SwitchKeepEqual},
    {"O", SwitchOrder}, {"CO", SwitchColumns},      {"X", SwitchRange},
};

void ProcessSwitches(const std::vector<std::string>& sw, Settings& s) {
  con::ApplySwitches<Settings>(kSwitches, s, sw, "Ravo");
}

void Banner(bool no_files) {
  con::Write(" Ravo -- Version 1a");
  con::Write(" Program to fit to a power series. ");
  con::Write(" ");
  if (no_files) con::Write("+Enter ? or /h for help.");
}

void ClearTextWindowWhenPlotting() {
  if (plot::GraphicsSetUp()) plot::ClearTextWindow();
}

struct Data {
  std::vector<float> x = std::vector<float>(kMaxPoints);
  std::vector<float> y = std::vector<float>(kMaxPoints);
  int n = 0;
  std::vector<std::string> head = std::vector<std::string>(kHeadLines);
  std::array<std::string, 2> labels;
  std::string name;
};

// The input: file words in turn, then typed answers whose words join them.
// A skipped file moves past its output word too.
void ReadInput(std::vector<std::string>& files, Settings& s, Data& d) {
  for (std::size_t p = 1;; ++p) {
    if (p > files.size()) {
      con::Prompt(" Name of input data file?  ");
      const std::string answer = con::ReadLine(con::kPathLen);
      if (con::IsHelpAnswer(answer)) plot::HelpAndEnd(ShowRavoHelp);
      if (con::IsBlank(answer)) {
        plot::EndProgram();
      }
      if (con::Trim(answer) == "/") {
        con::Pause(con::kRetryPause);
        con::Write(" ");
        continue;
      }
      for (const std::string& w : con::Tokens(answer)) files.push_back(w);
    }
    d.name = p <= files.size() ? files[p - 1] : std::string();
    ClearTextWindowWhenPlotting();
    d.n = 0;
    con::READIN(d.x, d.y, s.limit, d.n, s.ix, s.iy, d.head, d.labels, d.name);
    if (!con::IsBlank(d.name)) return;
    ++p;
  }
}

// Keeps the points inside the window, in order, up to the first one beyond it.
void ApplyWindow(const Settings& s, Data& d) {
  if (s.xlo == s.xhi) return;
  int kept = 0;
  for (int i = 0; i < d.n; ++i) {
    const float x = d.x[Sz(i)];
    if (x > s.xhi) break;
    if (x < s.xlo) continue;
    d.x[Sz(kept)] = x;
    d.y[Sz(kept)] = d.y[Sz(i)];
    ++kept;
  }
  d.n = kept;
}

// The standard deviations: one per cent of the mean (1 when the mean is 0),
// and a millionth of a millionth of it for two leading (0, 0) points.
std::vector<float> Sigmas(const Data& d) {
  float mean = 0.0f;
  for (int i = 0; i < d.n; ++i) mean += d.y[Sz(i)] / static_cast<float>(d.n);
  std::vector<float> sig(Sz(d.n), mean == 0.0f ? 1.0f : 0.01f * mean);
  if (d.n >= 2 && d.x[0] == 0.0f && d.y[0] == 0.0f && d.x[1] == 0.0f && d.y[1] == 0.0f)
    sig[0] = sig[1] = mean == 0.0f ? 1.0e-12f : 1.0e-12f * mean;
  return sig;
}

void CheckCounts(const Settings& s, const Data& d, int ncoef) {
  const bool window = s.xlo != s.xhi;
  if (window && d.n == 0)
    Refuse("No point lies in the x range " + con::FormatNum(s.xlo, 7) + " - " +
           con::FormatNum(s.xhi, 7) + ".");
  if (!window && d.n < 2)
    Refuse("Too few points: " + std::to_string(d.n) + "; the curve needs at least two.");
  if (d.n < ncoef)
    Refuse("Too few points: " + std::to_string(d.n) + " for " + std::to_string(ncoef) +
           " coefficients.");
}

struct Curve {
  std::vector<float> x = std::vector<float>(kCurvePoints);
  std::vector<float> y = std::vector<float>(kCurvePoints);
};

// The series at 400 points over the window, or one point spacing beyond
// each end of the data.
Curve CurveOf(const Settings& s, const Data& d, const std::vector<float>& a, int ncoef) {
  float lo = s.xlo, hi = s.xhi;
  if (lo == hi) {
    lo = 2.0f * d.x[0] - d.x[1];
    hi = 2.0f * d.x[Sz(d.n - 1)] - d.x[Sz(d.n - 2)];
  }
  const float dx = (hi - lo) / static_cast<float>(kCurvePoints - 1);
  Curve c;
  std::array<float, combine::kMaxCoef> p{};
  for (int k = 0; k < kCurvePoints; ++k) {
    const float x = static_cast<float>(k) * dx + lo;
    combine::EvalPowers(x, p, ncoef);
    float y = 0.0f;
    for (int j = 0; j < ncoef; ++j) y += a[Sz(j)] * p[Sz(j)];
    c.x[Sz(k)] = x;
    c.y[Sz(k)] = y;
  }
  return c;
}

// The title line and one line per coefficient after the input's header.
void AddHeaderLines(Data& d, const std::vector<float>& a, int ncoef) {
  int nh = 1 + con::UsedHeaderLines(d.head);
  if (nh > kHeadLines) return;
  d.head[Sz(nh - 1)] = "Ravo output " + con::Cut(con::Trim(d.name), 68);
  ++nh;
  for (int j = 1; j <= ncoef && nh <= kHeadLines; ++j, ++nh)
    d.head[Sz(nh - 1)] =
        "Coeff " + IntToStr(j - 1, 2) + " = " + con::FormatFileNum(a[Sz(j - 1)], 6);
}

}  // namespace

std::string IntToStr(int n, int ndig) {
  const bool neg = n < 0;
  std::string text = std::to_string(neg ? -static_cast<long long>(n) : static_cast<long long>(n));
  for (std::size_t i = static_cast<std::size_t>(std::max(ndig, 0)); i < text.size(); ++i)
    text[i] = '0';
  return neg ? "-" + text : text;
}

void ShowRavoHelp() {
  static constexpr std::string_view kPage[] = {
      " This program fits data to a power series.",
      " Switches (must be passed on the command line):",
      "   /O or /o --- Order of polynomial to fit, eg, /O3==cubic.",
      "   /X#,# or /x# --- Compute over x range #--# or 0--#.",
      "   /COLi,j  --- Data in columns i, j.",
      "   /H or /? --- get Help.          /Q or /q --- Quick.",
      " Default polynomial order: 1 (linear, with intercept).",
      " Maximum polynomial order: 4 (quartic, with intercept).",
      " To omit intercept, put *two* 0,0 entries at start of file.",
      " Example:   Ravo osc.str osc.fit /col3,1 /q /o3",
      " Here, osc.str is the input file and osc.fit is the output.",
  };
  static constexpr con::HelpPage kPages[] = {{"         Power series fit", kPage}};
  con::ShowHelpPages(kPages, {.end_line = true, .clear = con::PageClear::kScreen});
}

void RavoMain() {
  Settings s;
  plot::KeepStartMode();
  std::vector<std::string> files, switches;
  con::ParseCmdLine(files, switches, kMaxFiles, kMaxSwitches);
  if (con::WantsHelp(files, switches)) plot::HelpAndEnd(ShowRavoHelp);
  ProcessSwitches(switches, s);
  Banner(files.empty());

  Data d;
  ReadInput(files, s, d);
  ApplyWindow(s, d);
  // A fit needs one coefficient at least.
  const int ncoef = std::max(s.ncoef, 1);
  CheckCounts(s, d, ncoef);

  const std::vector<float> sig = Sigmas(d);
  std::vector<float> a(Sz(ncoef), 0.0f);
  std::vector<int> lista(Sz(ncoef));
  for (int k = 0; k < ncoef; ++k) lista[Sz(k)] = k + 1;
  std::array<float, 36> covar{};
  float chisq = 0.0f;
  // A quick run never waits: the solver's texts are records then.
  const combine::Report report = s.quick ? combine::Report::kRecord : combine::Report::kPause;
  if (!combine::LinFit(d.x, d.y, sig, d.n, a, ncoef, lista, ncoef, covar, 6, chisq, report))
    Refuse("No fit: singular matrix.");
  Curve c = CurveOf(s, d, a, ncoef);
  const bool finite = std::all_of(a.begin(), a.end(), [](float v) { return std::isfinite(v); }) &&
                      std::all_of(c.y.begin(), c.y.end(), [](float v) { return std::isfinite(v); });
  if (!finite) Refuse("No fit: the coefficients or the curve are not finite.");

  ClearTextWindowWhenPlotting();
  if (!s.quick) {
    plot::QuickView view;
    plot::QQP(d.x, d.y, d.n, view);
    plot::QQP(c.x, c.y, kCurvePoints, view);
    ClearTextWindowWhenPlotting();
  }
  AddHeaderLines(d, a, ncoef);

  std::string outname;
  if (files.size() > 1) outname = files[1];
  else ClearTextWindowWhenPlotting();
  con::Putout(d.name, outname, "PWR", c.x, c.y, kCurvePoints, d.head, d.labels, s.quick, true);
  plot::EndProgram();
}

}  // namespace ravo
