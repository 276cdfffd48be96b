// Axes, ticks and labels.
#include "plot/axes.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/fixedfmt.h"
#include "console/formatnum.h"
#include "console/text.h"
#include "platform/screen.h"
#include "plot/gfxsetup.h"

namespace plot {

namespace {

// Zero counts as positive, so a side is 1 or -1 and can be used as a factor.
int SignOf(int v) { return v < 0 ? -1 : 1; }

// Pixel coordinates (y upward from the bottom row) to the screen.
void MoveUp(int x, int y) { plat::MoveTo(x, Session().screen.ymax - y); }
void LineUp(int x, int y) { plat::LineTo(x, Session().screen.ymax - y); }

// The font strings are blank-padded to 24 characters, so the padding is cut off first.
void SelectFont(const std::string& options) { plat::SetFont(con::Trim(options)); }

plat::FontInfo SelectedFontInfo() {
  plat::FontInfo info;
  plat::GetFontInfo(info);
  return info;
}

// Point at fraction F of the way from (X0, Y0) to (X1, Y1), truncated.
void Along(int x0, int y0, int x1, int y1, float f, int& px, int& py) {
  px = static_cast<int>(static_cast<float>(x0) + f * static_cast<float>(x1 - x0));
  py = static_cast<int>(static_cast<float>(y0) + f * static_cast<float>(y1 - y0));
}

}  // namespace

// Scales the range by tens into 8 to 80 and rounds it to get the number of divisions. For 0 to 5,
// r becomes 50: 50 divisions of 0.1 with a major tick every 10, that is at 0, 1, 2 and so on.
// OFFSET is written only when LO is negative and HI is not; otherwise the caller's value stays.
void PlanTicks(float lo, float hi, int& ndiv, int& nstep, int& nlab, int& offset) {
  float r = std::fabs(hi - lo);
  if (!(r > 0.0f) || !std::isfinite(r)) {
    // A range of no width (or none at all): a plain plan of ten divisions.
    ndiv = 10;
    nstep = nlab = 2;
    return;
  }
  while (r < 8.0f) r = 10.0f * r;
  while (r > 80.0f) r = r / 10.0f;
  ndiv = static_cast<int>(r + 0.5f);
  if (ndiv <= 14) nstep = nlab = 2;
  else if (ndiv <= 34) nstep = nlab = 5;
  else nstep = nlab = 10;
  // Shifts the major ticks so that one falls on zero. K is the division nearest zero and M is K
  // rounded up to a multiple of NSTEP, which leaves an offset of 1 to NSTEP. For -3 to 7 there are
  // 10 divisions with NSTEP 2: k = 3, m = 4, offset = 1, and LinearTicks marks divisions 1, 3, 5
  // as major, the values -2, 0, 2.
  if (lo < 0.0f && 0.0f <= hi) {
    int k = static_cast<int>(-lo / std::fabs(hi - lo) * static_cast<float>(ndiv) + 0.5f);
    int m = ((k + nstep - 1) / nstep) * nstep;
    offset = nstep + k - m;
  }
}

// The tick runs along (-dy, dx) times SIDE: on an axis going right (1, 0), side 1 points up and
// side -1 down. MINOR 0 gives the long tick.
void DrawTick(int x, int y, int dx, int dy, int minor, int side, int color) {
  const TickBlock& ticks = Session().ticks;
  int len = minor == 0 ? ticks.long_tick : ticks.short_tick;
  int old = plat::SetColor(color);
  MoveUp(x, y);
  LineUp(x - side * dy * len, y + side * dx * len);
  if (old >= 0) plat::SetColor(old);
}

// A value that is not finite gives an empty mantissa, which DrawTickLabel takes as nothing to
// draw.
TickLabelText TickLabel(float value) {
  TickLabelText t;
  if (!std::isfinite(value)) return t;
  float a = std::fabs(value);
  if (value != 0.0f && (a < 1.0e-4f || a >= 1.0e5f)) {
    t.exponent_form = true;
    // The digits after the point are regrouped with one digit in front, so the exponent drops by
    // one: 250000 as 0.25000E+06 becomes " 2.5" and "E5". The point ends the stripping of zeros,
    // so 200000 gives " 2.".
    std::string e = con::FmtE(value, 12, 5);
    std::size_t point = e.find('.');
    std::size_t letter = e.find('E');
    std::string digits = point == std::string::npos ? "10000" : e.substr(point + 1, 5);
    std::string m =
        std::string(value < 0.0f ? "-" : " ") + digits.substr(0, 1) + "." + digits.substr(1);
    while (!m.empty() && m.back() == '0') m.pop_back();
    t.mantissa = m;
    int expo = letter == std::string::npos ? 0 : std::atoi(e.c_str() + letter + 1);
    t.exponent = "E" + std::to_string(expo - 1);
    return t;
  }
  // A fraction written with its point first gets its zero; the text decides,
  // since a value just below 1 (a tick computed in single precision) is
  // written "1.".
  t.mantissa = con::FormatNum(value, 5);
  if (t.mantissa.front() == '.') t.mantissa.insert(t.mantissa.begin(), '0');
  return t;
}

// Places the text A pixels along the axis and C pixels along the perpendicular (-dy, dx), on the
// side away from the ticks. The exponent form takes two lines, with the exponent at EA, EC. Each
// label drawn overwrites the offset that DrawAxisTitle reads.
void DrawTickLabel(int x, int y, int dx, int dy, float value, const Sides& side, int color) {
  SelectFont(Session().fonts.annotation);
  plat::FontInfo info = SelectedFontInfo();
  const int ascent = info.ascent, ph = info.pixheight, aw = info.avgwidth;
  int old = plat::SetColor(color);

  TickLabelText text = TickLabel(value);
  if (text.mantissa.empty()) {
    if (old >= 0) plat::SetColor(old);
    return;
  }
  const bool expo = text.exponent_form;
  const int w = plat::GetGTextExtent(text.mantissa);
  const int t = side[1];
  int a, c, ea, ec;
  int16_t& offset = Session().label_offset.offset;
  // Text across the axis, as for level labels on a vertical axis. A centres one line on the tick,
  // or puts the mantissa above it and the exponent below.
  if (side[2] < 0) {
    a = expo ? ph : ascent / 2;
    if (t < 0) {
      c = 2 * aw + w;
      offset = static_cast<int16_t>(c + aw);
    } else {
      c = -aw;
      offset = static_cast<int16_t>(-2 * aw - w);
    }
    ea = 0;
    ec = c;
  } else {
    // Text along the axis, centred on the tick. C is where the top of the text lies, so on the far
    // side it includes the height of the lines themselves.
    a = -w / 2;
    if (t < 0) {
      c = expo ? 3 * ph : 2 * ph;
      offset = static_cast<int16_t>(1.1f * static_cast<float>(ph) + static_cast<float>(c));
    } else {
      c = -ph;
      offset = static_cast<int16_t>(-(expo ? 3.1f : 2.1f) * static_cast<float>(ph));
    }
    ea = a;
    ec = c - ph;
  }
  if (side[2] > 0) plat::SetGTextVector(dx, dy);
  else plat::SetGTextVector(dy, -dx);
  MoveUp(x + dx * a - dy * c, y + dx * c + dy * a);
  plat::OutGText(text.mantissa);
  if (expo) {
    MoveUp(x + dx * ea - dy * ec, y + dx * ec + dy * ea);
    plat::OutGText(text.exponent);
  }
  if (old >= 0) plat::SetColor(old);
}

// Needs the label offset of the same axis, so it must run after the labels. A title of fewer than
// two characters after trimming is not drawn.
void DrawAxisTitle(int x, int y, int dx, int dy, std::string_view title, const Sides& side,
                   int color) {
  int old = plat::SetColor(color);
  int l = con::TrimLen(title);
  if (l > 1) {
    SelectFont(Session().fonts.labeling);
    plat::FontInfo info = SelectedFontInfo();
    std::string_view text = title.substr(0, static_cast<std::size_t>(l));
    int w = plat::GetGTextExtent(text);
    int a = -w / 2;
    const int offset = Session().label_offset.offset;
    // Text hangs from its top edge, so on this side one more text height keeps it clear of the
    // labels.
    int c = side[1] < 0 ? offset + info.pixheight : offset;
    plat::SetGTextVector(dx, dy);
    MoveUp(x + dx * a - dy * c, y + dx * c + dy * a);
    plat::OutGText(text);
  }
  if (old >= 0) plat::SetColor(old);
}

// Returns n + 1 ticks with WHERE as a fraction of the axis. Signs are dropped because DrawAxis
// uses them for the sides; zero counts are raised to 1 to keep the divisions below valid.
std::vector<AxisTick> LinearTicks(float vlo, float vhi, int ndiv, int nstep, int offset) {
  std::vector<AxisTick> ticks;
  if (!std::isfinite(vlo) || !std::isfinite(vhi)) return ticks;
  int n = std::abs(ndiv), s = std::abs(nstep), p = std::abs(offset);
  if (n < 1) n = 1;
  if (s < 1) s = 1;
  const bool width = vhi != vlo;
  const float h = width ? (vhi - vlo) / static_cast<float>(n) : 0.0f;
  for (int i = 0; i <= n; ++i) {
    AxisTick t;
    if (width) {
      t.value = vlo + static_cast<float>(i) * h;
      // Rounding can leave a tiny remainder where zero is meant, which would be labelled in
      // exponent form. It is compared with the step, so the test works at any scale.
      if (std::fabs(t.value / h) < 1.0e-5f) t.value = 0.0f;
      t.where = (t.value - vlo) / (vhi - vlo);
    } else {
      // An axis of no width: ticks evenly along it, every one showing VLO.
      t.value = vlo;
      t.where = static_cast<float>(i) / static_cast<float>(n);
    }
    // Ticks before the offset count too: with p = 5 and s = 5, division 0 gives -5 % 5 = 0 and is
    // major.
    t.major = (i - p) % s == 0;
    ticks.push_back(t);
  }
  return ticks;
}

// Walks up from the power of ten at or below the smaller value, adding D each time. With 9 steps,
// 20 to 300 starts at 10 (skipped, before the axis), marks 20 to 90, then 100 as the one major
// tick, then 200 and 300.
std::vector<AxisTick> LogTicks(float vlo, float vhi, int nsub) {
  std::vector<AxisTick> ticks;
  const int n = nsub == 0 ? 9 : std::abs(nsub);
  const float lo = std::min(vlo, vhi), hi = std::max(vlo, vhi);
  // Only an axis between two distinct positive values has decades to mark.
  if (!(lo > 0.0f && hi > lo && std::isfinite(hi))) return ticks;
  const float lmin = std::log10(lo), lmax = std::log10(hi);
  if (!(lmax > lmin)) return ticks;
  const int e = static_cast<int>(std::floor(lmin));
  float v = static_cast<float>(std::pow(10.0, e));
  float d = v;
  for (int i = 0; i < 100000; ++i) {
    const float f = (std::log10(v) - lmin) / (lmax - lmin);
    // Written as a negation so that a NaN ends the walk as well.
    if (!(f <= 1.0f)) break;
    const int k = i % n;
    // A decade, cleaned of rounding.
    if (k == 0) v = static_cast<float>(std::pow(10.0, std::nearbyint(std::log10(v))));
    if (f >= 0.0f) ticks.push_back({v, f, k == 0});
    // The step grows tenfold at each new decade; the first already has its own step.
    if (k == 0 && i > 0) d = 10.0f * d;
    v = v + d;
  }
  return ticks;
}

namespace {

// The ticks of an axis from (X0, Y0) to (EX, EY) (none at the ends), the
// labels of its major ticks when SIDE[0] > 0, and its title.
void DrawTicked(int x0, int y0, int ex, int ey, int dx, int dy, std::string_view title,
                const std::vector<AxisTick>& ticks, const Sides& side, int ctick, int ctitle,
                int clabel) {
  for (const AxisTick& t : ticks) {
    int px, py;
    Along(x0, y0, ex, ey, t.where, px, py);
    if (t.where > 0.0f && t.where < 1.0f) DrawTick(px, py, dx, dy, t.major ? 0 : 1, side[1], ctick);
    // Labels are drawn at the axis ends too, where the tick itself is left out.
    if (side[0] > 0 && t.major) DrawTickLabel(px, py, dx, dy, t.value, side, clabel);
  }
  DrawAxisTitle((x0 + ex) / 2, (y0 + ey) / 2, dx, dy, title, side, ctitle);
}

}  // namespace

// The signs of the length, NDIV and NSTEP switch labels, tick side and text direction; their
// absolute values give the geometry. A length of -400 draws 400 pixels without labels.
int DrawAxis(const AxisPlace& at, float vlo, float vhi, const AxisDivisions& div,
             const AxisColours& col) {
  const int ex = at.x0 + at.dx * std::abs(at.len), ey = at.y0 + at.dy * std::abs(at.len);
  int old = plat::SetColor(col.axis);
  MoveUp(at.x0, at.y0);
  LineUp(ex, ey);
  const Sides side = {SignOf(at.len), SignOf(div.ndiv), SignOf(div.nstep)};
  DrawTicked(at.x0, at.y0, ex, ey, at.dx, at.dy, at.title,
             LinearTicks(vlo, vhi, div.ndiv, div.nstep, div.offset), side, col.tick, col.title,
             col.label);
  if (old >= 0) plat::SetColor(old);
  return div.nstep;
}

void DrawLogAxis(const AxisPlace& at, float vlo, float vhi, int tside, int nsub,
                 const AxisColours& col) {
  int ex = at.x0 + at.dx * std::abs(at.len), ey = at.y0 + at.dy * std::abs(at.len);
  int old = plat::SetColor(col.axis);
  MoveUp(at.x0, at.y0);
  LineUp(ex, ey);
  const Sides side = {SignOf(at.len), SignOf(tside), SignOf(nsub)};
  // The axis is walked from the smaller value.
  int sx = at.x0, sy = at.y0;
  // LogTicks measures from the smaller value, so for 1000 to 1 the ends are swapped, after the
  // line is drawn, and fraction 0 falls on the far end.
  if (vlo >= vhi) {
    std::swap(sx, ex);
    std::swap(sy, ey);
  }
  DrawTicked(sx, sy, ex, ey, at.dx, at.dy, at.title, LogTicks(vlo, vhi, nsub), side, col.tick,
             col.title, col.label);
  if (old >= 0) plat::SetColor(old);
}

}  // namespace plot
