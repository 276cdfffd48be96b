/*
 * Clears the text window, reads one-letter answers in upper case (a blank for an empty line), and
 * ends the program with its help text.
 */
#include "plot/dialogue.h"

#include "console/console.h"
#include "console/text.h"
#include "platform/screen.h"
#include "plot/gfxsetup.h"

namespace plot {

void ClearTextWindow() {
  plat::ClearScreen(plat::kGWindow);
  if (plat::GraphicsOn()) plat::SetTextPosition(1, 1);
}

char AskLetter(std::string_view prompt) {
  con::Prompt(prompt);
  const std::string answer = con::ReadLine(80);
  if (answer.empty()) return ' ';
  return con::UpCase(answer[0]);
}

// The start mode comes back before the help is written.
void HelpAndEnd(void (*show_help)()) {
  RestoreStartMode();
  show_help();
  con::Exit();
}

}  // namespace plot
