/*
 * Answers one line of user input as a command: DIR is served by a listing made in this process,
 * and other lines go to a command processor when standard input is a terminal. The listing and the
 * wildcard expansion share one path: a pattern is split at its last slash, the directory is read
 * and sorted, and the names are put to the matcher. Wildcards therefore work in the last
 * component, while the directory part is taken literally. Listing lines go to stdout and to the
 * installed text sink; a command's own output goes to the inherited descriptors and does not pass
 * through the sink.
 */
#include "platform/command.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/env.h"
#include "platform/printable.h"
#include "platform/process.h"
#include "platform/textsink.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Iterative '*' / '?' matching with one back-tracking point.
bool MatchFrom(std::string_view p, std::string_view n) {
  std::size_t pi = 0, ni = 0;
  // STAR is the latest '*' and MARK the place in the name where the text after it was last tried.
  // Earlier stars need no memory, since lengthening the latest one covers their cases too.
  std::size_t star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    // '*' is kept out of the literal comparison; otherwise a '*' in a file name would use it up as
    // an ordinary character.
    if (pi < p.size() && (p[pi] == '?' || (p[pi] != '*' && Lower(p[pi]) == Lower(n[ni])))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string_view::npos) {
      // The star takes one more character and matching resumes behind it. "*ab" on "aab": 'a'
      // fits, 'b' fails against the second 'a', so MARK becomes 1 and "ab" is matched from there.
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // The name is used up, so what remains of the pattern must have been stars: "a*" matches "a",
  // "a?" does not.
  return pi == p.size();
}

// Splits PATTERN into its directory part as typed (with its final '/', or
// empty) and its last component.
void SplitPattern(std::string_view pattern, std::string& dir, std::string& last) {
  std::size_t slash = pattern.find_last_of("/\\");
  if (slash == std::string_view::npos) {
    dir.clear();
    last = std::string(pattern);
  } else {
    dir = std::string(pattern.substr(0, slash + 1));
    last = std::string(pattern.substr(slash + 1));
  }
}

// Sorted names of a directory's entries, "." and ".." left out.
std::vector<std::string> Entries(const fs::path& dir, bool& ok) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  // OK tells whether the directory could be opened; an error further on ends the loop and keeps
  // the names read so far.
  ok = !ec;
  for (; !ec && it != end; it.increment(ec)) names.push_back(it->path().filename().string());
  // Directory order is unspecified; sorting by bytes makes listings repeatable, with capitals
  // before small letters.
  std::sort(names.begin(), names.end());
  return names;
}

// One line of the listing; names are shown with their control characters
// as "?".
void Show(const std::string& raw) {
  const std::string text = Printable(raw);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  if (TextSink* sink = CurrentTextSink()) {
    sink->Put(text);
    sink->Put("\n");
  }
}

