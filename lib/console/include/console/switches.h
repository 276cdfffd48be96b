// One table for a program's switches.
//
// A program lists its switches as entries of {prefix, action}: a switch word
// (upper-cased, without its "/" or "-", as ParseCmdLine returns it) is taken
// by the first entry, in the order given, whose prefix begins it, so a
// longer prefix goes before a shorter one it shares letters with ("CO"
// before "C"). Each action is a small function over the program's settings.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/driver.h"

namespace con {

template <class S>
struct Switch {
  std::string_view prefix;
  void (*apply)(S&, std::string_view word);
};

// Applies WORD through the first entry of TABLE that takes it; false when
// none does.
template <class S>
bool ApplySwitch(std::span<const Switch<S>> table, S& s, std::string_view word) {
  for (const Switch<S>& entry : table) {
    if (word.starts_with(entry.prefix)) {
      entry.apply(s, word);
      return true;
    }
  }
  return false;
}

// Every word of SW in turn: empty words are passed over, and a word no entry
// takes gets the unknown-switch warning of TAG.
template <class S>
void ApplySwitches(std::span<const Switch<S>> table, S& s, const std::vector<std::string>& sw,
                   std::string_view tag) {
  for (const std::string& word : sw) {
    if (word.empty()) continue;
    if (!ApplySwitch(table, s, word)) UnknownSwitch(tag, word);
  }
}

}  // namespace con
