// The quick plot.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/fixedfmt.h"
#include "console/text.h"
#include "platform/screen.h"
#include "plot/axes.h"
#include "plot/curves.h"
#include "plot/gfxsetup.h"
#include "plot/qqp.h"

namespace plot {
namespace {

float Limited(double v) {
  const double big = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(v, -big, big));
}

// Round bounds of VMIN..VMAX with 10 divisions, then the lowest top reached
// with 2, 3, 4, 5, 6 or 8 divisions (at equal tops the earlier stays).
void RoundRange(float vmin, float vmax, float& lo, float& hi) {
  const float pair[2] = {vmin, vmax};
  float dmin, dmax;
  Scale(pair, 1.0f, 0.0f, 10.0f, 2, 0, 1, lo, hi, dmin, dmax);
  for (float axlen : {2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 8.0f}) {
    float f = lo, l = hi;
    Scale(pair, 1.0f, 0.0f, axlen, 2, 0, 1, f, l, dmin, dmax);
    if (l < hi) {
      lo = f;
      hi = l;
    }
  }
}

bool Usable(float lo, float hi) { return std::isfinite(lo) && std::isfinite(hi) && lo != hi; }

// The positive lower bound of a logarithmic axis whose given one is 0 or
// below: the largest HI * 10^-k * 2^m not above the data minimum, or
// HI / FALLBACK when no data minimum above zero is known. A top of 0 or below
// is taken from the data (1 when no value is above zero).
void RepairLog(float& lo, float& hi, float vmin, float vmax, float fallback) {
  if (lo > 0.0f && hi > 0.0f) return;
  if (!(hi > 0.0f)) hi = vmax > 0.0f ? vmax : 1.0f;
  if (!(lo > 0.0f)) {
    if (vmin > 0.0f) {
      lo = LogLowerBound(hi, vmin);
      // Doubled past the minimum, then halved once; a doubling that would
      // leave single precision stops where the bound still is not above it.
      for (int i = 0; i < 300 && lo <= vmin; ++i) {
        const float next = 2.0f * lo;
        if (!std::isfinite(next)) break;
        lo = next;
      }
      if (lo > vmin) lo = lo / 2.0f;
    } else {
      lo = hi / fallback;
    }
  }
  if (!(lo > 0.0f)) lo = std::numeric_limits<float>::min();
  if (lo == hi) lo = LogLowerBound(hi, hi);
}

void DrawFrame(float xlo, float xhi, float ylo, float yhi, bool xlog, bool ylog,
               std::string_view ytitle, const PlotColours& col) {
  TickPlans& plans = Session().quick_ticks;
  plat::ClearScreen(plat::kGClearScreen);
  DrawXAxes(xlo, xhi, xlog, plans.x, col);
  DrawYAxes(ylo, yhi, ylog, ytitle, plans.y, col);
}

// Lines in LINE colour, then (when POINTS >= 0) the points in that colour.
void DrawData(std::span<const float> x, std::span<const float> y, int n, float xlo, float xhi,
              float ylo, float yhi, int line, int points) {
  const PlotView view = SessionView(xlo, xhi, ylo, yhi);
  PlotCurve(view, x, y, n, {.mode = 1, .color = line});
  if (points >= 0) PlotCurve(view, x, y, n, {.mode = 0, .color = points});
}

// Asks for A,B of one axis; A = 0 takes B as A; A = 0 after that is refused.
void AskTransform(const std::string& tag, char axis, float& a, float& b) {
  const std::string v(1, axis);
  for (;;) {
    con::Prompt("+Enter A,B for " + v + " <= A*" + v + " + B (/ => (" + con::FmtF(a, 5, 2) + "," +
                con::FmtF(b, 8, 2) + ")) ");
    std::string ans = con::ReadLine(60);
    float na = a, nb = b;
    con::Parse2Num(ans, na, nb);
    if (na == 0.0f) {
      na = nb;
      nb = 0.0f;
    }
    if (na == 0.0f) {
      // The prompt overwrites its line: keep the message above it.
      con::Write(con::Message(tag, 'E', "A may not be 0!"));
      con::Write(" ");
      continue;
    }
    a = na;
    b = nb;
    return;
  }
}

// The quick plot as QQP and QQP2 draw it. With STACKED (the three-spectrum
// display, whose Y axis spans the bands of all three spectra) a fixed Y range
// is also the one the logarithmic Y is judged on, not the range of the one
// spectrum passed.
void QuickPlot(const std::string& tag, std::string_view ytitle, bool stacked, std::span<float> x,
               std::span<float> y, int n, float& xlo, float& xhi, float& ylo, float& yhi,
               bool& rescale, int& icurve) {
  PlotOptionsBlock& o = Session().options;
  n = std::clamp(n, 0, static_cast<int>(std::min(x.size(), y.size())));

  // 1. Graphics on first use; the top five text rows hold the prompts.
  if (!GraphicsSetUp()) {
    MSSETUP("", false);
    plat::SetTextWindow(1, 1, 5, Session().video_config.textcols);
  }
  const PlotColours col = PlotColoursOf(Session().video_config.colours);
  const std::string finite_msg = con::Message(tag, 'E', "Need finite range! ", '+');

  // 2. Data bounds.
  float f, l, vminx, vmaxx, vminy, vmaxy;
  const int nx = Scale(x, 1.0f, 0.0f, 10.0f, n, 0, 1, f, l, vminx, vmaxx);
  Scale(y, 1.0f, 0.0f, 10.0f, n, 0, 1, f, l, vminy, vmaxy);

  if (rescale) {
    // 4.-9. X range. A range without width is determined again from the data.
    bool from_data = false;
    for (;;) {
      if (!o.XFixed && (o.AutoRange || from_data)) {
        // Data of no width leave the range as passed; when that has no
        // width either, the retry widens it around the data (or around XLO
        // when there are none).
        if (nx > 0 && vminx < vmaxx)
          RoundRange(vminx, vmaxx, xlo, xhi);
        else if (from_data)
          WidenFlatRange(nx > 0 ? vminx : (std::isfinite(xlo) ? xlo : 0.0f), xlo, xhi);
      }
      const bool asklog = !o.XLog && !o.XLinear;
      if (!o.XLinear && vminx > 0.0f && n > 20 && vmaxx / x[10] > 33.0f) o.XLog = true;
      if (!o.XLog && 0.0f < xlo && xlo < 0.25f * xhi) xlo = 0.0f;
      if (!o.XNotAsked) {
        const float oldlo = xlo, oldhi = xhi;
        GetRange('X', xlo, xhi, vminx, vmaxx, o.XLog, asklog);
        if (xlo != oldlo || xhi != oldhi) o.AutoRange = true;
      }
      if (!Usable(xlo, xhi)) {
        con::Write(finite_msg);
        o.XFixed = false;
        from_data = true;
        continue;
      }
      break;
    }
    // 10. A logarithmic X axis needs bounds above zero.
    if (o.XLog) RepairLog(xlo, xhi, vminx, vmaxx, 1.0e6f);

    // 11.-14. Y range, from the points inside the X range.
    from_data = false;
    for (;;) {
      if (!o.YFixed && (o.AutoRange || from_data)) {
        const float wlo = std::min(xlo, xhi), whi = std::max(xlo, xhi);
        int count = 0;
        float ymin = 0.0f, ymax = 0.0f;
        for (int i = 0; i < n; ++i) {
          const float xi = x[static_cast<std::size_t>(i)], yi = y[static_cast<std::size_t>(i)];
          if (!(wlo <= xi && xi <= whi) || !std::isfinite(yi)) continue;
          if (count == 0 || yi < ymin) ymin = yi;
          if (count == 0 || yi > ymax) ymax = yi;
          ++count;
        }
        if (count == 0) {
          ylo = -0.001f;
          yhi = 0.001f;
          con::Write(con::Message(tag, 'W', "No data in X-range."));
        } else if (ymin == ymax) {
          WidenFlatRange(ymin, ylo, yhi);
        } else {
          RoundRange(ymin, ymax, ylo, yhi);
          vminy = ymin;
          vmaxy = ymax;
        }
      }
      const bool asklog = !o.YLog && !o.YLinear;
      const bool bands = stacked && o.YFixed;
      const float jmin = bands ? std::min(ylo, yhi) : vminy;
      const float jmax = bands ? std::max(ylo, yhi) : vmaxy;
      if (!o.YLinear && jmin > 0.0f && jmax / jmin > 33.0f) o.YLog = true;
      if (!o.YLog && 0.0f < ylo && ylo < 0.33f * yhi) ylo = 0.0f;
      if (!o.YNotAsked) GetRange('Y', ylo, yhi, vminy, vmaxy, o.YLog, asklog);
      if (!Usable(ylo, yhi)) {
        con::Write(finite_msg);
        o.YFixed = false;
        from_data = true;
        continue;
      }
      break;
    }
    if (o.YLog) RepairLog(ylo, yhi, vminy, vmaxy, 1.0e4f);

    // 15. The frame.
    DrawFrame(xlo, xhi, ylo, yhi, o.XLog, o.YLog, ytitle, col);
  }

  // 16. The curve's colour.
  int colour = col.grey;
  if (icurve >= 0) {
    const int c = std::max<int>(Session().video_config.colours, 2);
    icurve = icurve + 1;
    colour = (c - 1) - (icurve % (c - 1));
    if (colour == 8) {
      colour = 7;
      icurve = icurve + 1;
    }
  }

  // 17. A fresh prompt window.
  if (GraphicsSetUp()) {
    plat::ClearScreen(plat::kGWindow);
    plat::SetTextPosition(1, 1);
  }

  // 18. Connecting lines in grey, then the points in the curve's colour.
  DrawData(x, y, n, xlo, xhi, ylo, yhi, col.grey, colour);
  rescale = false;

  // 20. The A,B rescaling, tried on a copy of the data until accepted.
  while (o.XTransform || o.YTransform) {
    float ax = 1.0f, bx = 0.0f, ay = 1.0f, by = 0.0f;
    if (o.XTransform) AskTransform(tag, 'X', ax, bx);
    if (o.YTransform) AskTransform(tag, 'Y', ay, by);
    const std::vector<float> xcopy(x.begin(), x.begin() + n), ycopy(y.begin(), y.begin() + n);
    DrawData(x, y, n, xlo, xhi, ylo, yhi, col.before, -1);
    for (int i = 0; i < n; ++i) {
      x[static_cast<std::size_t>(i)] = ax * x[static_cast<std::size_t>(i)] + bx;
      y[static_cast<std::size_t>(i)] = ay * y[static_cast<std::size_t>(i)] + by;
    }
    DrawData(x, y, n, xlo, xhi, ylo, yhi, col.grey, colour);
    con::Prompt(" OK? (Y) ");
    std::string ans = con::ReadLine(1);
    const char c = ans.empty() ? ' ' : ans[0];
    if (c == 'Y' || c == 'y' || c == ' ') break;
    plat::ClearScreen(plat::kGWindow);
    plat::SetTextPosition(2, 1);
    DrawData(x, y, n, xlo, xhi, ylo, yhi, col.grey, -1);
    std::copy(xcopy.begin(), xcopy.end(), x.begin());
    std::copy(ycopy.begin(), ycopy.end(), y.begin());
  }
}

}  // namespace

