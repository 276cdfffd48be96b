// The video adapter: video modes, a palette-indexed framebuffer and the
// drawing operations on it.
//
// One adapter is modelled. The start mode is text mode 3 (80 x 25, 16
// colours). The graphics mode is mode 18: 640 x 480 pixels, 16 colours with
// the standard VGA palette and 80 x 30 text cells of 8 x 16 pixels. The
// framebuffer always exists and holds the truth; snapshots and the live
// window only show it.
//
// Coordinate systems:
//   physical  pixels of the screen, x to the right, y downward, (0,0) top left
//   view      pixels relative to the viewport's top-left corner, y downward
//   window    the real coordinates set by SetWindow, mapped onto the viewport
// Every drawing operation clips to the viewport. Lines and points given in
// window coordinates are mapped and clipped in extended precision before they
// become pixels, so huge or non-finite coordinates draw nothing out of bounds.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// ---------------------------------------------------------------- modes ---

inline constexpr int kTextMode = 3;       // the start mode: 80 x 25 text
inline constexpr int kGraphicsMode = 18;  // 640 x 480, 16 colours
inline constexpr int kMaxResMode = -3;    // SetVideoMode: highest resolution
inline constexpr int kDefaultMode = -1;   // SetVideoMode: back to the start mode

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;
inline constexpr int kColours = 16;

// The video configuration record.
struct VideoConfig {
  int16_t xpixels = 0;  // 0 in text mode
  int16_t ypixels = 0;
  int16_t textcols = 80;
  int16_t textrows = 25;
  int16_t colours = 16;
  int16_t bitsperpixel = 4;
  int16_t pages = 1;
  int16_t mode = kTextMode;
  int16_t adapter = 8;   // VGA
  int16_t monitor = 2;   // colour
  int16_t memory = 256;  // kilobytes of video memory
};

// Switches the mode: kMaxResMode (or kGraphicsMode) enters graphics,
// kDefaultMode (or kTextMode) restores the start mode. Returns the number of
// text rows of the new mode, 0 on failure (unknown mode, or graphics made
// unavailable by SetGraphicsAvailable).
int SetVideoMode(int mode);
VideoConfig GetVideoConfig();
// Whether the graphics mode is on.
bool GraphicsOn();
// Lets tests simulate an adapter without a graphics mode.
void SetGraphicsAvailable(bool available);

// ------------------------------------------------------- colour, modes ---

inline constexpr int kGOr = 0;
inline constexpr int kGAnd = 1;
inline constexpr int kGPreset = 2;
inline constexpr int kGPset = 3;  // plain drawing (the default)
inline constexpr int kGXor = 4;   // exclusive-or: drawing twice restores

// Sets the drawing colour (0..15); returns the previous one, -1 when the
// index is out of range (nothing changes then).
int SetColor(int colour);
int GetColor();
// Sets the write mode (kGPset or kGXor); returns the previous one, -1 for any
// other mode (nothing changes then).
int SetWriteMode(int mode);
int GetWriteMode();

// The palette as RGB triples, 0xRRGGBB.
uint32_t PaletteRgb(int index);

// --------------------------------------------------- viewport, window ---

struct XYCoord {
  int16_t x = 0;
  int16_t y = 0;
};
struct WXY {
  double x = 0.0;
  double y = 0.0;
};

