// Palor's readers over arbitrary records: the job file's thickness, then a
// transmission and a reflectance spectrum (the input split at its first NUL
// byte), their headers and points, and the inversion of each pair of points.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "palor.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = all.find('\0');
  const std::string first(all.substr(0, cut));
  const std::string second(cut == std::string_view::npos ? "" : all.substr(cut + 1));

  // The job file: its thickness from the first records.
  fuzz::ByteRecords job(reinterpret_cast<const uint8_t*>(first.data()), first.size());
  float d = 0.0f;
  const con::ListStatus st = palor::ReadThickness(job, d);
  if (st != con::ListStatus::kOk) d = 0.1f;

  // The two spectra: the same bytes read as both.
  fuzz::ByteRecords t(reinterpret_cast<const uint8_t*>(first.data()), first.size());
  fuzz::ByteRecords r(reinterpret_cast<const uint8_t*>(second.data()), second.size());
  std::vector<std::string> echo;
  palor::ReadHeader(t, echo);
  palor::ReadHeader(r, echo);
  for (const std::string& line : echo) Check(line.size() <= 60);
  float a = 1.0f;
  for (int points = 0; points < 1000; ++points) {
    float tnu = 0, tv = 0, rnu = 0, rv = 0;
    if (palor::ReadPoint(t, tnu, tv) != con::ListStatus::kOk) break;
    if (palor::ReadPoint(r, rnu, rv) != con::ListStatus::kOk) break;
    const float before = a;
    std::string record;
    if (palor::InvertPoint(tnu, tv, rv, d, points % 2 == 0, a, record)) {
      Check(record.size() == 39);
      Check(record.find('*') == std::string::npos);
      // Four fields, each standing apart from the one before.
      Check(record[1 + 9 + 2 + 10] == ' ');
      Check(a > 0.0f);
    } else {
      Check(a == before || (std::isnan(a) && std::isnan(before)));
    }
  }
  return 0;
}