PlotView SessionView(float xlo, float xhi, float ylo, float yhi) {
  const PlotOptionsBlock& o = Session().options;
  return {xlo, xhi, ylo, yhi, o.XLog, o.YLog};
}

PlotColours PlotColoursOf(int c) {
  if (c < 2) c = 2;
  return {c - 1, std::max(c - 4, 1), std::max(c - 3, 1), std::max(c - 2, 1), std::min(8, c - 1),
          std::min(7, c - 1)};
}

// Bounds around a single value: 1% either side, or +-0.001 around zero.
void WidenFlatRange(float v, float& lo, float& hi) {
  if (!std::isfinite(v) || v == 0.0f) {
    lo = -0.001f;
    hi = 0.001f;
    return;
  }
  const double a = std::fabs(static_cast<double>(v));
  lo = Limited(v - 0.01 * a);
  hi = Limited(v + 0.01 * a);
  if (!(lo < hi)) {
    lo = std::nextafter(v, -std::numeric_limits<float>::infinity());
    hi = std::nextafter(v, std::numeric_limits<float>::infinity());
  }
}

void DrawXAxes(float xlo, float xhi, bool xlog, TickPlan& p, const PlotColours& col) {
  const PlotAreaBlock& area = Session().area;
  const int left = area.left, bottom = area.bottom, top = area.top;
  const int w = area.right - left;
  const AxisColours ac = col.Axes();
  const AxisPlace below{.x0 = left, .y0 = bottom, .len = w};
  const AxisPlace above{.x0 = left, .y0 = top, .len = -w};
  if (!xlog) {
    PlanTicks(xlo, xhi, p.ndiv, p.nstep, p.nlab, p.offset);
    p.nlab = DrawAxis(below, xlo, xhi, {p.ndiv, p.nstep, p.offset}, ac);
    p.nlab = DrawAxis(above, xlo, xhi, {-p.ndiv, p.nstep, p.offset}, ac);
  } else {
    DrawLogAxis(below, xlo, xhi, 1, 9, ac);
    DrawLogAxis(above, xlo, xhi, -1, 9, ac);
  }
}

