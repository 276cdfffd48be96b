// Terminal modes for single-key input.
//
// The terminal on standard input stays in its normal (canonical, echoing)
// mode except while one key is polled or read. The saved mode is restored
// at once after the read, at exit, and on SIGINT, SIGTERM, SIGHUP and SIGQUIT
// (restore, then the signal's default action); on SIGTSTP it is restored
// while the program is stopped and set again when it continues.
#pragma once

namespace plat {

// While alive, standard input is in non-canonical, no-echo mode (when it is
// a terminal; otherwise nothing happens). VMIN/VTIME are 0: reads never
// block, waiting is done with poll().
class KeyMode {
 public:
  KeyMode();
  ~KeyMode();
  KeyMode(const KeyMode&) = delete;
  KeyMode& operator=(const KeyMode&) = delete;
  bool active() const { return active_; }

 private:
  bool active_ = false;
};

// Restores the saved terminal mode if a key mode is in force.
void RestoreTerminal();

// Waits up to TIMEOUT_MS (negative: no limit) for standard input to become
// readable. True when it is.
bool WaitStdinReadable(int timeout_ms);

// Discards input the terminal holds that has not been read yet.
void DiscardTerminalInput();

}  // namespace plat
