// List files: one entry a line (a data-file name, or several names to be
// averaged; the caller decides).
//
//   - leading blanks are ignored and tabs count as blanks;
//   - a blank line (also one of only tabs) is ignored;
//   - a line whose first non-blank character is "%", ";" or "!" is a comment;
//   - a line beginning with "/*" in its first column ends the list;
//   - a line equal to an entry already taken is ignored, unless the caller
//     keeps repeats (a list whose lines are positions, such as the layers
//     of a sample, where two lines may name the same file).
// An entry keeps its whole text (a name is never cut) and the case in which
// it was written.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace con {

// EXISTS tells whether the file FNAME exists; when it does, N and LIST(1..N)
// hold its entries (at most NMAX, bounded by LIST's size; a further entry
// gives the "No. of lines exceeds" warning and the first NMAX entries).
// With KEEP_REPEATS a line equal to an earlier entry is an entry too.
void ReadList(std::span<std::string> list, int nmax, int& n, std::string_view fname, bool& exists,
              bool keep_repeats = false);

}  // namespace con
