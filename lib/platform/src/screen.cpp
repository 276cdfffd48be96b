/*
 * Keeps a software screen in one static state: a framebuffer with a palette index per byte, a grid
 * of text cells, a viewport, an optional window mapping and a graphics position. Drawing calls map
 * window coordinates to view coordinates, clip or bound them, add the viewport's corner, gather
 * pixels in a PixelSet and write them in one Apply. Console text takes another path: while
 * graphics are on, a text sink decodes it into cells and paints those. SetVideoMode switches
 * between the two worlds, installing the sink and the keyboard's input pump on entry and removing
 * them on exit. The state has no lock, so its callers must not run at the same time.
 */
#include "platform/screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/textsink.h"
#include "screen_internal.h"

namespace plat {
namespace {

using LD = long double;

constexpr int kGraphicsRows = kScreenHeight / kCellHeight;  // 30
constexpr int kGraphicsCols = kScreenWidth / kCellWidth;    // 80
constexpr int kTextFg = 15;
constexpr int kTextBg = 0;

// Once set, x1 < x2 and y1 < y2 hold strictly, because SetWindow refuses equal corners; MapToView
// divides by these differences and relies on that.
struct WindowMap {
  bool set = false;  // false: window coordinates are view coordinates
  bool y_up = false;
  double x1 = 0, y1 = 0, x2 = 1, y2 = 1;  // sorted corners
};

struct State {
  std::array<uint8_t, kScreenWidth * kScreenHeight> fb{};
  uint64_t changes = 0;
  bool graphics = false;
  // Looked at only when a graphics mode is requested; clearing it does not end graphics that are
  // already on.
  bool available = true;
  // Whether drawing reaches the framebuffer: decided as graphics begin.
  bool raster = true;
  int colour = kColours - 1;
  int write_mode = kGPset;
  Rect viewport{0, 0, kScreenWidth - 1, kScreenHeight - 1};
  WindowMap window;
  // Graphics position in view coordinates (may be non-finite).
  LD pos_x = 0, pos_y = 0;
  // Text cells of the whole screen and the text window (1-based, inclusive).
  std::array<std::array<char32_t, kGraphicsCols>, kGraphicsRows> cells{};
  Rect text_window{1, 1, kGraphicsCols, kGraphicsRows};
  int cur_row = 1, cur_col = 1;  // relative to the text window
  // True when the last column has been written and the cursor still stands on it. The line break
  // waits for the next character, so filling the bottom right cell does not scroll the window by
  // itself.
  bool wrap_pending = false;
  TextSink* previous_sink = nullptr;
};

State& S() {
  static State s;
  return s;
}

// The sink that mirrors console text into the text window.
class WindowSink : public TextSink {
 public:
  void Put(std::string_view text) override { OutText(text); }
  void BeforeInput() override {
    detail::RefreshWindow(true);
    Snapshot();
  }
  // TextWindowRow trims trailing blanks, so a row holding nothing but spaces counts as showing no
  // text.
  bool RowShowsText() const override { return !TextWindowRow(S().cur_row).empty(); }
};
WindowSink g_window_sink;

// Called by the keyboard code at each poll and, while ReadKeyCode waits, about every 30 ms, so the
// window stays alive while the program is blocked on input.
void InputPump() {
  detail::PumpWindowEvents();
  detail::RefreshWindow(false);
}

int ClampInt(long v, int lo, int hi) { return static_cast<int>(std::clamp<long>(v, lo, hi)); }

// Rounds halves upwards (2.5 gives 3, -2.5 gives -2) and saturates at the 16-bit limits. The clamp
// has to come before the cast, since converting an out-of-range floating value to an integer is
// undefined; NaN would pass through the clamp and so is answered first, with -32768.
int16_t To16(LD v) {
  if (std::isnan(v)) return std::numeric_limits<int16_t>::min();
  LD r = std::floor(v + 0.5L);
  r = std::clamp<LD>(r, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
  return static_cast<int16_t>(r);
}

int ViewWidth() { return S().viewport.x2 - S().viewport.x1 + 1; }
int ViewHeight() { return S().viewport.y2 - S().viewport.y1 + 1; }

// Window -> view in extended precision.
void MapToView(double wx, double wy, LD& vx, LD& vy) {
  const WindowMap& w = S().window;
  if (!w.set) {
    vx = wx;
    vy = wy;
    return;
  }
  // The scale uses width minus one so that x2 lands on the last pixel, not one past it: a view 101
  // pixels wide with a window from 0 to 10 has scale 10, and wx = 10 gives vx = 100. A view one
  // pixel wide has scale 0 and maps every finite wx to 0.
  LD sx = static_cast<LD>(ViewWidth() - 1) / (static_cast<LD>(w.x2) - w.x1);
  LD sy = static_cast<LD>(ViewHeight() - 1) / (static_cast<LD>(w.y2) - w.y1);
  vx = (static_cast<LD>(wx) - w.x1) * sx;
  // View rows grow downwards, so an upward y axis is measured from the top edge y2 instead of from
  // y1.
  vy = w.y_up ? (static_cast<LD>(w.y2) - wy) * sy : (static_cast<LD>(wy) - w.y1) * sy;
}

void MapToWindow(LD vx, LD vy, double& wx, double& wy) {
  const WindowMap& w = S().window;
  if (!w.set) {
    wx = static_cast<double>(vx);
    wy = static_cast<double>(vy);
    return;
  }
  // A view one pixel wide or high would divide by zero here; the zero scale makes each finite view
  // coordinate answer with the window edge that pixel 0 stands for.
  LD wpx = ViewWidth() > 1 ? (static_cast<LD>(w.x2) - w.x1) / (ViewWidth() - 1) : 0.0L;
  LD wpy = ViewHeight() > 1 ? (static_cast<LD>(w.y2) - w.y1) / (ViewHeight() - 1) : 0.0L;
  wx = static_cast<double>(w.x1 + vx * wpx);
  wy = static_cast<double>(w.y_up ? w.y2 - vy * wpy : w.y1 + vy * wpy);
}

// Clips the segment to the view rectangle [0, W-1] x [0, H-1] (Liang-Barsky).
bool ClipSegment(LD& x0, LD& y0, LD& x1, LD& y1) {
  // The graphics position may be infinite or NaN after a MoveToW, and such an end would turn the
  // parameters below into NaN, which slips through every comparison.
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
    return false;
  const LD xmin = 0, ymin = 0, xmax = ViewWidth() - 1, ymax = ViewHeight() - 1;
  LD dx = x1 - x0, dy = y1 - y0;
  LD t0 = 0, t1 = 1;
  int i0 = -1, i1 = -1;  // the boundaries that moved each end
  // For boundary i, a negative p means the segment runs inwards across it, a positive p outwards,
  // and q is the start's distance inside it. With x from -50 to 50, p[0] is -100 and q[0] is -50,
  // so t is 0.5: the visible part begins halfway, on the left edge.
  const LD p[4] = {-dx, dx, -dy, dy};
  const LD q[4] = {x0 - xmin, xmax - x0, y0 - ymin, ymax - y0};
  const LD edge[4] = {xmin, xmax, ymin, ymax};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this boundary and lies wholly inside or outside it. A single
    // point (dx and dy both 0) takes this branch for all four boundaries and survives with t0 = 0
    // and t1 = 1.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    LD t = q[i] / p[i];
    if (p[i] < 0) {
      // It would enter across this boundary only after having left across another, so no part is
      // visible.
      if (t > t1) return false;
      if (t > t0) t0 = t, i0 = i;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t, i1 = i;
    }
  }
  // A clipped end lies exactly on its boundary; its other coordinate is
  // interpolated from the nearer end point, which keeps far-out segments
  // accurate where they cross the view.
  auto point = [&](LD t, int i, LD& x, LD& y) {
    LD ix = t <= 0.5L ? x0 + t * dx : x1 - (1 - t) * dx;
    LD iy = t <= 0.5L ? y0 + t * dy : y1 - (1 - t) * dy;
    if (i == 0 || i == 1) ix = edge[i];
    if (i == 2 || i == 3) iy = edge[i];
    // Interpolation can overshoot by a rounding error; the clamp guarantees that the rounded pixel
    // stays inside the viewport.
    x = std::clamp(ix, xmin, xmax);
    y = std::clamp(iy, ymin, ymax);
  };
  LD nx0, ny0, nx1, ny1;
  point(t0, i0, nx0, ny0);
  point(t1, i1, nx1, ny1);
  // The arguments change only on success, and only after both ends are computed from the old
  // values.
  x0 = nx0, y0 = ny0, x1 = nx1, y1 = ny1;
  return true;
}

// Draws the view-coordinate segment; returns whether anything was drawn.
int DrawViewLine(LD x0, LD y0, LD x1, LD y1) {
  if (!ClipSegment(x0, y0, x1, y1)) return 0;
  // Without rasterising, the clip alone decides the answer, so callers still learn whether the
  // line crosses the view.
  if (!S().raster) return 1;
  const Rect& vp = S().viewport;
  detail::PixelSet set(detail::ClipRect());
  // Rounding comes after clipping: the values are then known to be small enough for the conversion
  // to long.
  detail::AddLine(set, vp.x1 + static_cast<long>(std::floor(x0 + 0.5L)),
                  vp.y1 + static_cast<long>(std::floor(y0 + 0.5L)),
                  vp.x1 + static_cast<long>(std::floor(x1 + 0.5L)),
                  vp.y1 + static_cast<long>(std::floor(y1 + 0.5L)));
  return set.Apply() ? 1 : 0;
}

// ----- text window -----

int TextRows() { return S().text_window.y2 - S().text_window.y1 + 1; }
int TextCols() { return S().text_window.x2 - S().text_window.x1 + 1; }

void DrawTextCell(int screen_row, int screen_col) {
  State& s = S();
  if (!s.raster) return;
  detail::DrawCell(s.cells[screen_row - 1][screen_col - 1], (screen_col - 1) * kCellWidth,
                   (screen_row - 1) * kCellHeight, kTextFg, kTextBg);
}

// The cells are blanked even when pixels are skipped, since TextWindowRow reads them. The cursor
// is left for the caller to reset.
void ClearTextWindowCells() {
  State& s = S();
  for (int r = s.text_window.y1; r <= s.text_window.y2; ++r)
    for (int c = s.text_window.x1; c <= s.text_window.x2; ++c) {
      s.cells[r - 1][c - 1] = U' ';
      if (!s.raster) continue;
      for (int y = 0; y < kCellHeight; ++y)
        std::fill_n(&s.fb[((r - 1) * kCellHeight + y) * kScreenWidth + (c - 1) * kCellWidth],
                    kCellWidth, static_cast<uint8_t>(kTextBg));
    }
  detail::MarkChanged();
}

void ScrollTextWindow() {
  State& s = S();
  const Rect& t = s.text_window;
  // Rows are copied from the top down, so each source row is read before it is overwritten. Row r
  // is 1-based: cells[r - 1] is that row and cells[r] the one below it.
  for (int r = t.y1; r < t.y2; ++r)
    for (int c = t.x1; c <= t.x2; ++c) s.cells[r - 1][c - 1] = s.cells[r][c - 1];
  for (int c = t.x1; c <= t.x2; ++c) s.cells[t.y2 - 1][c - 1] = U' ';
  if (!s.raster) return;
  // Move the pixels of the window's cells up by one cell row.
  int x0 = (t.x1 - 1) * kCellWidth, w = TextCols() * kCellWidth;
  // Pixels are moved instead of redrawn from the cells, so graphics drawn over the text scroll
  // along with it.
  for (int y = (t.y1 - 1) * kCellHeight; y < (t.y2 - 1) * kCellHeight; ++y)
    std::copy_n(&s.fb[(y + kCellHeight) * kScreenWidth + x0], w, &s.fb[y * kScreenWidth + x0]);
  for (int y = (t.y2 - 1) * kCellHeight; y < t.y2 * kCellHeight; ++y)
    std::fill_n(&s.fb[y * kScreenWidth + x0], w, static_cast<uint8_t>(kTextBg));
  detail::MarkChanged();
}

void NewTextLine() {
  State& s = S();
  s.cur_col = 1;
  s.wrap_pending = false;
  if (s.cur_row < TextRows()) {
    ++s.cur_row;
  } else {
    // On the last row the cursor stays where it is and the text moves up beneath it.
    ScrollTextWindow();
  }
}

void PutTextChar(char32_t c) {
  State& s = S();
  if (s.wrap_pending) NewTextLine();
  // The window corner and the cursor are both 1-based, hence the -1: a window starting at row 5
  // with the cursor in row 1 gives screen row 5, held in cells[4].
  int row = s.text_window.y1 + s.cur_row - 1;
  int col = s.text_window.x1 + s.cur_col - 1;
  s.cells[row - 1][col - 1] = c;
  DrawTextCell(row, col);
  if (s.cur_col < TextCols()) {
    ++s.cur_col;
  } else {
    s.wrap_pending = true;
  }
}

// Also runs when a graphics mode is requested while graphics are on, which clears the screen and
// restores the defaults. The change counter is kept and raised, so the reset itself counts as a
// change.
void ResetGraphicsState() {
  State& s = S();
  s.fb.fill(0);
  s.colour = kColours - 1;
  s.write_mode = kGPset;
  s.viewport = {0, 0, kScreenWidth - 1, kScreenHeight - 1};
  s.window = WindowMap{};
  s.pos_x = s.pos_y = 0;
  for (auto& row : s.cells) row.fill(U' ');
  s.text_window = {1, 1, kGraphicsCols, kGraphicsRows};
  s.cur_row = s.cur_col = 1;
  s.wrap_pending = false;
  SetGTextVector(1, 0);
  detail::MarkChanged();
}

void EnterGraphics() {
  State& s = S();
  ResetGraphicsState();
  // Only the first entry saves the sink; a second one would save g_window_sink as its own
  // predecessor, and leaving could no longer restore the console.
  if (!s.graphics) {
    s.graphics = true;
    s.previous_sink = CurrentTextSink();
    SetTextSink(&g_window_sink);
    detail::OpenWindowIfWanted();
    // Must follow the attempt to open the window, whose outcome it depends on. With neither a
    // window nor a snapshot directory, the drawing calls skip the pixel work.
    s.raster = detail::WindowIsOpen() || detail::SnapshotDirectorySet();
    SetInputPump(&InputPump);
  }
}

void LeaveGraphics() {
  State& s = S();
  if (!s.graphics) return;
  // The snapshot is taken before anything is torn down, while graphics are still on and the window
  // has not been closed.
  Snapshot();
  SetInputPump(nullptr);
  detail::CloseWindow();
  // A sink that someone else installed in the meantime is left in place.
  if (CurrentTextSink() == &g_window_sink) SetTextSink(s.previous_sink);
  s.previous_sink = nullptr;
  s.graphics = false;
  s.raster = true;
}

}  // namespace

// ------------------------------------------------------------ detail ---

namespace detail {

uint8_t* FramebufferData() { return S().fb.data(); }
void MarkChanged() { ++S().changes; }
uint64_t ChangeCount() { return S().changes; }

Rect ClipRect() { return S().viewport; }

void ViewPosition(double& x, double& y) {
  x = static_cast<double>(S().pos_x);
  y = static_cast<double>(S().pos_y);
}
void SetViewPosition(double x, double y) {
  S().pos_x = x;
  S().pos_y = y;
}

bool PixelSet::Apply() {
  if (pixels_.empty()) return false;
  // A pixel may be added more than once, for example where two polygon edges meet. In XOR mode a
  // second write would cancel the first (0 ^ 15 ^ 15 is 0), so duplicates are removed before
  // writing. The list is not emptied afterwards; applying the same set again in XOR mode would
  // undo it.
  std::sort(pixels_.begin(), pixels_.end());
  pixels_.erase(std::unique(pixels_.begin(), pixels_.end()), pixels_.end());
  State& s = S();
  uint8_t c = static_cast<uint8_t>(s.colour);
  if (s.write_mode == kGXor) {
    for (uint32_t p : pixels_) s.fb[p] ^= c;
  } else {
    for (uint32_t p : pixels_) s.fb[p] = c;
  }
  MarkChanged();
  return true;
}

// Bresenham's line for all directions, both ends included; dy is kept negative so that one error
// term serves both axes. From (0,0) to (3,1), err starts at 2 and the pixels are (0,0), (1,0),
// (2,1), (3,1). Equal ends give one pixel.
void AddLine(PixelSet& set, long x0, long y0, long x1, long y1) {
  long dx = std::labs(x1 - x0), dy = -std::labs(y1 - y0);
  long sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  long err = dx + dy;
  for (;;) {
    set.Add(x0, y0);
    if (x0 == x1 && y0 == y1) break;
    long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// Decodes UTF-8, and takes a byte that starts no complete sequence as a character of that value,
// so no input is lost or rejected. C3 A9 becomes U+00E9, and so does a lone E9 followed by a
// letter.
std::u32string DecodeText(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int n = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
    // Bytes from F8 up also pass the test for E0 and above, so their count must be put back to 0.
    if (c >= 0xF8) n = 0;
    char32_t cp = n == 3 ? c & 0x07 : n == 2 ? c & 0x0F : n == 1 ? c & 0x1F : c;
    bool ok = n > 0;
    if (ok) {
      for (int k = 1; k <= n; ++k) {
        if (i + k >= text.size()) {
          ok = false;
          break;
        }
        unsigned char d = static_cast<unsigned char>(text[i + k]);
        if ((d & 0xC0) != 0x80) {
          ok = false;
          break;
        }
        cp = (cp << 6) | (d & 0x3F);
      }
    }
    if (n > 0 && ok) {
      out.push_back(cp);
      i += n + 1;
    } else {
      out.push_back(c);
      // Just the one byte is consumed, so the bytes after a broken lead are decoded afresh.
      ++i;
    }
  }
  return out;
}

// The inverse of DecodeText for well-formed text; a stray byte such as E9 comes back as the two
// bytes C3 A9.
std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t cp : text) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace detail

// ---------------------------------------------------------------- modes ---

int SetVideoMode(int mode) {
  // The answer is the number of text rows in the new mode, or 0 when the mode is unknown or
  // graphics are unavailable, in which case the current mode stays.
  State& s = S();
  if (mode == kMaxResMode || mode == kGraphicsMode) {
    if (!s.available) return 0;
    EnterGraphics();
    return kGraphicsRows;
  }
  if (mode == kDefaultMode || mode == kTextMode) {
    LeaveGraphics();
    return 25;
  }
  return 0;
}

VideoConfig GetVideoConfig() {
  VideoConfig c;
  if (S().graphics) {
    c.xpixels = kScreenWidth;
    c.ypixels = kScreenHeight;
    c.textcols = kGraphicsCols;
    c.textrows = kGraphicsRows;
    c.mode = kGraphicsMode;
  }
  return c;
}

bool GraphicsOn() { return S().graphics; }
void SetGraphicsAvailable(bool available) { S().available = available; }

// ------------------------------------------------------- colour, modes ---

int SetColor(int colour) {
  // A refused colour leaves the current one untouched; otherwise the old one is returned so that
  // the caller can put it back.
  if (colour < 0 || colour >= kColours) return -1;
  int old = S().colour;
  S().colour = colour;
  return old;
}
int GetColor() { return S().colour; }

int SetWriteMode(int mode) {
  if (mode != kGPset && mode != kGXor) return -1;
  int old = S().write_mode;
  S().write_mode = mode;
  return old;
}
int GetWriteMode() { return S().write_mode; }

uint32_t PaletteRgb(int index) {
  static const uint32_t kPalette[kColours] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return kPalette[index & (kColours - 1)];
}

// --------------------------------------------------- viewport, window ---

void SetViewport(int x1, int y1, int x2, int y2) {
  State& s = S();
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Sorting comes first, so clamping cannot reverse the corners. A rectangle wholly off the screen
  // collapses onto its edge instead of becoming empty: x from -50 to -10 gives 0 to 0.
  s.viewport = {ClampInt(x1, 0, kScreenWidth - 1), ClampInt(y1, 0, kScreenHeight - 1),
                ClampInt(x2, 0, kScreenWidth - 1), ClampInt(y2, 0, kScreenHeight - 1)};
  // The window mapping and position are dropped with the old viewport, so SetWindow has to be
  // called after SetViewport, not before.
  s.window = WindowMap{};
  s.pos_x = s.pos_y = 0;
}

Rect GetViewport() { return S().viewport; }

bool SetWindow(bool y_up, double x1, double y1, double x2, double y2) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
    return false;
  if (x1 == x2 || y1 == y2) return false;
  // Two finite corners can still lie too far apart for a double: -1e308 and 1e308 differ by
  // infinity.
  if (!std::isfinite(x2 - x1) || !std::isfinite(y2 - y1)) return false;
  WindowMap w;
  w.set = true;
  w.y_up = y_up;
  w.x1 = std::min(x1, x2);
  w.x2 = std::max(x1, x2);
  w.y1 = std::min(y1, y2);
  w.y2 = std::max(y1, y2);
  // The graphics position is held in view coordinates, so it stays on the same pixel while
  // GetCurrentPositionW starts to report it in the new window's terms.
  S().window = w;
  return true;
}

WXY WindowToViewExact(double wx, double wy) {
  LD vx, vy;
  MapToView(wx, wy, vx, vy);
  return {static_cast<double>(vx), static_cast<double>(vy)};
}

XYCoord GetViewCoordW(double wx, double wy) {
  LD vx, vy;
  MapToView(wx, wy, vx, vy);
  return {To16(vx), To16(vy)};
}

WXY GetWindowCoord(int vx, int vy) { return ViewToWindowExact(vx, vy); }

WXY ViewToWindowExact(double vx, double vy) {
  WXY w;
  MapToWindow(vx, vy, w.x, w.y);
  return w;
}

XYCoord GetViewCoord(int physx, int physy) {
  // The sum is done in long double so that extreme arguments cannot overflow an int before To16
  // saturates them.
  return {To16(static_cast<LD>(physx) - S().viewport.x1),
          To16(static_cast<LD>(physy) - S().viewport.y1)};
}

XYCoord GetPhysCoord(int vx, int vy) {
  return {To16(static_cast<LD>(vx) + S().viewport.x1), To16(static_cast<LD>(vy) + S().viewport.y1)};
}

// ------------------------------------------------------------- drawing ---

XYCoord MoveTo(int vx, int vy) {
  XYCoord old = GetCurrentPosition();
  S().pos_x = vx;
  S().pos_y = vy;
  return old;
}

int LineTo(int vx, int vy) {
  State& s = S();
  LD x0 = s.pos_x, y0 = s.pos_y;
  // The position moves to the end point even when the line is clipped away entirely.
  s.pos_x = vx;
  s.pos_y = vy;
  return DrawViewLine(x0, y0, vx, vy);
}

WXY MoveToW(double wx, double wy) {
  WXY old = GetCurrentPositionW();
  MapToView(wx, wy, S().pos_x, S().pos_y);
  return old;
}

int LineToW(double wx, double wy) {
  State& s = S();
  LD x0 = s.pos_x, y0 = s.pos_y;
  // The position is stored unrounded, so a chain of LineToW calls does not build up rounding
  // errors.
  MapToView(wx, wy, s.pos_x, s.pos_y);
  return DrawViewLine(x0, y0, s.pos_x, s.pos_y);
}

XYCoord GetCurrentPosition() { return {To16(S().pos_x), To16(S().pos_y)}; }

WXY GetCurrentPositionW() {
  WXY w;
  MapToWindow(S().pos_x, S().pos_y, w.x, w.y);
  return w;
}

int GetPixel(int vx, int vy) {
  const Rect& vp = S().viewport;
  long x = static_cast<long>(vx) + vp.x1, y = static_cast<long>(vy) + vp.y1;
  if (x < vp.x1 || x > vp.x2 || y < vp.y1 || y > vp.y2) return -1;
  return S().fb[y * kScreenWidth + x];
}

int SetPixel(int vx, int vy) {
  int old = GetPixel(vx, vy);
  // A negative value means the point is outside the viewport, so -1 is passed on; without
  // rasterising, the pixel is reported but not changed.
  if (old < 0 || !S().raster) return old;
  const Rect& vp = S().viewport;
  detail::PixelSet set(vp);
  set.Add(static_cast<long>(vx) + vp.x1, static_cast<long>(vy) + vp.y1);
  set.Apply();
  return old;
}

int SetPixelW(double wx, double wy) {
  LD vx, vy;
  MapToView(wx, wy, vx, vy);
  if (!std::isfinite(vx) || !std::isfinite(vy)) return -1;
  LD rx = std::floor(vx + 0.5L), ry = std::floor(vy + 0.5L);
  // Checked as floating values, before the casts to int. Rounding comes first, so vx = -0.4 still
  // hits column 0.
  if (rx < 0 || ry < 0 || rx >= ViewWidth() || ry >= ViewHeight()) return -1;
  return SetPixel(static_cast<int>(rx), static_cast<int>(ry));
}

int Polygon(int control, std::span<const XYCoord> points) {
  if (points.empty() || (control != kGBorder && control != kGFillInterior)) return 0;
  if (!S().raster) return 0;
  const Rect& vp = S().viewport;
  detail::PixelSet set(vp);
  std::size_t n = points.size();
  // The index wraps at n, so the edge from the last point back to the first closes the outline.
  auto px = [&](std::size_t i) { return static_cast<long>(points[i % n].x) + vp.x1; };
  auto py = [&](std::size_t i) { return static_cast<long>(points[i % n].y) + vp.y1; };
  for (std::size_t i = 0; i < n; ++i) detail::AddLine(set, px(i), py(i), px(i + 1), py(i + 1));
  if (control == kGFillInterior && n >= 3) {
    long ymin = py(0), ymax = py(0);
    for (std::size_t i = 1; i < n; ++i) {
      ymin = std::min(ymin, py(i));
      ymax = std::max(ymax, py(i));
    }
    // Limits the scan to visible rows; the crossings are still computed from the unclipped edges,
    // so the shape is not distorted.
    ymin = std::max<long>(ymin, vp.y1);
    ymax = std::min<long>(ymax, vp.y2);
    std::vector<double> xs;
    for (long y = ymin; y <= ymax; ++y) {
      xs.clear();
      for (std::size_t i = 0; i < n; ++i) {
        long ya = py(i), yb = py(i + 1);
        if (ya == yb) continue;
        // The upper end counts and the lower does not, so a vertex joining two edges gives one
        // crossing and the crossings pair up. For (0,0), (4,4), (0,8), row 4 meets only the second
        // and third edges, giving 4 and 0. The lowest row and horizontal edges come from the
        // outline drawn above.
        if ((y >= std::min(ya, yb)) && (y < std::max(ya, yb))) {
          double t = static_cast<double>(y - ya) / static_cast<double>(yb - ya);
          xs.push_back(static_cast<double>(px(i)) + t * static_cast<double>(px(i + 1) - px(i)));
        }
      }
      std::sort(xs.begin(), xs.end());
      // Sorted crossings are taken two by two, so areas enclosed twice by a self-crossing outline
      // stay unfilled (the even-odd rule).
      for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
        long xa = std::max<long>(static_cast<long>(std::ceil(xs[k])), vp.x1);
        long xb = std::min<long>(static_cast<long>(std::floor(xs[k + 1])), vp.x2);
        for (long x = xa; x <= xb; ++x) set.Add(x, y);
      }
    }
  }
  return set.Apply() ? 1 : 0;
}

