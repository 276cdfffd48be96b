// The one-file-at-a-time conversion driver shared by the data-file
// utilities. A program describes itself in a `Utility` (banner, help page,
// switches, job, header line, default output name) and hands it to
// `RunUtility`, which runs the whole dialogue:
//
//   command line -> help -> switches -> banner -> for each input name (from
//   the command line, then asked for): read, job, header line, labels, output
//   name, write -> until a blank answer, or the first output with /Q.
//
// File words are taken in pairs: an input name, then (when another name
// follows) the name of the output written from it. The same holds for the
// fields of a typed answer.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/datafile.h"
#include "console/switches.h"
#include "utilities/jobs.h"

namespace util {

// What a run knows about the current file. The hooks read and change it.
struct Session {
  // Flags that switches set.
  bool quiet = false;  // /Q: default output name, end after the first output
  bool three = false;  // three-column data (READ3IN / Put3Out)
  int ix = 0, iy = 0;  // data columns; 0, 0: chosen per file by the reader
  // The flag of a program's own switch (Qen's /M or /U, Gox's /D), read by
  // its hooks.
  bool own = false;

  bool first = true;                  // no file has been read yet
  std::string fname;                  // the current input name
  std::vector<float> x, y, z;         // the points as read (z only with three)
  std::vector<std::string> head;      // header lines as read, then edited
  std::array<std::string, 3> labels;  // column labels

  // What the job leaves for the writer.
  std::vector<float> ox, oy, oz;
};

// One file as a reader hands it over.
struct Input {
  std::vector<float> x, y, z;
  std::vector<std::string> head;
  std::array<std::string, 3> labels;
};

// How a program reads its files.
enum class Reader {
  kColumns,          // two columns: READIN with the session's IX, IY (kept)
  kColumnsEachFile,  // two columns, the columns asked for every file
};

// How a program asks for its next input.
enum class Asking {
  kTemplate,  // first " Name of data file(s)?  ", then "Previous" and "Next
              // file" with the "/" answer for the same data
  kAlways,    // always " Name of input data file(s)?  "; "/" is the DIR pause
};

// The hint after the banner when no file word was given.
enum class Hint {
  kOnEmptyLine,  // "+Enter ? or /h for help." on the banner's empty line
  kOwnLine,      // " Enter ? or /h for help." on a line of its own
};

struct Utility {
  std::string tag;                // the program's name, the tag of its messages
  int nmax = 0;                   // point limit passed to the reader
  std::size_t max_names = 20;     // capacity of the list of names
  std::size_t max_switches = 20;  // capacity of the switch list
  Reader reader = Reader::kColumns;
  Asking asking = Asking::kTemplate;
  Hint hint = Hint::kOnEmptyLine;
  bool question_is_help = true;  // a typed "?" asks for help
  // The file question before the first file.
  std::string first_prompt = " Name of data file(s)?  ";
  // Appended to an input name whose last component holds no "." (".DX");
  // empty: the name is used as it is.
  std::string default_ext;
  // Giving up on a missing or reserved input name ends the run (otherwise the
  // next name is taken).
  bool end_on_give_up = false;

  // The banner records (without the hint).
  std::function<void()> banner;
  // The help page: title and lines (64 characters each at most).
  std::string help_title;
  std::vector<std::string> help_lines;
  // The program's own help routine, given this description, in place of
  // ShowHelp (for /H, /? or a help answer; the program then ends).
  std::function<void(const Utility&)> show_help;
  // The program's switches (con::Switch entries, the first whose prefix
  // begins a switch text takes it); a switch none takes gets the warning and
  // the pause. /H and /? never get here.
  std::span<const con::Switch<Session>> switches;
  // A reader of the program's own in place of READIN, with READIN's results:
  // reads the file FNAME (which it may change, as READIN does: a new name
  // after the rename or not-found dialogues, blank when nothing was read)
  // into IN.
  std::function<con::ReadResult(std::string& fname, Input& in)> read;
  // The job: fills ox, oy (, oz) from the points as read; may warn.
  std::function<void(Session&)> job;
  // Header line and labels of the output; may change head and labels (they
  // are kept for the "/" answer).
  std::function<void(Session&)> header;
  // The default output name for the current input.
  std::function<DefaultName(const Session&)> default_name;
  // Called after an output was written, with the name it was written to.
  std::function<void(Session&, const std::string& outname)> after_write;
};

// Runs the program; ends the process at the end of the dialogue. An input
// without a single point gives no output (the reader reports it, and the run
// ends with status 1); the next name follows.
[[noreturn]] void RunUtility(const Utility& u);

// The column numbers of a "/Ci,j" switch text: its first two numbers as
// con::ColumnNumber gives them.
void ColumnNumbers(std::string_view sw, int& ix, int& iy);

// The actions of the switches most utilities share, and their entries.
void SetQuiet(Session& s, std::string_view sw);    // /Q
void SetColumns(Session& s, std::string_view sw);  // /Ci,j: ColumnNumbers
void SetThree(Session& s, std::string_view sw);    // /3 or /T
inline constexpr con::Switch<Session> kQuietSwitch{"Q", SetQuiet};
inline constexpr con::Switch<Session> kColumnsSwitch{"C", SetColumns};
inline constexpr con::Switch<Session> kThreeSwitch{"3", SetThree};
inline constexpr con::Switch<Session> kThreeTSwitch{"T", SetThree};
// All of them: the table of a program that has no switch of its own.
inline constexpr con::Switch<Session> kSharedSwitches[] = {kQuietSwitch, kColumnsSwitch,
                                                           kThreeSwitch, kThreeTSwitch};

// The /Ci,j switch on its own, through its entry: false when SW is not a
// columns switch.
bool ColumnsSwitch(const std::string& sw, Session& s);

// The help page of a program, on its own (the template shows it and ends).
void ShowHelp(const Utility& u);

// A warning record " ", BEL, "?-<tag>-W-" and the text.
void Warn(std::string_view tag, std::string_view text);

// The fields of a typed answer: names separated by blanks and commas (a
// comma after a blank gives an empty field).
std::vector<std::string> AnswerFields(std::string answer);

// The warning for names beyond the room of a list: "Too many file names,
// <dropped> ignored." with the program's tag, as the command line gives it.
void WarnTooManyNames(std::string_view tag, std::size_t dropped);

// Whether a typed answer is the lone "/" (blanks around it ignored).
bool IsSlashAnswer(std::string_view answer);

// The note on switches that the help pages of the utilities share.
std::vector<std::string> SwitchNote();

// The help page of the conversions that share one layout: the title
// "<tag> --- Help", INTRO, the command-line note with the example CALL and
// what it DOES ("   <call>", "      ==> <does>"), an empty line, the switch
// note and SWITCHES.
void ConversionHelp(Utility& u, std::initializer_list<std::string_view> intro,
                    std::string_view call, std::string_view does,
                    std::initializer_list<std::string_view> switches);

}  // namespace util
