// Buffered reading of standard input, shared by line reads and single-key
// reads so that neither loses what the other has buffered.
#pragma once

#include <string>

namespace plat {

// Reads one line without its line end (LF or CR LF). False at end of input
// (a last line without a line end is still returned first).
bool ReadStdinLine(std::string& line);
// Next byte of standard input, -1 at its end.
int ReadStdinByte();
// Whether bytes are already buffered (read from the descriptor, not consumed).
bool StdinHasBuffered();
// Drops whatever is buffered.
void DropStdinBuffer();
// Makes TEXT the whole remaining standard input (in-process tests and fuzz
// targets that drive the console without a real stdin).
void ReplaceStdin(std::string text);

}  // namespace plat
