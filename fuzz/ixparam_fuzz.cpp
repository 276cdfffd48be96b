// Ix's reader of a Drude-Lorentz fit parameter file (the low-frequency
// model) over arbitrary files, and the model reflectance of what it accepts.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "lowfreq.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  const std::string path = fuzz::ScratchDir() + "/fit.prm";
  fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  ix::DLParams params;
  params.p.fill(3.0f);
  std::string message;
  const ix::ParamFileStatus st = ix::ReadParamFile(path, params, message);
  if (st == ix::ParamFileStatus::kOk) {
    Check(params.nosc >= 0 && params.nosc <= ix::DLParams::kMaxOsc);
    Check(params.npar == 3 * params.nosc + 1);
    for (int j = 0; j < params.npar; ++j)
      Check(std::isfinite(params.p[static_cast<std::size_t>(j)]));
    // The model is evaluated where the extrapolation needs it; it may
    // overflow for absurd parameters but must not fault.
    for (float w : {0.5f, 10.0f, 1000.0f}) (void)ix::ModelReflectance(w, params);
  } else {
    Check(st != ix::ParamFileStatus::kNotFound);
  }
  return 0;
}
