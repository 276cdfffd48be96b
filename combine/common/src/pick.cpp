/*
 * Lets the user choose positions on a plot with the arrow keys or the mouse, and turns two such
 * picks into the left and right limits of a region in plot units. The cursor and the marks are
 * drawn in exclusive-or mode, so drawing one a second time at the same place and in the same
 * colour removes it and brings the plot back; the picking loops depend on these pairs. PickRegion
 * sets the viewport and window, runs both picks, converts pixels to x values and then puts the
 * drawing state back.
 */
#include "combine/pick.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

#include "console/console.h"
#include "console/envclock.h"
#include "console/fixedfmt.h"
#include "console/text.h"
#include "platform/screen.h"
#include "plot/gfxsetup.h"

namespace combine {
namespace {

// The highest colour index, 15 with 16 colours. The floor of 1 matters because exclusive-or with 0
// would change no pixel and hide the cursor.
int CursorColour() { return std::max(plot::Session().video_config.colours - 1, 1); }

// A pick's mark: a vertical line of 50 pixels centred on the position.
void DrawMark(int x, int y) {
  plat::MoveTo(x, y - kCrossHalf);
  plat::LineTo(x, y + kCrossHalf);
}

// Restores the write mode found on entry when it goes out of scope.
class XorMode {
 public:
  XorMode() : previous_(plat::SetWriteMode(plat::kGXor)) {}
  ~XorMode() {
    // A negative value means that no earlier mode was obtained, so there is nothing to put back.
    if (previous_ >= 0) plat::SetWriteMode(previous_);
  }
  // A copy would restore the mode a second time, perhaps after someone else had changed it.
  XorMode(const XorMode&) = delete;
  XorMode& operator=(const XorMode&) = delete;

