// The command line: file words and switch words.
//
// Switch words begin with "/" or "-", may be chained ("/Q/X-5" is the two
// switches "Q" and "X-5") and may be glued to a file name ("DATA.DAT/Q"); a
// "-" before a digit or "." is the sign of a value ("-X-3.5" is one switch).
// Inside a word a "/" is a path separator as long as the text before it names
// an existing directory (a leading "/" when the first component is an
// existing directory under the root): "/home/me/r.dat/q" is the file
// "/home/me/r.dat" and the switch "Q". Switches come back upper-cased and
// without their leading "/" or "-"; file names keep their case. Commas
// separate names inside a file word; a lone "?" stays a file word (the help
// request); any other file name holding "?" or "*" is
// expanded in-process (DoDir). Words and names are kept whole (a name may be
// as long as the system allows).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace con {

// Splits the program's arguments into FILES and SW (both replaced). At most
// MAX_FILES names and MAX_SWITCHES switches are kept; the surplus is dropped
// with a warning.
void ParseCmdLine(std::vector<std::string>& files, std::vector<std::string>& sw,
                  std::size_t max_files, std::size_t max_switches);

// The same on given words (the arguments without the program name).
void ParseCmdWords(const std::vector<std::string>& words, std::vector<std::string>& files,
                   std::vector<std::string>& sw, std::size_t max_files, std::size_t max_switches);

// Whether NAME (trailing blanks ignored) is one of the file names the last
// ParseCmdLine or ParseCmdWords returned, or one of them without an
// extension with one added: the readers note a failure (exit status 1) when
// the user gives up on such a name.
bool IsCommandLineFile(std::string_view name);

// Cuts the last switch text of SW into its pieces in place (see above), the
// protected characters still as placeholders ("%" for "/", "@" for "-").
// Pieces beyond MAX_SWITCHES are dropped; returns how many were dropped.
std::size_t SplitSwitches(std::vector<std::string>& sw, std::size_t max_switches);

// Appends the names matching PATTERN to FILES (sorted, PATTERN's directory kept,
// nothing when nothing matches) and writes them, one a line, to the listing
// file FILELIST.TMP in the directory named by TEMP, else in the current
// directory (never through a symbolic link). At most MAX_FILES names are
// held in FILES; returns how many were dropped. A listing file that is not
// a regular file (a FIFO, a device) is not written to, and nothing blocks.
std::size_t DoDir(std::vector<std::string>& files, std::string_view pattern, std::size_t max_files);

// Where DoDir writes its listing.
std::string ListingPath();

// The "/" path rule: the position of the first "/" of WORD that starts switch
// text, std::string::npos when every "/" is a path separator.
std::size_t SwitchSlash(std::string_view word);

}  // namespace con
