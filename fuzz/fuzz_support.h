// Shared set-up of the fuzz targets: console output goes nowhere, any answer
// the code under test asks for is read from a fixed script, and files are
// written to a scratch directory of the process.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <filesystem>
#include <system_error>

#include "console/listread.h"
#include "platform/stdin.h"

namespace fuzz {

// A property every input must keep: the target aborts (a finding) when not.
inline void Check(bool ok) {
  if (!ok) std::abort();
}

inline void QuietConsole() {
  static bool done = false;
  if (!done) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::perror("freopen");
    done = true;
  }
}

// Answers for re-entry prompts: enough valid numbers for any one call.
inline void ScriptAnswers(const std::string& line = "0", int count = 64) {
  std::string s;
  for (int i = 0; i < count; ++i) s += line + "\n";
  plat::ReplaceStdin(std::move(s));
}

// The given answer lines first, then COUNT copies of LINE, so that a dialogue
// that keeps asking still meets the end of input only when it loops.
inline void ScriptAnswersAfter(std::string_view first, const std::string& line, int count = 64) {
  std::string s(first);
  if (!s.empty() && s.back() != '\n') s += '\n';
  for (int i = 0; i < count; ++i) s += line + "\n";
  plat::ReplaceStdin(std::move(s));
}

// A directory of this process under TMPDIR (else /tmp), made on first use; removed at exit.
inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string templ = (base / "solidspec-fuzz-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    return templ;
  }();
  static const bool cleanup = [] {
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
    return true;
  }();
  (void)cleanup;
  return dir;
}

// Writes BYTES to the file PATH (replacing it).
inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    std::perror(path.c_str());
    std::abort();
  }
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    std::perror(path.c_str());
    std::abort();
  }
  std::fclose(f);
}

// Runs in DIR while it lives; the old working directory comes back after.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) : old_(::open(".", O_RDONLY | O_DIRECTORY)) {
    if (old_ < 0 || ::chdir(dir.c_str()) != 0) {
      std::perror("chdir");
      std::abort();
    }
  }
  ~InDirectory() {
    if (::fchdir(old_) != 0) std::perror("fchdir");
    ::close(old_);
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  int old_;
};

// Takes bytes off the front of the input: settings first, the rest is data.
class Taker {
 public:
  Taker(const uint8_t* d, size_t n) : d_(d), n_(n) {}
  uint8_t Byte() {
    if (n_ == 0) return 0;
    --n_;
    return *d_++;
  }
  // One line (up to the first LF, which is dropped); at most MAXLEN bytes.
  std::string Line(size_t maxlen = 100) {
    std::string s;
    while (n_ > 0 && s.size() < maxlen) {
      char c = static_cast<char>(*d_++);
      --n_;
      if (c == '\n') break;
      s += c;
    }
    return s;
  }
  std::string_view Rest() const { return {reinterpret_cast<const char*>(d_), n_}; }

 private:
  const uint8_t* d_;
  size_t n_;
};

// The fuzz input as records, one a line. An empty input is one empty record
// when EMPTY_IS_A_RECORD, else no record at all.
class ByteRecords : public con::RecordSource {
 public:
  ByteRecords(const uint8_t* d, size_t n, bool empty_is_a_record = false)
      : text_(reinterpret_cast<const char*>(d), n), empty_is_a_record_(empty_is_a_record) {}
  bool Next(std::string& rec) override {
    if (pos_ > text_.size() || (pos_ == text_.size() && (pos_ != 0 || !empty_is_a_record_)))
      return false;
    std::size_t nl = text_.find('\n', pos_);
    if (nl == std::string::npos) nl = text_.size();
    rec = text_.substr(pos_, nl - pos_);
    pos_ = nl + 1;
    return true;
  }

 private:
  std::string text_;
  bool empty_is_a_record_;
  std::size_t pos_ = 0;
};

}  // namespace fuzz
