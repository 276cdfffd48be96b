// The quick plot.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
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

// The quick plot as QQP and QQP2 draw it, step by step. With STACKED (the
// three-spectrum display, whose Y axis spans the bands of all three spectra)
// a fixed Y range is also the one the logarithmic Y is judged on, not the
// range of the one spectrum passed.
class QuickPlot {
 public:
  QuickPlot(std::string tag, std::string_view ytitle, bool stacked, std::span<float> x,
            std::span<float> y, int n, QuickView& view)
      : tag_(std::move(tag)),
        ytitle_(ytitle),
        stacked_(stacked),
        x_(x),
        y_(y),
        n_(std::clamp(n, 0, static_cast<int>(std::min(x.size(), y.size())))),
        xlo_(view.xlo),
        xhi_(view.xhi),
        ylo_(view.ylo),
        yhi_(view.yhi),
        o_(Session().options) {}

  void Run(bool& rescale, int& icurve);

 private:
  void StartGraphics();
  void DataBounds();
  void ChooseXRange();
  void YRangeFromData();
  void ChooseYRange();
  int CurveColour(int& icurve) const;
  void Draw(int line, int points) const {
    DrawData(x_, y_, n_, xlo_, xhi_, ylo_, yhi_, line, points);
  }
  void Transform(int colour);

  const std::string tag_;
  const std::string_view ytitle_;
  const bool stacked_;
  const std::span<float> x_, y_;
  const int n_;
  float &xlo_, &xhi_, &ylo_, &yhi_;
  PlotOptionsBlock& o_;
  PlotColours col_{};
  std::string finite_msg_;
  int nx_ = 0;  // finite X values
  float vminx_ = 0.0f, vmaxx_ = 0.0f, vminy_ = 0.0f, vmaxy_ = 0.0f;
};

// Graphics on first use; the top five text rows hold the prompts.
void QuickPlot::StartGraphics() {
  const PlotState& ps = Session();
  if (!GraphicsSetUp()) {
    MSSETUP("", false);
    plat::SetTextWindow(1, 1, 5, ps.video_config.textcols);
  }
  col_ = PlotColoursOf(ps.video_config.colours);
  finite_msg_ = con::Message(tag_, 'E', "Need finite range! ", '+');
}

void QuickPlot::DataBounds() {
  float f = 0.0f, l = 0.0f;
  nx_ = Scale(x_, 1.0f, 0.0f, 10.0f, n_, 0, 1, f, l, vminx_, vmaxx_);
  Scale(y_, 1.0f, 0.0f, 10.0f, n_, 0, 1, f, l, vminy_, vmaxy_);
}

// The X range. A range without width is determined again from the data; a
// logarithmic X axis needs bounds above zero.
void QuickPlot::ChooseXRange() {
  bool from_data = false;
  for (;;) {
    if (!o_.XFixed && (o_.AutoRange || from_data)) {
      // Data of no width leave the range as passed; when that has no width
      // either, the retry widens it around the data (or around XLO when
      // there are none).
      if (nx_ > 0 && vminx_ < vmaxx_) RoundRange(vminx_, vmaxx_, xlo_, xhi_);
      else if (from_data)
        WidenFlatRange(nx_ > 0 ? vminx_ : (std::isfinite(xlo_) ? xlo_ : 0.0f), xlo_, xhi_);
    }
    const bool asklog = !o_.XLog && !o_.XLinear;
    if (!o_.XLinear && vminx_ > 0.0f && n_ > 20 && vmaxx_ / x_[10] > 33.0f) o_.XLog = true;
    if (!o_.XLog && 0.0f < xlo_ && xlo_ < 0.25f * xhi_) xlo_ = 0.0f;
    if (!o_.XNotAsked) {
      const float oldlo = xlo_, oldhi = xhi_;
      GetRange('X', xlo_, xhi_, vminx_, vmaxx_, o_.XLog, asklog);
      if (xlo_ != oldlo || xhi_ != oldhi) o_.AutoRange = true;
    }
    if (Usable(xlo_, xhi_)) break;
    con::Write(finite_msg_);
    o_.XFixed = false;
    from_data = true;
  }
  if (o_.XLog) RepairLog(xlo_, xhi_, vminx_, vmaxx_, 1.0e6f);
}

// The Y range from the points inside the X range.
void QuickPlot::YRangeFromData() {
  const float wlo = std::min(xlo_, xhi_), whi = std::max(xlo_, xhi_);
  int count = 0;
  float ymin = 0.0f, ymax = 0.0f;
  for (int i = 0; i < n_; ++i) {
    const float xi = x_[static_cast<std::size_t>(i)], yi = y_[static_cast<std::size_t>(i)];
    if (!(wlo <= xi && xi <= whi) || !std::isfinite(yi)) continue;
    if (count == 0 || yi < ymin) ymin = yi;
    if (count == 0 || yi > ymax) ymax = yi;
    ++count;
  }
  if (count == 0) {
    ylo_ = -0.001f;
    yhi_ = 0.001f;
    con::Write(con::Message(tag_, 'W', "No data in X-range."));
  } else if (ymin == ymax) {
    WidenFlatRange(ymin, ylo_, yhi_);
  } else {
    RoundRange(ymin, ymax, ylo_, yhi_);
    vminy_ = ymin;
    vmaxy_ = ymax;
  }
}

