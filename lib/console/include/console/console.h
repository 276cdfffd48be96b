// The console: record output with carriage control, line input, pause, stop
// and the run-time error report.
//
// Every record's first character is its carriage control and is not shown:
//   ' ' (or any other)  ends the open line, text starts on a new one
//   '0'                 adds one empty line first
//   '1'                 starts a new page (shown as an empty line)
//   '+'                 returns to column 1 of the current line when that
//                       line shows nothing (or only a progress mark: a
//                       one-character '+' record, as a spinner writes);
//                       over a line that shows text it starts a new line,
//                       so that no text is written over
// A record stays open until the next record, a keyboard read, a pause or a
// stop. A prompt (a record whose layout ends with '\') keeps its line open for
// the answer; a record written after a prompt, before any read, continues
// that line with its first character shown.
//
// Records are shown with their control characters as "?" (the bell right
// after the carriage control of a message excepted), so that text taken from
// a file, a name or the command line can never drive the terminal.
//
// Exit status: 0 when the run did its job or the user ended it at a
// question; 1 when it stopped because of an error (FatalStop, RuntimeError)
// or an error kept an output from being written (NoteFailure, then the
// normal end through Exit or Stop).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace con {

inline constexpr char kBell = '\a';
inline constexpr std::string_view kDefaultPause =
    "Pause - Please enter a blank line (to continue) or a DOS command.";
inline constexpr std::string_view kDefaultStop = "Stop - Program terminated.";
// The pause after a file that was not found, before its name is asked again.
inline constexpr std::string_view kRetryPause =
    "Enter \"DIR <filespec>\" for directory, <cr> to retry.";

// Call first in main(): keeps the program name (for the run-time report) and
// the program's arguments (for the command-line parser).
void Start(int argc, char** argv);

// One record (see above).
void Write(std::string_view record);
// A message record: a blank carriage control, BEL, then TEXT.
std::string Alert(std::string_view text);
// The message of a program or routine: CONTROL (the carriage control), BEL,
// "?-<tag>-<severity>-" and TEXT; SEVERITY is 'I', 'W', 'E' or 'F'.
std::string Message(std::string_view tag, char severity, std::string_view text, char control = ' ');
// A prompt record: the line stays open for the answer.
void Prompt(std::string_view record);
// A prompt record that shows a value changing while keys are read (a
// cursor's position): the first is written as Prompt writes it; one that
// follows it with no other record or line read between takes its place, on
// the terminal and in the text window, while a transcript (stdout not a
// terminal) gets it on a line of its own.
void Readout(std::string_view record);
// A prompt record written with its control characters as they are: only for
// the program's own terminal controls (the erase of a help page).
void PromptControl(std::string_view record);

// Reads one line of input, cut to maxlen characters. Ends the open line first
// (unless a prompt holds it). End of input is the unhandled input error.
std::string ReadLine(std::size_t maxlen);

// Readies the console for a single-key read, which is not echoed: ends the
// open line unless a prompt or a readout holds it. A prompt's line stays
// open, and the next record's carriage control counts again (as after a
// typed answer).
void StartKeyRead();

// Writes text (on a new line), reads one line of up to 128 characters and runs
// it through the command processor when it holds two or more characters.
void Pause(std::string_view text = kDefaultPause);

// Writes text and ends the program (status 0, or 1 after NoteFailure).
[[noreturn]] void Stop(std::string_view text = kDefaultStop);

// A fatal stop: writes text and ends the program with status 1 (a message of
// severity F, missing fonts, too many terms, ...).
[[noreturn]] void FatalStop(std::string_view text);

// Ends the program normally, closing the open line: status 0, or 1 after
// NoteFailure.
[[noreturn]] void Exit();

// Notes that an error kept the run from doing part of its job (an input that
// could not be read, an output that could not be written); the run goes on,
// and its end reports status 1.
void NoteFailure();
// Whether NoteFailure was called.
bool Failed();
// Forgets a noted failure, for a process that runs several jobs one after
// the other (the tests of the console code).
void ClearFailure();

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
