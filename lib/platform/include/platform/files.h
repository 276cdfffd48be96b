// Files: the one name resolver, text-file reading, atomic output and the
// in-process rename of the reserved-name dialogue.
//
// Names may be written with "\" or "/" between components. The resolver turns
// every "\" into "/", uses the name as given when it exists and otherwise
// accepts a case-insensitive match of each path component, so names written
// in upper case by other systems still find their files. Every existence test
// and every open goes through it.
#pragma once

#include <climits>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace plat {

// The longest name the system takes; names are kept whole up to this length.
inline constexpr std::size_t kPathMax = PATH_MAX;

// The name with every "\" turned into "/".
std::string NormalizeName(std::string_view name);

// The path of the existing file or directory NAME stands for: the normalized
// name when it exists as given, else the first (by name) case-insensitive match
// of each component. When nothing matches, the normalized name itself.
std::string ResolveName(std::string_view name);

// Whether NAME (through the resolver) is an existing regular file, the only
// kind of file read as an input: every reader takes a directory, device, FIFO
// or socket for a missing file (its message and its name question).
bool FileExists(std::string_view name);

// What a name stands for, through the resolver (symbolic links followed).
enum class FileKind {
  kMissing,
  kRegular,
  kDirectory,
  kOther,  // a device, FIFO or socket: never data
};
FileKind KindOf(std::string_view name);

// Whether an output may replace NAME: true when nothing of that name exists
// or it is a regular file the user may write (one without any write
// permission counts as protected, also for the superuser). Otherwise false,
// with REASON saying why ("is a directory", "is not a regular file", "is
// read-only").
bool MayReplace(std::string_view name, std::string& reason);

// Whether a file NAME that does not exist yet can be created: its directory
// (through the resolver) exists and may be written, and its last component
// and its whole path are within the system's limits. Otherwise false, with
// REASON the system's own text ("No such file or directory", "File name too
// long", "Not a directory", "Read-only file system", ...). True also when
// NAME exists (MayReplace judges that).
bool MayCreate(std::string_view name, std::string& reason);

// The part of NAME before its last component, "/" included ("" when none);
// "\" and "/" both separate.
std::string DirectoryPart(std::string_view name);
// The last component of NAME ("\" and "/" both separate).
std::string LastComponent(std::string_view name);

// A text file read a line at a time. LF and CR LF both end a line (the CR of
// a CR LF is dropped); a ^Z (character 26) ends the file; a last line without
// a line end is still a line. Lines longer than kMaxLine characters keep their
// first kMaxLine characters.
class TextFile {
 public:
  static constexpr std::size_t kMaxLine = 65536;

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  // Opens NAME through the resolver. Only a regular file is opened: a
  // directory, device, FIFO or socket is refused (with a reason in ERROR)
  // without being opened, so nothing blocks; so is a file that cannot be
  // opened.
  bool Open(std::string_view name, std::string& error);
  // Opens NAME as a new file: refused (ERROR "file exists") when anything
  // of that name exists, a link included; Commit then never replaces a file
  // that appeared in the meantime.
  bool OpenNew(std::string_view name, std::string& error);
  bool IsOpen() const { return file_ != nullptr; }
  // The next line; false at the end of the file (or at a ^Z).
  bool ReadLine(std::string& line);
  // Back to the first line.
  void Rewind();
  void Close();
  // The resolved path of the open file.
  const std::string& Path() const { return path_; }
  // True after a read error (as opposed to the end of the file).
  bool Failed() const { return failed_; }

 private:
  // Refills the buffer; false at the end of the file or on an error.
  bool Fill();

  static constexpr std::size_t kBufSize = 65536;
  std::FILE* file_ = nullptr;
  std::string path_;
  std::unique_ptr<char[]> buf_;  // the file is read in blocks
  std::size_t pos_ = 0, len_ = 0;
  bool at_end_ = false;
  bool failed_ = false;
};

// An output file that replaces its target only when complete: records go to a
// temporary file in the target's directory (created anew, never through a
// link), which Commit renames over the target. A file that is never committed
// is removed and the target is left as it was; the temporary is also removed
// when the program is ended by a signal (SIGINT, SIGTERM, SIGPIPE, SIGUSR1,
// every signal whose default action ends it), and when it ends through
// exit() before Commit (a run-time error). When the
// target (through the resolver) exists, that file is replaced, keeping its
// permissions, provided MayReplace allows it; otherwise the file is created
// under the name as given (its directories resolved).
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  bool Open(std::string_view name, std::string& error);
  // Opens NAME as a new file: refused (ERROR "file exists") when anything
  // of that name exists, a link included; Commit then never replaces a file
  // that appeared in the meantime.
  bool OpenNew(std::string_view name, std::string& error);
  bool IsOpen() const { return file_ != nullptr; }
  // Writes the text and CR LF.
  void WriteRecord(std::string_view text);
  // Writes the text as it is.
  void WriteRaw(std::string_view text);
  // Writes the texts one after another as they are, in as few system calls
  // as it can: the blocks of a large file in one, not one or two a block.
  void WriteRaw(std::span<const std::string_view> texts);
  // The open stream, for writers that produce their bytes themselves (PNG);
  // a write error on it makes Commit fail.
  std::FILE* Stream() { return file_; }
  // Flushes, closes and renames the temporary file over the target. False
  // (with a reason) when anything failed since Open; the target is then
  // untouched and the temporary file removed.
  bool Commit(std::string& error);
  // Drops the temporary file; the target stays as it was.
  void Abandon();
  // The path the file is (to be) written to.
  const std::string& Target() const { return target_; }

 private:
  std::FILE* file_ = nullptr;
  std::string target_;
  std::string temp_;
  int slot_ = -1;  // the temporary's place in the signal clean-up list
  bool failed_ = false;
  bool new_only_ = false;  // OpenNew: the target must not exist
  int error_ = 0;
};

// The rename of the reserved-name dialogue: renames the file NAME to NEWNAME
// in NAME's own directory. NEWNAME must be a plain name (no directory). Refuses
// a target that exists. On success NEWPATH is NAME's directory part (as NAME
// writes it) followed by NEWNAME. False with a reason in ERROR otherwise.
bool RenameInPlace(std::string_view name, std::string_view newname, std::string& newpath,
                   std::string& error);

}  // namespace plat
