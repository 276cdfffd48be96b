// Graphics start-up and fonts: the plotting library's shared blocks, MSSETUP
// and the search-list helper NextPathItem.
//
// Pixel coordinates of the plot blocks count y upward from the bottom screen
// row: a y of v is drawn on screen row ymax - v (ScreenBlock).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
  int16_t xmax = 0;   // x pixels - 1
  int16_t ymax = 0;   // y pixels - 1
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
  float marker_size = 5.0f;   // marker radius in pixels
};

// The shared blocks, one instance per program.
extern VideoModeBlock gVideoMode;
extern VideoConfigBlock gVideoConfig;
extern ScreenBlock gScreen;
extern PlotAreaBlock gPlotArea;
extern TickBlock gTicks;
extern FontBlock gFonts;
extern PlotParameterBlock gPlotParameter;

inline constexpr std::string_view kAnnotationFont = "t'helv'h10w8b";
inline constexpr std::string_view kLabelingFont = "t'helv'h15w10b";

// A plotting driver's first step: reads the video configuration into
// gVideoConfig and keeps its mode in gVideoMode.
void KeepStartMode();
// Whether graphics are set up: the current mode differs from the start mode.
bool GraphicsSetUp();
// The drivers' last step: when the mode differs from the start mode, the
// start mode is set back (and gVideoConfig read again).
void RestoreStartMode();
// The plotting programs' normal end: the start mode set back, then con::Exit.
[[noreturn]] void EndProgram();

// Switches to graphics, registers the fonts, selects the annotation and
// labelling fonts and fills ScreenBlock, PlotAreaBlock, TickBlock, FontBlock
// and PlotParameterBlock. CFGNAME blank: built-in font strings and marker
// size 5; else the PlotConfigFile of that name. FLAG true makes the right
// margin equal to the left one. Any failure stops the program with its
// message. The labelling font stays selected.
void MSSETUP(std::string_view cfgname, bool flag);

// Cuts the first item off a search list: ITEM gets the text before the first
// ";" (or the first blank when there is none), ILEN its length; LIST keeps
// the rest and LLEN its trimmed length.
void NextPathItem(std::string& item, int& ilen, std::string& list, int& llen);

}  // namespace plot
