// Fonts: registration from a path pattern, selection by option string,
// metrics, graphic text, and the cell font of the text window. Glyphs are
// rendered by FreeType in monochrome (the palette has no greys); the library
// is loaded when fonts are first needed.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "platform/screen.h"
#include "screen_internal.h"
#include "shared_library.h"

namespace plat {
namespace {

// Each FreeType function this code calls through Ft() has to be listed here, because the list
// fills the FreeType table below. An entry missing from the library makes the whole load fail.
#define SOLIDSPEC_FREETYPE_FUNCTIONS(F)                                                           \
  F(FT_Init_FreeType) F(FT_New_Memory_Face) F(FT_Done_Face) F(FT_Get_Char_Index) F(FT_Load_Glyph) \
      F(FT_Render_Glyph) F(FT_Select_Size) F(FT_Set_Char_Size) F(FT_Set_Pixel_Sizes)

struct FreeType {
  SOLIDSPEC_FUNCTION_TABLE(SOLIDSPEC_FREETYPE_FUNCTIONS)
};

// FreeType's functions, or nullptr when the library or one of them is missing.
const FreeType* LoadFreeType() { return detail::LoadFunctions<FreeType>("libfreetype.so.6", true); }

// Only called once Library() has succeeded, which needs the library loaded.
const FreeType& Ft() { return *LoadFreeType(); }

namespace fs = std::filesystem;

constexpr std::uintmax_t kMaxFontFile = 64u << 20;  // larger files are not fonts
// SetFont clamps the requested height to this, so h1000 selects 256 pixels for a scalable font.
constexpr int kMaxPixelHeight = 256;

// One face of a font file. A FreeType memory face reads from the caller's buffer without copying
// it, so data must outlive face. Faces from the same collection share one buffer. There is no
// destructor: whoever drops a Font must call FT_Done_Face on its face first.
struct Font {
  std::shared_ptr<std::vector<unsigned char>> data;
  FT_Face face = nullptr;
  std::string path;
  std::string stem;    // file name without extension, normalized
  std::string family;  // family name, normalized
  std::string family_name;
};

// The current font with its size and the metrics SetFont worked out for it. index points into
// FontState::fonts, and -1 means that no font is selected. The size is kept here so that ApplySize
// can set it on the face again before each use.
struct Selected {
  int index = -1;
  bool scalable = false;
  int strike = 0;              // bitmap fonts: the fixed size used
  FT_F26Dot6 char_height = 0;  // scalable fonts: the character size
  int pixheight = 0;
  int ascent = 0;
  int avgwidth = 0;
  bool fixed_pitch = false;
};

// State shared by the functions here. Graphic text uses fonts, sel and the direction; the text
// window has its own cell face, which UnregisterFonts leaves alone.
struct FontState {
  FT_Library lib = nullptr;
  // Remembers a failed start, so that later calls to Library() return at once instead of trying
  // again.
  bool lib_failed = false;
  std::vector<Font> fonts;
  Selected sel;
  // One of the two is 1 or -1 and the other 0. A positive dir_y means text that reads up the
  // screen, although screen y grows downward.
  int dir_x = 1, dir_y = 0;
  // The cell font of the text window.
  bool cell_tried = false;
  // Keeps the file's bytes alive for cell_face, which reads from them.
  std::shared_ptr<std::vector<unsigned char>> cell_data;
  FT_Face cell_face = nullptr;
  // Rows from the top of the cell down to the baseline.
  int cell_ascent = 12;
  // Rendered cells by character, one byte per row with the leftmost pixel in the top bit. Blank
  // results are stored too.
  std::map<char32_t, std::array<uint8_t, kCellHeight>> cell_glyphs;
};

FontState& F() {
  static FontState s;
  return s;
}

// Starts FreeType on the first call and reports from then on whether it is usable. Code that opens
// faces must get true from here first.
bool Library() {
  FontState& f = F();
  if (f.lib != nullptr) return true;
  if (f.lib_failed) return false;
  // The order matters: Ft() dereferences the table, so the null check has to come before it.
  if (LoadFreeType() == nullptr || Ft().FT_Init_FreeType(&f.lib) != 0) {
    f.lib = nullptr;
    f.lib_failed = true;
    return false;
  }
  return true;
}

// Drops spaces and tabs and lowers ASCII capitals, so that "DejaVu Sans Mono" and "dejavusansmono"
// compare equal. Stored names and the name in SetFont's options both pass through here; bytes
// outside ASCII stay as they are.
std::string Normalized(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' || c == '\t') continue;
    out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  }
  return out;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Wildcard match without regard to case: "*" any run, "?" one character.
bool Match(std::string_view pat, std::string_view name) {
  std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pat.size() && (pat[p] == '?' || Lower(pat[p]) == Lower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pat.size() && pat[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // On a mismatch the last "*" takes one more character and matching resumes behind it. With
      // "*.fon" against "a.b.fon", the first "." fits but "f" meets "b", so the star grows until
      // it covers "a.b". Only the latest star needs remembering, since an earlier one could gain
      // nothing by growing.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  // The name is used up here, so what is left of the pattern may only be stars, which match
  // nothing.
  return p == pat.size();
}

// Outcome of loading one file.
enum class Load { kOk, kNotFont, kDamaged, kNoMemory };

// Whether the data begin like a font file of a kind FreeType reads: then a
// failure to open it means damage rather than something else entirely.
bool LooksLikeFont(const std::vector<unsigned char>& d) {
  auto starts = [&](std::string_view sig) {
    // The length test keeps std::equal from reading past the end of a file shorter than the
    // signature.
    return d.size() >= sig.size() &&
           std::equal(sig.begin(), sig.end(), d.begin(),
                      [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
  };
  using namespace std::string_view_literals;
  // The sv suffix keeps the zero bytes inside a signature, where a plain literal would end at the
  // first one. The "fcp" signature is split in two because the f would otherwise be read as
  // another hex digit of the escape.
  return starts("\x00\x01\x00\x00"sv) || starts("true") || starts("OTTO") || starts("ttcf") ||
         starts("typ1") || starts("wOFF") || starts("wOF2") || starts("MZ") ||
         starts(
             "\x01"
             "fcp"sv) ||
         starts("STARTFONT") || starts("%!PS-AdobeFont") || starts("%!FontType1") ||
         starts("\x80\x01"sv) || starts("\x00\x02"sv) || starts("\x00\x03"sv) ||
         starts("\x01\x00\x04"sv);
}

// Renders a glyph or two to find damage that opening does not reveal.
bool FaceUsable(FT_Face face) {
  // A size must be set before a glyph can be loaded, so this picks 16 pixels, or the first strike
  // of a bitmap font. The size stays on the face; users set their own afterwards.
  if (face->num_glyphs <= 0) return false;
  FT_Error e;
  if (FT_IS_SCALABLE(face)) {
    e = Ft().FT_Set_Pixel_Sizes(face, 0, 16);
  } else {
    if (face->num_fixed_sizes <= 0) return false;
    e = Ft().FT_Select_Size(face, 0);
  }
  if (e != 0) return false;
  for (FT_ULong c : {FT_ULong('0'), FT_ULong('A')}) {
    FT_UInt g = Ft().FT_Get_Char_Index(face, c);
    // A font without this character, such as a symbol font, is not damaged for that reason.
    if (g == 0) continue;
    const FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
    if (Ft().FT_Load_Glyph(face, g, flags) != 0) return false;
  }
  return true;
}

// Opens each face in the file and appends the usable ones to out. kOk means that at least one was
// added, even if others in the collection were damaged. On any other result out is unchanged and
// no face stays open.
Load LoadFile(const fs::path& path, std::vector<Font>& out) {
  std::error_code ec;
  std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size == 0 || size > kMaxFontFile) return Load::kNotFont;
  std::shared_ptr<std::vector<unsigned char>> data;
  try {
    data = std::make_shared<std::vector<unsigned char>>(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return Load::kNoMemory;
  }
  {
    std::ifstream in(path, std::ios::binary);
    // A read that ends short of the size reported above counts as damage.
    if (!in.read(reinterpret_cast<char*>(data->data()), static_cast<std::streamsize>(size)))
      return Load::kDamaged;
  }
  FT_Face face = nullptr;
  FT_Error e =
      Ft().FT_New_Memory_Face(F().lib, data->data(), static_cast<FT_Long>(data->size()), 0, &face);
  if (e == FT_Err_Out_Of_Memory) return Load::kNoMemory;
  if (e != 0) return LooksLikeFont(*data) ? Load::kDamaged : Load::kNotFont;
  // The count comes from the file, so it is limited to 64 faces. It is read now because the first
  // face may be closed in the loop.
  long faces = std::clamp<long>(face->num_faces, 1, 64);
  std::vector<Font> loaded;
  bool damaged = false;
  for (long i = 0; i < faces; ++i) {
    // Face 0 is already open from the probe above; only the later ones need opening.
    if (i > 0) {
      face = nullptr;
      e = Ft().FT_New_Memory_Face(F().lib, data->data(), static_cast<FT_Long>(data->size()), i,
                                    &face);
      if (e == FT_Err_Out_Of_Memory) {
        // The faces gathered so far have not reached out, so nobody else would close them.
        for (Font& f : loaded) Ft().FT_Done_Face(f.face);
        return Load::kNoMemory;
      }
      if (e != 0) {
        damaged = true;
        continue;
      }
    }
    if (!FaceUsable(face)) {
      Ft().FT_Done_Face(face);
      damaged = true;
      continue;
    }
    Font f;
    f.data = data;
    f.face = face;
    f.path = path.string();
    f.stem = Normalized(path.stem().string());
    f.family_name = face->family_name != nullptr ? face->family_name : "";
    f.family = Normalized(f.family_name);
    loaded.push_back(std::move(f));
  }
  if (loaded.empty()) return damaged ? Load::kDamaged : Load::kNotFont;
  // Handing over only at the end is what leaves out untouched on the failure paths.
  for (Font& f : loaded) out.push_back(std::move(f));
  return Load::kOk;
}

// Sets the face's size for the selection; false when FreeType refuses.
bool ApplySize(const Selected& sel) {
  if (sel.index < 0 || sel.index >= static_cast<int>(F().fonts.size())) return false;
  FT_Face face = F().fonts[sel.index].face;
  FT_Error e = sel.scalable ? Ft().FT_Set_Char_Size(face, 0, sel.char_height, 72, 72)
                            : Ft().FT_Select_Size(face, sel.strike);
  return e == 0;
}

constexpr FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;

// Advance of a character in whole pixels (0 when it cannot be loaded).
int Advance(FT_Face face, char32_t c) {
  FT_UInt g = Ft().FT_Get_Char_Index(face, c);
  // Uses the same monochrome hinting target as drawing, so that measured and drawn text are
  // rounded alike. A character the font lacks gives glyph 0 and is measured as that glyph.
  if (Ft().FT_Load_Glyph(face, g, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return 0;
  // Advances are in 1/64 pixel; adding 32 rounds to the nearest. An advance of 544 is 8.5 pixels:
  // (544 + 32) >> 6 = 9.
  return static_cast<int>((face->glyph->advance.x + 32) >> 6);
}

bool BitmapBit(const FT_Bitmap& bm, unsigned x, unsigned y) {
  const unsigned char* row = bm.buffer + static_cast<long>(y) * bm.pitch;
  // A negative pitch means that the rows are stored bottom first, so row 0 is the last one in the
  // buffer.
  if (bm.pitch < 0) row = bm.buffer + static_cast<long>(bm.rows - 1 - y) * (-bm.pitch);
  // Eight pixels to a byte, leftmost in the top bit: x = 10 is in byte 1, shifted right by 5.
  if (bm.pixel_mode == FT_PIXEL_MODE_MONO) return (row[x >> 3] >> (7 - (x & 7))) & 1;
  if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) return row[x] >= 128;
  return false;
}

// Loads the cell font of the text window: the mono font shipped beside the
// executables, else the system's.
void LoadCellFont() {
  FontState& f = F();
  // Set before anything can fail, so that a missing font is looked for once and not at each cell
  // drawn.
  f.cell_tried = true;
  if (!Library()) return;
  std::vector<fs::path> candidates;
  std::error_code ec;
  // The link gives the path of the running program, so the lookup does not depend on the working
  // directory.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) candidates.push_back(exe.parent_path() / "COURIER.FON");
  candidates.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  for (const fs::path& p : candidates) {
    std::vector<Font> loaded;
    if (!fs::is_regular_file(p, ec)) continue;
    if (LoadFile(p, loaded) != Load::kOk) continue;
    FT_Face face = loaded.front().face;
    // The cell size is found by trying pixel sizes, which needs outlines; a file holding only
    // fixed sizes is passed over whatever its name.
    if (!FT_IS_SCALABLE(face)) {
      for (Font& x : loaded) Ft().FT_Done_Face(x.face);
      continue;
    }
    // The largest size whose cell fits 8 x 16 pixels.
    int ppem = 16;
    // Tries 16 down to 7 and stops at the first size that fits. If none does, the loop leaves 6,
    // which is taken without a test. Ascent and descent are rounded up so that no partial row is
    // lost.
    for (; ppem > 6; --ppem) {
      if (Ft().FT_Set_Pixel_Sizes(face, 0, ppem) != 0) continue;
      int adv = Advance(face, U'M');
      int asc = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
      int desc = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
      if (adv <= kCellWidth && asc + desc <= kCellHeight) break;
    }
    // Sets the size once more because the loop can end at 6 without having set it.
    Ft().FT_Set_Pixel_Sizes(face, 0, ppem);
    int asc = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    int desc = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    // Spare rows are split above and below the text. Ascent 11 and descent 3 in 16 rows leave 2,
    // so the baseline is at 11 + 1 = 12.
    f.cell_ascent = asc + (kCellHeight - asc - desc) / 2;
    f.cell_face = face;
    f.cell_data = loaded.front().data;
    // Only the first face of a collection is kept; the buffer stays alive through cell_data.
    for (std::size_t i = 1; i < loaded.size(); ++i) Ft().FT_Done_Face(loaded[i].face);
    return;
  }
}

// Renders a character at its first use and keeps the result. The returned reference stays valid
// when more glyphs are added, since a map does not move its entries. Without a cell font, or for a
// space, the rows are blank.
const std::array<uint8_t, kCellHeight>& CellGlyph(char32_t c) {
  FontState& f = F();
  auto it = f.cell_glyphs.find(c);
  if (it != f.cell_glyphs.end()) return it->second;
  std::array<uint8_t, kCellHeight> rows{};
  if (f.cell_face != nullptr && c != U' ') {
    FT_Face face = f.cell_face;
    FT_UInt g = Ft().FT_Get_Char_Index(face, c);
    if (Ft().FT_Load_Glyph(face, g, kLoadFlags) == 0 &&
        (face->glyph->format == FT_GLYPH_FORMAT_BITMAP ||
         Ft().FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0)) {
      const FT_GlyphSlot slot = face->glyph;
      int adv = static_cast<int>((slot->advance.x + 32) >> 6);
      // Centres the advance in the cell: a glyph 6 pixels wide starts 1 pixel in.
      int x0 = slot->bitmap_left + (kCellWidth - adv) / 2;
      int y0 = f.cell_ascent - slot->bitmap_top;
      for (unsigned y = 0; y < slot->bitmap.rows; ++y)
        for (unsigned x = 0; x < slot->bitmap.width; ++x) {
          int cx = x0 + static_cast<int>(x), cy = y0 + static_cast<int>(y);
          // Parts of a glyph that reach outside the cell are cut off, which also keeps the index
          // into rows in range.
          if (cx < 0 || cx >= kCellWidth || cy < 0 || cy >= kCellHeight) continue;
          if (BitmapBit(slot->bitmap, x, y)) rows[cy] |= static_cast<uint8_t>(0x80 >> cx);
        }
    }
  }
  return f.cell_glyphs.emplace(c, rows).first->second;
}

}  // namespace

namespace detail {

// Paints the whole cell, background included, so old contents need no clearing first. Pixels off
// the screen are skipped one by one, so a cell may lie partly outside.
void DrawCell(char32_t c, int px, int py, int fg, int bg) {
  if (!F().cell_tried) LoadCellFont();
  const auto& rows = CellGlyph(c);
  uint8_t* fb = FramebufferData();
  for (int y = 0; y < kCellHeight; ++y) {
    int sy = py + y;
    if (sy < 0 || sy >= kScreenHeight) continue;
    for (int x = 0; x < kCellWidth; ++x) {
      int sx = px + x;
      if (sx < 0 || sx >= kScreenWidth) continue;
      fb[sy * kScreenWidth + sx] = static_cast<uint8_t>((rows[y] & (0x80 >> x)) ? fg : bg);
    }
  }
  MarkChanged();
}

}  // namespace detail

// Returns the number of faces now available from the matching files, or a negative code: -1 for no
// matching file, -2 when no file is a font or the library cannot be loaded, -3 for damage, -4 for
// lack of memory or a failed FreeType start. Files that fail are ignored as long as another one
// counts.
int RegisterFonts(std::string_view pattern) {
  std::string p = NormalizeName(pattern);
  std::size_t slash = p.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : p.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  if (dir.empty()) dir = "/";
  std::error_code ec;
  fs::path d = ResolveName(dir);
  if (name.empty() || !fs::is_directory(d, ec)) return -1;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(d, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate code, because an error in ec ends the loop and one unreadable entry should not.
    std::error_code e2;
    if (!it->is_regular_file(e2)) continue;
    if (Match(name, it->path().filename().string())) files.push_back(it->path());
  }
  if (files.empty()) return -1;
  // Directory order is unspecified; sorting gives the fonts the same numbers on each run.
  std::sort(files.begin(), files.end());
  // Without the font renderer no file can be read as a font.
  if (!Library()) return LoadFreeType() == nullptr ? -2 : -4;
  int count = 0;
  bool damaged = false, memory = false;
  for (const fs::path& file : files) {
    // Links and relative parts are resolved, so one file reached by two names is loaded once.
    std::string canon = fs::weakly_canonical(file, ec).string();
    bool known = false;
    for (const Font& f : F().fonts)
      if (fs::weakly_canonical(f.path, ec).string() == canon) known = true;
    if (known) {
      // A file registered earlier still counts, as one, so repeating a call does not turn into an
      // error.
      ++count;
      continue;
    }
    std::size_t before = F().fonts.size();
    Load r = LoadFile(file, F().fonts);
    if (r == Load::kOk) count += static_cast<int>(F().fonts.size() - before);
    if (r == Load::kDamaged) damaged = true;
    if (r == Load::kNoMemory) memory = true;
  }
  if (count > 0) return count;
  if (memory) return -4;
  if (damaged) return -3;
  return -2;
}

// Faces are closed before the list is cleared, as clearing releases the buffers they read from.
// The selection is reset because its index would point into an empty list.
void UnregisterFonts() {
  FontState& f = F();
  for (Font& font : f.fonts) Ft().FT_Done_Face(font.face);
  f.fonts.clear();
  f.sel = Selected{};
}

// Reads options such as t'DejaVu Sans Mono'h16b from left to right, a later value replacing an
// earlier one, and skips characters it does not know. Returns the index of the font chosen, or -1,
// in which case the previous selection stays in force.
int SetFont(std::string_view options) {
  FontState& f = F();
  std::string face;
  bool have_face = false, best = false;
  int height = 0, width = 0, number = 0;
  for (std::size_t i = 0; i < options.size();) {
    char c = Lower(options[i]);
    if (c == 't' && i + 1 < options.size() && (options[i + 1] == '\'' || options[i + 1] == '"')) {
      char q = options[i + 1];
      std::size_t end = options.find(q, i + 2);
      // Without a closing quote the name runs to the end. i then passes the end of the string,
      // which simply ends the loop.
      if (end == std::string_view::npos) end = options.size();
      face = Normalized(options.substr(i + 2, end - (i + 2)));
      have_face = true;
      i = end + 1;
      continue;
    }
    if (c == 'h' || c == 'w' || c == 'n') {
      std::size_t j = i + 1;
      long v = 0;
      while (j < options.size() && options[j] >= '0' && options[j] <= '9') {
        // The cap keeps a long run of digits from overflowing.
        v = std::min<long>(v * 10 + (options[j] - '0'), 100000);
        ++j;
      }
      if (c == 'h') height = static_cast<int>(v);
      if (c == 'w') width = static_cast<int>(v);
      if (c == 'n') number = static_cast<int>(v);
      i = j;
      continue;
    }
    if (c == 'b') best = true;
    ++i;
  }
  if (f.fonts.empty()) return -1;
  // Width serves only to derive a missing height: w8 gives 16, as does giving neither.
  if (height <= 0) height = width > 0 ? 2 * width : 16;
  height = std::clamp(height, 1, kMaxPixelHeight);

  // Candidates: the font numbered, the fonts of the face, or (best fit) all.
  std::vector<int> cand;
  // A number takes precedence over a face name. Numbers start at 1 while the index returned starts
  // at 0, so n2 returns 1.
  if (number > 0) {
    if (number > static_cast<int>(f.fonts.size())) return -1;
    cand.push_back(number - 1);
  } else {
    for (int i = 0; i < static_cast<int>(f.fonts.size()); ++i)
      if (!have_face || face.empty() || f.fonts[i].stem == face || f.fonts[i].family == face)
        cand.push_back(i);
    if (cand.empty()) {
      // Best fit turns an unknown face name into a search through all fonts.
      if (!best) return -1;
      for (int i = 0; i < static_cast<int>(f.fonts.size()); ++i) cand.push_back(i);
    }
  }

  // A scalable font takes any height; of the bitmap fonts the nearest size.
  Selected sel;
  int best_diff = 1 << 30;
  for (int i : cand) {
    FT_Face fc = f.fonts[i].face;
    if (FT_IS_SCALABLE(fc)) {
      // The first scalable candidate ends the search, replacing even a bitmap size that fitted
      // exactly.
      sel = Selected{};
      sel.index = i;
      sel.scalable = true;
      best_diff = 0;
      break;
    }
    for (int k = 0; k < fc->num_fixed_sizes; ++k) {
      int diff = std::abs(fc->available_sizes[k].height - height);
      // On a tie the earlier font and size win, since only a smaller difference replaces them.
      if (diff < best_diff) {
        best_diff = diff;
        sel = Selected{};
        sel.index = i;
        sel.strike = k;
      }
    }
  }
  // Without best fit a bitmap font must have exactly the height asked for.
  if (sel.index < 0 || (best_diff != 0 && !best)) return -1;

  FT_Face fc = f.fonts[sel.index].face;
  if (sel.scalable) {
    // The cell (ascender to descender) is HEIGHT pixels.
    long line = static_cast<long>(fc->ascender) - fc->descender;
    if (line <= 0) line = fc->units_per_EM > 0 ? fc->units_per_EM : 1;
    // Scales the em so that ascender to descender fills the height. With 2048 units per em,
    // ascender 1901, descender -483 and height 16, the line is 2384 units, ppem about 13.74,
    // char_height 880 and the ascent 13.
    double ppem = static_cast<double>(height) * fc->units_per_EM / static_cast<double>(line);
    sel.char_height = std::max<FT_F26Dot6>(64, std::lround(ppem * 64.0));
    sel.pixheight = height;
    sel.ascent = static_cast<int>(
        std::lround(static_cast<double>(height) * fc->ascender / static_cast<double>(line)));
  } else {
    sel.pixheight = fc->available_sizes[sel.strike].height;
  }
  if (!ApplySize(sel)) return -1;
  if (!sel.scalable) {
    // The metrics of a bitmap font are those of the selected strike, so they are read after
    // ApplySize. An implausible ascent is replaced by the full height.
    sel.ascent = static_cast<int>((fc->size->metrics.ascender + 63) >> 6);
    if (sel.ascent <= 0 || sel.ascent > sel.pixheight) sel.ascent = sel.pixheight;
  }
  long sum = 0;
  int n = 0;
  // Averages the 95 printable ASCII characters, rounded to the nearest pixel. The face must
  // already have its size here.
  for (char32_t c = 32; c < 127; ++c) {
    sum += Advance(fc, c);
    ++n;
  }
  sel.avgwidth = static_cast<int>((sum + n / 2) / n);
  sel.fixed_pitch = FT_IS_FIXED_WIDTH(fc);
  f.sel = sel;
  return sel.index;
}

// Leaves info untouched and returns false when no font is selected. pixwidth is 0 for a
// proportional font, which tells callers to use avgwidth.
bool GetFontInfo(FontInfo& info) {
  const FontState& f = F();
  if (f.sel.index < 0) return false;
  const Font& font = f.fonts[f.sel.index];
  info.type = f.sel.scalable ? 1 : 0;
  info.ascent = f.sel.ascent;
  info.pixheight = f.sel.pixheight;
  info.avgwidth = f.sel.avgwidth;
  info.pixwidth = f.sel.fixed_pitch ? f.sel.avgwidth : 0;
  info.filename = font.path;
  info.facename = font.family_name;
  return true;
}

// Sums the same rounded advances that OutGText moves the pen by. The result is along the text, so
// the direction does not matter.
int GetGTextExtent(std::string_view text) {
  FontState& f = F();
  if (f.sel.index < 0 || !ApplySize(f.sel)) return 0;
  FT_Face face = f.fonts[f.sel.index].face;
  long w = 0;
  for (char32_t c : detail::DecodeText(text)) w += Advance(face, c);
  return static_cast<int>(std::min<long>(w, 1 << 20));
}

// Snaps the vector to the nearer axis, with ties going to the horizontal: (2, -5) becomes (0, -1)
// and (3, -3) becomes (1, 0). A zero vector changes nothing, so it can be used to query the
// direction.
XYCoord SetGTextVector(int dx, int dy) {
  FontState& f = F();
  XYCoord old{static_cast<int16_t>(f.dir_x), static_cast<int16_t>(f.dir_y)};
  if (dx == 0 && dy == 0) return old;
  if (std::abs(dx) >= std::abs(dy)) {
    f.dir_x = dx > 0 ? 1 : -1;
    f.dir_y = 0;
  } else {
    f.dir_x = 0;
    f.dir_y = dy > 0 ? 1 : -1;
  }
  return old;
}

// Draws from the view position, taken as the top of the text at its start, and leaves that
// position at the end of the text, so successive calls join up. Without a usable font neither
// happens.
void OutGText(std::string_view text) {
  FontState& f = F();
  if (f.sel.index < 0 || !ApplySize(f.sel)) return;
  FT_Face face = f.fonts[f.sel.index].face;
  double px, py;
  detail::ViewPosition(px, py);
  if (!std::isfinite(px) || !std::isfinite(py)) return;
  const Rect vp = detail::ClipRect();
  // Reference point in physical pixels; positions far off the screen are
  // limited so that the arithmetic below cannot overflow.
  long x0 = static_cast<long>(std::clamp(std::floor(px + 0.5), -1e6, 1e6)) + vp.x1;
  long y0 = static_cast<long>(std::clamp(std::floor(py + 0.5), -1e6, 1e6)) + vp.y1;
  // Text space (u along the text, v down the text) -> screen.
  auto to_screen = [&](long u, long v, long& sx, long& sy) {
    if (f.dir_x == 1) {
      sx = x0 + u, sy = y0 + v;
    } else if (f.dir_x == -1) {
      sx = x0 - u, sy = y0 - v;
    } else if (f.dir_y == 1) {  // reading upward
      sx = x0 + v, sy = y0 - u;
    } else {  // reading downward
      sx = x0 - v, sy = y0 + u;
    }
  };
  detail::PixelSet set(vp);
  const bool raster = Rasterising();
  long pen = 0;
  for (char32_t c : detail::DecodeText(text)) {
    if (!raster) {
      // Nothing can show the text: only the pen moves.
      pen += Advance(face, c);
      // Limits the pen for very long text, which keeps the coordinates within range.
      if (pen > (1L << 20)) break;
      continue;
    }
    FT_UInt g = Ft().FT_Get_Char_Index(face, c);
    if (Ft().FT_Load_Glyph(face, g, kLoadFlags) != 0) continue;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        Ft().FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
      continue;
    for (unsigned y = 0; y < slot->bitmap.rows; ++y)
      for (unsigned x = 0; x < slot->bitmap.width; ++x) {
        if (!BitmapBit(slot->bitmap, x, y)) continue;
        long sx, sy;
        // v counts from the top of the text: the ascent leads down to the baseline and bitmap_top
        // back up to the glyph's first row.
        to_screen(pen + slot->bitmap_left + static_cast<long>(x),
                  f.sel.ascent - slot->bitmap_top + static_cast<long>(y), sx, sy);
        set.Add(sx, sy);
      }
    pen += (slot->advance.x + 32) >> 6;
    if (pen > (1L << 20)) break;
  }
  set.Apply();
  long ex, ey;
  to_screen(pen, 0, ex, ey);
  // The clip origin added to x0 and y0 is taken off again, since the view position is relative to
  // it.
  detail::SetViewPosition(static_cast<double>(ex - vp.x1), static_cast<double>(ey - vp.y1));
}

}  // namespace plat
