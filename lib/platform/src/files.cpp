/*
 * Finds files whatever slash or letter case their names are typed with, and reads, writes and
 * renames them. A name has its backslashes turned, is tried exactly, and is then looked up
 * directory by directory; the reader, the writer and the rename all start from that result. Output
 * collects in a hidden temporary beside the target, which Commit moves into place and Abandon,
 * also run by the destructor and by a new Open, removes. Until Commit the target keeps its old
 * content. Write errors are remembered and reported by Commit, not by the writing calls.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/syscall.h>
#endif

#include "signals_internal.h"

namespace plat {
namespace {

// stat follows links, so a link whose target is gone counts as absent.
bool PathExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// The entry of directory DIR that matches NAME ignoring case (the first by
// name when several do), or "" when none does.
std::string MatchInDirectory(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  // A directory that cannot be read counts as holding no match.
  if (!d) return {};
  std::vector<std::string> hits;
  while (dirent* e = ::readdir(d)) {
    std::string_view entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    if (SameIgnoringCase(entry, name)) hits.emplace_back(entry);
  }
  ::closedir(d);
  if (hits.empty()) return {};
  // readdir has no defined order; sorting makes the choice repeatable. With "A.DAT" and "a.dat"
  // present, "a.DAT" gives "A.DAT".
  std::sort(hits.begin(), hits.end());
  return hits.front();
}

// Joins a resolved prefix and one component.
std::string Join(const std::string& prefix, const std::string& comp) {
  if (prefix.empty()) return comp;
  if (prefix.back() == '/') return prefix + comp;
  return prefix + "/" + comp;
}

// Resolves the components of a normalized name one by one. With KEEP_LAST,
// the last component is kept as given (for a file still to be created).
std::string ResolveComponents(const std::string& norm, bool keep_last) {
  std::vector<std::string> comps;
  std::string prefix;
  std::size_t pos = 0;
  if (!norm.empty() && norm[0] == '/') {
    prefix = "/";
    pos = 1;
  }
  // With <= a trailing slash yields a last, empty component: "a/b/" splits into "a", "b" and "",
  // and the empty one puts the slash back below.
  while (pos <= norm.size()) {
    std::size_t slash = norm.find('/', pos);
    if (slash == std::string::npos) slash = norm.size();
    comps.push_back(norm.substr(pos, slash - pos));
    pos = slash + 1;
  }
  std::string path = prefix;
  for (std::size_t i = 0; i < comps.size(); ++i) {
    const std::string& comp = comps[i];
    bool last = i + 1 == comps.size();
    if (comp.empty()) {  // doubled or trailing "/"
      if (!path.empty() && path.back() != '/') path += "/";
      continue;
    }
    std::string exact = Join(path, comp);
    // An exact spelling wins over one that differs in case, and the directory is read only when
    // there is none.
    if (comp == "." || comp == ".." || (last && keep_last) || PathExists(exact)) {
      path = exact;
      continue;
    }
    std::string hit = MatchInDirectory(path, comp);
    if (hit.empty()) return norm;  // nothing matches: the name as given
    // The next component is looked up under the spelling found: with "data/In.txt" on disk,
    // "DATA/IN.TXT" becomes "data" and then "data/In.txt".
    path = Join(path, hit);
  }
  return path;
}

}  // namespace

std::string NormalizeName(std::string_view name) {
  std::string out(name);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string ResolveName(std::string_view name) {
  std::string norm = NormalizeName(name);
  // A name that exists as typed needs no directory search.
  if (norm.empty() || PathExists(norm)) return norm;
  return ResolveComponents(norm, false);
}

bool FileExists(std::string_view name) { return KindOf(name) == FileKind::kRegular; }

// Links are followed. A stat that fails for whatever reason, such as a directory that may not be
// searched, gives kMissing.
FileKind KindOf(std::string_view name) {
  std::string path = ResolveName(name);
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return FileKind::kMissing;
  if (S_ISREG(st.st_mode)) return FileKind::kRegular;
  if (S_ISDIR(st.st_mode)) return FileKind::kDirectory;
  return FileKind::kOther;
}

namespace {

// MayReplace on a resolved path.
bool MayReplacePath(const std::string& path, std::string& reason) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return true;  // nothing there
  if (S_ISDIR(st.st_mode)) {
    reason = "is a directory";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    reason = "is not a regular file";
    return false;
  }
  // Both tests are needed: the mode bits do not tell whether this user may write, and access lets
  // the superuser write even to a file without write bits.
  if ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) {
    reason = "is read-only";
    return false;
  }
  return true;
}

// MayCreate on a normalized name whose directories are resolved.
bool MayCreatePath(const std::string& path, std::string& reason) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return true;
  // A too-long component, or a directory part that is a file, shows here.
  int error = errno;
  std::string base = path.substr(path.find_last_of('/') + 1);
  std::string dir = path.substr(0, path.size() - base.size());
  // Nothing after the last slash: the name stands for a directory, not for a file to create.
  if (base.empty()) error = EISDIR;
  // ENOENT does not tell a missing file from a missing directory, so the directory is examined: it
  // must exist, be a directory, allow a name of this length, and be writable and searchable.
  if (error == ENOENT) {
    const std::string d = dir.empty() ? "." : dir;
    if (::stat(d.c_str(), &st) != 0) {
      error = errno;
    } else if (!S_ISDIR(st.st_mode)) {
      error = ENOTDIR;
    } else {
      const long name_max = ::pathconf(d.c_str(), _PC_NAME_MAX);
      if (name_max > 0 && base.size() > static_cast<std::size_t>(name_max)) error = ENAMETOOLONG;
      else if (::access(d.c_str(), W_OK | X_OK) != 0) error = errno;
      else return true;
    }
  }
  reason = std::strerror(error);
  return false;
}

}  // namespace

bool MayCreate(std::string_view name, std::string& reason) {
  std::string norm = NormalizeName(name);
  std::string path = ResolveName(norm);
  // An existing file passes even when it is read-only; that question is left to MayReplace.
  if (!path.empty() && PathExists(path)) return true;
  // The directories take their spelling on disk, while the new file's own name stays as typed.
  return MayCreatePath(ResolveComponents(norm, true), reason);
}

bool MayReplace(std::string_view name, std::string& reason) {
  std::string path = ResolveName(name);
  if (path.empty()) return true;
  return MayReplacePath(path, reason);
}

// Cuts at the same place as LastComponent, so the two results joined give the name back: "a\b.txt"
// gives "a\" and "b.txt".
std::string DirectoryPart(std::string_view name) {
  std::size_t p = name.find_last_of("/\\");
  return p == std::string_view::npos ? std::string() : std::string(name.substr(0, p + 1));
}

std::string LastComponent(std::string_view name) {
  std::size_t p = name.find_last_of("/\\");
  return std::string(p == std::string_view::npos ? name : name.substr(p + 1));
}

// ---------------------------------------------------------------- TextFile

TextFile::~TextFile() { Close(); }

bool TextFile::Open(std::string_view name, std::string& error) {
  // The previous file is closed first, so a failed Open leaves no file open.
  Close();
  std::string path = ResolveName(name);
  if (path.empty()) {
    error = "empty file name";
    return false;
  }
  // Only a regular file is data: anything else is refused before it is
  // opened (a FIFO would block in open, a device could be read for ever).
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    error = path + ": " + std::strerror(EISDIR);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = path + ": not a regular file";
    return false;
  }
  // Opened without blocking, and checked again, in case the name was
  // replaced meanwhile.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = path + ": not a regular file";
    return false;
  }
  int flags = ::fcntl(fd, F_GETFL);
  // The flag was for the open alone; reads then work in the ordinary blocking way.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "rb");
  // On success the stream owns the descriptor and fclose releases both. On failure it has to be
  // closed by hand, after errno has been read.
  if (!f) {
    error = path + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  file_ = f;
  path_ = path;
  if (!buf_) buf_.reset(new char[kBufSize]);
  pos_ = len_ = 0;
  at_end_ = false;
  failed_ = false;
  return true;
}

// Overwrites the buffer from its start, so the caller must have taken everything in it. False
// means the end or a read error, and failed_ is set for the latter.
bool TextFile::Fill() {
  pos_ = 0;
  len_ = std::fread(buf_.get(), 1, kBufSize, file_);
  if (len_ == 0) {
    if (std::ferror(file_)) failed_ = true;
    return false;
  }
  return true;
}

// Gathers one line, over several buffers if need be, and drops its LF or CR LF. Characters beyond
// kMaxLine are consumed but not kept, so the next call starts at the next line.
bool TextFile::ReadLine(std::string& line) {
  line.clear();
  if (!file_ || at_end_) return false;
  bool any = false;
  for (;;) {
    if (pos_ == len_ && !Fill()) {
      at_end_ = true;
      break;
    }
    const char* p = buf_.get() + pos_;
    const std::size_t avail = len_ - pos_;
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', avail));
    const std::size_t upto = nl ? static_cast<std::size_t>(nl - p) : avail;
    const char* eof =
        static_cast<const char*>(std::memchr(p, 26, upto));  // ^Z: the end of the text
    // ^Z is sought only up to the line feed, so one in a later line does not cut this one. "ab",
    // ^Z, "cd" gives "ab" as the last line, and at_end_ makes the next call return false.
    const std::size_t chunk = eof ? static_cast<std::size_t>(eof - p) : upto;
    if (chunk > 0) {
      any = true;
      // Up to one character beyond the longest line, so that a CR there is
      // not taken for the one before the line end.
      const std::size_t room = kMaxLine + 1 - std::min(line.size(), kMaxLine + 1);
      line.append(p, std::min(chunk, room));
    }
    if (eof) {
      at_end_ = true;
      break;
    }
    if (nl) {
      pos_ += upto + 1;
      // The CR goes before the cut. If kMaxLine were 3, "abc" CR LF would stay "abc", and "abcd"
      // CR LF would be held as "abcd" and then cut to "abc".
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > kMaxLine) line.resize(kMaxLine);
      return true;
    }
    pos_ = len_;
  }
  // No character since the last line end, so there is no further line. An empty line does not get
  // here: its line feed has already returned true.
  if (!any) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kMaxLine) line.resize(kMaxLine);
  return true;
}

void TextFile::Rewind() {
  if (!file_) return;
  std::rewind(file_);
  // The buffered text belongs to the old position and would otherwise be read first; clearing
  // at_end_ lets a text ended by ^Z be read again.
  pos_ = len_ = 0;
  at_end_ = false;
}

void TextFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  at_end_ = false;
}

namespace {

// Renames FROM to TO unless TO exists (errno EEXIST then).
bool RenameNoReplace(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(SYS_renameat2)
  if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                1u /* RENAME_NOREPLACE */) == 0)
    return true;
  // These two errors mean that the kernel or file system does not offer the call, so the link is
  // tried. Other errors, EEXIST among them, are final.
  if (errno != ENOSYS && errno != EINVAL) return false;
