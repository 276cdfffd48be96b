#include "console/cmdline.h"

#include <fcntl.h>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "console/console.h"
#include "console/envclock.h"
#include "console/text.h"
#include "platform/args.h"
#include "platform/command.h"
#include "platform/files.h"

namespace con {
namespace {

// Marks put in place of a "/" or "-" that belongs to the switch text itself, so that the searches
// in SplitSwitches pass over it.
constexpr char kProtectedSlash = '%';
constexpr char kProtectedMinus = '@';

// The file names of the last parse.
std::vector<std::string>& CommandLineNames() {
  static std::vector<std::string> names;
  return names;
}

bool IsDir(const std::string& path) {
  // With the error_code form, a path that is missing or cannot be examined gives false instead of
  // an exception.
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// A switch text's first character, when it is "/" or "-", stands for itself.
void ProtectFirst(std::string& text) {
  if (text.empty()) return;
  if (text[0] == '/') text[0] = kProtectedSlash;
  else if (text[0] == '-') text[0] = kProtectedMinus;
}

void ProtectAt(std::string& text, std::size_t k) {
  if (k >= text.size()) return;
  if (text[k] == '/') text[k] = kProtectedSlash;
  else if (text[k] == '-') text[k] = kProtectedMinus;
}

std::string TrimBoth(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && (s[b] == ' ' || s[b] == '\t')) ++b;
  return Trim(s.substr(b));
}

// Adds a switch text and cuts it into pieces; returns the pieces dropped.
std::size_t AddSwitch(std::vector<std::string>& sw, std::string text, std::size_t max_switches) {
  ProtectFirst(text);
  sw.push_back(Trim(text));
  return SplitSwitches(sw, max_switches);
}

void Warn(std::string_view what, std::size_t count) {
  Write(Message("ParseCmdLine", 'W',
                "Too many " + std::string(what) + ", " + std::to_string(count) + " ignored."));
}

}  // namespace

std::size_t SwitchSlash(std::string_view word) {
  for (std::size_t k = word.find('/'); k != std::string_view::npos; k = word.find('/', k + 1)) {
    if (k == 0) {
      // A leading "/" is the root when the first component is a directory there.
      std::size_t next = word.find('/', 1);
      std::string_view first =
          word.substr(1, next == std::string_view::npos ? word.npos : next - 1);
      if (first.empty() || !IsDir("/" + std::string(first))) return 0;
      continue;
    }
    if (!IsDir(std::string(word.substr(0, k)))) return k;
  }
  return std::string_view::npos;
}

// Replaces the last element of SW by its pieces, "A/B-C" giving "A", "B" and "C", and returns how
// many did not fit. Protected characters are still marks in the pieces; the caller turns them
// back.
std::size_t SplitSwitches(std::vector<std::string>& sw, std::size_t max_switches) {
  if (sw.empty()) return 0;
  std::string t = sw.back();
  sw.pop_back();
  std::vector<std::string> pieces;
  // Cutting at "/".
  for (std::size_t k = t.find('/'); k != std::string::npos; k = t.find('/')) {
    // The character after a cut is protected first: in "A//B" the second "/" then opens the next
    // piece, "/B", instead of cutting off an empty one.
    ProtectAt(t, k + 1);
    pieces.push_back(Trim(t.substr(0, k)));
    t = t.substr(k + 1);
  }
  // Cutting at "-", in what is left only; a "-" before a digit or "." is a sign.
  std::size_t from = 0;
  for (std::size_t k = t.find('-', from); k != std::string::npos; k = t.find('-', from)) {
    ProtectAt(t, k + 1);
    char next = k + 1 < t.size() ? t[k + 1] : ' ';
    // "L-5-R" gives "L-5" and "R": the first "-" is marked as a sign and the search goes on behind
    // it, the second one cuts.
    if ((next >= '0' && next <= '9') || next == '.') {
      t[k] = kProtectedMinus;
      from = k + 1;
      continue;
    }
    pieces.push_back(Trim(t.substr(0, k)));
    t = t.substr(k + 1);
    from = 0;
  }
  pieces.push_back(Trim(t));
  std::size_t dropped = 0;
  for (std::string& p : pieces) {
    if (sw.size() < max_switches) sw.push_back(std::move(p));
    else ++dropped;
  }
  return dropped;
}

// A missing or blank TEMP puts the listing in the current directory. The blank test also ensures
// that back() has a character to look at.
std::string ListingPath() {
  std::string temp;
  if (GetEnv("TEMP", temp) && !IsBlank(temp)) {
    temp = Trim(temp);
    if (temp.back() != '/') temp += '/';
    return temp + "FILELIST.TMP";
  }
  return "FILELIST.TMP";
}

std::size_t DoDir(std::vector<std::string>& files, std::string_view pattern,
                  std::size_t max_files) {
  std::vector<std::string> names = plat::ExpandWildcard(Trim(pattern));

  // The listing file, one name a line; never written through a symbolic link
  // or into a file with other names, and never opened in a way that could
  // wait (a FIFO of that name).
  std::string path = ListingPath();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                  0644);
  bool written = false;
  if (fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
        ::ftruncate(fd, 0) == 0) {
      std::string text;
      for (const std::string& n : names) text += n + "\r\n";
      written = true;
      std::size_t off = 0;
      while (off < text.size()) {
        ssize_t w = ::write(fd, text.data() + off, text.size() - off);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
          written = false;
          break;
        }
        off += static_cast<std::size_t>(w);
      }
    }
    if (::close(fd) != 0) written = false;
  }
  if (!written) Write(Message("DoDir", 'W', "Unable to write the listing file " + path));

  std::size_t dropped = 0;
  for (std::string& n : names) {
    if (files.size() < max_files) files.push_back(std::move(n));
    else ++dropped;
  }
  return dropped;
}

