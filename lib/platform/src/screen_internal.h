// Shared state of the screen layer's source files (not a public header).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace plat::detail {

// The framebuffer and a counter bumped by every change to it.
uint8_t* FramebufferData();
void MarkChanged();
uint64_t ChangeCount();

// A set of physical pixels to be drawn once each (so XOR is exact), kept
// inside the clip rectangle given at construction.
class PixelSet {
 public:
  explicit PixelSet(const Rect& clip) : clip_(clip) {}
  void Add(long x, long y) {
    if (x < clip_.x1 || x > clip_.x2 || y < clip_.y1 || y > clip_.y2) return;
    pixels_.push_back(static_cast<uint32_t>(y) * kScreenWidth + static_cast<uint32_t>(x));
  }
  bool Empty() const { return pixels_.empty(); }
  // Draws the pixels in the current colour and write mode; returns whether
  // any pixel was inside.
  bool Apply();

 private:
  Rect clip_;
  std::vector<uint32_t> pixels_;
};

// The clip rectangle of drawing (the viewport) in physical pixels.
Rect ClipRect();

// The graphics position in view coordinates (may be non-finite).
void ViewPosition(double& x, double& y);
void SetViewPosition(double x, double y);

// Pixels of a line between physical points, both ends included.
void AddLine(PixelSet& set, long x0, long y0, long x1, long y1);

// Text cells: draws one character cell (8 x 16 at its physical top-left) in
// the given colours; a cell font is loaded on first use.
void DrawCell(char32_t c, int px, int py, int fg, int bg);

// Decodes UTF-8 (bytes that do not form a sequence stand for themselves).
std::u32string DecodeText(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

// The live window (no-ops when X11 is not built in or no window is open).
void OpenWindowIfWanted();
void CloseWindow();
void RefreshWindow(bool force);
void PumpWindowEvents();
bool WindowIsOpen();
// Whether SOLIDSPEC_SNAPSHOTS names a directory.
bool SnapshotDirectorySet();

// Mouse state of the window, in physical pixels.
bool WindowMouse(int& buttons, int& x, int& y);
void WindowWarpPointer(int x, int y);

}  // namespace plat::detail
