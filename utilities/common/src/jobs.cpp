/*
 * Reorders and rescales data columns, edits header lines and builds default output names. The
 * functions share no state and need no order of calls. Points come back as new vectors, while
 * column swaps and header edits change the caller's storage; skipped points and a full header are
 * reported through the result.
 */
#include "utilities/jobs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "console/datafile.h"
#include "console/formatnum.h"
#include "console/text.h"
#include "platform/files.h"

namespace util {
namespace {

bool BeginsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Whether V can stand in a data file: finite (the writers put any finite
// value, in E-notation where the short form would lose its digits).
bool Writable(float v) { return std::isfinite(v); }

}  // namespace

Points Reversed(std::span<const float> x, std::span<const float> y, std::span<const float> z) {
  Points out;
  out.x.assign(x.rbegin(), x.rend());
  out.y.assign(y.rbegin(), y.rend());
  out.z.assign(z.rbegin(), z.rend());
  return out;
}

// Runs from the last point to the first, so that ascending x stays ascending after the division:
// with factor 1e7 and divisor 100, (500, 40) and (1000, 20) become (10000, .2) and (20000, .4).
Points InvertedAbscissa(std::span<const float> x, std::span<const float> y,
                        std::span<const float> z, float factor, float divisor) {
  Points out;
  const std::size_t n = x.size();
  const bool three = !z.empty();
  out.x.reserve(n);
  out.y.reserve(n);
  if (three) out.z.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t k = n - 1 - i;
    const float nx = factor / x[k];
    // A zero x gives infinity; the point is left out of every column and its 1-based input
    // position kept.
    if (!Writable(nx)) {
      out.skipped.push_back(static_cast<int>(k + 1));
      continue;
    }
    out.x.push_back(nx);
    out.y.push_back(k < y.size() ? y[k] / divisor : 0.0f);
    if (three) out.z.push_back(k < z.size() ? z[k] / divisor : 0.0f);
  }
  std::reverse(out.skipped.begin(), out.skipped.end());
  return out;
}

void SwapColumns(std::span<float> x, std::span<float> y) {
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) std::swap(x[i], y[i]);
}

// The count of used lines serves as the index of the free one, which relies on used lines standing
// first, without gaps. A full header stays unchanged.
bool PlaceHeaderLine(std::vector<std::string>& head, std::string_view line,
                     std::string_view skip_prefix) {
  std::size_t count = 0;
  for (const std::string& h : head)
    if (!con::IsBlank(h) && !BeginsWith(h, skip_prefix)) ++count;
  if (count >= head.size()) return false;
  head[count] = con::Cut(line, kHeadLength);
  return true;
}

void RewriteInstrumentHeader(std::vector<std::string>& head, std::string_view fname) {
  if (head.size() < static_cast<std::size_t>(kHeadLines)) head.resize(kHeadLines);
  int m = 1;
  for (const std::string& h : head)
    if (!con::IsBlank(h) && !BeginsWith(h, "Wave")) ++m;
  head[0] = con::Cut("Data from " + std::string(fname), kHeadLength);
  head[10].clear();
  if (m >= 2) {
    const int last = std::min(m, kHeadLines - 5);
    // Each source lies five slots ahead, so going upward reads it before it is overwritten; the
    // cap at kHeadLines - 5 keeps i + 4 inside the vector.
    for (int i = 2; i <= last; ++i) head[i - 1] = head[i + 4];
  }
}

DefaultName MakeDefaultName(std::string_view fname, std::string_view letter, int base_max,
                            std::string_view fixed_ext) {
  const std::string name = con::Trim(fname);
  const std::string dir = plat::DirectoryPart(name);
  std::string comp = plat::LastComponent(name);
  // K is the position (1-based, as the rule is stated) of the "." that starts
  // the extension; a name without one counts as ending in ".".
  const con::NameParts parts = con::SplitExtension(comp);
  if (!parts.has_ext) comp += '.';
  const int k = static_cast<int>(parts.stem.size()) + 1;
  // The inner max keeps clamp's bounds in order when base_max is below 1. For SAMPLE123.DAT and
  // base_max 8, k is 10, e is 8 and s is 11: base SAMPLE12, extension DAT.
  const int e = std::clamp(k - 1, 1, std::max(base_max, 1));
  const int s = std::max(k + 1, 3);
  // The limits count bytes; a cut never splits a UTF-8 character.
  const std::string base = con::Cut(comp, static_cast<std::size_t>(e));
  std::string ext;
  if (static_cast<std::size_t>(s - 1) < comp.size()) ext = con::Cut(comp.substr(s - 1), 3);
  ext = con::Trim(ext);
  DefaultName out;
  if (fixed_ext.empty()) {
    out.inname = dir + base + std::string(letter) + "." + ext;
    out.defext = ext;
  } else {
    out.inname = dir + base + std::string(letter) + "." + std::string(fixed_ext);
    out.defext = std::string(fixed_ext);
  }
  return out;
}

}  // namespace util