void QuickPlot::ChooseYRange() {
  bool from_data = false;
  for (;;) {
    if (!o_.YFixed && (o_.AutoRange || from_data)) YRangeFromData();
    const bool asklog = !o_.YLog && !o_.YLinear;
    const bool bands = stacked_ && o_.YFixed;
    const float jmin = bands ? std::min(ylo_, yhi_) : vminy_;
    const float jmax = bands ? std::max(ylo_, yhi_) : vmaxy_;
    if (!o_.YLinear && jmin > 0.0f && jmax / jmin > 33.0f) o_.YLog = true;
    if (!o_.YLog && 0.0f < ylo_ && ylo_ < 0.33f * yhi_) ylo_ = 0.0f;
    if (!o_.YNotAsked) GetRange('Y', ylo_, yhi_, vminy_, vmaxy_, o_.YLog, asklog);
    if (Usable(ylo_, yhi_)) break;
    con::Write(finite_msg_);
    o_.YFixed = false;
    from_data = true;
  }
  if (o_.YLog) RepairLog(ylo_, yhi_, vminy_, vmaxy_, 1.0e4f);
}

// The curve's colour: the next one for each curve, grey for a negative
// ICURVE.
int QuickPlot::CurveColour(int& icurve) const {
  if (icurve < 0) return col_.grey;
  const int c = std::max<int>(Session().video_config.colours, 2);
  icurve = icurve + 1;
  int colour = (c - 1) - (icurve % (c - 1));
  if (colour == 8) {
    colour = 7;
    icurve = icurve + 1;
  }
  return colour;
}

// The A,B rescaling, tried on a copy of the data until accepted.
void QuickPlot::Transform(int colour) {
  while (o_.XTransform || o_.YTransform) {
    float ax = 1.0f, bx = 0.0f, ay = 1.0f, by = 0.0f;
    if (o_.XTransform) AskTransform(tag_, 'X', ax, bx);
    if (o_.YTransform) AskTransform(tag_, 'Y', ay, by);
    const std::vector<float> xcopy(x_.begin(), x_.begin() + n_), ycopy(y_.begin(), y_.begin() + n_);
    Draw(col_.before, -1);
    for (int i = 0; i < n_; ++i) {
      x_[static_cast<std::size_t>(i)] = ax * x_[static_cast<std::size_t>(i)] + bx;
      y_[static_cast<std::size_t>(i)] = ay * y_[static_cast<std::size_t>(i)] + by;
    }
    Draw(col_.grey, colour);
    con::Prompt(" OK? (Y) ");
    std::string ans = con::ReadLine(1);
    const char c = ans.empty() ? ' ' : ans[0];
    if (c == 'Y' || c == 'y' || c == ' ') break;
    plat::ClearScreen(plat::kGWindow);
    plat::SetTextPosition(2, 1);
    Draw(col_.grey, -1);
    std::copy(xcopy.begin(), xcopy.end(), x_.begin());
    std::copy(ycopy.begin(), ycopy.end(), y_.begin());
  }
}

void QuickPlot::Run(bool& rescale, int& icurve) {
  StartGraphics();
  DataBounds();
  if (rescale) {
    ChooseXRange();
    ChooseYRange();
    DrawFrame(xlo_, xhi_, ylo_, yhi_, o_.XLog, o_.YLog, ytitle_, col_);
  }
  const int colour = CurveColour(icurve);
  // A fresh prompt window.
  if (GraphicsSetUp()) {
    plat::ClearScreen(plat::kGWindow);
    plat::SetTextPosition(1, 1);
  }
  // Connecting lines in grey, then the points in the curve's colour.
  Draw(col_.grey, colour);
  rescale = false;
  Transform(colour);
}

}  // namespace

PlotView SessionView(float xlo, float xhi, float ylo, float yhi) {
  const PlotOptionsBlock& o = Session().options;
  return {xlo, xhi, ylo, yhi, o.XLog, o.YLog};
}

PlotView SessionView(const QuickView& view) {
  return SessionView(view.xlo, view.xhi, view.ylo, view.yhi);
}

PlotColours PlotColoursOf(int c) {
  if (c < 2) c = 2;
  return {c - 1,
          std::max(c - 4, 1),
          std::max(c - 3, 1),
          std::max(c - 2, 1),
          std::min(8, c - 1),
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

void QQP(std::span<float> x, std::span<float> y, int n, QuickView& view) {
  QuickPlot("QQP", " ", false, x, y, n, view).Run(view.rescale, view.curve);
}

void QQP2(std::span<float> x, std::span<float> y, int n, QuickView& view) {
  QuickPlot("QQP2", con::FmtA("Trans             Rback               Refl", 60), true, x, y, n,
            view)
      .Run(view.rescale, view.curve);
}

}  // namespace plot
