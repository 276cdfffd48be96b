#include "combine/mergeit.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "combine/merge.h"
#include "combine/pick.h"
#include "console/console.h"
#include "console/fixedfmt.h"
#include "console/text.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "plot/curves.h"
#include "plot/dialogue.h"
#include "plot/gfxsetup.h"
#include "plot/qqp.h"

namespace combine {
namespace {

std::size_t Z(int i) { return static_cast<std::size_t>(i); }

int Bounded(int n, std::size_t a, std::size_t b) {
  return std::clamp(n, 0, static_cast<int>(std::min<std::size_t>(std::min(a, b), 0x7fffffff)));
}

void OutOfRange() { con::Write(con::Alert("GFACT-F-Data out of range")); }

// The colours of the merge plot for a mode of C colours.
struct MergeColours {
  plot::PlotColours frame;
  int set_lines, merged_points, new_points, result_lines, result_points;
};
MergeColours MergeColoursOf(int c) {
  c = std::max(c, 2);
  return {plot::PlotColoursOf(c), std::min(8, c - 1), std::max(c - 3, 1),
          std::max(c - 2, 1),     std::min(7, c - 1), c - 1};
}

void Curve(std::span<const float> x, std::span<const float> y, int n, const PlotWindow& pw,
           int mode, int colour) {
  plot::PlotCurve({pw.xlo, pw.xhi, pw.ylo, pw.yhi}, x, y, n, {.mode = mode, .color = colour});
}

// The frame of four linear axes around the overlap, then both sets as lines
// and as points.
void DrawSets(std::span<const float> xm, std::span<const float> ym, int nm,
              std::span<const float> xn, std::span<const float> yn, int nn, const PlotWindow& pw,
              const MergeColours& col) {
  // The tick plans are kept for the whole run, as the quick plot keeps its own.
  plot::TickPlans& plans = plot::Session().merge_ticks;
  plot::DrawXAxes(pw.xlo, pw.xhi, false, plans.x, col.frame);
  plot::DrawYAxes(pw.ylo, pw.yhi, false, " ", plans.y, col.frame);
  Curve(xm, ym, nm, pw, 1, col.set_lines);
  Curve(xm, ym, nm, pw, 0, col.merged_points);
  Curve(xn, yn, nn, pw, 1, col.set_lines);
  Curve(xn, yn, nn, pw, 0, col.new_points);
}

// The factor dialogue of a later pass. AREA becomes true when the factor is
// left as it was (or the same number is typed).
void AskFactor(float& gain, bool& area, bool quick) {
  plot::ClearTextWindow();
  const float before = gain;
  if (!quick) {
    con::Write("+I used scalefactor " + con::FmtF(gain, 9, 5) +
               ". You may enter scalefactor and/or try new limits:");
    con::Prompt(" Enter new scalefactor, or a / (& I will do it) ");
    const std::string answer = con::ReadLine(60);
    if (!con::KeepsDefault(answer)) gain = con::GetNthNum(1, answer);
  }
  area = gain == before;
}

// The factor that brings the new set's first value to the merged set's
// last; 1, with a warning, when those values give none.
float EndValueFactor(float ym_last, float yn_first) {
  const float gain = ym_last / yn_first;
  if (UsableFactor(gain)) return gain;
  con::Write(con::Message("MERGEit", 'W', "End values give no scale factor; using 1."));
  return 1.0f;
}

}  // namespace

void GFACT(std::span<const float> x, std::span<const float> y, int n, float xl, float xr,
           bool first, float& area, float& gain, bool& err) {
  float s = 0.0f;
  err = !RegionArea(x, y, n, xl, xr, s);
  if (err) {
    OutOfRange();
    return;
  }
  if (first) area = s;
  else gain = area / s;
}

void RescaleData(std::span<float> y, int n, float& a, float& b) {
  a = 1.0f;
  b = 0.0f;
  con::Prompt(" Enter A,B: (Data <== A*Data + B)   ");
  std::string answer = con::ReadLine(80);
  con::Parse2Num(answer, a, b);
  n = Bounded(n, y.size(), y.size());
  for (int i = 0; i < n; ++i) y[Z(i)] = a * y[Z(i)] + b;
}

namespace {

// One merge on the screen: the sets, the choices and what every pass starts
// from.
class MergeDialogue {
 public:
  MergeDialogue(MergeSets& sets, MergeChoice& choice)
      : s_(sets),
        c_(choice),
        nn_(Bounded(sets.nn, sets.xn.size(), sets.yn.size())),
        maxm_(Bounded(sets.maxm, sets.xm.size(), sets.ym.size())),
        maxt_(Bounded(sets.maxt, sets.wx.size(), sets.wy.size())),
        gain0_(choice.gain),
        carry_(choice.quick || choice.cumul) {
    s_.nm = Bounded(s_.nm, s_.xm.size(), s_.ym.size());
  }