void ParseCmdWords(const std::vector<std::string>& words, std::vector<std::string>& files,
                   std::vector<std::string>& sw, std::size_t max_files, std::size_t max_switches) {
  files.clear();
  sw.clear();
  std::size_t lost_files = 0, lost_switches = 0;
  for (const std::string& raw : words) {
    std::string w = raw;
    if (IsBlank(w) || w.find_first_not_of(',') == std::string::npos) continue;
    std::size_t k = SwitchSlash(w);
    if (w[0] == '-' || k == 0) {
      lost_switches += AddSwitch(sw, w.substr(1), max_switches);
      continue;
    }
    if (k != std::string::npos) {
      lost_switches += AddSwitch(sw, w.substr(k + 1), max_switches);
      w.resize(k);
    }
    // Commas separate names inside one word; empty names add nothing.
    std::size_t start = 0;
    while (start <= w.size()) {
      std::size_t comma = w.find(',', start);
      std::string name = TrimBoth(
          std::string_view(w).substr(start, comma == std::string::npos ? w.npos : comma - start));
      start = comma == std::string::npos ? w.size() + 1 : comma + 1;
      if (name.empty()) continue;
      // A lone "?" is the help request every program looks for, not a pattern.
      if (plat::HasWildcard(name) && name != "?") {
        lost_files += DoDir(files, name, max_files);
      } else if (files.size() < max_files) {
        files.push_back(name);
      } else {
        ++lost_files;
      }
    }
  }
  for (std::string& s : sw) {
    for (char& c : s)
      if (c == kProtectedMinus) c = '-';
    for (char& c : s)
      if (c == kProtectedSlash) c = '/';
    for (char& c : s) c = UpCase(c);
  }
  if (lost_files > 0) {
    // Files left out of the run: it ends as failed.
    Warn("file names", lost_files);
    NoteFailure();
  }
  if (lost_switches > 0) Warn("switches", lost_switches);
  CommandLineNames() = files;
}

void ParseCmdLine(std::vector<std::string>& files, std::vector<std::string>& sw,
                  std::size_t max_files, std::size_t max_switches) {
  ParseCmdWords(plat::Args(), files, sw, max_files, max_switches);
}

// The comparison is case-sensitive. The word "RUN1" accepts "RUN1" and "RUN1.DAT" but neither
// "RUN10" nor "RUN1."; a word that has its own extension accepts only itself.
bool IsCommandLineFile(std::string_view name) {
  const std::string n = Trim(name);
  if (n.empty()) return false;
  for (const std::string& word : CommandLineNames()) {
    const std::string f = Trim(word);
    if (f == n) return true;
    // The word with the default extension a program added to it.
    if (n.size() > f.size() + 1 && n.compare(0, f.size(), f) == 0 && n[f.size()] == '.' &&
        plat::LastComponent(f).find('.') == std::string::npos &&
        n.find_first_of("/\\", f.size()) == std::string::npos)
      return true;
  }
  return false;
}

}  // namespace con
