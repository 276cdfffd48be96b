// Text from outside the program (file contents, names, command-line words,
// scripted answers) made safe to show on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Whether C is a control character that is never shown as it is: below 32
// except tab, and 127 (DEL).
inline bool IsControl(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u < 32 && u != '\t') || u == 127;
}

// TEXT with every control character shown as "?", so that it cannot move the
// cursor, clear or retitle the terminal. Other bytes (UTF-8 included) stay.
inline std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (IsControl(c)) c = '?';
  return out;
}

}  // namespace plat
