#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "signals_internal.h"

namespace plat::detail {
namespace {

constexpr int kSlots = 16;

// Paths of live temporaries. A slot's path is complete before its flag is
// set, and its flag is cleared before the path is reused, so the handler only
// ever sees whole paths.
char g_paths[kSlots][PATH_MAX + 1];
volatile sig_atomic_t g_used[kSlots];
pid_t g_owner[kSlots];  // the process that made the temporary
std::atomic<bool> g_installed{false};

// The signals whose default action ends the process, besides the real-time
// ones (all of which end it too). SIGXFSZ is not among them: it is ignored.
const int kEnding[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,  SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// At exit (a run-time error ends the program with exit()) and on a signal:
// the temporaries this process made and did not commit (a forked child leaves
// its parent's alone). Async-signal-safe.
void RemoveTemporaries() {
  const pid_t self = ::getpid();
  for (int i = 0; i < kSlots; ++i)
    if (g_used[i] && g_owner[i] == self) ::unlink(g_paths[i]);
}

void OnSignal(int sig) {
  int saved_errno = errno;
  RestoreTerminalOnSignal();
  RemoveTemporaries();
  // Installed with SA_RESETHAND: the default action applies now, and the
  // signal raised here ends the process once the handler returns.
  ::raise(sig);
  errno = saved_errno;
}

// Installs the clean-up for SIG where it still has its default action.
void CleanUpOn(int sig) {
  struct sigaction old {};
  if (::sigaction(sig, nullptr, &old) != 0) return;
  if (old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO)) return;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigfillset(&sa.sa_mask);  // nothing else runs during the clean-up
  sa.sa_flags = SA_RESETHAND;
  ::sigaction(sig, &sa, nullptr);
}

}  // namespace

void InstallSignalCleanup() {
  if (g_installed.exchange(true)) return;
  std::atexit(RemoveTemporaries);
  // A write past the file size limit (ulimit -f) would end the process by
  // SIGXFSZ, with no report and the temporary left behind. Ignored, the write
  // fails with EFBIG and is handled like a full disk: the temporary removed,
  // the old file kept, the error reported.
  struct sigaction fsz {};
  if (::sigaction(SIGXFSZ, nullptr, &fsz) == 0 && fsz.sa_handler == SIG_DFL &&
      !(fsz.sa_flags & SA_SIGINFO))
    ::signal(SIGXFSZ, SIG_IGN);
  for (int sig : kEnding) CleanUpOn(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) CleanUpOn(sig);
}

SignalsHeld::SignalsHeld() {
  sigset_t all;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &old_);
}

SignalsHeld::~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

int RegisterTemporary(const char* path) {
  if (path == nullptr || std::strlen(path) > PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (g_used[i]) continue;
    std::strcpy(g_paths[i], path);
    g_owner[i] = ::getpid();
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_used[i] = 1;
    return i;
  }
  return -1;
}

void UnregisterTemporary(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  g_used[slot] = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

}  // namespace plat::detail
