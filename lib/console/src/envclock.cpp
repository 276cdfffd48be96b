/*
 * Wraps the platform's environment, clock and keyboard calls in small functions that hand back
 * cut-off text, whole ticks, seconds or integer key codes.
 */
#include "console/envclock.h"

#include <cmath>

#include "console/console.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "platform/keyboard.h"
#include "platform/textsink.h"

namespace con {

bool GetEnv(std::string_view name, std::string& value, std::size_t maxlen) {
  std::string v;
  if (!plat::GetEnv(name, v)) return false;
  if (v.size() > maxlen) v.resize(maxlen);
  value = v;
  return true;
}

long GetTicks() { return static_cast<long>(std::floor(plat::MonotonicSeconds() * 18.2)); }

// T0 is an earlier reading in seconds on this same scale, so passing 0 returns the current
// reading.
float GetElapsedSec(float t0) {
  float now = static_cast<float>(static_cast<double>(GetTicks()) / 18.2);
  float d = now - t0;
  return d > 0.0f ? d : 0.0f;
}

// Adding 256 keeps a key code of 0 apart from the 0 that means no key.
int PollKey() {
  int c = plat::PollKeyCode();
  return c < 0 ? 0 : 256 + c;
}

void FlushKeys() { plat::FlushKeyQueue(); }

int ReadKey() {
  StartKeyRead();
  if (plat::TextSink* sink = plat::CurrentTextSink()) sink->BeforeInput();
  int c = plat::ReadKeyCode();
  if (c < 0) RuntimeError("end of input while reading a key");
  return c;
}

}  // namespace con
