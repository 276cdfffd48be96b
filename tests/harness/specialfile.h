// Special files for the tests of outputs that must be refused. They are made
// in the test's own scratch directory: a test never names a device of the
// machine as an output, so a regressed refusal replaces only the scratch file.
#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace e2e {

// A FIFO at PATH; true when it was made.
inline bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

// A socket file at PATH (bound, then closed: nothing listens); true when it
// was made.
inline bool MakeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  const bool made = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return made;
}

// A character device at PATH (the numbers of the null device, so a write that
// should have been refused goes nowhere) when the process may make one, as
// root; otherwise a FIFO. True when either was made.
inline bool MakeDeviceNode(const std::string& path) {
  if (::geteuid() == 0 && ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) return true;
  return MakeFifo(path);
}

}  // namespace e2e
