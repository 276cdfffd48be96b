#include "platform/terminal.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "signals_internal.h"

namespace plat {
namespace {

struct termios g_saved;              // the mode found before the first key read
struct termios g_keymode;            // non-canonical, no echo
volatile sig_atomic_t g_active = 0;  // the key mode is in force
bool g_installed = false;

void SetMode(const struct termios& t) {
  while (tcsetattr(0, TCSANOW, &t) != 0 && errno == EINTR) {
  }
}

void OnStop(int) {
  int saved_errno = errno;
  if (g_active) tcsetattr(0, TCSANOW, &g_saved);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
  struct sigaction again {};
  again.sa_handler = OnStop;
  sigemptyset(&again.sa_mask);
  again.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &again, nullptr);
  if (g_active) {
    // The terminal may have been changed while stopped; take its mode again.
    tcsetattr(0, TCSANOW, &g_keymode);
  }
  errno = saved_errno;
}

// Installs a handler only where the signal still has its default action,
// so a signal the parent chose to ignore stays ignored.
void InstallIfDefault(int sig, void (*handler)(int), int flags) {
  struct sigaction old {};
  if (sigaction(sig, nullptr, &old) != 0) return;
  if (old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO)) return;
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

void InstallOnce() {
  if (g_installed) return;
  g_installed = true;
  std::atexit(RestoreTerminal);
  detail::InstallSignalCleanup();
  InstallIfDefault(SIGTSTP, OnStop, SA_RESTART);
}

}  // namespace

void detail::RestoreTerminalOnSignal() {
  if (g_active) tcsetattr(0, TCSANOW, &g_saved);
}

KeyMode::KeyMode() {
  if (g_active || isatty(0) != 1) return;
  struct termios t;
  if (tcgetattr(0, &t) != 0) return;
  g_saved = t;
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  g_keymode = t;
  InstallOnce();
  g_active = 1;
  SetMode(g_keymode);
  active_ = true;
}

KeyMode::~KeyMode() {
  if (!active_) return;
  SetMode(g_saved);
  g_active = 0;
}

void RestoreTerminal() {
  if (!g_active) return;
  SetMode(g_saved);
  g_active = 0;
}

bool WaitStdinReadable(int timeout_ms) {
  struct pollfd p {};
  p.fd = 0;
  p.events = POLLIN;
  for (;;) {
    int r = ::poll(&p, 1, timeout_ms);
    if (r > 0) return (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    if (r == 0) return false;
    if (errno != EINTR) return false;
  }
}

void DiscardTerminalInput() {
  if (isatty(0) == 1) tcflush(0, TCIFLUSH);
}

}  // namespace plat
