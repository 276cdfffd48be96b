/*
 * Fills a ModelTable with an oscillator model, read from a parameter file or typed at the prompts.
 * GetModel chooses the route: a named file goes through ReadModelRecords, a blank name through
 * TypeModel, which gets its count from AskOscillatorCount. Both leave the same layout in p: three
 * values per oscillator, then eps_inf at index 3 * nosc, with npar = 3 * nosc + 1. A missing file
 * leads back to the file question, while one with unusable contents ends the run.
 */
#include "optics/model.h"

#include <vector>

#include "console/console.h"
#include "console/datafile.h"
#include "console/fixedfmt.h"
#include "console/text.h"
#include "platform/files.h"

namespace optics {

void TypeModel(std::string_view tag, ModelTable& model, int nosc, std::string_view eps_prompt) {
  model.p.fill(0.0f);
  nosc = AskOscillatorCount(tag, nosc, kMaxModelOscillators);
  model.nosc = nosc;
  model.npar = 3 * nosc + 1;
  // j counts from 1 and owns p[3j-3] to p[3j-1], so the second oscillator fills p[3] to p[5].
  for (int j = 1; j <= nosc; ++j) {
    con::Prompt(" Input (Osc. str, Center freq, Line width) no. " + con::FmtI(j, 2) + "? ");
    con::ReadValues(std::span<float>(model.p).subspan(static_cast<std::size_t>(3 * j - 3), 3));
  }
  // Set before the question, so an answer that keeps the default leaves eps_inf at 1.
  model.p[static_cast<std::size_t>(model.npar - 1)] = 1.0f;
  con::Prompt(eps_prompt);
  std::string answer = con::ReadLine(con::kNameLen);
  if (!con::KeepsDefault(answer))
    model.p[static_cast<std::size_t>(model.npar - 1)] = con::GetNthNum(1, answer);
}

int AskOscillatorCount(std::string_view tag, int nosc, int max, bool on_next_line) {
  for (;;) {
    const std::string question =
        " How many independent oscillators? (/ ==> " + con::FmtI(nosc, 3) + ") ";
    if (on_next_line) {
      con::Write(question);
    } else {
      con::Prompt(question);
    }
    const std::string answer = con::ReadLine(con::kNameLen);
    if (con::KeepsDefault(answer)) {
      // The offered default must be in range too; otherwise the message below appears and the
      // question repeats.
      if (nosc >= 0 && nosc <= max) return nosc;
    } else {
      // With max = 16, 16.9 is cut to 16 and -0.5 to 0; NaN fails both comparisons and is asked
      // again.
      const float v = con::GetNthNum(1, answer);
      // The integer part, without a conversion out of range.
      if (v > -1.0f && v < static_cast<float>(max) + 1.0f) {
        nosc = static_cast<int>(v);
        return nosc;
      }
    }
    con::Write(
        con::Message(tag, 'E', "The table holds 0 to " + std::to_string(max) + " oscillators."));
  }
}

ModelFileStatus ReadModelRecords(con::RecordSource& source, ModelTable& model,
                                 std::string* problem) {
  ParamTable set(kMaxModelTerms);
  const PrmStatus status = ReadPrmList(source, kMaxModelTerms, 3, set);
  // Written on success as well, so callers must test the returned status, not the text.
  if (problem != nullptr) *problem = std::string(PrmProblem(status));
  switch (status) {
    case PrmStatus::kOk:
      break;
    case PrmStatus::kTooManyTerms:
    case PrmStatus::kTooManyGroups:
      return ModelFileStatus::kTooManyTerms;
    case PrmStatus::kBadCounts:
      return ModelFileStatus::kBadCount;
    case PrmStatus::kNoCounts:
    case PrmStatus::kShort:
    case PrmStatus::kNotNumber:
      return ModelFileStatus::kUnreadable;
  }
  // The oscillators take their triples from the file; a file with fewer
  // terms would leave part of a triple, or eps_inf, undefined.
  if (3 * set.nosc > set.npar) {
    if (problem != nullptr) *problem = "fewer terms than the oscillators need";
    return ModelFileStatus::kBadCount;
  }
  model.p.fill(0.0f);
  for (int j = 0; j < set.npar; ++j)
    model.p[static_cast<std::size_t>(j)] = set.parm[static_cast<std::size_t>(j)];
  // One oscillator with three terms has no eps_inf in the file, so p[3] becomes 1.
  if (set.npar == 3 * set.nosc) model.p[static_cast<std::size_t>(set.npar)] = 1.0f;
  model.nosc = set.nosc;
  model.npar = 3 * set.nosc + 1;
  return ModelFileStatus::kOk;
}

void GetModel(std::string_view tag, std::string& name, ModelTable& model) {
  for (;;) {
    if (con::IsBlank(name)) {
      con::Prompt(" File for parameter input? (Press <RETURN> if none) ");
      name = con::ReadLine(con::kPathLen);
      if (con::Trim(name) == "/") name.clear();
    }
    if (con::IsBlank(name)) {
      TypeModel(tag, model);
      return;
    }
    name = WithPrmExtension(name);
    plat::TextFile file;
    std::string error;
    if (!plat::FileExists(name) || !file.Open(name, error)) {
      // The warning's line stays open for the pause text.
      con::Prompt(con::Message(tag, 'W', "File not found! "));
      con::Pause(con::kRetryPause);
      name.clear();
      continue;
    }
    con::FileRecords records(file);
    const ModelFileStatus status = ReadModelRecords(records, model);
    // Tested ahead of the status, so a failed read is not reported as a bad parameter file.
    const bool failed = file.Failed();
    file.Close();
    if (failed) con::RuntimeError("error reading " + name);
    switch (status) {
      case ModelFileStatus::kOk:
        return;
      case ModelFileStatus::kTooManyTerms:
        con::FatalStop("No. of terms > 50");
      case ModelFileStatus::kBadCount:
        con::RuntimeError("invalid term count in parameter file " + name);
      case ModelFileStatus::kUnreadable:
        con::RuntimeError("unreadable parameter file " + name);
    }
  }
}

}  // namespace optics
