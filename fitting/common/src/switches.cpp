// The fitting driver's switches: the table's effect of a switch word.
#include "fitting/driver.h"

#include <string>

#include "console/driver.h"
#include "console/text.h"
#include "driver_parts.h"
#include "plot/qqp.h"

namespace fit {

// The first entry whose letters begin the word wins, so an entry must stand before any other whose
// letters are a prefix of its own. An entry with empty letters would match every word. The result
// points into the table.
const SwitchDef* FindSwitch(std::span<const SwitchDef> table, std::string_view word) {
  for (const SwitchDef& d : table) {
    if (word.substr(0, d.letters.size()) == d.letters) return &d;
  }
  return nullptr;
}

// Returns false, with nothing changed, for an action that is not a plot switch; ApplySwitch relies
// on this to go on to its own cases.
bool ApplyPlotSwitch(SwitchDo action, std::string_view word, plot::QuickView& view,
                     plot::PlotOptionsBlock& o) {
  // One number alone is the upper limit: 500 gives 0 to 500, while 10,500 gives 10 to 500.
  const bool comma = word.find(',') != std::string_view::npos;
  const auto range = [&](float& lo, float& hi) {
    lo = comma ? con::GetNthNum(1, word) : 0.0f;
    hi = con::GetNthNum(comma ? 2 : 1, word);
  };
  switch (action) {
    case SwitchDo::kXLog:
      o.XLog = true;
      // The log and linear flags are set as a pair, so the later of two contrary switches wins.
      o.XLinear = false;
      break;
    case SwitchDo::kXNotAsked:
      o.XNotAsked = true;
      break;
    case SwitchDo::kXLinear:
      o.XLinear = true;
      o.XLog = false;
      break;
    case SwitchDo::kXLinearNotAsked:
      o.XLinear = o.XNotAsked = true;
      o.XLog = false;
      break;
    case SwitchDo::kXRange:
      range(view.xlo, view.xhi);
      o.XFixed = true;
      break;
    case SwitchDo::kYLog:
      o.YLog = true;
      o.YLinear = false;
      break;
    case SwitchDo::kYNotAsked:
      o.YNotAsked = true;
      break;
    case SwitchDo::kYLinear:
      o.YLinear = true;
      o.YLog = false;
      break;
    case SwitchDo::kYLinearNotAsked:
      o.YLinear = o.YNotAsked = true;
      o.YLog = false;
      break;
    case SwitchDo::kYRange:
      range(view.ylo, view.yhi);
      // Unlike the X range, a Y range withdraws an earlier not-asked flag, so the order of the
      // switches matters.
      o.YNotAsked = false;
      o.YFixed = true;
      break;
    default:
      return false;
  }
  return true;
}

// Plot flags go to the options shared through the plot session, everything else to s. Switches act
// one at a time, so a later one overwrites what an earlier one set.
void ApplySwitch(FitSession& s, const std::string& word) {
  plot::PlotOptionsBlock& o = plot::Session().options;
  const SwitchDef* hit = FindSwitch(s.def.switches, word);
  if (hit == nullptr) {
    con::UnknownSwitch(s.def.texts.name, word);
    return;
  }
  if (ApplyPlotSwitch(hit->action, word, s.view, o)) return;
  switch (hit->action) {
    case SwitchDo::kColumns:
      s.icolx = con::ColumnNumber(con::GetNthNum(1, word));
      s.icoly = con::ColumnNumber(con::GetNthNum(2, word));
      break;
    case SwitchDo::kQuick:
      s.quick = o.XNotAsked = o.YNotAsked = true;
      break;
    case SwitchDo::kPartial: {
      // The parser gets its own copy, since word is const here.
      std::string w = word;
      s.partial = true;
      con::Parse2Num(w, s.plo, s.phi);
      break;
    }
    case SwitchDo::kMode:
      s.mode = optics::IterValue(con::GetNthNum(1, word));
      // A value given by switch also turns off its question.
      s.ask_mode = false;
      break;
    case SwitchDo::kSigmaFile:
      s.sdfile = true;
      break;
    case SwitchDo::kFraction:
      s.frac = con::GetNthNum(1, word);
      s.ask_frac = false;
      break;
    case SwitchDo::kTolerance:
      s.tol = con::GetNthNum(1, word);
      s.ask_tol = false;
      break;
    case SwitchDo::kNoFixFree:
      s.ask_fixfree = false;
      break;
    case SwitchDo::kMaxPasses:
      s.maxit = optics::IterValue(con::GetNthNum(1, word));
      s.ask_maxit = false;
      break;
    case SwitchDo::kPhaseFile:
      // Replaces columns chosen by an earlier column switch.
      s.icolx = 1;
      s.icoly = 2;
      s.itype = hit->itype;
      break;
    case SwitchDo::kEpsilon:
      // The length test guards the index; a word without 2 as its second character gives 1.
      s.itype = word.size() > 1 && word[1] == '2' ? 7 : 1;
      break;
    case SwitchDo::kQuantity:
      s.itype = hit->itype;
      break;
    case SwitchDo::kProgram:
      // Without a hook the switch is accepted and does nothing.
      if (s.def.hooks.program_switch) s.def.hooks.program_switch(word, s);
      break;
    case SwitchDo::kXLog:
    case SwitchDo::kXNotAsked:
    case SwitchDo::kXLinear:
    case SwitchDo::kXLinearNotAsked:
    case SwitchDo::kXRange:
    case SwitchDo::kYLog:
    case SwitchDo::kYNotAsked:
    case SwitchDo::kYLinear:
    case SwitchDo::kYLinearNotAsked:
    case SwitchDo::kYRange:
      // Not reached, as ApplyPlotSwitch has returned true for these. Listing them instead of a
      // default lets the compiler warn of an action with no case.
      break;  // the plot switches, above
  }
}

}  // namespace fit
