/*
 * Serves standard input by byte or by line from one shared buffer, which is refilled from
 * descriptor 0 with up to 4096 bytes only once every byte in it has been handed out. The end of
 * input, or a read error, is remembered and descriptor 0 is not read again. Replacement text is
 * likewise followed directly by the end.
 */
#include "platform/stdin.h"

#include <cerrno>
#include <unistd.h>

namespace plat {
namespace {

struct Buffer {
  std::string data;
  std::size_t pos = 0;
  std::size_t len = 0;
  bool eof = false;
};

Buffer& Buf() {
  static Buffer b;
  return b;
}

// Refills the buffer when it is empty; false at end of input.
bool Fill() {
  Buffer& b = Buf();
  if (b.pos < b.len) return true;
  if (b.eof) return false;
  b.data.resize(4096);
  for (;;) {
    ssize_t got = ::read(0, b.data.data(), b.data.size());
    if (got > 0) {
      b.pos = 0;
      b.len = static_cast<std::size_t>(got);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    b.eof = true;
    return false;
  }
}

}  // namespace

int ReadStdinByte() {
  if (!Fill()) return -1;
  Buffer& b = Buf();
  return static_cast<unsigned char>(b.data[b.pos++]);
}

// False only when input ended before a single byte; an empty line gives true.
bool ReadStdinLine(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    int c = ReadStdinByte();
    if (c < 0) break;
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

bool StdinHasBuffered() { return Buf().pos < Buf().len; }

void DropStdinBuffer() { Buf().pos = Buf().len; }

void ReplaceStdin(std::string text) {
  Buffer& b = Buf();
  b.data = std::move(text);
  b.pos = 0;
  b.len = b.data.size();
  b.eof = true;
}

}  // namespace plat
