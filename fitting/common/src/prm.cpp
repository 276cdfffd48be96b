/*
 * Reads and writes parameter files through a dialogue with the user, and turns typed answers into
 * fix/free order numbers. Reading goes from OpenPrmFile, which asks again for a bad name, to the
 * record parser, and a failure either stops the program or leaves the file out. Writing settles
 * the name first, then checks the values, and only then creates the file. The caller's name
 * strings carry state between calls: an emptied name means that there is no file, and the last
 * accepted output name becomes the next default.
 */
#include "fitting/prm.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "console/console.h"
#include "console/datafile.h"
#include "console/fixedfmt.h"
#include "console/text.h"
#include "platform/files.h"

namespace fit {

namespace {

// Parameter lines are read as 80 characters.
constexpr std::size_t kLineLen = 80;

constexpr std::string_view kOutputQuestion = " Output file for PARAMETERS? (<cr> if none) ";

// Must not return, since PrmReadFailed has no break after its calls and relies on that.
[[noreturn]] void Fatal(std::string_view tag, const std::string& text) {
  con::Write(con::Message(tag, 'F', text));
  con::FatalStop(con::kDefaultStop);
}

}  // namespace

// Returns false at once for a blank name. On success name holds the trimmed name that was opened,
// which may be one typed here; on failure it is empty.
bool OpenPrmFile(plat::TextFile& file, std::string& name, PrmSession& session,
                 std::string_view tag) {
  name = con::Trim(name);
  if (name.empty()) return false;
  for (;;) {
    std::string error;
    if (plat::FileExists(name) && file.Open(name, error)) return true;
    // The message's line stays open for the pause text.
    con::Prompt(con::Message(tag, 'E', "File not found!"));
    con::Pause(con::kRetryPause);
    name.clear();
    // The count lives in the session, so earlier calls add to it: with 3 failures behind it, the
    // second bad name here gives up.
    if (++session.failures == 5) return false;
    con::Prompt(" File for parameter input? ");
    name = con::Trim(con::ReadLine(con::kPathLen));
    if (name.empty()) return false;
  }
}

void PrmReadFailed(optics::PrmStatus status, const optics::PrmCounts& counts, int limit,
                   std::string_view tag, const std::string& name) {
  switch (status) {
    case optics::PrmStatus::kTooManyTerms:
      Fatal(tag,
            "No. of terms (" + con::FmtI(counts.npar, 3) + ")  > Nparams" + con::FmtI(limit, 3));
    case optics::PrmStatus::kTooManyGroups:
      Fatal(tag, "No. of terms for " + con::FmtI(counts.nosc, 3) + " oscillators  > Nparams" +
                     con::FmtI(limit, 3));
    case optics::PrmStatus::kBadCounts:
      // npar is tested first; if it is in order, the bad count must be the oscillators.
      if (counts.npar < 1) Fatal(tag, "No. of terms (" + con::FmtI(counts.npar, 3) + ")  < 1");
      Fatal(tag, "No. of oscillators (" + con::FmtI(counts.nosc, 3) + ")  < 0");
    case optics::PrmStatus::kOk:
    case optics::PrmStatus::kNoCounts:
    case optics::PrmStatus::kShort:
    case optics::PrmStatus::kNotNumber:
      break;
  }
  con::RuntimeError("parameter file " + name + ": " + std::string(optics::PrmProblem(status)));
}

namespace {

// ReadPRM and ReadPrmOrLeaveOut: with LEAVE_OUT, a file whose records do not
// read is reported and left out in place of the run-time error.
PrmRead ReadPrmFile(optics::ParamTable& table, std::string& name, int limit, PrmSession& session,
                    int group, int min_nosc, bool leave_out) {
  plat::TextFile file;
  if (!OpenPrmFile(file, name, session, "ReadPrm")) return PrmRead::kGivenUp;
  con::FileRecords records(file, kLineLen);
  optics::PrmCounts counts;
  const optics::PrmStatus status =
      optics::ReadPrmLines(records, limit, group, table, session.kept_first, &counts);
  // The stream's error state is picked up before the file is closed.
  const bool failed = file.Failed();
  file.Close();
  // Too many terms or groups and bad counts are not in this list, so they stay fatal even when
  // leave_out is set.
  const bool unreadable = failed || status == optics::PrmStatus::kNoCounts ||
                          status == optics::PrmStatus::kShort ||
                          status == optics::PrmStatus::kNotNumber;
  if (unreadable && leave_out) {
    const std::string problem =
        failed ? std::string("a read error") : std::string(optics::PrmProblem(status));
    con::Write(con::Message("ReadPRM", 'E',
                            "File " + name + " cannot be read (" + problem + "); it is left out."));
    con::NoteFailure();
    return PrmRead::kLeftOut;
  }
  // Tested before the parser's status, because a broken read can also look like a file that is
  // merely short.
  if (failed) con::RuntimeError("error reading " + name);
  if (status != optics::PrmStatus::kOk) PrmReadFailed(status, counts, limit, "ReadPRM", name);
  // The table has already been filled when this minimum is tested.
  if (counts.nosc < min_nosc)
    Fatal("ReadPRM",
          "No. of oscillators (" + con::FmtI(counts.nosc, 3) + ")  < " + std::to_string(min_nosc));
  return PrmRead::kRead;
}

}  // namespace

// False means that no file was opened; other failures end in the error calls and not in a return
// value.
bool ReadPRM(optics::ParamTable& table, std::string& name, int limit, PrmSession& session,
             int group, int min_nosc) {
  return ReadPrmFile(table, name, limit, session, group, min_nosc, false) == PrmRead::kRead;
}

PrmRead ReadPrmOrLeaveOut(optics::ParamTable& table, std::string& name, int limit,
                          PrmSession& session) {
  return ReadPrmFile(table, name, limit, session, 3, 0, true);
}

bool AskPrmOutputName(std::string_view ask_new, std::string_view ask_default, std::string& outname,
                      const std::string& defname) {
  if (con::IsBlank(defname)) {
    con::Prompt(ask_new);
    outname = con::Trim(con::ReadLine(con::kPathLen));
    // Without a default name there is nothing for "/" to stand for. The typed answer stays in
    // outname here, and the output routines treat "/" there like an empty name.
    if (con::KeepsDefault(outname)) return false;
  } else {
    con::Prompt(ask_default);
    outname = con::Trim(con::ReadLine(con::kPathLen));
    if (outname.empty()) return false;
    if (outname == "/") outname = con::Trim(defname);
  }
  // The extension is added before the confirmation, so that the question is about the name that
  // will really be used.
  outname = optics::WithPrmExtension(outname);
  if (!con::ConfirmOutputName("WritParm", outname, "PRM", kOutputQuestion)) {
    outname.clear();
    return false;
  }
  return true;
}

// Single record writes are not tested; the result of Commit decides whether the file was written.
void WritePrmFile(const std::string& name, const std::vector<std::string>& records) {
  plat::OutputFile out;
  std::string error;
  if (!out.Open(name, error)) con::RuntimeError("cannot write " + name + ": " + error);
  for (const std::string& record : records) out.WriteRecord(record);
  if (!out.Commit(error)) con::RuntimeError("cannot write " + name + ": " + error);
}

// True only when the file was written. outname then holds its name, which the caller quotes in the
// spectrum's header notes.
bool WritParm(const optics::ParamTable& table, std::span<const std::string> head,
              std::string& outname, std::string& defname, int ngroup) {
  const std::string ask_default = " Output file for PARAMETERS? (<cr> if none, / ==> " +
                                  con::FmtA(con::StripPath(con::Trim(defname)), 12) + ") ";
  if (!AskPrmOutputName(kOutputQuestion, ask_default, outname, defname)) return false;

  // A value that is not finite would not read back.
  const int bad = optics::FirstUnwritable(table);
  // The index counts from 0 and is negative when all values can be written; the message counts
  // from 1.
  if (bad >= 0) {
    con::Write(con::Message("WritParm", 'E',
                            "Parameter " + std::to_string(bad + 1) +
                                " cannot be written (not a finite number); " + outname +
                                " not written."));
    con::NoteFailure();
    // Emptied so that no later note names a file that was not written.
    outname.clear();
    return false;
  }
  // The default changes only after the name and the values have passed, so a refused attempt keeps
  // the old one.
  defname = outname;
  WritePrmFile(outname, optics::PrmRecords(table, head, ngroup));
  return true;
}

// Each character of a field is one flag: "10" sets the first flag to 1 and the second to 0 and
// keeps the third. A slash ends the answer, so "0/" changes only the first.
void ReadFixFlags(std::string_view answer, int& i1, int& i2, int& i3) {
  if (con::KeepsDefault(answer)) return;
  int f[3] = {i1, i2, i3};
  std::string line(answer);
  const std::size_t slash = line.find('/');
  if (slash != std::string::npos) line.resize(slash);
  int l = con::TrimLen(line);
  int k = 0;
  while (l > 0 && k < 3) {
    std::string field;
    int flen = 0;
    con::NextField(field, flen, line, l);
    field = con::Cut(field, 32);
    const int len = con::TrimLen(field);
    // An empty field skips one flag, which keeps its value.
    if (len == 0) {
      ++k;
      continue;
    }
    // k runs on across fields, and its bound keeps a long answer inside the three flags.
    for (int c = 0; c < std::min(len, 3) && k < 3; ++c, ++k)
      f[k] = optics::IterValue(con::ReadNum(field.substr(static_cast<std::size_t>(c), 1)));
  }
  i1 = f[0];
  i2 = f[1];
  i3 = f[2];
}

// Makes the nonzero order numbers unique and returns how many there are. The first holder keeps
// its number: {2, 2, 0, 1} becomes {2, 3, 0, 1} and gives 3.
int RepairIterOrder(std::span<int> iter) {
  const std::size_t n = iter.size();
  int nfit = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (iter[i] == 0) continue;
    ++nfit;
    for (std::size_t j = i + 1; j < n; ++j) {
      if (iter[j] != iter[i]) continue;
      // While a duplicate exists, n entries hold at most n - 1 different values, so a number in
      // 1..n is free and the search never goes beyond n.
      int free_value = 1;
      while (std::find(iter.begin(), iter.end(), free_value) != iter.end()) ++free_value;
      iter[j] = free_value;
    }
  }
  return nfit;
}

}  // namespace fit
