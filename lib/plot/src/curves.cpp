// Curves and symbols.
#include "plot/curves.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/screen.h"
#include "plot/gfxsetup.h"
#include "plot/state.h"

namespace plot {

namespace {

// A corner's coordinate in the 16-bit range of the polygon (a huge marker
// size from a configuration file must not overflow the conversion).
int16_t Corner(double v) {
  // The negated test also catches NaN, which becomes -32768.
  if (!(v > -32768.0)) return -32768;
  if (!(v < 32767.0)) return 32767;
  return static_cast<int16_t>(std::trunc(v));
}

// The shape of a symbol of TYPE: one of its own, or the last one.
const SymbolShape& PickShape(int type) {
  // Only the last digit of TYPE picks a shape, so 2 and 12 share one. The choice is stored in the
  // session, and other digits reuse it; until one is chosen there are 0 corners and DrawSymbol
  // draws nothing.
  SymbolShape& shape = Session().symbol;
  const double pi = std::atan2(0.0, -1.0);
  switch (type % 10) {
    case 1:
      shape = {3, -pi / 2.0};
      break;
    case 2:
      shape = {4, pi / 4.0};
      break;
    case 3:
      shape = {4, pi / 2.0};
      break;
    case 4:
      shape = {6, pi / 2.0};
      break;
    default:
      break;
  }
  return shape;
}

}  // namespace

// Types above 10 are outlined, the rest filled. SIZE is the distance from centre to corner: with 4
// corners, start pi/4, size 5 and x = 100, the corners fall at 103 and 96 after truncation.
void DrawSymbol(int type, int color, int x, int y, float size) {
  const double pi = std::atan2(0.0, -1.0);
  int old = plat::SetColor(color);
  const int control = type > 10 ? plat::kGBorder : plat::kGFillInterior;
  const auto [corners, start] = PickShape(type);
  if (corners > 0) {
    std::vector<plat::XYCoord> points;
    for (int j = 0; j < corners; ++j) {
      double angle = j * 2.0 * pi / corners + start;
      plat::XYCoord p;
      p.x = Corner(x + size * std::cos(angle));
      p.y = Corner(y + size * std::sin(angle));
      points.push_back(p);
    }
    plat::Polygon(control, points);
  }
  if (old >= 0) plat::SetColor(old);
}

// Draws inside the plot rectangle, then sets the viewport back to the whole screen, which the axis
// routines count their pixels from. A positive mode draws lines, 0 points, a negative one both;
// symbols come last, on top.
void PlotCurve(const PlotView& view, std::span<const float> x, std::span<const float> y, int n,
               const CurveStyle& style) {
  // Keeps the index inside both spans; a negative count becomes 0.
  n = std::clamp(n, 0, static_cast<int>(std::min(x.size(), y.size())));
  const PlotState& ps = Session();
  plat::SetViewport(ps.area.left, ps.screen.ymax - ps.area.top, ps.area.right,
                    ps.screen.ymax - ps.area.bottom);
  int old = plat::SetColor(style.color);

  auto axis = [](bool log, float v) {
    return log ? std::log10(static_cast<double>(v)) : static_cast<double>(v);
  };
  const double x1 = axis(view.xlog, view.xlo), x2 = axis(view.xlog, view.xhi);
  const double y1 = axis(view.ylog, view.ylo), y2 = axis(view.ylog, view.yhi);
  const bool mirror = view.xhi < view.xlo;

  // Window coordinates of point i; false when it cannot be shown.
  auto at = [&](int i, double& wx, double& wy) {
    // Scaling comes before the logarithm and in single precision, so a product that overflows is
    // left out as not finite.
    float sx = style.scale[0] * x[static_cast<std::size_t>(i)] + style.offset[0];
    float sy = style.scale[1] * y[static_cast<std::size_t>(i)] + style.offset[1];
    if (!std::isfinite(sx) || !std::isfinite(sy)) return false;
    if ((view.xlog && !(sx > 0.0f)) || (view.ylog && !(sy > 0.0f))) return false;
    wx = axis(view.xlog, sx);
    wy = axis(view.ylog, sy);
    // Reflects the point about the middle of a reversed axis: on 10 to 0, x = 2 goes to 8. On a
    // logarithmic axis the logarithms are reflected.
    if (mirror) wx = x1 + x2 - wx;
    return true;
  };

  if (!plat::Rasterising()) {
    // Nothing can show the curve; only the shape its symbols leave behind
    // is kept.
    double wx, wy;
    if (style.symtype != 0 && plat::SetWindow(view.ylo < view.yhi, x1, y1, x2, y2)) {
      // One point that can be shown is enough, since all symbols of the curve have the same type.
      // A step below 1 would never advance.
      for (int i = 0; i < n; i += std::max(style.symstep, 1)) {
        if (at(i, wx, wy)) {
          PickShape(style.symtype);
          break;
        }
      }
    }
  } else if (plat::SetWindow(view.ylo < view.yhi, x1, y1, x2, y2)) {
    double wx, wy;
    if (style.mode != 0) {
      bool started = false;
      for (int i = 0; i < n; ++i) {
        // A skipped point does not break the line: its neighbours are joined directly.
        if (!at(i, wx, wy)) continue;
        if (!started) {
          plat::MoveToW(wx, wy);
          started = true;
        } else if (plat::LineToW(wx, wy) == 0) {
          // When no segment was drawn, the pen still moves here so the next one starts from this
          // point.
          plat::MoveToW(wx, wy);
        }
      }
    }
    if (style.mode <= 0) {
      for (int i = 0; i < n; ++i)
        if (at(i, wx, wy)) plat::SetPixelW(wx, wy);
    }
    if (style.symtype != 0) {
      const int step = std::max(style.symstep, 1);
      for (int i = 0; i < n; i += step) {
        if (!at(i, wx, wy)) continue;
        plat::MoveToW(wx, wy);
        // Symbols are sized in pixels, so the centre is converted from window coordinates first.
        plat::XYCoord v = plat::GetViewCoordW(wx, wy);
        DrawSymbol(style.symtype, style.symcolor, v.x, v.y, ps.parameter.marker_size);
      }
    }
  }

  if (old >= 0) plat::SetColor(old);
  plat::SetViewport(ps.screen.x0, ps.screen.y0, ps.screen.xmax, ps.screen.ymax);
}

}  // namespace plot
