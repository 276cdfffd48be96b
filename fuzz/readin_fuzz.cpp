// READIN and READ3IN by name: the reserved-name dialogue (with its in-place
// rename), the not-found dialogue and the read itself, in a scratch
// directory. Typed answers come from the input; typed commands at a pause
// run through a command processor that does nothing.
//
// Input layout: a settings byte, the name of the file to create, the name
// passed to the reader, the answer lines (count from the settings byte),
// then the file's bytes. Names and answers are kept inside the scratch
// directory (no "/" or "\").
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "console/datafile.h"
#include "console/text.h"
#include "fuzz_support.h"

namespace {

using fuzz::Check;

std::string PlainName(std::string s) {
  std::string out;
  for (char c : s)
    if (c != '/' && c != '\\' && c != '\0' && c != '\r') out += c;
  return out.substr(0, 40);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  static const bool once = [] {
    ::setenv("COMSPEC", "/bin/true", 1);
    return true;
  }();
  (void)once;
  fuzz::Taker in(data, size);
  const uint8_t mode = in.Byte();
  const std::string created = PlainName(in.Line(60));
  const std::string given = PlainName(in.Line(60));
  std::string answers;
  for (int i = 0; i < (mode >> 4) % 6; ++i) answers += PlainName(in.Line(30)) + "\n";

  const std::string dir = fuzz::ScratchDir() + "/names";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  if (!created.empty() && created != "." && created != "..")
    fuzz::WriteFile(dir + "/" + created, in.Rest());
  // Once the typed answers are used up, every question is answered blank,
  // which gives the file up.
  fuzz::ScriptAnswersAfter(answers, "", 64);

  const int nmax = (mode & 0x08) ? -50 : 50;
  std::vector<float> x(50), y(50), y2(50);
  std::vector<std::string> head(60, "old");
  std::array<std::string, 2> labels{"X", "Y"};
  std::array<std::string, 3> labels3{"X", "Y1", "Y2"};
  fuzz::InDirectory here(dir);
  std::string fname = given;
  int n = -1;
  con::ReadResult result;
  switch (mode % 3) {
    case 0: {
      int ix = 0, iy = 0;
      result = con::READIN(x, y, nmax, n, ix, iy, head, labels, fname);
      break;
    }
    case 1:
      result = con::READIN(x, y, nmax, n, head, labels, fname);
      break;
    default:
      result = con::READ3IN(x, y, y2, nmax, n, head, labels3, fname);
      break;
  }
  // Read as no file exactly when nothing was read.
  Check(con::IsBlank(fname) == (result != con::ReadResult::kRead));
  if (result == con::ReadResult::kGaveUp) {
    Check(n == -1);  // given up: nothing read
  } else if (result == con::ReadResult::kNoData) {
    Check(n == 0);
  } else {
    Check(n >= 1 && n <= 50);
    for (int i = 0; i < n; ++i) {
      Check(std::isfinite(x[static_cast<std::size_t>(i)]));
      Check(std::isfinite(y[static_cast<std::size_t>(i)]));
    }
  }
  Check(head.size() == 60);
  for (const std::string& h : head) Check(h.size() <= static_cast<std::size_t>(con::kHeadLen));
  return 0;
}
