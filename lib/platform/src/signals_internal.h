// Clean-up on every signal whose default action ends the program (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGALRM, the faults, the
// real-time signals, ...). The handler restores the terminal (when a key mode
// is in force), removes every temporary output file the process still has
// registered, and then lets the signal's default action end the process.
#pragma once

#include <signal.h>

namespace plat::detail {

// Installs the handler for the signals above, once, and only where a signal
// still has its default action (a signal the parent ignores stays ignored).
// SIGXFSZ is ignored, so that a write past the file size limit fails like
// any other write instead of ending the program.
void InstallSignalCleanup();

// Holds every signal back while it lives (a signal sent meanwhile is
// delivered when it ends), so that a temporary is never made without being
// registered. The worker threads hold them back for good, so none of them
// takes the signal instead.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// Registers the path of a temporary file that is to be removed if the
// program is killed by one of the signals; returns its slot (-1 when every
// slot is taken: the file is then still removed by its owner, just not on a
// signal). The path is copied.
int RegisterTemporary(const char* path);
void UnregisterTemporary(int slot);

// Restores the terminal mode from inside the signal handler (async-signal-
// safe). Defined beside the key mode.
void RestoreTerminalOnSignal();

}  // namespace plat::detail
