// The keyboard: one queue of key codes fed by the terminal, by the plot
// window and, for tests, by a key script.
//
// Codes are DOS key codes: an ordinary key is its character 1 .. 255; an
// extended key (arrows, Home, End, PgUp, PgDn, Ins, Del, F1 .. F10) is two
// codes, 0 and then its scan code:
//   Up 72, Down 80, Left 75, Right 77, Home 71, End 79, PgUp 73, PgDn 81,
//   Ins 82, Del 83, F1 .. F10 59 .. 68.
// Enter is 13, Backspace 8, a lone ESC 27.
//
// Standard input that is a terminal is switched to non-canonical, no-echo
// mode only for the duration of one poll or one key read (see terminal.h).
// Standard input that is not a terminal (a script) is never read by a poll;
// blocking key reads take the keys of the next line instead, one after the
// other (an empty line is Enter; an escape sequence is its extended key), and
// read the line after it only when every key of the line has been taken.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Appends a key code to the queue (a character, or 0 and then a scan code
// pushed as two entries). Called by the plot window for its key events.
void PushKey(int code);

// A function called at every poll and before (and while) every blocking key
// read, so that a live window can refresh and pump its events. nullptr
// removes it.
void SetInputPump(void (*pump)());

// Next key code without waiting, -1 when none waits. Counts as one poll of
// the key script (SOLIDSPEC_KEYS): each line "N KEY" of that file delivers
// KEY at the N-th poll; KEY is ESC, a single character, a decimal code of
// two or three digits ("07" is BEL, "27" is ESC), or else several keys (the
// characters, an escape sequence as its extended key), delivered at the N-th
// poll and the polls after it, one a poll.
int PollKeyCode();

// Next key code, waiting for one. -1 at the end of standard input.
int ReadKeyCode();

// Drops the keys of a script line that key reads have not taken (see above)
// and returns how many keys they were (an extended key counts once). A line
// read calls it: the answer is the next line, not the rest of a key line.
std::size_t DropLineKeys();

// Reads one line of input into LINE, without its end; false at the end of
// standard input. While a pump is set (a live window is open) and standard
// input is a terminal, the line may also come from the key queue, that is
// from keys typed into the window: printable ASCII characters make up the
// line, Backspace takes back the last one, Enter ends it, other keys are
// dropped. A line finished at the terminal first is taken as it is. Each
// key so taken is shown through ECHO (Backspace as "\b \b"), since the
// terminal does not echo it; FROM_KEYS tells that the line came that way.
bool ReadInputLine(std::string& line, bool& from_keys,
                   const std::function<void(std::string_view)>& echo);

// Discards queued keys and pending terminal input. Standard input that is
// not a terminal is left alone.
void FlushKeyQueue();

// Turns terminal bytes into key codes, appending them to CODES. Returns the
// number of bytes used. With MORE_MAY_FOLLOW, an escape sequence cut short at
// the end of BYTES is left unused (its rest may still arrive); otherwise an
// ESC whose sequence is incomplete stands alone as 27. Known sequences
// (CSI "ESC [", SS3 "ESC O", the Linux console "ESC [ [") become extended
// keys, modifiers ignored; unknown complete sequences are dropped. LF and CR
// are Enter (13), DEL is Backspace (8), a NUL byte is 0 then 3.
std::size_t DecodeKeyBytes(std::string_view bytes, bool more_may_follow, std::vector<int>& codes);

// Key codes of one script line given to blocking key reads: every key of
// LINE in turn (an empty line is 13; a line whose escape sequences name no
// key is ESC, 27).
std::vector<int> KeysOfLine(std::string_view line);

// Reads a key script: lines "N KEY" (see PollKeyCode). Appends (poll number,
// code) pairs; lines that do not parse are ignored.
struct ScriptedKey {
  long poll;
  int code;
};
std::vector<ScriptedKey> ParseKeyScript(std::string_view text);

// Forgets the queue, the poll count and the loaded key script (tests).
void ResetKeyboardForTest();

}  // namespace plat
