// The mouse, present only while the live graphics window is open.
//
// Positions are view coordinates of the current viewport (pixels from its
// top-left corner, y downward), the units in which drawing code works.
#pragma once

namespace plat {

struct MouseState {
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int x = 0;
  int y = 0;
};

// Reset: -1 when a mouse is present (buttons gets the number of buttons),
// 0 when there is none.
int MouseReset(int* buttons = nullptr);
// Current buttons and position (handles pending window events first).
MouseState MouseRead();
// Moves the pointer to a view position.
void MouseSetPosition(int x, int y);

}  // namespace plat