  MergeOutcome Run();

 private:
  enum class Pass { kAccepted, kGivenUp, kAgain, kTakenBack };

  void StartGraphics();
  void KeepNewSet();
  void ShowOverlap();
  bool ChooseRegion();
  bool FactorFromAreas();
  Pass TryPass();
  Pass Join(int a, int b);
  Pass Ask(int nmold, int a);
  Pass TooLarge(const std::string& message, const std::string& detail);
  void RestoreNew() { std::copy(start_.begin(), start_.end(), s_.yn.begin()); }
  // The merged points from A on, as kept in WX, WY before the pass.
  void RestoreMerged(int count, int a);
  MergeOutcome Accept();
  MergeOutcome GiveUp();

  MergeSets& s_;
  MergeChoice& c_;
  const int nn_, maxm_, maxt_;
  const float gain0_;
  const bool carry_;
  MergeColours col_{};
  bool mouse_ = false;
  // The new set as it came, and as every pass starts from it. A pass that is
  // taken back restores it from here, bit for bit.
  std::vector<float> start_;
  bool area_ = true;
  bool first_pass_ = true;
  Overlap ov_;
  PlotWindow pw_;
};

// Graphics on first use, with the prompt window in the top five rows.
void MergeDialogue::StartGraphics() {
  const plot::PlotState& ps = plot::Session();
  if (!plot::GraphicsSetUp()) {
    plot::MSSETUP("", false);
    plat::SetTextWindow(1, 1, 5, ps.video_config.textcols);
  }
  col_ = MergeColoursOf(ps.video_config.colours);
  mouse_ = plat::MouseReset() == -1;
}

void MergeDialogue::KeepNewSet() {
  start_.assign(s_.yn.begin(), s_.yn.begin() + nn_);
  if (carry_)
    for (float& v : start_) v = gain0_ * v;
  RestoreNew();
}

// The overlap as found, or the join at the end values when there is none.
void MergeDialogue::ShowOverlap() {
  ov_ = FindOverlap(s_.xm, s_.nm, s_.xn, nn_);
  plat::ClearScreen(plat::kGClearScreen);
  plot::ClearTextWindow();
  if (ov_.overlap) {
    con::Write(" Overlap region between " + con::FmtF(s_.xm[Z(ov_.i0 - 1)], 10, 3) + " - " +
               con::FmtF(s_.xn[Z(ov_.i1 - 1)], 10, 3));
    con::Write(" No. of  low-freq. points in overlap region = " + con::FmtI(ov_.nlow, 4));
    con::Write(" No. of high-freq. points in overlap region = " + con::FmtI(ov_.i1, 4));
  } else {
    con::Write(con::Message("MERGEit", 'W', "No overlap", '0'));
    area_ = false;
    c_.gain = EndValueFactor(s_.ym[Z(s_.nm - 1)], s_.yn[0]);
    c_.xl = s_.xn[0];
    c_.xr = s_.xm[Z(s_.nm - 1)];
  }
}

// The region picked in the overlap; false when it must be chosen again.
bool MergeDialogue::ChooseRegion() {
  if (!ov_.overlap) return true;
  PickRegion(c_.xl, c_.xr, false, mouse_, pw_.xlo, pw_.xhi, pw_.ylo, pw_.yhi);
  // The fade and the interpolation need both ends inside both sets, whatever
  // the factor's origin.
  if (RegionInside(s_.xm, s_.nm, s_.xn, nn_, c_.xl, c_.xr)) return true;
  OutOfRange();
  return false;
}

// The factor from the areas of both sets over the region; false when they
// give none.
bool MergeDialogue::FactorFromAreas() {
  float merged_area = 0.0f, g = c_.gain;
  bool err = false;
  GFACT(s_.xm, s_.ym, s_.nm, c_.xl, c_.xr, true, merged_area, g, err);
  if (err) return false;
  GFACT(s_.xn, s_.yn, nn_, c_.xl, c_.xr, false, merged_area, g, err);
  if (err) return false;
  if (!UsableFactor(g)) {
    // A region of no width, or one holding no area in either set.
    con::Write(con::Message("MERGEit", 'W',
                            ov_.overlap ? "No scalefactor from this region; choose another."
                                        : "No scalefactor from the areas; enter one."));
    return false;
  }
  c_.gain = g;
  return true;
}

void MergeDialogue::RestoreMerged(int count, int a) {
  if (count >= a) {
    std::copy_n(s_.wx.begin(), count - a + 1, s_.xm.begin() + (a - 1));
    std::copy_n(s_.wy.begin(), count - a + 1, s_.ym.begin() + (a - 1));
  }
}

// A result that does not fit: the pass is taken back, and without an overlap
// (no other region to try) the merge is given up.
MergeDialogue::Pass MergeDialogue::TooLarge(const std::string& message, const std::string& detail) {
  plot::ClearTextWindow();
  con::Write(con::Message("MERGEit", 'W', message, '+'));
  con::Write(detail);
  if (!ov_.overlap) return Pass::kGivenUp;
  RestoreNew();
  return Pass::kAgain;
}

// One pass: the region, the factor, the join and the question.
MergeDialogue::Pass MergeDialogue::TryPass() {
  if (!ChooseRegion()) return Pass::kAgain;
  if (!first_pass_) AskFactor(c_.gain, area_, c_.quick);
  if (area_ && !FactorFromAreas()) return Pass::kAgain;
  for (int i = 0; i < nn_; ++i) s_.yn[Z(i)] = c_.gain * start_[Z(i)];

  int a, b, unused;
  FindBracket(s_.xm, s_.nm, c_.xl, a, unused);
  FindBracket(s_.xm, s_.nm, c_.xr, b, unused);
  a = std::max(a, 1);
  if (s_.nm - a + 1 > maxt_)
    return TooLarge("Region chosen too large for temp. storage:", " Choose smaller region.");
  const int kept = std::max(0, s_.nm - a + 1);
  std::copy_n(s_.xm.begin() + (a - 1), kept, s_.wx.begin());
  std::copy_n(s_.ym.begin() + (a - 1), kept, s_.wy.begin());
  return Join(a, b);
}

// The fade across the region and the rest of the new set appended.
MergeDialogue::Pass MergeDialogue::Join(int a, int b) {
  const int s = FadeRegion(s_.xm, s_.ym, a, b, s_.xn, s_.yn, nn_, ov_.overlap);
  const int nmold = s_.nm;
  const int nmnew = MergedCount(b, nn_, s);
  if (nmnew > maxm_) {
    RestoreMerged(nmold, a);
    return TooLarge("Resulting array too large:", " exceeds " + con::FmtI(nmnew, 5) + " points.");
  }
  AppendNew(s_.xm, s_.ym, b, s_.xn, s_.yn, nn_, s);
  s_.nm = nmnew;
  return Ask(nmold, a);
}

// The result over the plot, and the question; a result taken back leaves
// everything as before the pass.
MergeDialogue::Pass MergeDialogue::Ask(int nmold, int a) {
  Curve(s_.xm, s_.ym, s_.nm, pw_, 1, col_.result_lines);
  Curve(s_.xm, s_.ym, s_.nm, pw_, 0, col_.result_points);
  if (ov_.overlap) plot::ClearTextWindow();
  if (c_.quick) return Pass::kAccepted;
  con::Prompt("+Is this acceptable? (Y) ");
  const std::string answer = con::ReadLine(1);
  if (answer != "N" && answer != "n") return Pass::kAccepted;
  s_.nm = nmold;
  first_pass_ = false;
  RestoreMerged(s_.nm, a);
  RestoreNew();
  plat::ClearScreen(plat::kGClearScreen);
  plat::SetTextPosition(1, 1);
  return Pass::kTakenBack;
}

MergeOutcome MergeDialogue::Accept() {
  if (carry_) c_.gain = gain0_ * c_.gain;
  return MergeOutcome::kMerged;
}

MergeOutcome MergeDialogue::GiveUp() {
  RestoreNew();
  c_.gain = gain0_;
  return MergeOutcome::kGivenUp;
}

MergeOutcome MergeDialogue::Run() {
  if (nn_ < 1 || s_.nm < 1) return MergeOutcome::kGivenUp;
  StartGraphics();
  KeepNewSet();
  ShowOverlap();
  // The plot window, once per call; a range of no width is widened so that
  // the window (and the picks in it) keep data units.
  pw_ = MergePlotWindow(s_.xm, s_.ym, s_.nm, s_.xn, s_.yn, nn_, ov_);
  if (!(pw_.xlo < pw_.xhi)) plot::WidenFlatRange(pw_.xlo, pw_.xlo, pw_.xhi);
  if (!(pw_.ylo < pw_.yhi)) plot::WidenFlatRange(pw_.ylo, pw_.ylo, pw_.yhi);
  for (;;) {
    DrawSets(s_.xm, s_.ym, s_.nm, s_.xn, s_.yn, nn_, pw_, col_);
    // Passes until one is accepted; a rejected one draws the sets again.
    Pass p;
    do p = TryPass();
    while (p == Pass::kAgain);
    if (p == Pass::kAccepted) return Accept();
    if (p == Pass::kGivenUp) return GiveUp();
  }
}

}  // namespace

MergeOutcome MERGEit(MergeSets& sets, MergeChoice& choice) {
  return MergeDialogue(sets, choice).Run();
}

}  // namespace combine
