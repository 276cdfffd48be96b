// The converters' reader of a fit parameter file (the partial model they
// subtract) over arbitrary records.
#include <cmath>
#include <cstdint>
#include <string>

#include "console/listread.h"
#include "fuzz_support.h"
#include "optics/model.h"

namespace {

using fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ByteRecords src(data, size, false);
  optics::ModelTable model;
  model.p.fill(7.0f);
  const optics::ModelFileStatus st = optics::ReadModelRecords(src, model);
  if (st == optics::ModelFileStatus::kOk) {
    Check(model.nosc >= 0 && model.nosc <= optics::kMaxModelOscillators);
    Check(model.npar == 3 * model.nosc + 1);
    for (float v : model.Terms()) Check(std::isfinite(v));
  }
  return 0;
}