// The viewport: the clip rectangle and the origin of view coordinates, in
// physical pixels (corners in any order, limited to the screen). Also resets
// the window to the viewport's pixels (x right, y down) and moves the
// graphics position to the viewport's origin.
void SetViewport(int x1, int y1, int x2, int y2);
// The viewport rectangle in physical pixels.
struct Rect {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
Rect GetViewport();

// The window: the rectangle spanned by the two corners (each pair sorted, so
// the smaller x is at the left edge) mapped onto the viewport, with y growing
// upward when y_up, downward otherwise. Returns false (and keeps the old
// window) when a width or height is zero or a corner is not finite.
bool SetWindow(bool y_up, double x1, double y1, double x2, double y2);

// Conversions. Window <-> view in double precision; the rounded forms give
// the pixel (a value beyond 16 bits is limited to the 16-bit range, NaN
// gives -32768). Without a window, window coordinates are view coordinates.
WXY WindowToViewExact(double wx, double wy);
XYCoord GetViewCoordW(double wx, double wy);
WXY GetWindowCoord(int vx, int vy);
WXY ViewToWindowExact(double vx, double vy);
XYCoord GetViewCoord(int physx, int physy);  // physical -> view
XYCoord GetPhysCoord(int vx, int vy);        // view -> physical

// ------------------------------------------------------------- drawing ---

// Graphics position in view coordinates; returns the previous position.
XYCoord MoveTo(int vx, int vy);
// Line from the graphics position to (vx, vy), both end points drawn, in the
// colour and write mode; the position moves to (vx, vy). Returns nonzero when
// any pixel was drawn.
int LineTo(int vx, int vy);
// As MoveTo / LineTo in window coordinates. LineToW returns 0 when nothing
// could be drawn (outside the viewport, or a coordinate not finite).
WXY MoveToW(double wx, double wy);
int LineToW(double wx, double wy);
XYCoord GetCurrentPosition();
WXY GetCurrentPositionW();

// One pixel; returns the previous colour there, -1 when outside the viewport.
int SetPixel(int vx, int vy);
int SetPixelW(double wx, double wy);
// Colour of a pixel in view coordinates, -1 outside the viewport.
int GetPixel(int vx, int vy);

inline constexpr int kGBorder = 2;        // polygon outline
inline constexpr int kGFillInterior = 3;  // polygon filled (outline included)
// A closed polygon through the points (view coordinates). Each pixel is
// touched once, so a polygon drawn twice in XOR mode restores the screen.
// Returns nonzero when anything was drawn.
int Polygon(int control, std::span<const XYCoord> points);
int PolygonW(int control, std::span<const WXY> points);

inline constexpr int kGClearScreen = 0;  // the whole screen
inline constexpr int kGViewport = 1;     // the viewport
inline constexpr int kGWindow = 2;       // the text window
// Clears to colour 0. In text mode every area is the whole screen: ESC[2J
// ESC[H on a terminal, nothing otherwise.
void ClearScreen(int area);

// ---------------------------------------------------------- text window ---

// The text window in text cells, 1-based rows and columns (corners in any
// order, limited to the mode's cells). Console text drawn in graphics mode
// goes there, wrapping at its right edge and scrolling inside it.
void SetTextWindow(int row1, int col1, int row2, int col2);
Rect GetTextWindow();  // x = columns, y = rows
// Text cursor relative to the text window, 1-based.
void SetTextPosition(int row, int col);
XYCoord GetTextPosition();  // x = column, y = row
// Writes text at the text cursor: '\n' starts a new line, '\r' goes back to
// column 1, '\b' one column (not past the first); UTF-8 sequences are
// decoded.
void OutText(std::string_view text);
// The row of the text window (1-based) as a string, trailing blanks removed.
std::string TextWindowRow(int row);
// The number of rows in the text window.
int TextWindowRows();

// -------------------------------------------------------------- fonts ---

// Registers every font file matching the pattern (a path whose last
// component may hold "*" and "?"; "\" counts as "/"; the name matched without
// regard to case). Returns the number of fonts registered, or
//   -1 no font file found, -2 not valid font files, -3 damaged,
//   -4 not enough memory.
int RegisterFonts(std::string_view pattern);
void UnregisterFonts();

// Selects a registered font by option string, e.g. "t'helv'h10w8b":
//   t'name'  typeface (the file's base name or the font's family name, case
//            and blanks ignored)
//   hN wN    cell height and average width in pixels (the height decides
//            the size of a scalable font, the nearest size of a bitmap
//            font is taken; the width is not used)
//   b        best fit: take the nearest font when no face matches
//   nN       the N-th registered font
// Other letters are accepted and ignored. Returns the index (>= 0) of the
// font selected, negative on failure.
int SetFont(std::string_view options);

struct FontInfo {
  int type = 0;          // 0 bitmap, 1 scalable
  int ascent = 0;        // pixels from the top of the cell to the baseline
  int pixwidth = 0;      // 0 for a proportional font
  int pixheight = 0;     // cell height
  int avgwidth = 0;      // average character width
  std::string filename;  // the file the font came from
  std::string facename;  // its family name
};
// Metrics of the selected font; false when none is selected.
bool GetFontInfo(FontInfo& info);
// Width in pixels of the text in the selected font (0 without one).
int GetGTextExtent(std::string_view text);
// Text direction: (1,0) left to right, (0,1) reading upward, (-1,0) upside
// down, (0,-1) reading downward (the larger component decides). Returns the
// previous direction.
XYCoord SetGTextVector(int dx, int dy);
// Draws the text in the selected font at the graphics position (the top-left
// corner of the text cell in the text's own orientation), in the colour and
// write mode, without anti-aliasing; the position moves past the text.
void OutGText(std::string_view text);

// -------------------------------------------------------- presentation ---

// The framebuffer, row by row from the top, one palette index per pixel.
std::span<const uint8_t> Framebuffer();
// The colour of a physical pixel, -1 outside the screen.
int PhysPixel(int x, int y);
// Writes the framebuffer as a 640 x 480 PNG. False on failure.
bool WritePng(const std::string& path);
// When SOLIDSPEC_SNAPSHOTS is set (and graphics are on), writes the next
// numbered snapshot into the directory it names and returns its path; ""
// otherwise. A value that is no writable directory, or a picture that cannot
// be written there, gets one warning on stderr in a run.
std::string Snapshot();
// Refreshes the live window (when there is one) and handles its events.
void PumpWindow();
// Whether a live window is open.
bool WindowOpen();
// Whether drawing reaches the framebuffer. It does outside graphics mode;
// in graphics mode only when, as graphics began, a live window was open or
// SOLIDSPEC_SNAPSHOTS named a directory (tests that look at pixels set one).
// Otherwise nothing can show a pixel, and lines, points, polygons, graphics
// text and the text window's cells are not rasterised: the framebuffer stays
// as graphics began, while the graphics position, the text window's text and
// cursor and every other state change as they would.
bool Rasterising();

}  // namespace plat
