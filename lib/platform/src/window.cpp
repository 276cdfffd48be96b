// The live window: shows the framebuffer on an X display, scaled, and feeds
// its keys into the key queue and its pointer into the mouse. Built only when
// the X11 headers were found; otherwise there is never a window. Xlib itself
// is loaded when a window is first wanted; without it there is no window.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/env.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "screen_internal.h"

#ifdef SOLIDSPEC_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <vector>

#include "shared_library.h"
#endif

namespace plat {

#ifdef SOLIDSPEC_HAVE_X11
namespace {

// Each name the code calls through Xl() has to be in this list, because the table is built and
// loaded from it. Names such as DefaultScreen, XPutPixel and XDestroyImage are macros of the Xlib
// headers and need no entry.
#define SOLIDSPEC_XLIB_FUNCTIONS(F)                                                                \
  F(XOpenDisplay) F(XCloseDisplay) F(XCreateWindow) F(XDestroyWindow) F(XStoreName) F(XInternAtom) \
      F(XSetWMProtocols) F(XCreateGC) F(XFreeGC) F(XMapWindow) F(XFlush) F(XCreateImage)           \
          F(XPutImage) F(XAllocColor) F(XLookupString) F(XPending) F(XNextEvent) F(XWarpPointer)

struct Xlib {
  SOLIDSPEC_FUNCTION_TABLE(SOLIDSPEC_XLIB_FUNCTIONS)
};

// Xlib's functions, or nullptr when the library or one of them is missing
// (then there is simply no window).
const Xlib* LoadXlib() { return detail::LoadFunctions<Xlib>("libX11.so.6", false); }

// Only called while a window is open, which needs the library loaded.
const Xlib& Xl() { return *LoadXlib(); }

// State of the one window. A non-null display is what the other functions take as "open", and
// CloseWindow puts every field back to these defaults.
struct X {
  Display* display = nullptr;
  ::Window window = 0;
  GC gc = nullptr;
  Atom wm_delete = 0;
  int width = kScreenWidth, height = kScreenHeight;  // window size
  XImage* image = nullptr;
  int image_w = 0, image_h = 0;
  // All bits set, so the first comparison with the real change count differs and the picture is
  // drawn.
  uint64_t shown = ~uint64_t{0};  // change count last shown
  std::chrono::steady_clock::time_point last_refresh{};
  int buttons = 0;
  // Framebuffer coordinates, already scaled back from the window's size and clamped to the screen;
  // the viewport offset is taken off later, in MouseRead.
  int mouse_x = 0, mouse_y = 0;  // physical pixels
  // Pixel values of the palette on this connection's visual (colour cells
  // allocated on a colour-mapped display belong to the connection).
  unsigned long pixels[kColours] = {};
  bool pixels_known = false;
};

X& W() {
  static X x;
  return x;
}

void FreeImage() {
  X& x = W();
  if (x.image != nullptr) {
    XDestroyImage(x.image);  // frees the pixel data too
    x.image = nullptr;
  }
}

// Keeps the image while it still has the window's size and builds a new one otherwise. On failure
// it returns false with no image left, so the next Draw tries again.
bool MakeImage() {
  X& x = W();
  if (x.image != nullptr && x.image_w == x.width && x.image_h == x.height) return true;
  FreeImage();
  int screen = DefaultScreen(x.display);
  Visual* visual = DefaultVisual(x.display, screen);
  int depth = DefaultDepth(x.display, screen);
  // Four bytes a pixel cover depths up to 32 bits. The buffer has to come from the malloc family,
  // since XDestroyImage releases it with free.
  char* data = static_cast<char*>(std::calloc(static_cast<std::size_t>(x.width) * x.height, 4));
  if (data == nullptr) return false;
  x.image =
      Xl().XCreateImage(x.display, visual, static_cast<unsigned>(depth), ZPixmap, 0, data,
                        static_cast<unsigned>(x.width), static_cast<unsigned>(x.height), 32, 0);
  // Without an image nobody has taken over the buffer, so it is freed here.
  if (x.image == nullptr) {
    std::free(data);
    return false;
  }
  x.image_w = x.width;
  x.image_h = x.height;
  return true;
}

// Pixel value of a palette colour on the display's visual.
unsigned long PixelValue(int index) {
  X& x = W();
  // The table is filled once per connection, as each XAllocColor call waits for the server's
  // answer.
  if (!x.pixels_known) {
    Visual* v = DefaultVisual(x.display, DefaultScreen(x.display));
    for (int i = 0; i < kColours; ++i) {
      uint32_t rgb = PaletteRgb(i);
      if (v->c_class == TrueColor || v->c_class == DirectColor) {
        // Scales 0..255 to the width of the mask, rounded, and moves it into place. With mask
        // 0xF800 the shift is 11 and max 31, so 128 gives (3968 + 127) / 255 = 16 and the result
        // is 0x8000. A zero mask must return early, or the search for its lowest set bit would not
        // end.
        auto place = [](unsigned long mask, unsigned value) {
          if (mask == 0) return 0UL;
          int shift = 0;
          while (!((mask >> shift) & 1)) ++shift;
          unsigned long max = mask >> shift;
          return ((static_cast<unsigned long>(value) * max + 127) / 255) << shift;
        };
        x.pixels[i] = place(v->red_mask, (rgb >> 16) & 255) |
                      place(v->green_mask, (rgb >> 8) & 255) | place(v->blue_mask, rgb & 255);
      } else {
        XColor c;
        // X colours have 16 bits a channel; 255 * 257 = 65535 maps full intensity to full
        // intensity.
        c.red = static_cast<unsigned short>(((rgb >> 16) & 255) * 257);
        c.green = static_cast<unsigned short>(((rgb >> 8) & 255) * 257);
        c.blue = static_cast<unsigned short>((rgb & 255) * 257);
        c.flags = DoRed | DoGreen | DoBlue;
        Colormap cm = DefaultColormap(x.display, DefaultScreen(x.display));
        x.pixels[i] =
            Xl().XAllocColor(x.display, cm, &c) ? c.pixel : (i ? WhitePixel(x.display, 0) : 0);
      }
    }
    x.pixels_known = true;
  }
  // The mask wraps an index into the table only while kColours is a power of two.
  return x.pixels[index & (kColours - 1)];
}

// Paints the whole window by looking up, for each window pixel, the framebuffer pixel it falls on.
// It then notes the change count and the time, which RefreshWindow uses to skip needless draws.
void Draw() {
  X& x = W();
  if (x.display == nullptr || !MakeImage()) return;
  const uint8_t* fb = detail::FramebufferData();
  unsigned long pix[kColours];
  for (int i = 0; i < kColours; ++i) pix[i] = PixelValue(i);
  // The source column is the same in each row, so it is worked out once. In a window twice as wide
  // as the screen, columns 0 and 1 read source 0, and 2 and 3 read source 1.
  std::vector<int> src_x(x.width);
  for (int i = 0; i < x.width; ++i)
    src_x[i] = static_cast<int>(static_cast<long>(i) * kScreenWidth / x.width);
  for (int j = 0; j < x.height; ++j) {
    int sy = static_cast<int>(static_cast<long>(j) * kScreenHeight / x.height);
    const uint8_t* row = fb + sy * kScreenWidth;
    for (int i = 0; i < x.width; ++i) XPutPixel(x.image, i, j, pix[row[src_x[i]] & 15]);
  }
  Xl().XPutImage(x.display, x.window, x.gc, x.image, 0, 0, 0, 0, static_cast<unsigned>(x.width),
                 static_cast<unsigned>(x.height));
  Xl().XFlush(x.display);
  x.shown = detail::ChangeCount();
  x.last_refresh = std::chrono::steady_clock::now();
}

// A key without a character takes two queue entries, 0 first and then its code; the reader tells
// it from a character by that leading 0, so the order matters.
void PushExtended(int scan) {
  PushKey(0);
  PushKey(scan);
}

void Key(XKeyEvent& e) {
  char buf[8];
  KeySym sym = 0;
  int n = Xl().XLookupString(&e, buf, sizeof buf, &sym, nullptr);
  // The key symbol is tested before the text, because keys such as Delete and Return also yield a
  // character. Keypad digits have symbols of their own and reach the character case at the end.
  switch (sym) {
    case XK_Up:
    case XK_KP_Up:
      PushExtended(72);
      return;
    case XK_Down:
    case XK_KP_Down:
      PushExtended(80);
      return;
    case XK_Left:
    case XK_KP_Left:
      PushExtended(75);
      return;
    case XK_Right:
    case XK_KP_Right:
      PushExtended(77);
      return;
    case XK_Home:
    case XK_KP_Home:
      PushExtended(71);
      return;
    case XK_End:
    case XK_KP_End:
      PushExtended(79);
      return;
    case XK_Prior:
    case XK_KP_Prior:
      PushExtended(73);
      return;
    case XK_Next:
    case XK_KP_Next:
      PushExtended(81);
      return;
    case XK_Insert:
    case XK_KP_Insert:
      PushExtended(82);
      return;
    case XK_Delete:
    case XK_KP_Delete:
      PushExtended(83);
      return;
    case XK_Return:
    case XK_KP_Enter:
      PushKey(13);
      return;
    case XK_BackSpace:
      PushKey(8);
      return;
    case XK_Escape:
      PushKey(27);
      return;
    default:
      break;
  }
  // The function key symbols are consecutive, so F1 gives 59, F3 gives 61 and F10 gives 68.
  if (sym >= XK_F1 && sym <= XK_F10) {
    PushExtended(59 + static_cast<int>(sym - XK_F1));
    return;
  }
  // A zero byte is dropped, since 0 in the queue announces an extended key. The unsigned cast
  // keeps bytes above 127 from turning negative.
  if (n == 1 && static_cast<unsigned char>(buf[0]) != 0)
    PushKey(static_cast<unsigned char>(buf[0]));
}

// Turns window coordinates into framebuffer ones. The clamp is needed because a drag with a button
// held goes on reporting positions outside the window.
void Pointer(int wx, int wy) {
  X& x = W();
  if (x.width <= 0 || x.height <= 0) return;
  long px = static_cast<long>(wx) * kScreenWidth / x.width;
  long py = static_cast<long>(wy) * kScreenHeight / x.height;
  x.mouse_x = static_cast<int>(std::clamp<long>(px, 0, kScreenWidth - 1));
  x.mouse_y = static_cast<int>(std::clamp<long>(py, 0, kScreenHeight - 1));
}

// Left is 1, right 2 and middle 4. Other buttons, the wheel's among them, give 0 and so leave the
// state as it is.
int ButtonBit(unsigned b) { return b == Button1 ? 1 : b == Button3 ? 2 : b == Button2 ? 4 : 0; }

}  // namespace
#endif

namespace detail {

// Each unmet condition just returns with no window, and a later call tries again; once a window is
// open, further calls do nothing.
void OpenWindowIfWanted() {
#ifdef SOLIDSPEC_HAVE_X11
  X& x = W();
  if (x.display != nullptr) return;
  std::string display, want;
  if (!GetEnv("DISPLAY", display) || display.empty()) return;
  if (GetEnv("SOLIDSPEC_WINDOW", want) && want == "0") return;
  if (!StdinIsTerminal()) return;
  if (LoadXlib() == nullptr) return;
  x.display = Xl().XOpenDisplay(nullptr);
  if (x.display == nullptr) return;
  int screen = DefaultScreen(x.display);
  // Doubles the picture only if the display has 120 rows to spare beyond it: a screen height of
  // 480 would need 1080.
  int scale = DisplayHeight(x.display, screen) >= 2 * kScreenHeight + 120 ? 2 : 1;
  x.width = kScreenWidth * scale;
  x.height = kScreenHeight * scale;
  XSetWindowAttributes attr;
  std::memset(&attr, 0, sizeof attr);
  attr.background_pixel = BlackPixel(x.display, screen);
  attr.backing_store = Always;
  attr.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                    PointerMotionMask | StructureNotifyMask;
  x.window = Xl().XCreateWindow(x.display, RootWindow(x.display, screen), 0, 0,
                                static_cast<unsigned>(x.width), static_cast<unsigned>(x.height), 0,
                                CopyFromParent, InputOutput, CopyFromParent,
                                CWBackPixel | CWBackingStore | CWEventMask, &attr);
  std::string title = ProgramName();
  Xl().XStoreName(x.display, x.window, title.c_str());
  // With this protocol set, the window manager sends a message on a close request instead of
  // cutting the connection. PumpWindowEvents ignores that message, so the program keeps running.
  x.wm_delete = Xl().XInternAtom(x.display, "WM_DELETE_WINDOW", False);
  Xl().XSetWMProtocols(x.display, x.window, &x.wm_delete, 1);
  x.gc = Xl().XCreateGC(x.display, x.window, 0, nullptr);
  Xl().XMapWindow(x.display, x.window);
  Xl().XFlush(x.display);
  x.shown = ~uint64_t{0};
#endif
}

void CloseWindow() {
#ifdef SOLIDSPEC_HAVE_X11
  X& x = W();
  if (x.display == nullptr) return;
  // Everything made on the connection goes before the connection itself. The reset at the end also
  // forgets the palette's pixel values, which would mean nothing on a new connection.
  FreeImage();
  Xl().XFreeGC(x.display, x.gc);
  Xl().XDestroyWindow(x.display, x.window);
  Xl().XCloseDisplay(x.display);
  x = X{};
#endif
}

bool WindowIsOpen() {
#ifdef SOLIDSPEC_HAVE_X11
  return W().display != nullptr;
#else
  return false;
#endif
}

// A change that comes within 40 ms of the last draw is not lost: the shown count stays behind, so
// a later call draws it. With force, both tests are skipped.
void RefreshWindow([[maybe_unused]] bool force) {
#ifdef SOLIDSPEC_HAVE_X11
  X& x = W();
  if (x.display == nullptr) return;
  if (x.shown == ChangeCount() && !force) return;
  // Polls come fast; a picture 25 times a second is enough for them.
  if (!force && std::chrono::steady_clock::now() - x.last_refresh < std::chrono::milliseconds(40))
    return;
  Draw();
#endif
}

void PumpWindowEvents() {
#ifdef SOLIDSPEC_HAVE_X11
  X& x = W();
  if (x.display == nullptr) return;
  bool expose = false;
  // A click whose press and release arrive together would leave the buttons
  // as they were before anyone read them: the pump stops at a change of the
  // buttons and leaves the rest to the next one, so that every state is seen.
  bool buttons_changed = false;
  // XNextEvent blocks on an empty queue, so XPending is asked first each time.
  while (!buttons_changed && Xl().XPending(x.display) > 0) {
    XEvent e;
    Xl().XNextEvent(x.display, &e);
    switch (e.type) {
      case Expose:
        expose = true;
        break;
      case ConfigureNotify:
        // Moving the window sends this event too, so an unchanged size is ignored. Only the size
        // is stored here; MakeImage replaces the image at the next Draw.
        if (e.xconfigure.width > 0 && e.xconfigure.height > 0 &&
            (e.xconfigure.width != x.width || e.xconfigure.height != x.height)) {
          x.width = e.xconfigure.width;
          x.height = e.xconfigure.height;
          expose = true;
        }
        break;
      case KeyPress:
        Key(e.xkey);
        break;
      case ButtonPress:
      case ButtonRelease: {
        // The position is updated before the buttons, so a click is read where it happened.
        Pointer(e.xbutton.x, e.xbutton.y);
        const int before = x.buttons;
        if (e.type == ButtonPress) x.buttons |= ButtonBit(e.xbutton.button);
        else x.buttons &= ~ButtonBit(e.xbutton.button);
        buttons_changed = x.buttons != before;
        break;
      }
      case MotionNotify:
        Pointer(e.xmotion.x, e.xmotion.y);
        break;
      default:
        break;
    }
  }
  // Several exposures and resizes in one pump cost a single draw.
  if (expose) Draw();
#endif
}

bool WindowMouse([[maybe_unused]] int& buttons, [[maybe_unused]] int& x, [[maybe_unused]] int& y) {
#ifdef SOLIDSPEC_HAVE_X11
  X& w = W();
  if (w.display == nullptr) return false;
  buttons = w.buttons;
  x = w.mouse_x;
  y = w.mouse_y;
  return true;
#else
  return false;
#endif
}

// The new position is stored at once, so a read straight after sees it without waiting for the
// motion event. At scale 2, column 100 warps to window column 200, which Pointer maps back to 100.
void WindowWarpPointer([[maybe_unused]] int x, [[maybe_unused]] int y) {
#ifdef SOLIDSPEC_HAVE_X11
  X& w = W();
  if (w.display == nullptr) return;
  w.mouse_x = std::clamp(x, 0, kScreenWidth - 1);
  w.mouse_y = std::clamp(y, 0, kScreenHeight - 1);
  int wx = static_cast<int>(static_cast<long>(w.mouse_x) * w.width / kScreenWidth);
  int wy = static_cast<int>(static_cast<long>(w.mouse_y) * w.height / kScreenHeight);
  Xl().XWarpPointer(w.display, None, w.window, 0, 0, 0, 0, wx, wy);
  Xl().XFlush(w.display);
#endif
}

}  // namespace detail

// ---------------------------------------------------------------- mouse ---

int MouseReset(int* buttons) {
  // The result tells whether there is a mouse: 0 with no window, -1 with one. The button count is
  // optional, so the pointer may be null.
  if (!detail::WindowIsOpen()) {
    if (buttons != nullptr) *buttons = 0;
    return 0;
  }
  if (buttons != nullptr) *buttons = 3;
  return -1;
}

MouseState MouseRead() {
  MouseState m;
  // Pumping first makes the state current, and the refresh keeps the picture up to date in a loop
  // that does nothing but poll the mouse.
  detail::PumpWindowEvents();
  detail::RefreshWindow(false);
  int b = 0, x = 0, y = 0;
  if (!detail::WindowMouse(b, x, y)) return m;
  Rect vp = GetViewport();
  m.buttons = b;
  // Positions are relative to the viewport: with its left edge at 10, screen column 25 reads as
  // 15, and a pointer left of it reads negative.
  m.x = x - vp.x1;
  m.y = y - vp.y1;
  return m;
}

void MouseSetPosition(int x, int y) {
  Rect vp = GetViewport();
  detail::WindowWarpPointer(x + vp.x1, y + vp.y1);
}

}  // namespace plat
