#include "plot/gfxsetup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/console.h"
#include "console/envclock.h"
#include "console/listread.h"
#include "console/text.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/screen.h"

namespace plot {

// The one plot state of the program run.
PlotState& Session() {
  static PlotState state;  // lint: allow mutable-static (the one plot state of a run)
  return state;
}

namespace {

constexpr std::size_t kListLen = 255;    // the font search list
constexpr std::size_t kDirLen = 64;      // a font directory
constexpr std::size_t kPatternLen = 14;  // a font pattern

// Text cut or blank-padded to exactly n characters.
std::string Fixed(std::string_view text, std::size_t n) {
  std::string s(text.substr(0, std::min(text.size(), n)));
  s.resize(n, ' ');
  return s;
}

int16_t Trunc16(float v) { return static_cast<int16_t>(std::trunc(v)); }

// The records of a PlotConfigFile.
class FileRecords : public con::RecordSource {
 public:
  explicit FileRecords(plat::TextFile& file) : file_(file) {}
  bool Next(std::string& record) override { return file_.ReadLine(record); }

 private:
  plat::TextFile& file_;
};

void ReadConfigFile(std::string_view cfgname) {
  std::string name = con::Trim(cfgname);
  if (!plat::FileExists(name)) con::FatalStop("Config file not found.");
  plat::TextFile file;
  std::string error;
  if (!file.Open(name, error)) con::RuntimeError(error);
  PlotState& ps = Session();
  std::string line;
  if (!file.ReadLine(line)) con::RuntimeError("end of file reading " + name);
  ps.fonts.annotation = Fixed(line, kFontOptionLen);
  if (!file.ReadLine(line)) con::RuntimeError("end of file reading " + name);
  ps.fonts.labeling = Fixed(line, kFontOptionLen);
  FileRecords records(file);
  float size[1] = {ps.parameter.marker_size};
  con::ListStatus status = con::ListRead(records, size);
  if (status != con::ListStatus::kOk)
    con::RuntimeError(status == con::ListStatus::kEnd ? "end of file reading " + name
                                                      : "bad number reading " + name);
  // A marker size must be a finite number to be drawable.
  if (!std::isfinite(size[0])) con::RuntimeError("bad number reading " + name);
  ps.parameter.marker_size = size[0];
  file.Close();
}

// Pattern and directory of the font files from FONTS.
void FontPattern(std::string& pattern, std::string& directory) {
  std::string v;
  bool set = con::GetEnv("FONTS", v) && !con::IsBlank(v);
  if (!set) {
    pattern = "\\*.FON";
    directory = ".";
    return;
  }
  v = Fixed(v, kDirLen);
  con::LeftJustify(v);
  int last = con::TrimLen(v);
  std::size_t star = v.find('*');
  if (star == std::string::npos) {
    pattern = "\\*.FON";
    directory = con::Trim(v);
    return;
  }
  int k = static_cast<int>(star);  // 1-based position of "*" minus 1
  if (k > 1) {
    pattern = v.substr(k - 1, last - (k - 1));
    directory = v.substr(0, k - 1);
  } else if (k == 1) {
    pattern = v.substr(0, last);
    directory = "\\";
  } else {
    pattern = "\\" + v.substr(0, 13);
    directory = ".";
  }
  pattern = con::Trim(Fixed(pattern, kPatternLen));
}

void FontFailure(int result) {
  plat::SetVideoMode(plat::kDefaultMode);
  switch (result) {
    case -4:
      con::FatalStop("Not enough memory to register fonts.");
    case -3:
      con::FatalStop(".FON file(s) damaged.");
    case -2:
      con::FatalStop(".FON file(s) not valid font files.");
    case -1:
      con::Write(con::Alert("  ?-MSSETUP-F-Cannot find font files."));
      con::Write("    Set FONTS environment variable to the path and extension for ");
      con::Write("      the Microsoft fonts. Example:");
      con::Write("        SET FONTS=C:\\FOR\\LIB\\*.FON");
      con::FatalStop("  Or, put these fonts in a directory on your path.");
    default:
      break;
  }
}

}  // namespace

void KeepStartMode() {
  PlotState& ps = Session();
  ps.video_config = plat::GetVideoConfig();
  ps.video_mode.mode = ps.video_config.mode;
}

bool GraphicsSetUp() {
  const PlotState& ps = Session();
  return ps.video_config.mode != ps.video_mode.mode;
}

void RestoreStartMode() {
  if (!GraphicsSetUp()) return;
  plat::SetVideoMode(plat::kDefaultMode);
  Session().video_config = plat::GetVideoConfig();
}

void EndProgram() {
  RestoreStartMode();
  con::Exit();
}

void NextPathItem(std::string& item, int& ilen, std::string& list, int& llen) {
  con::LeftJustify(list);
  // The text of the list as far as LLEN reaches (blank-padded).
  std::string l = Fixed(list, std::max(llen, 0));
  std::size_t k0 = l.find(';');
  if (k0 == std::string::npos) k0 = l.find(' ');
  // Neither a ";" nor a blank: the whole list is the item, and nothing stays.
  int k = k0 == std::string::npos ? static_cast<int>(l.size()) + 1 : static_cast<int>(k0) + 1;
  ilen = k - 1;
  item = ilen > 0 ? l.substr(0, ilen) : std::string();
  list = k + 1 <= llen ? l.substr(k, llen - k) : std::string();
  llen = con::TrimLen(list);
}

void MSSETUP(std::string_view cfgname, bool flag) {
  // 1. Fonts from the defaults or from the file.
  if (con::IsBlank(cfgname)) {
    PlotState& ps = Session();
    ps.fonts.annotation = Fixed(kAnnotationFont, kFontOptionLen);
    ps.fonts.labeling = Fixed(kLabelingFont, kFontOptionLen);
    ps.parameter.marker_size = 5.0f;
  } else {
    ReadConfigFile(cfgname);
  }

  // 2. The highest-resolution graphics mode.
  if (plat::SetVideoMode(plat::kMaxResMode) == 0)
    con::FatalStop("?-VX-F-Start me in full-screen mode! (<alt-enter>)");

  // 3.-4. Pattern, directory and the search list: the directory, the current
  // directory, then PATH (whose items are ":"-separated here), and last the
  // program's own directory, where the suite's fonts are installed.
  std::string pattern, directory;
  FontPattern(pattern, directory);
  std::string list = con::Trim(directory) + ";.\\;";
  std::string path;
  if (con::GetEnv("PATH", path)) {
    std::replace(path.begin(), path.end(), ':', ';');
    list += Fixed(path, kListLen);
  }
  list = con::Trim(Fixed(list, kListLen)) + ";" + plat::ExecutableDirectory();

  // 5. Registration: the first item that registers ends the search.
  // A place that held font files that would not register is reported even
  // when later places held none, so the message names the real trouble.
  int result = -1;
  int found_bad = -1;
  int llen = con::TrimLen(list);
  while (result < 0 && llen > 0) {
    std::string item;
    int ilen = 0;
    NextPathItem(item, ilen, list, llen);
    std::string candidate = item.substr(0, std::max(ilen, 0)) + pattern;
    result = plat::RegisterFonts(candidate);
    if (result < -1 && found_bad == -1) found_bad = result;
  }
  if (result == -1) result = found_bad;

  // 6. Failures.
  if (result < 0) FontFailure(result);

  // 7. Screen and the top margin (room for the prompt window).
  PlotState& ps = Session();
  const plat::VideoConfig& vc = ps.video_config = plat::GetVideoConfig();
  ps.screen = {0, 0, static_cast<int16_t>(vc.xpixels - 1), static_cast<int16_t>(vc.ypixels - 1)};
  int rh = vc.textrows > 0 ? vc.ypixels / vc.textrows : 0;
  int top_margin = Trunc16(5.8f * static_cast<float>(rh));

  // 8. The annotation font.
  plat::FontInfo info;
  if (plat::SetFont(ps.fonts.annotation) < 0 || !plat::GetFontInfo(info)) {
    plat::SetVideoMode(plat::kDefaultMode);
    con::FatalStop("Cannot set font for annotation.");
  }
  int bottom_margin = Trunc16(3.1f * static_cast<float>(info.pixheight));
  int left_margin = Trunc16(9.1f * static_cast<float>(info.avgwidth));
  int right_margin = Trunc16(3.1f * static_cast<float>(info.avgwidth));

  // 9. The labelling font (the Y title is drawn turned by 90 degrees).
  if (plat::SetFont(ps.fonts.labeling) < 0 || !plat::GetFontInfo(info)) {
    plat::SetVideoMode(plat::kDefaultMode);
    con::FatalStop("Cannot set font for labeling.");
  }
  bottom_margin += Trunc16(1.1f * static_cast<float>(info.pixheight));
  left_margin += Trunc16(1.1f * static_cast<float>(info.pixheight));
  if (flag) right_margin = left_margin;

  // 10.-11. Plot rectangle and ticks.
  ps.area = {static_cast<int16_t>(left_margin), static_cast<int16_t>(bottom_margin),
             static_cast<int16_t>(ps.screen.xmax - right_margin),
             static_cast<int16_t>(ps.screen.ymax - top_margin)};
  ps.ticks.long_tick = Trunc16(0.04f * static_cast<float>(ps.area.top - ps.area.bottom));
  ps.ticks.short_tick = Trunc16(0.5f * static_cast<float>(ps.ticks.long_tick));
}

}  // namespace plot
