// Environment, clock and keyboard.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace con {

// Exact-name lookup of the process environment ("TEMP" never matches
// "TEMPDIR"). When found, VALUE is the value cut to MAXLEN characters (an
// empty value gives ""); when not, VALUE is left as it was.
bool GetEnv(std::string_view name, std::string& value, std::size_t maxlen = std::string::npos);

// Clock ticks since the program started, 18.2 a second, from a monotonic
// clock.
long GetTicks();

// Seconds as ticks / 18.2 - T0, never negative. GetElapsedSec(0) gives a
// start value; GetElapsedSec(start) later gives the seconds since.
float GetElapsedSec(float t0);

// Non-waiting keyboard poll: 0 when no key waits, else 256 + the character;
// an extended key gives 256 on one poll and 256 + its scan code on the next
// (scan codes in platform/keyboard.h). The key is consumed. With standard
// input not a terminal, stdin is never read: 0, unless the key script named
// by SOLIDSPEC_KEYS delivers a key at this poll.
int PollKey();

// Empties the keyboard type-ahead (the terminal's pending input and the key
// queue); standard input that is not a terminal is left alone.
void FlushKeys();

// Waits for one key, without echo: returns its character 1 .. 255, or 0 for
// an extended key, whose scan code the next call returns (as DOS function
// 07h). Ends the open console line first, unless a prompt (or a readout)
// holds it. With standard input not a terminal, the keys are those of the
// next input line, one a call (an empty line is Enter, 13; an escape
// sequence its extended key); keys of the line left when a line is read are
// dropped with a warning. End of input is the run-time input error.
int ReadKey();

}  // namespace con