 private:
  int previous_;
};

}  // namespace

void DrawCross(int x, int y, int color) {
  plat::SetColor(color);
  plat::MoveTo(x - kCrossHalf, y);
  plat::LineTo(x + kCrossHalf, y);
  plat::MoveTo(x, y - kCrossHalf);
  plat::LineTo(x, y + kCrossHalf);
}

// Returns in KEY the first key with a nonzero code. A zero code announces a special key, whose own
// code is fetched by a second read. AT, if given, is called on each pass, also when only the step
// has changed.
void PickWithKeys(int& x, int& y, char& key, const std::function<void(int, int)>& at) {
  const int xmax = plot::Session().screen.xmax, ymax = plot::Session().screen.ymax;
  const int colour = CursorColour();
  int step = 10;
  x = std::clamp(x, 0, xmax);
  y = std::clamp(y, 0, ymax);
  XorMode xor_mode;
  for (;;) {
    DrawCross(x, y, colour);
    if (at) at(x, y);
    const int c = con::ReadKey();
    if (c != 0) {
      key = static_cast<char>(c);
      DrawCross(x, y, colour);
      return;
    }
    // The cross must be erased where it was drawn, so the old position is kept until the move is
    // done.
    const int oldx = x, oldy = y;
    switch (con::ReadKey()) {
      case kKeyUp:
        // Rows count downwards, so up subtracts. Clamping shortens the last step: from y = 4 with
        // a step of 10 the cursor stops at 0.
        y = std::clamp(y - step, 0, ymax);
        break;
      case kKeyDown:
        y = std::clamp(y + step, 0, ymax);
        break;
      case kKeyRight:
        x = std::clamp(x + step, 0, xmax);
        break;
      case kKeyLeft:
        x = std::clamp(x - step, 0, xmax);
        break;
      case kKeyPgDn:
        step = 1;
        break;
      case kKeyPgUp:
        step = 10;
        break;
      default:
        break;
    }
    DrawCross(oldx, oldy, colour);
  }
}

MouseSource PlatformMouse() {
  MouseSource m;
  m.read = [] {
    // The mouse is read as fast as it moves, but no faster than a hundred
    // times a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return plat::MouseRead();
  };
  m.set_position = [](int x, int y) { plat::MouseSetPosition(x, y); };
  m.present = [] { return plat::WindowOpen(); };
  return m;
}

void PickWithMouse(int& x, int& y, int& button) { PickWithMouse(x, y, button, PlatformMouse()); }

// A click is two changes of the button state, press and release. The position is updated before
// the buttons are compared, so X and Y end where the release was read.
void PickWithMouse(int& x, int& y, int& button, const MouseSource& mouse) {
  // The instruction's line stays open; a terminal shows it only once flushed.
  con::Flush();
  const int colour = CursorColour();
  plat::SetColor(colour);
  XorMode xor_mode;
  mouse.set_position(x, y);
  DrawCross(x, y, colour);
  int last = 0, changes = 0;
  button = 0;
  while (changes < 2) {
    // Holds the state from before this read. For states 0, 1, 0 the loop ends with button 1, not
    // with the 0 of the release.
    button = last;
    // Without this test a window closed during the pick would leave the loop waiting for a click.
    if (!mouse.present()) break;
    const plat::MouseState m = mouse.read();
    if (m.x != x || m.y != y) {
      DrawCross(x, y, colour);
      x = m.x;
      y = m.y;
      DrawCross(x, y, colour);
    }
    if (m.buttons != last) {
      ++changes;
      last = m.buttons;
    }
  }
  DrawCross(x, y, colour);
}

void PickRegion(float& xleft, float& xright, bool xlog, bool mouse, float xlo, float xhi, float ylo,
                float yhi) {
  const plot::PlotAreaBlock& pa = plot::Session().area;
  const int ymax = plot::Session().screen.ymax;
  // The area's vertical limits count upwards from the bottom of the screen, the viewport's
  // downwards from the top, hence the subtraction from ymax.
  plat::SetViewport(pa.left, ymax - pa.top, pa.right, ymax - pa.bottom);
  // For positive limits this widens the window by a thousandth at each end: 1000 to 2000 becomes
  // 999 to 2002. With XLOG both limits must be positive for the logarithms below.
  float x1 = 0.999f * xlo, x2 = 1.001f * xhi;
  if (xlog) {
    x1 = std::log10(x1);
    x2 = std::log10(x2);
  }
  plat::SetWindow(true, x1, ylo, x2, yhi);
  const int old_colour = plat::SetColor(CursorColour());
  const int old_mode = plat::SetWriteMode(plat::kGXor);
  int x = (pa.right - pa.left) / 2, y = (pa.top - pa.bottom) / 2;

  const bool by_mouse = mouse && plat::WindowOpen();
  // Where nobody sees the cursor, its frequency stands on the prompt line.
  const bool readout = !by_mouse && !plat::WindowOpen();
  const std::string ready = " Press any number when ready ";
  if (by_mouse) {
    con::Write(" Use Mouse to move cursor; click button when ready ");
  } else {
    con::Write(" Use arrow keys to move cursor PgUp and PgDn to change increment;");
    if (!readout) con::Write(ready);
  }
  auto show = [&](int px, int py) {
    double wx = plat::GetWindowCoord(px, py).x;
    if (xlog) wx = std::pow(10.0, wx);
    std::string value = con::FmtG(wx, 13, 6);
    con::LeftJustify(value);
    con::Readout(ready + "  X = " + con::Trim(value) + " ");
  };
  auto pick = [&](int& px, int& py) {
    // The window is tested again for each pick, so if it closes after the first one the second
    // falls back to the keys.
    if (by_mouse && plat::WindowOpen()) {
      int button = 0;
      PickWithMouse(px, py, button);
    } else {
      char key = 0;
      PickWithKeys(px, py, key, readout ? std::function<void(int, int)>(show) : nullptr);
    }
    plat::SetColor(CursorColour());
    DrawMark(px, py);
  };
  int xa = x, ya = y;
  pick(xa, ya);
  // The second pick starts from the first position, not from the middle of the plot.
  int xb = xa, yb = ya;
  pick(xb, yb);
  // Each mark was drawn once in its pick; this second drawing takes both off the plot again.
  DrawMark(xa, ya);
  DrawMark(xb, yb);
  // The last readout stays where it is; what follows starts a line of its own.
  if (readout) con::EndLine();

  // Converted before the viewport is reset below, while the pixels still refer to the window set
  // above.
  double wa = plat::GetWindowCoord(xa, ya).x, wb = plat::GetWindowCoord(xb, yb).x;
  // The picks may come in either order; after this the left limit is not above the right one.
  if (!(wa < wb)) std::swap(wa, wb);
  xleft = static_cast<float>(wa);
  xright = static_cast<float>(wb);
  if (xlog) {
    xleft = std::pow(10.0f, xleft);
    xright = std::pow(10.0f, xright);
  }
  if (old_colour >= 0) plat::SetColor(old_colour);
  if (old_mode >= 0) plat::SetWriteMode(old_mode);
  plat::SetViewport(0, 0, plot::Session().screen.xmax, ymax);
}

}  // namespace combine
