#include "utilities/driver.h"

#include <algorithm>
#include <deque>
#include <span>

#include "console/cmdline.h"
#include "console/console.h"
#include "console/datafile.h"
#include "console/driver.h"
#include "console/text.h"
#include "console/textpage.h"
#include "platform/files.h"

namespace util {
namespace {

// The list of names still to be used, filled from the command line and from
// typed answers. Names that have been used are not kept, so a long run never
// fills it; a single answer with more names than it holds loses the surplus,
// with the command line's warning.
class NameList {
 public:
  NameList(const Utility& u, const std::vector<std::string>& files) : u_(u) {
    for (const std::string& f : files) Add(f);
  }
  bool Empty() const { return names_.empty(); }
  std::string Take() {
    std::string name = names_.front();
    names_.pop_front();
    return name;
  }
  // The fields of a typed answer.
  void AddAnswer(const std::string& answer) {
    std::size_t dropped = 0;
    for (const std::string& field : AnswerFields(answer))
      if (!Add(field)) ++dropped;
    WarnTooManyNames(u_.tag, dropped);
  }

 private:
  bool Add(const std::string& name) {
    if (names_.size() >= u_.max_names) return false;
    names_.push_back(name);
    return true;
  }

  const Utility& u_;
  std::deque<std::string> names_;
};

// NAME with the program's default extension when its last component holds
// no ".".
std::string WithDefaultExt(const Utility& u, const std::string& name) {
  if (u.default_ext.empty()) return name;
  const std::string last = plat::LastComponent(name);
  if (last.find('.') != std::string::npos) return name;
  return name + u.default_ext;
}

// Reads the file NAME into the session. Unless the result is kRead (the user
// gave up on the name, or the file held nothing to read and the reader has
// reported it), the session keeps the last file's data (for "/").
con::ReadResult ReadInput(const Utility& u, Session& s, const std::string& name) {
  const std::size_t cap = static_cast<std::size_t>(u.nmax);
  std::string fname = WithDefaultExt(u, name);
  Input in;
  con::ReadResult result;
  if (u.read) {
    result = u.read(fname, in);
  } else {
    in.x.assign(cap, 0.0f);
    in.y.assign(cap, 0.0f);
    in.head.assign(kHeadLines, std::string());
    // Labels belong to the file: one without a label line gets none, rather
    // than those of the file before it.
    int n = 0;
    if (s.three) {
      in.z.assign(cap, 0.0f);
      result = con::READ3IN(in.x, in.y, in.z, u.nmax, n, in.head, in.labels, fname);
    } else {
      std::array<std::string, 2> two{};
      if (u.reader == Reader::kColumnsEachFile)
        result = con::READIN(in.x, in.y, u.nmax, n, in.head, two, fname);
      else result = con::READIN(in.x, in.y, u.nmax, n, s.ix, s.iy, in.head, two, fname);
      in.labels = {two[0], two[1], std::string()};
    }
    const std::size_t count = static_cast<std::size_t>(std::clamp(n, 0, u.nmax));
    in.x.resize(count);
    in.y.resize(count);
    if (s.three) in.z.resize(count);
  }
  if (result != con::ReadResult::kRead) return result;
  if (in.x.empty() || in.y.empty()) return con::ReadResult::kNoData;
  s.fname = con::Trim(fname);
  s.x = std::move(in.x);
  s.y = std::move(in.y);
  s.z = std::move(in.z);
  s.head = std::move(in.head);
  s.labels = std::move(in.labels);
  return result;
}

// Writes the output; returns the name written, blank when nothing was.
std::string WriteOutput(const Utility& u, Session& s, std::string outname) {
  const DefaultName def = u.default_name(s);
  const std::size_t n = std::min(s.ox.size(), s.oy.size());
  if (s.three) {
    const std::size_t n3 = std::min(n, s.oz.size());
    con::Put3Out(def.inname, outname, def.defext, s.ox, s.oy, s.oz, static_cast<int>(n3), s.head,
                 s.labels, s.quiet, true);
  } else {
    const std::array<std::string, 2> labels{s.labels[0], s.labels[1]};
    con::Putout(def.inname, outname, def.defext, s.ox, s.oy, static_cast<int>(n), s.head, labels,
                s.quiet, true);
  }
  return IsSlashAnswer(outname) ? std::string() : con::Trim(outname);
}

[[noreturn]] void HelpAndEnd(const Utility& u) {
  if (u.show_help) {
    u.show_help(u);
  } else {
    ShowHelp(u);
  }
  con::Exit();
}

bool IsHelp(const Utility& u, std::string_view answer) {
  if (!u.question_is_help && con::Trim(answer) == "?") return false;
  return con::IsHelpAnswer(answer);
}

}  // namespace

void Warn(std::string_view tag, std::string_view text) { con::Write(con::Message(tag, 'W', text)); }

std::vector<std::string> AnswerFields(std::string answer) {
  std::vector<std::string> fields;
  std::string field;
  int flen = 0;
  int llen = con::TrimLen(answer);
  while (llen > 0) {
    con::NextField(field, flen, answer, llen);
    fields.push_back(field.substr(0, static_cast<std::size_t>(flen)));
  }
  return fields;
}

void WarnTooManyNames(std::string_view tag, std::size_t dropped) {
  if (dropped == 0) return;
  Warn(tag, "Too many file names, " + std::to_string(dropped) + " ignored.");
  con::NoteFailure();
}

bool IsSlashAnswer(std::string_view answer) {
  std::string a(answer);
  con::LeftJustify(a);
  return con::Trim(a) == "/";
}

std::vector<std::string> SwitchNote() {
  return {"Switches may be introduced with \"/\" or \"-\", may have spaces",
          "between them and may be in upper or lower case."};
}

void ConversionHelp(Utility& u, std::initializer_list<std::string_view> intro,
                    std::string_view call, std::string_view does,
                    std::initializer_list<std::string_view> switches) {
  u.help_title = std::string(15, ' ') + u.tag + " --- Help";
  u.help_lines.assign(intro.begin(), intro.end());
  u.help_lines.push_back("File names and switches may be passed on the command line, or");
  u.help_lines.push_back("the program will ask for them.  Example:");
  u.help_lines.push_back("   " + std::string(call));
  u.help_lines.push_back("      ==> " + std::string(does));
  u.help_lines.emplace_back();
  for (const std::string& l : SwitchNote()) u.help_lines.push_back(l);
  u.help_lines.insert(u.help_lines.end(), switches.begin(), switches.end());
}

void ShowHelp(const Utility& u) {
  con::ShowTextPage(u.help_title, std::span<const std::string>(u.help_lines));
}

void SetQuiet(Session& s, std::string_view) { s.quiet = true; }

void ColumnNumbers(std::string_view sw, int& ix, int& iy) {
  ix = con::ColumnNumber(con::GetNthNum(1, sw));
  iy = con::ColumnNumber(con::GetNthNum(2, sw));
}

void SetColumns(Session& s, std::string_view sw) { ColumnNumbers(sw, s.ix, s.iy); }

void SetThree(Session& s, std::string_view) { s.three = true; }

bool ColumnsSwitch(const std::string& sw, Session& s) {
  return con::ApplySwitch<Session>({&kColumnsSwitch, 1}, s, sw);
}

void RunUtility(const Utility& u) {
  Session s;
  std::vector<std::string> files, switches;
  con::ParseCmdLine(files, switches, u.max_names, u.max_switches);

  if (con::WantsHelp(files, switches)) HelpAndEnd(u);
  // Word by word rather than con::ApplySwitches: an empty word (a lone "-")
  // gets the unknown-switch warning too.
  for (const std::string& sw : switches)
    if (!con::ApplySwitch(u.switches, s, sw)) con::UnknownSwitch(u.tag, sw);

  if (u.banner) u.banner();
  if (files.empty()) {
    con::Write(u.hint == Hint::kOwnLine ? " Enter ? or /h for help." : "+Enter ? or /h for help.");
    con::Write(" ");
  }

  NameList list(u, files);
  for (;;) {
    bool same_data = false;
    if (list.Empty()) {
      if (u.asking == Asking::kAlways) {
        con::Prompt(" Name of input data file(s)?  ");
      } else if (s.first) {
        con::Prompt(u.first_prompt);
      } else {
        con::Write(" Previous: " + con::Trim(s.fname));
        con::Prompt(" Next file (`/' for same data, <cr> to exit)? ");
      }
      const std::string answer = con::ReadLine(con::kPathLen);
      if (IsHelp(u, answer)) HelpAndEnd(u);
      if (con::IsBlank(answer)) con::Exit();
      if (IsSlashAnswer(answer)) {
        if (u.asking == Asking::kAlways || s.first) {
          con::Pause(con::kRetryPause);
          con::Write(" ");
          continue;
        }
        same_data = true;
      } else {
        list.AddAnswer(answer);
        if (list.Empty()) continue;
      }
    }

    if (!same_data) {
      const std::string name = list.Take();
      if (con::IsBlank(name)) continue;  // an empty field names no file
      const con::ReadResult read = ReadInput(u, s, con::Trim(name));
      // Giving up on a name ends the run where the program says so; a file
      // without points has been reported, and the next input follows: its
      // output name, when one is listed, goes with it, so that the names
      // after it keep their pairs.
      if (read == con::ReadResult::kGaveUp && u.end_on_give_up) con::Exit();
      if (read == con::ReadResult::kNoData && !list.Empty()) list.Take();
      if (read != con::ReadResult::kRead) continue;
      s.first = false;
    }

    s.ox.clear();
    s.oy.clear();
    s.oz.clear();
    if (u.job) u.job(s);
    if (u.header) u.header(s);

    // The next listed name, when there is one, is this input's output.
    std::string outname;
    if (!list.Empty()) outname = con::Trim(list.Take());
    // A job that skipped every point leaves nothing to write: an empty file
    // would pass for a conversion.
    if (s.ox.empty() && !s.x.empty()) {
      con::Write(con::Message(u.tag, 'E', "No point left to write; no output written."));
      con::NoteFailure();
    } else {
      const std::string written = WriteOutput(u, s, outname);
      if (!written.empty() && u.after_write) u.after_write(s, written);
    }

    if (s.quiet) con::Exit();
  }
}

}  // namespace util