#endif
  // Without a no-replace rename: a hard link refuses an existing target.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace

// -------------------------------------------------------------- OutputFile

OutputFile::~OutputFile() { Abandon(); }

bool OutputFile::OpenNew(std::string_view name, std::string& error) {
  std::string norm = NormalizeName(name);
  std::string target = ResolveName(norm);
  struct stat st;
  // lstat does not follow links, so even a link without a target counts as an existing file. The
  // typed spelling is checked besides the resolved one.
  if (!norm.empty() && (::lstat(target.c_str(), &st) == 0 || ::lstat(norm.c_str(), &st) == 0)) {
    Abandon();
    error = target + ": file exists";
    return false;
  }
  if (!Open(name, error)) return false;
  // Set after Open, which clears it. Commit then refuses to replace a file that has appeared since
  // the check above.
  new_only_ = true;
  return true;
}

bool OutputFile::Open(std::string_view name, std::string& error) {
  // An output still open is dropped, not committed.
  Abandon();
  failed_ = false;
  new_only_ = false;
  error_ = 0;
  std::string norm = NormalizeName(name);
  if (norm.empty() || norm.back() == '/') {
    error = "invalid file name '" + std::string(name) + "'";
    return false;
  }
  // An existing file (found by the resolver) is the one replaced.
  std::string target = ResolveName(norm);
  struct stat st;
  bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    error = target + ": " + std::strerror(EISDIR);
    return false;
  }
  std::string reason;
  if (exists && !MayReplacePath(target, reason)) {
    error = target + ": " + reason;
    return false;
  }
  if (!exists) {
    // The resolver found no file, so its directories are resolved again while the last component
    // keeps its typed spelling.
    target = ResolveComponents(norm, true);
    // A name that cannot be created is refused before any temporary is made.
    if (!MayCreatePath(target, reason)) {
      error = target + ": " + reason;
      return false;
    }
  }

  // The temporary goes into the target's own directory, because rename cannot cross file systems.
  std::string dir = DirectoryPart(target);
  std::string base = LastComponent(target);
  // The temporary's own name stays within the length a component may have.
  if (base.size() > 200) base.resize(200);
  std::random_device rd;
  std::mt19937 gen(rd() ^ static_cast<unsigned>(::getpid()));
  // A signal between the making of the temporary and its registration would
  // leave it behind.
  detail::InstallSignalCleanup();
  const detail::SignalsHeld held;
  int fd = -1;
  std::string temp;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(gen()));
    temp = dir + "." + base + "." + suffix + ".tmp";
    mode_t mode = exists ? (st.st_mode & 07777) : 0666;
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    // O_EXCL turns a taken name into EEXIST, which is worth another suffix; with other errors a
    // new name would not help.
    if (fd < 0 && errno != EEXIST) break;
    // open reduces the mode by the umask; fchmod gives the temporary the full permissions of the
    // file it will replace.
    if (fd >= 0 && exists) ::fchmod(fd, st.st_mode & 07777);
  }
  if (fd < 0) {
    error = target + ": " + std::strerror(errno);
    return false;
  }
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    // close and unlink may change errno, so it is saved first.
    int e = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    error = target + ": " + std::strerror(e);
    return false;
  }
  file_ = f;
  target_ = target;
  temp_ = temp;
  slot_ = detail::RegisterTemporary(temp_.c_str());
  return true;
}

