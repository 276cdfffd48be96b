// The converters' reader of a fit parameter file (the partial model they
// subtract) over arbitrary records.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/listread.h"
#include "optics/model.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

class Bytes : public con::RecordSource {
 public:
  Bytes(const uint8_t* d, size_t n) : text_(reinterpret_cast<const char*>(d), n) {}
  bool Next(std::string& rec) override {
    if (pos_ >= text_.size()) return false;
    std::size_t nl = text_.find('\n', pos_);
    if (nl == std::string::npos) nl = text_.size();
    rec = text_.substr(pos_, nl - pos_);
    pos_ = nl + 1;
    return true;
  }

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes src(data, size);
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
