// The thin-film programs' readers of a layer parameter file (one record per
// term, and the three-spectrum program's one free-format read) over
// arbitrary records, and the stack response of what they accept. The first
// byte chooses the reader and the layer slot.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "thinfilm/layerfile.h"
#include "thinfilm/stack.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  // A mistyped number is asked for again: enough answers for every field.
  fuzz::ScriptAnswers("0", 4 * thin::kTerms + 8);
  fuzz::Taker in(data, size);
  const uint8_t choice = in.Byte();
  const thin::LayerReading how =
      (choice & 1) ? thin::LayerReading::kOneList : thin::LayerReading::kTermLines;
  const int l = 1 + (choice >> 1) % thin::kLayers;
  const std::size_t ls = static_cast<std::size_t>(l - 1);
  const std::string rest(in.Rest());
  fuzz::ByteRecords src(reinterpret_cast<const uint8_t*>(rest.data()), rest.size(), false);

  thin::LayerTables t;
  for (auto* table : {&t.p, &t.dp, &t.sigmap})
    for (auto& layer : *table) layer.fill(7.0f);
  float kept = 0.0f;
  optics::PrmCounts counts;
  const optics::PrmStatus st = thin::ReadLayerRecords(src, how, l, t, kept, counts);
  if (st != optics::PrmStatus::kOk) {
    Check(t.nt[ls] == 0 && t.nosc[ls] == 0 && t.p[ls][0] == 7.0f);
    return 0;
  }
  const int nt = t.nt[ls], nosc = t.nosc[ls];
  Check(nt >= 1 && nt <= thin::kTerms);
  Check(nosc >= 0 && 3 * nosc + 2 <= thin::kTerms);
  for (int j = nt; j < thin::kTerms; ++j) Check(t.p[ls][static_cast<std::size_t>(j)] == 7.0f);
  for (int j = 0; j < nt; ++j) {
    const int iord = t.iord[ls][static_cast<std::size_t>(j)];
    Check(iord >= -32768 && iord <= 32767);
  }
  // The driver then takes NT = 3 NOSC + 2; the optics run on any values.
  t.nt[ls] = 3 * nosc + 2;
  thin::OpticsBlock optics;
  thin::MatrixBlock matrix;
  for (int type : {1, 2})
    for (float w : {10.0f, 1000.0f})
      (void)thin::CalcStackResponse(w, t, l, {type, false, true}, {}, optics, matrix);
  return 0;
}
