// Graphics start-up and fonts: MSSETUP, which fills the session's plot
// blocks (plot/state.h), and the search-list helper NextPathItem.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "plot/state.h"

namespace plot {

inline constexpr std::string_view kAnnotationFont = "t'helv'h10w8b";
inline constexpr std::string_view kLabelingFont = "t'helv'h15w10b";

// A plotting driver's first step: reads the video configuration into the
// session's plot state and keeps its mode as the start mode.
void KeepStartMode();
// Whether graphics are set up: the current mode differs from the start mode.
bool GraphicsSetUp();
// The drivers' last step: when the mode differs from the start mode, the
// start mode is set back (and the video configuration read again).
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
