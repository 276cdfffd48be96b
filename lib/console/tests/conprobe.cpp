// Drives the console the way the programs do, for the end-to-end tests.
#include <string>

#include "console/console.h"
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
  if (mode == "box") {
    con::Write(" " + con::Cp437ToUtf8("\xDA\xC4\xBF\xB3\xC0\xD9\xB0\xB2"));
    con::Exit();
  }
  return 2;
}