// Runs PROCESSOR -c LINE and waits for it. Like the standard library's
// command runner, the program itself ignores SIGINT and SIGQUIT meanwhile,
// so that an interrupt stops the command, not the program.
void RunProcessor(const std::string& processor, const std::string& line) {
  // Buffered text must go out before the command writes to the same descriptors, or it would
  // appear after the command's output.
  std::fflush(stdout);
  std::fflush(stderr);
  struct sigaction ignore {
  }, old_int{}, old_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  pid_t pid = fork();
  if (pid == 0) {
    // An ignored signal stays ignored across exec, so the child restores the old dispositions
    // first; otherwise an interrupt would not stop the command.
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    const char* argv[] = {processor.c_str(), "-c", line.c_str(), nullptr};
    execv(processor.c_str(), const_cast<char* const*>(argv));
    int err = errno;
    std::string msg = ProgramName() + ": cannot start the command processor " + processor + ": " +
                      std::strerror(err) + "\n";
    ssize_t w = write(2, msg.data(), msg.size());
    (void)w;
    // _exit skips the exit handlers and stdio flushing that the child inherited from the program.
    _exit(127);
  }
  if (pid < 0) {
    int err = errno;
    std::fprintf(stderr, "%s: cannot start the command processor %s: %s\n", ProgramName().c_str(),
                 processor.c_str(), std::strerror(err));
  } else {
    int status = 0;
    // A signal handled during the wait makes waitpid fail with EINTR; without the retry the
    // command would still be running on return.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
}

// "DIR" alone or followed by blanks and a pattern: the pattern (possibly empty).
bool IsDirCommand(std::string_view line, std::string& pattern) {
  if (line.size() < 3) return false;
  if (Lower(line[0]) != 'd' || Lower(line[1]) != 'i' || Lower(line[2]) != 'r') return false;
  // The word must end here: "dir *.f" gives the pattern "*.f" and "DIR" an empty one, but
  // "dirname" is no DIR command.
  if (line.size() > 3 && !IsBlank(line[3])) return false;
  pattern = std::string(TrimBlanks(line.substr(3)));
  return true;
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // A hidden name has to be asked for by a leading dot: "*" passes over ".profile", ".*" finds it.
  if (!name.empty() && name.front() == '.' && (pattern.empty() || pattern.front() != '.'))
    return false;
  return MatchFrom(pattern, name);
}

bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

std::vector<std::string> ExpandWildcard(std::string_view pattern) {
  std::string dir, last;
  SplitPattern(pattern, dir, last);
  std::vector<std::string> out;
  if (last.empty()) return out;
  std::string where = dir.empty() ? std::string(".") : dir;
  // Slashes are changed in the copy used for reading, while DIR keeps the typed form for the
  // results: "sub\*.f" gives "sub\a.f".
  std::replace(where.begin(), where.end(), '\\', '/');
  bool ok = false;
  for (const std::string& name : Entries(where, ok))
    if (WildcardMatch(last, name)) out.push_back(dir + name);
  return out;
}

std::vector<std::string> DirListing(std::string_view pattern_in) {
  std::string pattern(TrimBlanks(pattern_in));
  std::replace(pattern.begin(), pattern.end(), '\\', '/');
  std::vector<std::string> lines;
  std::error_code ec;
  std::vector<std::string> names;
  fs::path shown = ".";
  // Three cases: a directory (the current one for an empty pattern) shows its contents without dot
  // names, a wildcard shows its matches, and a plain name shows itself if it exists.
  if (pattern.empty() || (!HasWildcard(pattern) && fs::is_directory(pattern, ec))) {
    fs::path dir = pattern.empty() ? fs::path(".") : fs::path(pattern);
    bool ok = false;
    names = Entries(dir, ok);
    std::erase_if(names, [](const std::string& n) { return !n.empty() && n.front() == '.'; });
    shown = dir;
  } else if (HasWildcard(pattern)) {
    std::string dir, last;
    SplitPattern(pattern, dir, last);
    for (const std::string& full : ExpandWildcard(pattern))
      names.push_back(full.substr(dir.size()));
    shown = dir.empty() ? fs::path(".") : fs::path(dir);
  } else {
    std::string dir, last;
    SplitPattern(pattern, dir, last);
    // symlink_status does not follow links, so a link whose target is gone is still listed.
    if (fs::exists(fs::symlink_status(pattern, ec))) names.push_back(last);
    shown = dir.empty() ? fs::path(".") : fs::path(dir);
  }
  fs::path abs = fs::absolute(shown, ec);
  if (ec) abs = shown;
  std::string where = abs.lexically_normal().string();
  // Normalising "/home/u/." leaves "/home/u/"; the final slash is cut except for the root itself.
  if (where.size() > 1 && where.back() == '/') where.pop_back();
  lines.push_back(" Directory of " + where);
  lines.push_back("");
  if (names.empty()) {
    lines.push_back("File not found");
    return lines;
  }
  fs::path base = shown;
  std::size_t files = 0, dirs = 0;
  for (const std::string& n : names) {
    std::error_code e2;
    // Links are followed, and an entry whose type cannot be read counts as a file.
    bool is_dir = fs::is_directory(base / n, e2);
    if (is_dir) {
      lines.push_back(n + "/");
      ++dirs;
    } else {
      lines.push_back(n);
      ++files;
    }
  }
  lines.push_back("");
  lines.push_back("     " + std::to_string(files) + " file(s), " + std::to_string(dirs) +
                  " dir(s)");
  return lines;
}

void RunUserCommand(const std::string& line_in) {
  std::string_view line = TrimBlanks(line_in);
  if (line.empty()) return;
  std::string pattern;
  // DIR comes before the terminal test below, so it also works in a script.
  if (IsDirCommand(line, pattern)) {
    std::fflush(stdout);
    for (const std::string& l : DirListing(pattern)) Show(l);
    std::fflush(stdout);
    return;
  }
  // Only a line typed at a terminal is a command: from a script (a file or a
  // pipe on stdin) the line was an answer meant for some other question, and
  // nothing runs.
  if (!StdinIsTerminal()) return;
  std::string processor;
  // An unset or blank COMSPEC means /bin/sh. The value has to be a path, since execv does not
  // search PATH.
  if (!GetEnv("COMSPEC", processor) || TrimBlanks(processor).empty()) processor = "/bin/sh";
  RunProcessor(std::string(TrimBlanks(processor)), std::string(line));
}

}  // namespace plat
