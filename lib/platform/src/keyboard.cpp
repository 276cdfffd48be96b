#include "platform/keyboard.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "platform/env.h"
#include "platform/process.h"
#include "platform/stdin.h"
#include "platform/terminal.h"

namespace plat {
namespace {

constexpr int kEsc = 27;
constexpr int kEnter = 13;
constexpr int kLoneEscMs = 50;  // an ESC with nothing after it this long is a key

struct State {
  std::deque<int> queue;  // decoded key codes not yet handed out
  std::string pending;    // terminal bytes of an escape sequence cut short
  void (*pump)() = nullptr;
  long polls = 0;  // PollKeyCode calls so far
  bool script_loaded = false;
  std::vector<ScriptedKey> script;  // sorted by poll number
  std::size_t script_next = 0;
  // Keys of the last script line given to a key read that no key read has
  // taken yet (standard input not a terminal); never seen by a poll.
  std::deque<int> line_keys;
};

State& S() {
  static State s;
  return s;
}

void Pump() {
  if (S().pump != nullptr) S().pump();
}

void Extended(std::vector<int>& codes, int scan) {
  codes.push_back(0);
  codes.push_back(scan);
}

// Scan code of a CSI sequence with numeric parameters PARAMS and final byte
// FINAL; 0 when it names no key.
int CsiScan(std::string_view params, char final) {
  for (char c : params)
    if ((c < '0' || c > '9') && c != ';') return 0;
  int p1 = 0;
  bool have = false;
  for (char c : params) {
    if (c == ';') break;
    have = true;
    p1 = std::min(p1 * 10 + (c - '0'), 10000);
  }
  switch (final) {
    case 'A':
      return 72;
    case 'B':
      return 80;
    case 'C':
      return 77;
    case 'D':
      return 75;
    case 'H':
      return 71;
    case 'F':
      return 79;
    case 'Z':
      return 15;  // Shift-Tab
    case 'P':
      return 59;  // F1..F4 with modifiers: ESC [ 1 ; m P
    case 'Q':
      return 60;
    case 'R':
      return 61;
    case 'S':
      return 62;
    case '~':
      if (!have) return 0;
      switch (p1) {
        case 1:
        case 7:
          return 71;
        case 2:
          return 82;
        case 3:
          return 83;
        case 4:
        case 8:
          return 79;
        case 5:
          return 73;
        case 6:
          return 81;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
          return 59 + (p1 - 11);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
          return 64 + (p1 - 17);
        default:
          return 0;
      }
    default:
      return 0;
  }
}

// One ordinary byte as key codes.
void PlainByte(unsigned char c, std::vector<int>& codes) {
  if (c == '\n' || c == '\r') codes.push_back(kEnter);
  else if (c == 127) codes.push_back(8);
  else if (c == 0) Extended(codes, 3);
  else codes.push_back(c);
}

void LoadScript() {
  State& s = S();
  if (s.script_loaded) return;
  s.script_loaded = true;
  std::string path;
  if (!GetEnv("SOLIDSPEC_KEYS", path) || path.empty()) return;
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  s.script = ParseKeyScript(text.str());
  std::stable_sort(s.script.begin(), s.script.end(),
                   [](const ScriptedKey& a, const ScriptedKey& b) { return a.poll < b.poll; });
  s.script_next = 0;
}

// Reads what the terminal holds now (never waiting) into the pending bytes.
void ReadAvailable() {
  State& s = S();
  while (StdinHasBuffered()) s.pending.push_back(static_cast<char>(ReadStdinByte()));
  char buf[256];
  for (;;) {
    ssize_t got = ::read(0, buf, sizeof buf);
    if (got > 0) {
      s.pending.append(buf, static_cast<std::size_t>(got));
      if (static_cast<std::size_t>(got) < sizeof buf) return;
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return;
  }
}

// Decodes the pending bytes into the queue; an escape sequence cut short
// waits briefly for its rest, then stands as a lone ESC.
void DecodePending() {
  State& s = S();
  std::vector<int> codes;
  std::size_t used = DecodeKeyBytes(s.pending, true, codes);
  s.pending.erase(0, used);
  while (!s.pending.empty()) {
    if (WaitStdinReadable(kLoneEscMs)) {
      std::size_t before = s.pending.size();
      ReadAvailable();
      if (s.pending.size() > before) {
        used = DecodeKeyBytes(s.pending, true, codes);
        s.pending.erase(0, used);
        continue;
      }
    }
    used = DecodeKeyBytes(s.pending, false, codes);
    s.pending.erase(0, used);
  }
  s.queue.insert(s.queue.end(), codes.begin(), codes.end());
}

// The number of keys in CODES: an extended key (0, then its scan code)
// counts once.
std::size_t KeyCount(const std::deque<int>& codes) {
  std::size_t keys = 0;
  for (std::size_t i = 0; i < codes.size(); ++i, ++keys)
    if (codes[i] == 0) ++i;
  return keys;
}

int PopQueue() {
  State& s = S();
  if (s.queue.empty()) return -1;
  int c = s.queue.front();
  s.queue.pop_front();
  return c;
}

}  // namespace

void PushKey(int code) { S().queue.push_back(std::clamp(code, 0, 255)); }

void SetInputPump(void (*pump)()) { S().pump = pump; }

std::size_t DecodeKeyBytes(std::string_view bytes, bool more_may_follow, std::vector<int>& codes) {
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  while (i < n) {
    unsigned char c = at(i);
    if (c != kEsc) {
      if (c == '\r' && i + 1 < n && at(i + 1) == '\n') ++i;  // CR LF is one Enter
      PlainByte(c, codes);
      ++i;
      continue;
    }
    // An escape sequence, or a lone ESC.
    auto cut_short = [&]() -> bool {
      // The sequence is incomplete: wait for its rest, or let ESC stand alone.
      if (more_may_follow) return true;
      codes.push_back(kEsc);
      ++i;
      return false;
    };
    if (i + 1 >= n) {
      if (cut_short()) break;
      continue;
    }
    unsigned char next = at(i + 1);
    if (next == '[') {
      std::size_t j = i + 2;
      if (j < n && at(j) == '[') {  // Linux console F1..F5: ESC [ [ A..E
        if (j + 1 >= n) {
          if (cut_short()) break;
          continue;
        }
        unsigned char f = at(j + 1);
        if (f >= 'A' && f <= 'E') Extended(codes, 59 + (f - 'A'));
        i = j + 2;
        continue;
      }
      while (j < n && at(j) >= 0x30 && at(j) <= 0x3F) ++j;
      std::size_t params_end = j;
      while (j < n && at(j) >= 0x20 && at(j) <= 0x2F) ++j;
      if (j >= n) {
        if (cut_short()) break;
        continue;
      }
      unsigned char f = at(j);
      if (f < 0x40 || f > 0x7E) {  // not a sequence: ESC stands alone
        codes.push_back(kEsc);
        ++i;
        continue;
      }
      int scan = params_end == j
                     ? CsiScan(bytes.substr(i + 2, params_end - (i + 2)), static_cast<char>(f))
                     : 0;
      if (scan != 0) Extended(codes, scan);
      i = j + 1;
      continue;
    }
    if (next == 'O') {
      if (i + 2 >= n) {
        if (cut_short()) break;
        continue;
      }
      unsigned char f = at(i + 2);
      int scan = 0;
      switch (f) {
        case 'A':
          scan = 72;
          break;
        case 'B':
          scan = 80;
          break;
        case 'C':
          scan = 77;
          break;
        case 'D':
          scan = 75;
          break;
        case 'H':
          scan = 71;
          break;
        case 'F':
          scan = 79;
          break;
        case 'P':
          scan = 59;
          break;
        case 'Q':
          scan = 60;
          break;
        case 'R':
          scan = 61;
          break;
        case 'S':
          scan = 62;
          break;
        default:
          break;
      }
      if (scan != 0) Extended(codes, scan);
      else if (f == 'M') codes.push_back(kEnter);                       // keypad Enter
      else if (f >= 'p' && f <= 'y') codes.push_back('0' + (f - 'p'));  // keypad digits
      i += 3;
      continue;
    }
    // ESC followed by an ordinary byte: the ESC key, then that key.
    codes.push_back(kEsc);
    ++i;
  }
  return i;
}

std::vector<int> KeysOfLine(std::string_view line) {
  if (line.empty()) return {kEnter};
  std::vector<int> codes;
  DecodeKeyBytes(line, false, codes);
  if (codes.empty()) return {kEsc};
  return codes;
}

std::vector<ScriptedKey> ParseKeyScript(std::string_view text) {
  std::vector<ScriptedKey> keys;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t eol = text.find('\n', pos);
    std::string_view line = text.substr(pos, eol == std::string_view::npos ? text.npos : eol - pos);
    pos = eol == std::string_view::npos ? text.size() : eol + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t k = 0;
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
    long n = 0;
    std::size_t digits = 0;
    while (k < line.size() && line[k] >= '0' && line[k] <= '9') {
      if (n < 100000000) n = n * 10 + (line[k] - '0');
      ++k;
      ++digits;
    }
    if (digits == 0 || n < 1 || k >= line.size() || (line[k] != ' ' && line[k] != '\t')) continue;
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
    std::string_view key = line.substr(k);
    while (key.size() > 1 && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
    if (key.empty()) continue;
    if (key.size() == 1) {
      keys.push_back({n, static_cast<unsigned char>(key[0])});
    } else if (key.size() == 3 && (key[0] == 'E' || key[0] == 'e') &&
               (key[1] == 'S' || key[1] == 's') && (key[2] == 'C' || key[2] == 'c')) {
      keys.push_back({n, kEsc});
    } else if (std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      const int code = key.size() <= 3 ? std::atoi(std::string(key).c_str()) : -1;
      if (code >= 0 && code <= 255) keys.push_back({n, code});
    } else {
      // Several keys: each in turn, from this poll on (escape sequences as
      // their extended keys).
      std::vector<int> codes;
      DecodeKeyBytes(key, false, codes);
      for (int c : codes) keys.push_back({n, c});
    }
  }
  return keys;
}

int PollKeyCode() {
  State& s = S();
  Pump();
  ++s.polls;
  LoadScript();
  while (s.script_next < s.script.size() && s.script[s.script_next].poll <= s.polls) {
    if (s.script[s.script_next].poll == s.polls) s.queue.push_back(s.script[s.script_next].code);
    ++s.script_next;
  }
  if (s.queue.empty() && StdinIsTerminal()) {
    KeyMode mode;
    // Without the key mode a read could block until a whole line is typed.
    if (mode.active()) {
      ReadAvailable();
      DecodePending();
    }
  }
  return PopQueue();
}

int ReadKeyCode() {
  State& s = S();
  Pump();
  if (!s.queue.empty()) return PopQueue();
  KeyMode mode;
  if (!mode.active()) {
    // A script (or a terminal whose mode cannot be set): the keys of a line
    // one after the other, then the next line.
    if (s.line_keys.empty()) {
      std::string line;
      if (!ReadStdinLine(line)) return -1;
      for (int c : KeysOfLine(line)) s.line_keys.push_back(c);
    }
    const int c = s.line_keys.front();
    s.line_keys.pop_front();
    return c;
  }
  for (;;) {
    ReadAvailable();
    DecodePending();
    if (!s.queue.empty()) return PopQueue();
    // With a pump (a live window) wake up often to let it run.
    bool readable = WaitStdinReadable(s.pump != nullptr ? 30 : -1);
    Pump();
    if (!s.queue.empty()) return PopQueue();
    if (readable) {
      std::size_t before = s.pending.size();
      ReadAvailable();
      if (s.pending.size() == before) return -1;  // readable, yet nothing: the terminal is gone
      DecodePending();
      if (!s.queue.empty()) return PopQueue();
    }
  }
}

bool ReadInputLine(std::string& line, bool& from_keys,
                   const std::function<void(std::string_view)>& echo) {
  State& s = S();
  from_keys = false;
  if (s.pump == nullptr || !StdinIsTerminal()) return ReadStdinLine(line);
  // A terminal line is never longer than the terminal's own limit; neither
  // is one typed into the window.
  constexpr std::size_t kMaxTyped = 4095;
  std::string typed;
  for (;;) {
    if (StdinHasBuffered()) return ReadStdinLine(line);
    Pump();
    for (int c = PopQueue(); c >= 0; c = PopQueue()) {
      if (c == 0) {
        PopQueue();  // an extended key's scan code
      } else if (c == kEnter) {
        line = std::move(typed);
        from_keys = true;
        return true;
      } else if (c == 8) {
        if (!typed.empty()) {
          typed.pop_back();
          echo("\b \b");
        }
      } else if (c >= 32 && c < 127 && typed.size() < kMaxTyped) {
        typed.push_back(static_cast<char>(c));
        echo(std::string_view(&typed.back(), 1));
      }
    }
    // The terminal is in its line mode: readable means a whole line (or its
    // end) is there.
    if (WaitStdinReadable(30)) return ReadStdinLine(line);
  }
}

std::size_t DropLineKeys() {
  State& s = S();
  const std::size_t left = KeyCount(s.line_keys);
  s.line_keys.clear();
  return left;
}

void FlushKeyQueue() {
  State& s = S();
  s.queue.clear();
  s.pending.clear();
  if (StdinIsTerminal()) {
    DiscardTerminalInput();
    DropStdinBuffer();
  }
}

void ResetKeyboardForTest() {
  State& s = S();
  s.queue.clear();
  s.pending.clear();
  s.polls = 0;
  s.script_loaded = false;
  s.script.clear();
  s.script_next = 0;
  s.line_keys.clear();
}

}  // namespace plat