void OutputFile::WriteRaw(std::string_view text) {
  // After the first failure further writes do nothing, so error_ keeps the first cause for Commit.
  if (!file_ || failed_ || text.empty()) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
    failed_ = true;
    error_ = errno;
  }
}

// Sends the pieces from where they lie, without copying them through the stream's buffer.
void OutputFile::WriteRaw(std::span<const std::string_view> texts) {
  if (!file_ || failed_) return;
  // What the stream holds goes first; the texts follow it on the descriptor.
  if (std::fflush(file_) != 0) {
    failed_ = true;
    error_ = errno;
    return;
  }
  std::vector<iovec> pieces;
  for (std::string_view t : texts)
    if (!t.empty()) pieces.push_back({const_cast<char*>(t.data()), t.size()});
  const int fd = ::fileno(file_);
  std::size_t k = 0;
  while (k < pieces.size()) {
    // writev takes at most IOV_MAX pieces in one call; the loop sends the rest.
    const int count = static_cast<int>(std::min<std::size_t>(pieces.size() - k, IOV_MAX));
    const ssize_t n = ::writev(fd, &pieces[k], count);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 counts as an error too, since retrying without progress could loop for ever.
    if (n <= 0) {
      failed_ = true;
      error_ = n < 0 ? errno : EIO;
      return;
    }
    // Past the pieces written whole, and into the one written in part.
    std::size_t done = static_cast<std::size_t>(n);
    while (k < pieces.size() && done >= pieces[k].iov_len) done -= pieces[k++].iov_len;
    // Pieces of 5 and 7 bytes with 8 written: the first is passed, DONE falls to 3, and the second
    // goes on 3 bytes further with 4 left.
    if (done > 0) {
      pieces[k].iov_base = static_cast<char*>(pieces[k].iov_base) + done;
      pieces[k].iov_len -= done;
    }
  }
}

