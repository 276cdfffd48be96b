// The fitters' reader of a fit parameter file (ReadPRM's records) over
// arbitrary records, and the writer's records of what it accepts read back.
// Mistyped numbers are answered from a script.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "optics/prmfile.h"

namespace {

using fuzz::Check;

constexpr int kLimit = 152;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  // One answer for every field a file could hold, so the script never ends.
  fuzz::ScriptAnswers("1", 4 * kLimit + 8);
  fuzz::ByteRecords src(data, size, false);
  optics::ParamTable t(kLimit);
  for (int i = 0; i < kLimit; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    t.parm[k] = t.dparm[k] = t.sigma[k] = 7.0f;
    t.iter[k] = 9;
  }
  t.npar = 3;
  t.nosc = 1;
  float kept = 0.0f;
  const optics::PrmStatus st = optics::ReadPrmLines(src, kLimit, 3, t, kept);
  if (st != optics::PrmStatus::kOk) {
    // Nothing half-read is left in the table.
    Check(t.npar == 3 && t.nosc == 1);
    for (int i = 0; i < kLimit; ++i) Check(t.parm[static_cast<std::size_t>(i)] == 7.0f);
    return 0;
  }
  Check(t.npar >= 1 && t.npar <= kLimit && t.nosc >= 0 && 3 * t.nosc + 1 <= kLimit);
  for (int i = 0; i < kLimit; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (i < t.npar) {
      Check(std::isfinite(t.parm[k]) && std::isfinite(t.dparm[k]) && std::isfinite(t.sigma[k]));
      Check(t.iter[k] >= -32768 && t.iter[k] <= 32767);
    } else {
      Check(t.parm[k] == 7.0f && t.iter[k] == 9);
    }
  }
  // What the writer makes of it reads back: the same search positions, the
  // values to 7 significant digits.
  if (optics::FirstUnwritable(t) >= 0) return 0;
  std::string text;
  for (const std::string& r : optics::PrmRecords(t, std::vector<std::string>{"comment"}, 3))
    text += r + "\n";
  fuzz::ByteRecords written(reinterpret_cast<const uint8_t*>(text.data()), text.size(), false);
  optics::ParamTable back(kLimit);
  float kept2 = 0.0f;
  Check(optics::ReadPrmLines(written, kLimit, 3, back, kept2) == optics::PrmStatus::kOk);
  Check(back.npar == t.npar && back.nosc == t.nosc);
  for (int i = 0; i < t.npar; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    Check(back.iter[k] == t.iter[k]);
    Check(std::fabs(back.parm[k] - t.parm[k]) <= 1.2e-6f * std::fabs(t.parm[k]) + 1e-15f);
  }
  return 0;
}
