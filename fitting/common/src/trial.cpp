// The fitting driver's trial ("eyeball") cycle: the parameter source, the
// typed entry of the groups with the model drawn over the data, and the
// question after the cycle.
#include "fitting/driver.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/driver.h"
#include "console/fixedfmt.h"
#include "console/text.h"
#include "driver_parts.h"
#include "fitting/setup.h"
#include "plot/gfxsetup.h"

namespace fit {

namespace {

// Records of a parameter file read by the free-format reader.
constexpr std::size_t kRecordLen = 256;
// Colours of the trial dialogue: the model before and right after a change,
// the data, the new trial model.
constexpr int kGrey = 8;
constexpr int kDataColour = 14;
constexpr int kTrialColour = 11;

std::string GroupLabel(int k, const FitSession& s) {
  if (s.def.hooks.group_label) return s.def.hooks.group_label(k, s);
  return " Input (Osc. str, Center freq, Line width) no. " + con::FmtI(k, 3);
}

std::string Values(const FitSession& s, std::span<const float> v, int k) {
  std::string text;
  for (int i = 0; i < s.def.rules.group; ++i) {
    if (i) text += ",";
    text += con::FmtF(v[Sz(k + i)], 13, i == 0 ? s.def.rules.first_decimals : 3);
  }
  return text;
}

void ChiSqLine(FitSession& s) {
  if (s.first || !s.have_data) return;
  s.chisq = ChiSqNow(s, s.fitted ? s.spec.N() - s.nfit : s.spec.N() - s.SetSize());
  con::Write(" CHISQ = " + con::FmtG(s.chisq, 10, 2, 1));
}

// The model before a change, greyed; after it, the new model over the data.
void BeforeChange(FitSession& s) {
  if (!s.first && s.plotted) Curve(s, s.spec.yfit, 1, kGrey);
}

// True when the question is not asked again: a first cycle asks each
// question once, and its default then becomes E.
bool AfterChange(FitSession& s) {
  s.EvaluateModel();
  if (s.plotted) {
    Curve(s, s.spec.yfit, 1, kGrey);
    if (s.have_data) Curve(s, s.spec.y, 0, kDataColour);
    Curve(s, s.spec.yfit, 0, kTrialColour);
  }
  if (!s.first) return false;
  s.answer = 'E';
  return true;
}

// The most groups the table holds with the constant term after them.
int MostGroups(const FitSession& s) { return (s.def.rules.max_params - 1) / s.def.rules.group; }

void AskGroupCount(FitSession& s) {
  ClearTextWindow();
  const int nosc =
      AskCount(s, s.def.texts.count_prompt, s.table.nosc, s.def.rules.min_nosc,
               MostGroups(s) - s.extra_groups, "oscillators", s.def.rules.count_on_next_line);
  if (nosc != s.table.nosc && s.def.rules.count_moves_eps_inf) {
    // eps_inf follows the last group.
    const std::size_t from = Sz(s.def.rules.group * s.Groups());
    const std::size_t to = Sz(s.def.rules.group * (nosc + s.extra_groups));
    s.table.parm[to] = s.table.parm[from];
    s.start[to] = s.start[from];
  }
  s.table.nosc = nosc;
  if (s.def.hooks.after_count) s.def.hooks.after_count(s);
  s.model.block.nosc = s.table.nosc;
  s.model.block.nph = s.extra_groups;
}

// The question of group J (1-based), under the chi-square line when
// CHISQ_LINE; returns the answer.
std::string AskGroup(FitSession& s, int j, bool chisq_line) {
  const int k = s.def.rules.group * (j - 1);
  ClearTextWindow();
  if (chisq_line) ChiSqLine(s);
  con::Write(GroupLabel(j, s));
  con::Write("   Start: (" + Values(s, s.start, k) + ") ");
  return Ask("   / ===> (" + Values(s, s.table.parm, k) + ") ");
}

// The set's size after the groups; true when the data type has the
// constant term, which then ends the set.
bool CountConstant(FitSession& s) {
  s.table.npar = s.def.rules.group * s.Groups();
  if (!s.HasEpsInf()) return false;
  s.table.npar += 1;
  return true;
}

// The question of the constant term LABEL, as AskGroup.
std::string AskConstant(FitSession& s, std::string_view label, bool chisq_line) {
  const std::size_t last = Sz(s.table.npar - 1);
  ClearTextWindow();
  if (chisq_line) ChiSqLine(s);
  con::Write(label);
  con::Write("   Start:  " + con::FmtF(s.start[last], 9, 3));
  return Ask("   / ===>  " + con::FmtF(s.table.parm[last], 9, 3) + " ");
}

void ReadGroup(FitSession& s, std::string answer, int k) {
  float* p = &s.table.parm[Sz(k)];
  if (s.def.rules.group >= 4) {
    con::Parse4Num(answer, p[0], p[1], p[2], p[3]);
  } else {
    con::Parse3Num(answer, p[0], p[1], p[2]);
  }
}

}  // namespace

int AskCount(const FitSession& s, std::string_view prompt, int current, int min, int max,
             std::string_view what, bool on_next_line) {
  for (;;) {
    const std::string question = std::string(prompt) + con::FmtI(current, 3) + ") ";
    std::string answer;
    if (on_next_line) {
      con::Write(question);
      answer = con::ReadLine(80);
    } else {
      answer = Ask(question);
    }
    if (con::KeepsDefault(answer)) return current;
    const int count = optics::IterValue(con::GetNthNum(1, answer));
    if (count >= min && count <= max) return count;
    Message(s, 'E',
            "The number of " + std::string(what) + " must be " + std::to_string(min) + " to " +
                std::to_string(max) + "!");
  }
}

void SeriesStartTable(FitSession& s) {
  std::vector<float>& p = s.table.parm;
  p[0] = 140.0f;
  p[1] = 100.0f;
  p[2] = 5.0f;
  for (int k = 2; k <= 10; ++k) {
    const float f = 0.75f * static_cast<float>(k);
    const std::size_t j = Sz(3 * k - 3);
    p[j] = 140.0f * f;
    p[j + 1] = 100.0f * f;
    p[j + 2] = 5.0f;
  }
  p[30] = 4000.0f;
  p[31] = 1000.0f;
  p[32] = 250.0f;
  for (int k = 2; k <= 10; ++k) {
    const float fk = static_cast<float>(k);
    const std::size_t j = Sz(33 + 3 * (k - 2));
    p[j] = p[30] * std::sqrt(fk);
    p[j + 1] = p[31] * fk * 4.0f;
    p[j + 2] = p[32] * fk * 4.0f;
  }
  for (int i = 0; i < s.table.Capacity(); ++i) s.table.dparm[Sz(i)] = 0.1f * p[Sz(i)];
  s.table.nosc = 10;
}

float LaterStep(float, float vhi) { return vhi * 0.01f; }

ParamRead ReadParamGroups(FitSession& s, std::string_view fatal_tag) {
  const std::string name = con::Trim(s.prm_in);
  plat::TextFile file;
  std::string error;
  if (!plat::FileExists(name) || !file.Open(name, error)) {
    // The message's line stays open for the pause text.
    con::Prompt(con::Message(s.def.texts.name, 'W', "File not found! "));
    con::Pause(con::kRetryPause);
    s.prm_in.clear();
    return ParamRead::kAskAgain;
  }
  con::FileRecords records(file, kRecordLen);
  optics::ParamTable& t = s.table;
  const optics::PrmStatus status =
      optics::ReadPrmList(records, s.def.rules.max_params, s.def.rules.group, t);
  const bool failed = file.Failed();
  file.Close();
  if (failed) con::RuntimeError("error reading " + name);
  if (status == optics::PrmStatus::kTooManyTerms || status == optics::PrmStatus::kTooManyGroups ||
      status == optics::PrmStatus::kBadCounts ||
      (status == optics::PrmStatus::kOk && t.nosc < s.def.rules.min_nosc)) {
    plot::RestoreStartMode();
    con::Write(con::Message(fatal_tag, 'F', "No. of terms > Nparams"));
    con::FatalStop(con::kDefaultStop);
  }
  if (status != optics::PrmStatus::kOk)
    con::RuntimeError("parameter file " + name + ": " + std::string(optics::PrmProblem(status)));
  // The model takes its constant term from the slot after the groups.
  const std::size_t slot = Sz(s.def.rules.group * t.nosc);
  if (t.npar == s.def.rules.group * t.nosc && slot < t.parm.size()) t.parm[slot] = 1.0f;
  return ParamRead::kRead;
}

bool ParameterSource(FitSession& s, bool extend_typed) {
  for (;;) {
    bool typed_name = false;
    if (con::IsBlank(s.prm_in)) {
      ClearTextWindow();
      std::string offer;
      if (s.have_data) offer = con::DefaultOutputName(s.data_name, s.def.texts.prm_ext);
      const std::string answer =
          con::Trim(Ask(offer.empty() ? std::string(" File for parameter input? ")
                                      : " File for parameter input? (/ = " + offer + ")"));
      typed_name = answer != "/";
      s.prm_in = typed_name ? answer : offer;
    }
    if (con::IsBlank(s.prm_in)) break;
    s.prm_in = con::Trim(s.prm_in);
    if (!typed_name || extend_typed) s.prm_in = con::WithExtension(s.prm_in, s.def.texts.prm_ext);
    ParamRead read = ParamRead::kTyped;
    if (s.def.hooks.read_params) {
      read = s.def.hooks.read_params(s);
    } else if (ReadPRM(s.table, s.prm_in, s.def.rules.max_params, s.prm, s.def.rules.group)) {
      read = ParamRead::kRead;
    }
    if (read == ParamRead::kAskAgain) {
      s.prm_in.clear();
      continue;
    }
    if (read == ParamRead::kTyped) break;
    s.prm_default = s.prm_in;
    s.model.block.nosc = s.table.nosc;
    s.model.block.nph = s.extra_groups;
    std::copy_n(s.table.parm.begin(), s.table.npar, s.start.begin());
    if (!s.HasEpsInf() && s.def.rules.group * s.Groups() < s.table.npar)
      s.table.iter[Sz(s.table.npar - 1)] = 0;
    s.EvaluateModel();
    Quick(s, s.spec.yfit);
    return true;
  }
  s.prm_in.clear();
  s.typed = true;
  s.prm_default = std::string(s.def.texts.typed_prm_name);
  return false;
}

void AskEachGroupOnce(FitSession& s) { AskEachGroupOnce(s, kEpsInfLabel); }

void AskEachGroupOnce(FitSession& s, std::string_view constant_label) {
  AskGroupCount(s);
  for (int j = 1; j <= s.Groups(); ++j) {
    const std::string answer = AskGroup(s, j, false);
    if (!con::KeepsDefault(answer)) ReadGroup(s, answer, s.def.rules.group * (j - 1));
  }
  if (!CountConstant(s)) return;
  const std::string answer = AskConstant(s, constant_label, false);
  if (!con::KeepsDefault(answer)) s.table.parm[Sz(s.table.npar - 1)] = con::GetNthNum(1, answer);
}

void AskUntilBlank(FitSession& s) {
  // The dialogue sets its own default (E after a first change).
  s.answer = 'L';
  AskGroupCount(s);
  for (int j = 1; j <= s.Groups(); ++j) {
    for (;;) {
      const std::string answer = AskGroup(s, j, true);
      if (con::KeepsDefault(answer)) break;
      BeforeChange(s);
      ReadGroup(s, answer, s.def.rules.group * (j - 1));
      if (AfterChange(s)) break;
    }
  }
  if (!CountConstant(s)) return;
  for (;;) {
    const std::string answer = AskConstant(s, kEpsInfLabel, true);
    if (con::KeepsDefault(answer)) return;
    BeforeChange(s);
    s.table.parm[Sz(s.table.npar - 1)] = con::GetNthNum(1, answer);
    if (AfterChange(s)) return;
  }
}

void DrawModel(FitSession& s) {
  s.EvaluateModel();
  Quick(s, s.spec.yfit);
  s.plotted = true;
}

char TrialQuestion(FitSession& s, bool e_without_data) {
  for (;;) {
    char c;
    if (s.have_data) {
      c = AskWithDefault(
          std::string(" More Eyeball fits (E), Least square (L) fit, or Quit (Q)? [") + s.answer +
              "] ",
          s.answer);
    } else {
      if (s.answer == 'L') s.answer = 'Q';
      if (s.answer == 'E') s.answer = 'Y';
      c = AskWithDefault(
          std::string(" Try with new parameters (Y) or Quit (Q)? [") + s.answer + "] ", s.answer);
      // Without data there is nothing to fit.
      if (c != 'Y' && c != 'Q' && !(e_without_data && c == 'E')) continue;
    }
    s.answer = c;
    return c;
  }
}

}  // namespace fit
