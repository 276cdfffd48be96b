#include "plot/dialogue.h"

#include "console/console.h"
#include "platform/screen.h"
#include "plot/gfxsetup.h"

namespace plot {

void ClearTextWindow() {
  plat::ClearScreen(plat::kGWindow);
  if (plat::GraphicsOn()) plat::SetTextPosition(1, 1);
}

void HelpAndEnd(void (*show_help)()) {
  RestoreStartMode();
  show_help();
  con::Exit();
}

}  // namespace plot
