// The command line's word splitting (ParseCmdWords, with SplitSwitches, the
// "/" path rule and DoDir's wildcard expansion) over arbitrary words, run in
// a scratch directory that holds a few files and directories.
//
// Input layout: file-capacity byte, switch-capacity byte, an unused byte,
// then the words, separated by LF or NUL.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "console/cmdline.h"
#include "fuzz_support.h"

namespace {

using fuzz::Check;

const std::string& Tree() {
  static const std::string root = [] {
    const std::string r = fuzz::ScratchDir() + "/cmd";
    std::filesystem::create_directories(r + "/sub/deeper");
    std::filesystem::create_directories(r + "/DATA");
    for (const char* f : {"a.dat", "B.DAT", "my-data.dat", "r.dat", "sub/x.dat", "sub/Y.DAT",
                          "sub/deeper/z.dat", "DATA/ONE.DAT"})
      fuzz::WriteFile(r + "/" + f, "1 2\n");
    // The listing file goes beside them.
    ::setenv("TEMP", r.c_str(), 1);
    return r;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  fuzz::Taker in(data, size);
  const std::size_t max_files = in.Byte() % 45;
  const std::size_t max_switches = in.Byte() % 45;
  in.Byte();  // once the stored length; kept so that the corpus keeps its meaning
  std::vector<std::string> words(1);
  for (char c : in.Rest()) {
    if (c == '\n' || c == '\0') {
      words.emplace_back();
      if (words.size() > 64) break;
    } else {
      words.back() += c;
    }
  }

  fuzz::InDirectory here(Tree());
  std::vector<std::string> files{"stale"}, sw{"stale"};
  con::ParseCmdWords(words, files, sw, max_files, max_switches);
  Check(files.size() <= max_files && sw.size() <= max_switches);
  for (const std::string& f : files) Check(!f.empty());
  for (const std::string& s : sw) {
    for (char c : s) Check(c != '%' && c != '@' && !(c >= 'a' && c <= 'z'));
  }
  return 0;
}
