#include "console/driver.h"

#include "console/console.h"
#include "console/text.h"

namespace con {

bool IsHelpAnswer(std::string_view answer) {
  std::string a = Trim(answer);
  return a == "?" || a == "/h" || a == "/H" || a == "/?";
}

bool WantsHelp(const std::vector<std::string>& files, const std::vector<std::string>& switches) {
  if (!files.empty() && Trim(files.front()) == "?") return true;
  for (const std::string& s : switches) {
    if (!s.empty() && (s[0] == 'H' || s[0] == 'h' || s[0] == '?')) return true;
    // "--help" (its switch text "-HELP"); "-h" is the switch "H" above.
    if (UpperCased(Trim(s)) == "-HELP") return true;
  }
  return false;
}

void UnknownSwitch(std::string_view tag, std::string_view sw) {
  // No line end: the pause text follows on the warning's line.
  Prompt(Message(tag, 'W', "Ignoring unknown command! /" + Trim(sw)));
  Pause();
}

void RefuseInput(std::string_view tag, std::string_view text) {
  Write(Message(tag, 'E', text));
  Write(" No output written.");
  RuntimeError(text);
}

}  // namespace con
