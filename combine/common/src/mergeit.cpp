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
  return {plot::PlotColoursOf(c), std::min(8, c - 1), std::max(c - 3, 1), std::max(c - 2, 1),
          std::min(7, c - 1), c - 1};
}

void Curve(std::span<const float> x, std::span<const float> y, int n, const PlotWindow& pw, int mode,
           int colour) {
  plot::PlotCurve(x, false, pw.xlo, pw.xhi, y, false, pw.ylo, pw.yhi, {1.0f, 1.0f}, {0.0f, 0.0f},
                  n, mode, colour, 0, 0, 1);
}

// The frame of four linear axes around the overlap, then both sets as lines
// and as points.
void DrawSets(std::span<const float> xm, std::span<const float> ym, int nm,
              std::span<const float> xn, std::span<const float> yn, int nn, const PlotWindow& pw,
              const MergeColours& col) {
  // The tick plans are kept for the whole run, as the quick plot keeps its own.
  static plot::TickPlan xplan, yplan;
  plot::DrawXAxes(pw.xlo, pw.xhi, false, xplan, col.frame);
  plot::DrawYAxes(pw.ylo, pw.yhi, false, " ", yplan, col.frame);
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
  if (first)
    area = s;
  else
    gain = area / s;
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

MergeOutcome MERGEit(std::span<float> xn, std::span<float> yn, int nn, std::span<float> xm,
                     std::span<float> ym, int& nm, float& xl, float& xr, float& gain, bool quick,
                     bool cumul, std::span<float> wx, std::span<float> wy, int maxm, int maxt) {
  nn = Bounded(nn, xn.size(), yn.size());
  nm = Bounded(nm, xm.size(), ym.size());
  maxm = Bounded(maxm, xm.size(), ym.size());
  maxt = Bounded(maxt, wx.size(), wy.size());
  if (nn < 1 || nm < 1) return MergeOutcome::kGivenUp;

  // Graphics on first use, with the prompt window in the top five rows.
  if (!plot::GraphicsSetUp()) {
    plot::MSSETUP("", false);
    plat::SetTextWindow(1, 1, 5, plot::gVideoConfig.textcols);
  }
  const MergeColours col = MergeColoursOf(plot::gVideoConfig.colours);
  const bool mouse = plat::MouseReset() == -1;

  // The new set as it came, and as every pass starts from it. A pass that is
  // taken back restores it from here, bit for bit.
  const float gain0 = gain;
  const bool carry = quick || cumul;
  std::vector<float> start(yn.begin(), yn.begin() + nn);
  if (carry)
    for (float& v : start) v = gain0 * v;
  auto restore_new = [&] { std::copy(start.begin(), start.end(), yn.begin()); };
  restore_new();
  bool area = true;

  const Overlap ov = FindOverlap(xm, nm, xn, nn);
  plat::ClearScreen(plat::kGClearScreen);
  plot::ClearTextWindow();
  if (ov.overlap) {
    con::Write(" Overlap region between " + con::FmtF(xm[Z(ov.i0 - 1)], 10, 3) + " - " +
               con::FmtF(xn[Z(ov.i1 - 1)], 10, 3));
    con::Write(" No. of  low-freq. points in overlap region = " + con::FmtI(ov.nlow, 4));
    con::Write(" No. of high-freq. points in overlap region = " + con::FmtI(ov.i1, 4));
  } else {
    con::Write(con::Message("MERGEit", 'W', "No overlap", '0'));
    area = false;
    gain = EndValueFactor(ym[Z(nm - 1)], yn[0]);
    xl = xn[0];
    xr = xm[Z(nm - 1)];
  }

  // The plot window, once per call; a range of no width is widened so that
  // the window (and the picks in it) keep data units.
  PlotWindow pw = MergePlotWindow(xm, ym, nm, xn, yn, nn, ov);
  if (!(pw.xlo < pw.xhi)) plot::WidenFlatRange(pw.xlo, pw.xlo, pw.xhi);
  if (!(pw.ylo < pw.yhi)) plot::WidenFlatRange(pw.ylo, pw.ylo, pw.yhi);

  auto accept = [&] {
    if (carry) gain = gain0 * gain;
    return MergeOutcome::kMerged;
  };
  auto give_up = [&] {
    restore_new();
    gain = gain0;
    return MergeOutcome::kGivenUp;
  };
  bool first_pass = true;
  for (;;) {
    DrawSets(xm, ym, nm, xn, yn, nn, pw, col);
    // Passes until one is accepted; a rejected one draws the sets again.
    for (;;) {
      // The region, and the factor over it.
      if (ov.overlap) {
        PickRegion(xl, xr, false, mouse, pw.xlo, pw.xhi, pw.ylo, pw.yhi);
        // The fade and the interpolation need both ends inside both sets,
        // whatever the factor's origin.
        if (!RegionInside(xm, nm, xn, nn, xl, xr)) {
          OutOfRange();
          continue;
        }
      }
      if (!first_pass) AskFactor(gain, area, quick);
      if (area) {
        float merged_area = 0.0f, g = gain;
        bool err = false;
        GFACT(xm, ym, nm, xl, xr, true, merged_area, g, err);
        if (err) continue;
        GFACT(xn, yn, nn, xl, xr, false, merged_area, g, err);
        if (err) continue;
        if (!UsableFactor(g)) {
          // A region of no width, or one holding no area in either set.
          con::Write(con::Message("MERGEit", 'W',
                                  ov.overlap ? "No scalefactor from this region; choose another."
                                             : "No scalefactor from the areas; enter one."));
          continue;
        }
        gain = g;
      }
      for (int i = 0; i < nn; ++i) yn[Z(i)] = gain * start[Z(i)];

      int a, b, unused;
      FindBracket(xm, nm, xl, a, unused);
      FindBracket(xm, nm, xr, b, unused);
      a = std::max(a, 1);
      if (nm - a + 1 > maxt) {
        plot::ClearTextWindow();
        con::Write(con::Message("MERGEit", 'W', "Region chosen too large for temp. storage:", '+'));
        con::Write(" Choose smaller region.");
        if (!ov.overlap) return give_up();
        restore_new();
        continue;
      }
      const int kept = std::max(0, nm - a + 1);
      std::copy_n(xm.begin() + (a - 1), kept, wx.begin());
      std::copy_n(ym.begin() + (a - 1), kept, wy.begin());
      auto restore_merged = [&](int count) {
        if (count >= a) {
          std::copy_n(wx.begin(), count - a + 1, xm.begin() + (a - 1));
          std::copy_n(wy.begin(), count - a + 1, ym.begin() + (a - 1));
        }
      };

      const int s = FadeRegion(xm, ym, a, b, xn, yn, nn, ov.overlap);
      const int nmold = nm;
      const int nmnew = MergedCount(b, nn, s);
      if (nmnew > maxm) {
        plot::ClearTextWindow();
        con::Write(con::Message("MERGEit", 'W', "Resulting array too large:", '+'));
        con::Write(" exceeds " + con::FmtI(nmnew, 5) + " points.");
        restore_merged(nmold);
        // Without an overlap there is no other region to try.
        if (!ov.overlap) return give_up();
        restore_new();
        continue;
      }
      AppendNew(xm, ym, b, xn, yn, nn, s);
      nm = nmnew;

      // The result over the plot, and the question.
      Curve(xm, ym, nm, pw, 1, col.result_lines);
      Curve(xm, ym, nm, pw, 0, col.result_points);
      if (ov.overlap) plot::ClearTextWindow();
      if (quick) return accept();
      con::Prompt("+Is this acceptable? (Y) ");
      const std::string answer = con::ReadLine(1);
      if (answer != "N" && answer != "n") return accept();

      // Taken back: everything as before the pass, then the factor dialogue.
      nm = nmold;
      first_pass = false;
      restore_merged(nm);
      restore_new();
      plat::ClearScreen(plat::kGClearScreen);
      plat::SetTextPosition(1, 1);
      break;
    }
  }
}

}  // namespace combine
