// PNG pictures of the framebuffer: on request, and numbered snapshots into
// the directory named by SOLIDSPEC_SNAPSHOTS. libpng is loaded when the
// first picture is written; without it no picture is written.
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/env.h"
#include "platform/files.h"
#include "platform/printable.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "screen_internal.h"
#include "shared_library.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

#define SOLIDSPEC_PNG_FUNCTIONS(F)                                                           \
  F(png_create_write_struct) F(png_create_info_struct) F(png_destroy_write_struct)           \
      F(png_set_longjmp_fn) F(png_init_io) F(png_set_IHDR) F(png_set_PLTE) F(png_write_info) \
          F(png_write_row) F(png_write_end)

struct LibPng {
  SOLIDSPEC_FUNCTION_TABLE(SOLIDSPEC_PNG_FUNCTIONS)
};

#define SOLIDSPEC_STRING(x) #x
#define SOLIDSPEC_NUMBER(x) SOLIDSPEC_STRING(x)

// The library of the header's version, "libpng16.so.16".
constexpr const char* kLibPng =
    "libpng" SOLIDSPEC_NUMBER(PNG_LIBPNG_VER_DLLNUM) ".so." SOLIDSPEC_NUMBER(PNG_LIBPNG_VER_SONUM);

// libpng's functions, or nullptr when the library or one of them is missing.
const LibPng* LoadPng() { return detail::LoadFunctions<LibPng>(kLibPng, true); }

// Only called once LoadPng() has succeeded.
const LibPng& Png() { return *LoadPng(); }

// Writes the 4-bit palette picture to an open file.
bool WritePngFile(std::FILE* out) {
  if (LoadPng() == nullptr) return false;
  png_structp png = Png().png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = Png().png_create_info_struct(png);
  if (info == nullptr) {
    Png().png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Rows are prepared before the jump point so that nothing with a destructor
  // is live across a longjmp.
  static std::vector<png_byte> rows;
  rows.assign(static_cast<std::size_t>(kScreenHeight) * (kScreenWidth / 2), 0);
  const uint8_t* fb = detail::FramebufferData();
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; x += 2)
      rows[y * (kScreenWidth / 2) + x / 2] = static_cast<png_byte>(
          ((fb[y * kScreenWidth + x] & 15) << 4) | (fb[y * kScreenWidth + x + 1] & 15));
  png_color palette[kColours];
  for (int i = 0; i < kColours; ++i) {
    uint32_t rgb = PaletteRgb(i);
    palette[i].red = static_cast<png_byte>(rgb >> 16);
    palette[i].green = static_cast<png_byte>(rgb >> 8);
    palette[i].blue = static_cast<png_byte>(rgb);
  }
  // The library checks the size of the jump buffer (no buffer: another ABI).
  std::jmp_buf* jump = Png().png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf));
  if (jump == nullptr) {
    Png().png_destroy_write_struct(&png, &info);
    return false;
  }
  if (setjmp(*jump)) {
    Png().png_destroy_write_struct(&png, &info);
    return false;
  }
  Png().png_init_io(png, out);
  Png().png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 4, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  Png().png_set_PLTE(png, info, palette, kColours);
  Png().png_write_info(png, info);
  for (int y = 0; y < kScreenHeight; ++y) Png().png_write_row(png, &rows[y * (kScreenWidth / 2)]);
  Png().png_write_end(png, info);
  Png().png_destroy_write_struct(&png, &info);
  return true;
}

// Written like every output: a fresh temporary beside it, renamed over it
// when complete. False with the reason in ERROR.
bool WritePng(const std::string& path, std::string& error) {
  OutputFile out;
  if (!out.Open(path, error)) return false;
  if (!WritePngFile(out.Stream())) {
    out.Abandon();
    error = path + ": the picture could not be made";
    return false;
  }
  return out.Commit(error);
}

int g_next_snapshot = 0;  // 0: not yet counted
bool g_snapshots_failed = false;

// Says once a run why the snapshots asked for are not written.
void SnapshotsFailed(const std::string& dir, const std::string& reason) {
  if (g_snapshots_failed) return;
  g_snapshots_failed = true;
  std::fprintf(stderr, "%s: warning: no snapshots written: SOLIDSPEC_SNAPSHOTS=%s: %s\n",
               ProgramName().c_str(), Printable(dir).c_str(), Printable(reason).c_str());
}

// Whether DIR is a directory pictures can be made in; otherwise why not.
bool SnapshotDirectory(const std::string& dir, std::string& reason) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    reason = "not a directory";
    return false;
  }
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool WritePng(const std::string& path) {
  std::string error;
  return WritePng(path, error);
}

namespace {

// The directory SOLIDSPEC_SNAPSHOTS names when pictures can be made in it,
// else "" (REASON says why, when it names one).
std::string UsableSnapshotDirectory(std::string& dir, std::string& reason) {
  if (!GetEnv("SOLIDSPEC_SNAPSHOTS", dir) || dir.empty()) return "";
  return SnapshotDirectory(dir, reason) ? dir : "";
}

}  // namespace

bool detail::SnapshotDirectorySet() {
  std::string dir, reason;
  return !UsableSnapshotDirectory(dir, reason).empty();
}

std::string Snapshot() {
  if (!GraphicsOn()) return "";
  std::string named, reason;
  const std::string dir = UsableSnapshotDirectory(named, reason);
  if (dir.empty()) {
    if (!named.empty()) SnapshotsFailed(named, reason);
    return "";
  }
  std::error_code ec;
  const std::string prefix = ProgramName() + "-";
  if (g_next_snapshot == 0) {
    // Numbering goes on after the pictures already there.
    int highest = 0;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
          name.compare(name.size() - 4, 4, ".png") != 0)
        continue;
      std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
      if (digits.empty() || digits.size() > 6 ||
          digits.find_first_not_of("0123456789") != std::string::npos)
        continue;
      highest = std::max(highest, std::atoi(digits.c_str()));
    }
    g_next_snapshot = highest + 1;
  }
  char number[16];
  std::snprintf(number, sizeof number, "%04d", g_next_snapshot);
  std::string path = (fs::path(dir) / (prefix + number + ".png")).string();
  if (!WritePng(path, reason)) {
    SnapshotsFailed(dir, reason);
    return "";
  }
  ++g_next_snapshot;
  return path;
}

}  // namespace plat
