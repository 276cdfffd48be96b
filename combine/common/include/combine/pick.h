// Region picking: two positions chosen on the plot shown with a cross-hair
// cursor, moved by the mouse or the arrow keys, and returned as frequencies.
//
// Positions are view coordinates of the plot rectangle (pixels from its
// upper-left corner, y downward). The cursor and the marks are drawn in
// exclusive-or mode, so drawing them again removes them and the plot is
// left exactly as it was.
#pragma once

#include <functional>

#include "platform/mouse.h"

namespace combine {

// Half the length of the cross-hair's lines and of a pick's mark, in pixels.
inline constexpr int kCrossHalf = 25;

// Scan codes of the extended keys the keyboard pick knows.
inline constexpr int kKeyUp = 72;
inline constexpr int kKeyDown = 80;
inline constexpr int kKeyLeft = 75;
inline constexpr int kKeyRight = 77;
inline constexpr int kKeyPgUp = 73;
inline constexpr int kKeyPgDn = 81;

// The cross-hair at (X, Y): a horizontal and a vertical line of 50 pixels
// centred there, in COLOR (which stays selected) and the current write mode.
void DrawCross(int x, int y, int color);

// Moves the cross-hair with the arrow keys from (X, Y), clamped to the
// screen, by 10 pixels a key (1 after PgDn, 10 again after PgUp), until an
// ordinary key is pressed: KEY is that key, (X, Y) the final position. The
// cross is removed and the write mode restored on return. AT, when given, is
// called with the cursor's position before each key is read.
void PickWithKeys(int& x, int& y, char& key, const std::function<void(int, int)>& at = nullptr);

// Where the mouse pick gets the mouse from: the platform's mouse, or a test's.
struct MouseSource {
  std::function<plat::MouseState()> read;
  std::function<void(int, int)> set_position;
  std::function<bool()> present;  // false ends the pick where the cursor is
};
// The platform's mouse (reads paced so that waiting does not spin).
MouseSource PlatformMouse();

// Moves the cross-hair with the mouse from (X, Y) until a button is pressed
// and released: BUTTON is the mask of the buttons that were pressed (1 left,
// 2 right), (X, Y) the final position. The cross is removed and the write
// mode restored on return.
void PickWithMouse(int& x, int& y, int& button);
void PickWithMouse(int& x, int& y, int& button, const MouseSource& mouse);

// Lets the user mark an interval on the plot shown (X axis XLO .. XHI,
// logarithmic when XLOG; Y axis YLO .. YHI): two positions, by mouse when
// MOUSE (and a mouse is there), else by keys, starting at the plot's centre.
// A pick by keys without a live window shows the cursor's frequency on the
// prompt line before each key (" Press any number when ready   X = 550.2 ").
// XLEFT <= XRIGHT are their frequencies. The marks are removed, and colour,
// write mode and viewport restored, before returning.
void PickRegion(float& xleft, float& xright, bool xlog, bool mouse, float xlo, float xhi, float ylo,
                float yhi);

}  // namespace combine
