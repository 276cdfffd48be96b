// Graphics for the drawing tests: the fonts beside the executables, the
// graphics mode and the blocks filled by MSSETUP, once per test process.
#pragma once

#include <cmath>
#include <cstdlib>
#include <string>

#include "harness.h"
#include "platform/screen.h"
#include "plot/gfxsetup.h"

namespace graphics {

inline void Ensure() {
  static bool done = false;
  if (done) return;
  done = true;
  ::setenv("FONTS", e2e::BuiltFonts().c_str(), 1);
  e2e::KeepPixels();
  plot::KeepStartMode();
  plot::MSSETUP("", false);
  // The prompt window, as the first quick plot sets it up.
  plat::SetTextWindow(1, 1, 5, plot::Session().video_config.textcols);
}

// Screen row of a y counted upward from the bottom row.
inline int Row(int y) { return plot::Session().screen.ymax - y; }

// Colour of the pixel at (x, y), y counted upward.
inline int At(int x, int y) { return plat::PhysPixel(x, Row(y)); }

// Number of pixels of COLOUR (any non-zero colour when COLOUR < 0) in the
// rectangle x1..x2, y1..y2 (y upward, bounds included, in any order).
inline int Count(int x1, int y1, int x2, int y2, int colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  int n = 0;
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y) {
      int c = At(x, y);
      if (colour < 0 ? c > 0 : c == colour) ++n;
    }
  return n;
}

inline void Clear() { plat::ClearScreen(plat::kGClearScreen); }

// Whether a pixel of COLOUR lies within 2 pixels of where the point (X, Y)
// falls on linear axes XLO .. XHI, YLO .. YHI of the plot rectangle.
inline bool Near(double x, double y, double xlo, double xhi, double ylo, double yhi, int colour) {
  const plot::PlotAreaBlock& a = plot::Session().area;
  const long px = a.left + std::lround((x - xlo) / (xhi - xlo) * (a.right - a.left));
  const long py = a.bottom + std::lround((y - ylo) / (yhi - ylo) * (a.top - a.bottom));
  for (int dx = -2; dx <= 2; ++dx)
    for (int dy = -2; dy <= 2; ++dy)
      if (At(static_cast<int>(px) + dx, static_cast<int>(py) + dy) == colour) return true;
  return false;
}

}  // namespace graphics
