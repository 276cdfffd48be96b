// Font option strings, as a plot configuration file gives them, selected
// and used to measure and draw text on the graphics screen.
//
// Input layout: the option string, LF, the text, LF, a direction byte.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/screen.h"

namespace {

// The suite's font files lie in bin/ beside the directory of this program.
std::string FontPattern() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string exe = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string(".");
  const std::string dir = exe.substr(0, exe.find_last_of('/'));
  return dir.substr(0, dir.find_last_of('/')) + "/bin/*.FON";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  static const bool ready = [] {
    if (plat::RegisterFonts(FontPattern()) <= 0) std::abort();
    plat::SetVideoMode(plat::kGraphicsMode);
    return true;
  }();
  (void)ready;
  fuzz::Taker in(data, size);
  const std::string options = in.Line(64);
  const std::string text = in.Line(40);
  const int dir = in.Byte() % 4;
  if (plat::SetFont(options) < 0) return 0;
  plat::FontInfo info;
  if (!plat::GetFontInfo(info)) std::abort();
  if (plat::GetGTextExtent(text) < 0) std::abort();
  static const int dx[] = {1, 0, -1, 0}, dy[] = {0, 1, 0, -1};
  plat::SetGTextVector(dx[dir], dy[dir]);
  plat::MoveTo(320, 240);
  plat::OutGText(text);
  return 0;
}
