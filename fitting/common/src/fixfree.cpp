// The fitting driver's fix/free dialogue of the least-squares set-up.
#include "fitting/driver.h"

#include <array>
#include <string>

#include "console/console.h"
#include "console/driver.h"
#include "console/fixedfmt.h"
#include "console/text.h"
#include "driver_parts.h"
#include "fitting/setup.h"

namespace fit {

namespace {

// Fixed values stand in brackets and free ones between blanks, so both have the same width.
std::string Marked(bool free, const std::string& value) {
  return (free ? " " : "(") + value + (free ? " " : ")");
}

}  // namespace

std::string OscillatorFixFreeLabel(int k, const FitSession&) {
  return "      Osc. str, Center freq, Line width of osc. " + con::FmtI(k, 3);
}

void FixFreeGroups(FitSession& s, const FixFreeForm& form) {
  const int g = s.def.rules.group;
  for (int j = 1; j <= s.Groups(); ++j) {
    // K is the zero-based start of the group: with groups of 3, group 2 starts at 3.
    const int k = g * (j - 1);
    // With zero_strength_fixed a group of strength 0 is offered as wholly fixed, whatever its iter
    // values are.
    const bool strength = !form.zero_strength_fixed || s.table.parm[Sz(k)] != 0.0f;
    // Four places, as many as Parse4Num reads, so a group may have at most four parameters.
    std::array<int, 4> flags{};
    std::string line = " ";
    for (int i = 0; i < g; ++i) {
      const bool free = s.table.iter[Sz(k + i)] != 0 && strength;
      flags[Sz(i)] = free ? 1 : 0;
      if (i) line += ", ";
      line += Marked(free, con::FmtG(s.table.parm[Sz(k + i)], 12, 7));
    }
    ClearTextWindow();
    con::Write(" Enter 0 to fix, >=1 to free up one of ");
    con::Write(form.label(j, s));
    std::string answer = Ask(line + "     ");
    if (s.def.rules.fix_flags_as_digits) {
      ReadFixFlags(answer, flags[0], flags[1], flags[2]);
    } else {
      std::array<float, 4> v{};
      // The present flags go in as the starting values of the parse.
      for (int i = 0; i < 4; ++i) v[Sz(i)] = static_cast<float>(flags[Sz(i)]);
      con::Parse4Num(answer, v[0], v[1], v[2], v[3]);
      for (int i = 0; i < g; ++i) flags[Sz(i)] = optics::IterValue(v[Sz(i)]);
    }
    for (int i = 0; i < g; ++i) {
      int& it = s.table.iter[Sz(k + i)];
      // A parameter already free keeps its iter and so its place in the search order. One newly
      // freed gets its own position: k = 3 and i = 1 give 5.
      if (flags[Sz(i)] == 0) {
        it = 0;
      } else if (it == 0) {
        it = k + i + 1;
      }
    }
  }
  if (!s.HasEpsInf() || !form.constant) return;
  const int npar = s.table.npar;
  // The constant term is the last parameter in use, at npar.
  int& it = s.table.iter[Sz(npar - 1)];
  ClearTextWindow();
  const std::string answer =
      Ask(" Enter 0 to fix  Eps(inf) at " +
          Marked(it != 0, con::FmtF(s.table.parm[Sz(npar - 1)], 8, 3)) + ", integer to free it:  ");
  if (con::KeepsDefault(answer)) return;
  if (optics::IterValue(con::GetNthNum(1, answer)) == 0) {
    it = 0;
  } else if (it == 0) {
    it = npar;
  }
}

}  // namespace fit
