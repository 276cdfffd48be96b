// Drives the console the way the programs do, for the end-to-end tests.
#include <string>
#include <vector>

#include "console/cmdline.h"
#include "console/console.h"
#include "console/driver.h"
#include "console/envclock.h"
#include "console/fixedfmt.h"
#include "console/formatnum.h"
#include "console/listread.h"
#include "console/text.h"

int main(int argc, char** argv) {
  con::Start(argc, argv);
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "records") {
    con::Write(" first");
    con::Write("0after blank");
    con::Write("+over");
    // Over a line that shows nothing, "+" writes on it; a one-character
    // progress mark is written over by the next "+" record.
    con::Write(" ");
    con::Write("+on the empty line");
    con::Write("+|");
    con::Write("+/");
    con::Write("+done");
    con::Write("1page");
    con::Prompt(" Name? ");
    std::string a = con::ReadLine(5);
    con::Write(" got [" + a + "]");
    con::Write(" next");
    con::Prompt(" Two? ");
    con::Write(" same line");
    con::Write(" last");
    con::Exit();
  }
  if (mode == "readnum") {
    con::Prompt(" Value? ");
    std::string a = con::ReadLine(60);
    float v = con::ReadNum(a);
    con::Write(" value " + con::FormatNum(v, 7));
    con::Exit();
  }
  if (mode == "values") {
    float v[3] = {9, 9, 9};
    con::ReadValues(v);
    con::Write(" " + con::FormatNum(v[0], 7) + " " + con::FormatNum(v[1], 7) + " " +
               con::FormatNum(v[2], 7));
    con::Exit();
  }
  if (mode == "pause") {
    con::Write(" before");
    con::Pause();
    con::Write(" after");
    con::Exit();
  }
  if (mode == "stop") {
    con::Write(" working");
    con::Stop();
  }
  if (mode == "controls") {
    // Text from outside: a title with escape sequences, an answer typed in.
    con::Write(" \x1b]0;owned\x07\x1b[2J title\rback\x7f\ttab");
    con::Write(con::Alert("?-Probe-W-Message with its bell"));
    // A bell right after the carriage control is a message's alert.
    con::Write(" \a bell in text");
    con::Prompt(" Name? ");
    std::string a = con::ReadLine(60);
    con::Write(" [" + a + "]");
    con::RuntimeError("cannot open " + a);
  }
  if (mode == "status") {
    // What the run did, from argv[2]: "ok", "failed" (then the normal end),
    // "fatal", "failed-stop", "refused".
    std::string what = argc > 2 ? argv[2] : "";
    if (what == "failed" || what == "failed-stop") con::NoteFailure();
    if (what == "fatal") con::FatalStop("No. of terms > 50");
    if (what == "failed-stop") con::Stop();
    if (what == "refused") con::RefuseInput("Probe", "Bad data");
    con::Exit();
  }
  if (mode == "help") {
    // The mode word itself is the first file word.
    std::vector<std::string> files, sw;
    con::ParseCmdLine(files, sw, 10, 10);
    con::Write(con::WantsHelp(files, sw) ? " help" : " no help");
    con::Exit();
  }
  if (mode == "box") {
    con::Write(" " + con::Cp437ToUtf8("\xDA\xC4\xBF\xB3\xC0\xD9\xB0\xB2"));
    con::Exit();
  }
  // The command line and key routines.
  if (mode == "args") {
    std::vector<std::string> files, sw;
    con::ParseCmdLine(files, sw, 3, 4);
    for (const auto& f : files) con::Write(" F[" + f + "]");
    for (const auto& s : sw) con::Write(" S[" + s + "]");
    con::Exit();
  }
  if (mode == "keyhelp") {
    // A help page loop: a key for more, ESC to leave.
    for (int page = 1; page <= 3; ++page) {
      con::Write(" page " + std::to_string(page));
      if (page == 3) break;
      con::Write("0 Hit a key for more help, <esc> to exit. ");
      int k = con::ReadKey();
      if (k == 27) break;
      if (k == 0) con::Write(" scan " + std::to_string(con::ReadKey()));
    }
    con::Prompt(" Name? ");
    con::Write(" [" + con::ReadLine(20) + "]");
    con::Exit();
  }
  if (mode == "readout") {
    // A readout before every key (an extended key is two reads), then a
    // record on a line of its own.
    con::Write(" Move:");
    for (int step = 1; step <= 3; ++step) {
      con::Readout(" at " + std::to_string(step) + (step == 1 ? " cm-1" : ""));
      if (con::ReadKey() == 0) con::ReadKey();
    }
    con::Write(" done");
    con::Exit();
  }
  if (mode == "keyprompt") {
    // A key read after a prompt leaves the prompt's line open: a "+" record
    // starts a new line below the prompt's text, as a " " record does.
    con::Prompt(" Key? ");
    int k = con::ReadKey();
    con::Write("+got " + std::to_string(k));
    con::Write(" next");
    con::Write(" Plain record");
    k = con::ReadKey();
    con::Write("+after " + std::to_string(k));
    con::Exit();
  }
  if (mode == "fit") {
    // A fit that polls for ESC and then empties the type-ahead.
    int polls = 0;
    for (; polls < 100000; ++polls) {
      int key = con::PollKey();
      if (key == 256 + 27) {
        con::Write("+\a?-FIT-W-Interrupted by user! at poll " + std::to_string(polls + 1));
        break;
      }
      if (key != 0) con::Write(" key " + std::to_string(key));
    }
    con::FlushKeys();
    con::Prompt(" Answer? ");
    con::Write(" [" + con::ReadLine(20) + "]");
    con::Exit();
  }
  return 2;
}
