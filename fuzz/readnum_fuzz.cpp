// Typed numbers: ReadNum, GetNthNum and Parse2Num .. Parse4Num. Mistyped
// input is answered from a script of valid numbers.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/text.h"
#include "fuzz_support.h"

namespace {
void Finite(float v) {
  if (!std::isfinite(v)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  std::string text(reinterpret_cast<const char*>(data), size);
  for (char& c : text)
    if (c == '\n') c = ' ';
  fuzz::ScriptAnswers();
  Finite(con::ReadNum(text));
  fuzz::ScriptAnswers();
  Finite(con::GetNthNum(static_cast<int>(size % 5), text));
  float a = 1, b = 2, c = 3, d = 4;
  std::string ans = text;
  fuzz::ScriptAnswers();
  con::Parse2Num(ans, a, b);
  ans = text;
  fuzz::ScriptAnswers();
  con::Parse3Num(ans, a, b, c);
  ans = text;
  fuzz::ScriptAnswers();
  con::Parse4Num(ans, a, b, c, d);
  Finite(a);
  Finite(b);
  Finite(c);
  Finite(d);
  std::string f = text, field;
  int fl = 0, ll = con::TrimLen(f);
  for (int guard = 0; ll > 0 && guard < 10000; ++guard) con::NextField(field, fl, f, ll);
  if (ll > 0) std::abort();  // cutting fields always ends
  return 0;
}