int PolygonW(int control, std::span<const WXY> points) {
  std::vector<XYCoord> v;
  v.reserve(points.size());
  for (const WXY& p : points) {
    LD vx, vy;
    MapToView(p.x, p.y, vx, vy);
    // One point that cannot be mapped rejects the whole polygon before anything is drawn.
    if (!std::isfinite(vx) || !std::isfinite(vy)) return 0;
    v.push_back({To16(vx), To16(vy)});
  }
  return Polygon(control, v);
}

void ClearScreen(int area) {
  State& s = S();
  if (!s.graphics) {
    // The escape codes go only to a terminal, so redirected output is not littered with them.
    if (StdoutIsTerminal()) {
      std::fputs("\x1b[2J\x1b[H", stdout);
      std::fflush(stdout);
    }
    return;
  }
  if (area == kGWindow) {
    ClearTextWindowCells();
    s.cur_row = s.cur_col = 1;
    s.wrap_pending = false;
  } else if (area == kGViewport) {
    // Only pixels are cleared: the text cells and the cursor stay, and TextWindowRow still reports
    // the old text.
    const Rect& vp = s.viewport;
    for (int y = vp.y1; y <= vp.y2; ++y)
      std::fill_n(&s.fb[y * kScreenWidth + vp.x1], vp.x2 - vp.x1 + 1, static_cast<uint8_t>(0));
    detail::MarkChanged();
  } else {
    // Any other area value clears the whole screen, but keeps the viewport, colour and text
    // window.
    s.fb.fill(0);
    for (auto& row : s.cells) row.fill(U' ');
    s.cur_row = s.cur_col = 1;
    s.wrap_pending = false;
    detail::MarkChanged();
  }
}

