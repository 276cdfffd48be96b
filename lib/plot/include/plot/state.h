// The plot state of a program run: the blocks that graphics start-up fills,
// the axis options the switches set, and what the plotting routines keep from
// one plot to the next. One PlotState belongs to the session; Session()
// returns it.
//
// Pixel coordinates of the plot blocks count y upward from the bottom screen
// row: a y of v is drawn on screen row ymax - v (ScreenBlock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace plot {

// The video mode found at program start.
struct VideoModeBlock {
  int16_t mode = plat::kTextMode;
};

// The video configuration record (x pixels, y pixels, text columns, text
// rows, colours, bits per pixel, pages, mode, adapter, monitor, memory).
using VideoConfigBlock = plat::VideoConfig;

struct ScreenBlock {
  int16_t x0 = 0;
  int16_t y0 = 0;
  int16_t xmax = 0;  // x pixels - 1
  int16_t ymax = 0;  // y pixels - 1
};

// The plot rectangle in pixels (y upward from the bottom row).
struct PlotAreaBlock {
  int16_t left = 0;
  int16_t bottom = 0;
  int16_t right = 0;
  int16_t top = 0;
};

struct TickBlock {
  int16_t long_tick = 0;
  int16_t short_tick = 0;
};

// Font option strings, each blank-padded to 24 characters.
inline constexpr std::size_t kFontOptionLen = 24;
struct FontBlock {
  std::string annotation = std::string(kFontOptionLen, ' ');  // tick labels
  std::string labeling = std::string(kFontOptionLen, ' ');    // axis titles
};

struct PlotParameterBlock {
  float marker_size = 5.0f;  // marker radius in pixels
};

// Eleven flags per program run, kept between plots. The drivers' axis
// switches set them; QQP reads them (and changes AutoRange, XLog/YLog and
// XFixed/YFixed as described below).
struct PlotOptionsBlock {
  // X range from all data, Y range from the points inside the X range.
  // Cleared by drivers to keep the previous ranges; set by QQP when the user
  // changes the X range.
  bool AutoRange = true;
  bool XNotAsked = false;   // do not ask for the X range
  bool XLinear = false;     // no automatic logarithmic choice
  bool XLog = false;        // logarithmic X axis
  bool XFixed = false;      // X range used as passed
  bool XTransform = false;  // offer the A,B rescaling of X after the plot
  bool YNotAsked = false;
  bool YLinear = false;
  bool YLog = false;
  bool YFixed = false;
  bool YTransform = false;
};

// Signed distance in pixels from the axis to the far edge of the label drawn
// last, along the perpendicular. Written by DrawTickLabel, read by
// DrawAxisTitle.
struct LabelOffsetBlock {
  int16_t offset = 0;
};

// The tick plan of one linear axis (see PlanTicks), kept by its caller from
// frame to frame: OFFSET starts at 0 and changes only when zero lies in the
// range.
struct TickPlan {
  int ndiv = 10, nstep = 2, nlab = 2, offset = 0;
};

// The tick plans of a frame's X and Y axes.
struct TickPlans {
  TickPlan x, y;
};

// The last recognised shape of a marker (DrawSymbol), kept between calls.
struct SymbolShape {
  int corners = 0;
  double start = 0.0;
};

struct PlotState {
  VideoModeBlock video_mode;
  VideoConfigBlock video_config;
  ScreenBlock screen;
  PlotAreaBlock area;
  TickBlock ticks;
  FontBlock fonts;
  PlotParameterBlock parameter;
  PlotOptionsBlock options;
  LabelOffsetBlock label_offset;
  TickPlans quick_ticks;  // the quick plot's frames
  TickPlans merge_ticks;  // the merge plot's frames, apart from the quick plot's
  SymbolShape symbol;
};

// The session's plot state.
PlotState& Session();

}  // namespace plot