void OutputFile::WriteRecord(std::string_view text) {
  WriteRaw(text);
  WriteRaw("\r\n");
}

bool OutputFile::Commit(std::string& error) {
  if (!file_) {
    error = "no file open";
    return false;
  }
  if (!failed_ && std::ferror(file_)) {
    failed_ = true;
    error_ = errno ? errno : EIO;
  }
  if (!failed_ && std::fflush(file_) != 0) {
    failed_ = true;
    error_ = errno;
  }
  // The data is forced to disk before the rename, so that after a crash the target name does not
  // stand for an incomplete file. EINVAL means that the file cannot be synced, which is not a
  // write error.
  if (!failed_ && ::fsync(::fileno(file_)) != 0 && errno != EINVAL) {
    failed_ = true;
    error_ = errno;
  }
  // The stream is closed even after a failure, to release it; a late write error may also show
  // here.
  if (std::fclose(file_) != 0 && !failed_) {
    failed_ = true;
    error_ = errno;
  }
  file_ = nullptr;
  if (!failed_ && new_only_) {
    if (!RenameNoReplace(temp_, target_)) {
      failed_ = true;
      error_ = errno;
    }
  } else if (!failed_ && std::rename(temp_.c_str(), target_.c_str()) != 0) {
    failed_ = true;
    error_ = errno;
  }
  if (failed_) ::unlink(temp_.c_str());
  // Comes after the rename or unlink, so that the temporary stays registered for as long as it may
  // exist.
  detail::UnregisterTemporary(slot_);
  slot_ = -1;
  temp_.clear();
  if (failed_) {
    error = target_ + ": " + std::strerror(error_ ? error_ : EIO);
    return false;
  }
  return true;
}