// ---------------------------------------------------------- text window ---

void SetTextWindow(int row1, int col1, int row2, int col2) {
  State& s = S();
  int rows = s.graphics ? kGraphicsRows : 25;
  if (row1 > row2) std::swap(row1, row2);
  if (col1 > col2) std::swap(col1, col2);
  // Rows and columns arrive row first, while the Rect holds columns as x and rows as y. Existing
  // text is not cleared; only the cursor goes home.
  s.text_window = {ClampInt(col1, 1, kGraphicsCols), ClampInt(row1, 1, rows),
                   ClampInt(col2, 1, kGraphicsCols), ClampInt(row2, 1, rows)};
  s.cur_row = s.cur_col = 1;
  s.wrap_pending = false;
}

Rect GetTextWindow() { return S().text_window; }

void SetTextPosition(int row, int col) {
  State& s = S();
  s.cur_row = ClampInt(row, 1, TextRows());
  s.cur_col = ClampInt(col, 1, TextCols());
  s.wrap_pending = false;
}

XYCoord GetTextPosition() {
  return {static_cast<int16_t>(S().cur_col), static_cast<int16_t>(S().cur_row)};
}

void OutText(std::string_view text) {
  State& s = S();
  // Each call is decoded on its own, so a UTF-8 sequence split between two calls comes out as
  // separate single-byte characters.
  for (char32_t c : detail::DecodeText(text)) {
    if (c == U'\n') {
      NewTextLine();
    } else if (c == U'\r') {
      s.cur_col = 1;
      s.wrap_pending = false;
    } else if (c == U'\b') {
      // Back onto the cell last written (after the last column the cursor
      // still stands on it), never onto the line above.
      if (s.wrap_pending) s.wrap_pending = false;
      else if (s.cur_col > 1) --s.cur_col;
    } else if (c == U'\t') {
      // Writes at least one blank and stops at columns 1, 9, 17 and so on: from column 3 it fills
      // 3 to 8. The pending-wrap test ends a tab at the right edge, where it would otherwise run
      // on into the next line.
      do PutTextChar(U' ');
      while (!s.wrap_pending && (s.cur_col - 1) % 8 != 0);
    } else if (c == U'\f') {
      NewTextLine();
    } else if (c >= 32 && c != 127) {
      PutTextChar(c);
    }
  }
}

std::string TextWindowRow(int row) {
  State& s = S();
  if (row < 1 || row > TextRows()) return "";
  // Both numbers are 1-based, hence the -2: a window starting at row 5 has its row 1 in cells[4].
  const auto& cells = s.cells[s.text_window.y1 + row - 2];
  // x2 is 1-based and inclusive, which is the same number as the 0-based end past it.
  std::u32string r(cells.begin() + (s.text_window.x1 - 1), cells.begin() + s.text_window.x2);
  while (!r.empty() && r.back() == U' ') r.pop_back();
  return detail::EncodeUtf8(r);
}

int TextWindowRows() { return TextRows(); }

// -------------------------------------------------------- presentation ---

std::span<const uint8_t> Framebuffer() { return {S().fb.data(), S().fb.size()}; }

// Takes whole-screen coordinates and ignores the viewport, unlike GetPixel.
int PhysPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return -1;
  return S().fb[y * kScreenWidth + x];
}

// Does the input pump's work on request, for a program that draws for a long time without reading
// keys.
void PumpWindow() {
  detail::PumpWindowEvents();
  detail::RefreshWindow(false);
}

bool WindowOpen() { return detail::WindowIsOpen(); }

bool Rasterising() { return S().raster; }

}  // namespace plat
