// Marovelle: puts one spectrum onto new abscissas (a linear grid, a
// logarithmic grid or the x values of another data file) through a natural
// cubic spline, optionally rescales x and y, and writes the VK file.
#pragma once

#include <string>

namespace marovelle {

// What the switches set.
struct Settings {
  float xlo = 0.0f, xhi = 0.0f;  // /X bounds; equal bounds: none given
  float delta = 0.0f;            // /D: the interval of a linear grid
  float ratio = 0.0f;            // /D: the ratio of a logarithmic grid
  bool log = false;              // /G, /XL
  int ix = 0, iy = 0;            // /C data columns; 0: chosen by the reader
  bool quiet = false;            // /Q, /XL: the default output name
  bool ask_rescale = true;       // ask " Rescale data? (N) "
  bool rescale = false;          // /S: the factor questions
  bool scale_x = false;          // /S: the x factors too
};

// Applies one switch text (upper-cased, without "/" or "-"); false for a
// switch the program does not know.
bool ApplySwitch(const std::string& sw, Settings& st);

// The whole program; ends the process.
[[noreturn]] void MarovelleMain();

}  // namespace marovelle