// May be called at any time: after Commit file_ is null and temp_ empty, so the destructor leaves
// the finished file alone.
void OutputFile::Abandon() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  detail::UnregisterTemporary(slot_);
  slot_ = -1;
  temp_.clear();
}

// ------------------------------------------------------------ RenameInPlace

bool RenameInPlace(std::string_view name, std::string_view newname, std::string& newpath,
                   std::string& error) {
  std::string nn(newname);
  while (!nn.empty() && nn.back() == ' ') nn.pop_back();
  while (!nn.empty() && nn.front() == ' ') nn.erase(nn.begin());
  // Tested after the trimming, so a name of blanks is refused as empty. A slash would move the
  // file to another directory.
  if (nn.empty() || nn.find_first_of("/\\") != std::string::npos || nn == "." || nn == "..") {
    error = "the new name must be a file name without a directory";
    return false;
  }
  std::string from = ResolveName(name);
  struct stat st;
  // lstat looks at the name itself: a link is renamed as a link, whether or not its target exists.
  if (from.empty() || ::lstat(from.c_str(), &st) != 0) {
    error = "file not found";
    return false;
  }
  std::string to = DirectoryPart(from) + nn;
  // Gives a clear message early; the rename below refuses again if the name is taken in between.
  if (::lstat(to.c_str(), &st) == 0) {
    error = "a file " + nn + " exists";
    return false;
  }
  int rc = -1;
#if defined(__linux__) && defined(SYS_renameat2)
  rc = static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                                  1u /* RENAME_NOREPLACE */));
  if (rc != 0 && errno == EEXIST) {
    error = "a file " + nn + " exists";
    return false;
  }
#endif
  // rc is still -1 where the system call is not available, and nonzero when it failed for a reason
  // other than EEXIST.
  if (rc != 0) {
    // Without a no-replace rename: a hard link refuses an existing target.
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      rc = 0;
    } else if (errno == EEXIST) {
      error = "a file " + nn + " exists";
      return false;
    }
  }
  if (rc != 0) {
    error = std::strerror(errno);
    return false;
  }
  // The caller gets the directory as typed, not as resolved: "SUB\A.TXT" renamed to "b.txt" gives
  // "SUB\b.txt".
  newpath = DirectoryPart(name) + nn;
  return true;
}

}  // namespace plat