void DrawYAxes(float ylo, float yhi, bool ylog, std::string_view ytitle, TickPlan& p,
               const PlotColours& col) {
  const PlotAreaBlock& area = Session().area;
  const int left = area.left, bottom = area.bottom, right = area.right;
  const int h = area.top - bottom;
  const AxisColours ac = col.Axes();
  const AxisPlace leftside{.x0 = left, .y0 = bottom, .len = h, .dx = 0, .dy = 1, .title = ytitle};
  const AxisPlace rightside{.x0 = right, .y0 = bottom, .len = -h, .dx = 0, .dy = 1};
  if (!ylog) {
    PlanTicks(ylo, yhi, p.ndiv, p.nstep, p.nlab, p.offset);
    p.nlab = DrawAxis(leftside, ylo, yhi, {-p.ndiv, -p.nstep, p.offset}, ac);
    p.nlab = DrawAxis(rightside, ylo, yhi, {p.ndiv, -p.nstep, p.offset}, ac);
  } else {
    DrawLogAxis(leftside, ylo, yhi, -1, -9, ac);
    DrawLogAxis(rightside, ylo, yhi, 1, -9, ac);
  }
}

void QQP(std::span<float> x, std::span<float> y, int n, float& xlo, float& xhi, float& ylo,
         float& yhi, bool& rescale, int& icurve) {
  QuickPlot("QQP", " ", false, x, y, n, xlo, xhi, ylo, yhi, rescale, icurve);
}

void QQP2(std::span<float> x, std::span<float> y, int n, float& xlo, float& xhi, float& ylo,
          float& yhi, bool& rescale, int& icurve) {
  QuickPlot("QQP2", con::FmtA("Trans             Rback               Refl", 60), true, x, y, n,
            xlo, xhi, ylo, yhi, rescale, icurve);
}

}  // namespace plot
