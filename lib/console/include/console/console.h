// The console: record output with carriage control, line input, pause, stop
// and the run-time error report.
//
// Every record's first character is its carriage control and is not shown:
//   ' ' (or any other)  ends the open line, text starts on a new one
//   '0'                 adds one empty line first
//   '1'                 starts a new page (shown as an empty line)
//   '+'                 returns to column 1 of the current line
// A record stays open until the next record, a keyboard read, a pause or a
// stop. A prompt (a record whose layout ends with '\') keeps its line open for
// the answer; a record written after a prompt, before any read, continues
// that line with its first character shown.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace con {

inline constexpr char kBell = '\a';
inline constexpr std::string_view kDefaultPause =
    "Pause - Please enter a blank line (to continue) or a DOS command.";
inline constexpr std::string_view kDefaultStop = "Stop - Program terminated.";

// Call first in main(): keeps the program name (for the run-time report) and
// the program's arguments (for the command-line parser).
void Start(int argc, char** argv);

// One record (see above).
void Write(std::string_view record);
// A message record: a blank carriage control, BEL, then TEXT.
std::string Alert(std::string_view text);
// A prompt record: the line stays open for the answer.
void Prompt(std::string_view record);

// Reads one line of input, cut to maxlen characters. Ends the open line first
// (unless a prompt holds it). End of input is the unhandled input error.
std::string ReadLine(std::size_t maxlen);

// Readies the console for a single-key read, which is not echoed: ends the
// open line unless a prompt holds it. A prompt's line stays open, and the
// next record's carriage control counts again (as after a typed answer).
void StartKeyRead();

// Writes text (on a new line), reads one line of up to 128 characters and runs
// it through the command processor when it holds two or more characters.
void Pause(std::string_view text = kDefaultPause);

// Writes text and ends the program with status 0.
[[noreturn]] void Stop(std::string_view text = kDefaultStop);

// Ends the program normally (status 0), closing the open line.
[[noreturn]] void Exit();

// The run-time report for an unhandled input/output error: closes the open
// line on stdout, writes "<program>: run-time error: <what>" on stderr and
// ends with status 1.
[[noreturn]] void RuntimeError(std::string_view what);

// Ends an open line on stdout (no-op when none is open) and flushes.
void EndLine();
void Flush();

// Code-page-437 text (box characters of the help pages) as UTF-8.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace con
