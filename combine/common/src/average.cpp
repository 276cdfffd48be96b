// The average (and spread) of the files named on one line.
#include "combine/average.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "console/console.h"
#include "console/datafile.h"
#include "console/spline.h"
#include "console/text.h"
#include "platform/size.h"
#include "plot/qqp.h"

namespace combine {
namespace {

using plat::Sz;

// One further file read into (WX, WY); its count, 0 when it yields none.
int ReadOther(std::string& name, std::span<float> wx, std::span<float> wy, int nmax, int& ix,
              int& iy, std::vector<std::string>& head, std::array<std::string, 2>& labels,
              const AverageOptions& opt) {
  // Without KEEPCOL, IX and IY go back to zero before each read; with it, the values left by the
  // previous read go in again.
  if (!opt.keepcol) ix = iy = 0;
  int count = 0;
  con::READIN(wx, wy, nmax, count, ix, iy, head, labels, name);
  // A name that comes back blank counts as no points, whatever COUNT says.
  return con::IsBlank(name) ? 0 : count;
}

}  // namespace

void ReportNoPoints(std::string_view tag) {
  con::Write(con::Message(tag, 'E', "No points. Bye, bye."));
}

int AverageFiles(std::vector<std::string>& names, std::span<float> x, std::span<float> y,
                 std::span<float> spread, int nmax, int& n, int& ix, int& iy,
                 std::vector<std::string>& head, std::array<std::string, 2>& labels,
                 const AverageOptions& opt) {
  n = 0;
  if (names.empty()) return 0;
  // The smallest buffer sets the limit, and the sign of NMAX is passed on to READIN: NMAX = -4000
  // with spans of 3000 gives CAP 3000 and LIMIT -3000.
  const int cap = static_cast<int>(std::min<std::size_t>(
      {Sz(std::abs(nmax)), x.size(), y.size(), opt.spread ? spread.size() : x.size()}));
  const int limit = nmax < 0 ? -cap : cap;

  // The first file gives the frequencies.
  if (!opt.keepcol) ix = iy = 0;
  con::READIN(x, y, limit, n, ix, iy, head, labels, names[0]);
  if (con::IsBlank(names[0]) || n <= 0) {
    n = 0;
    return 0;
  }
  plot::QuickView view{.curve = 1};
  if (!opt.quick) plot::QQP(x, y, n, view);

  std::vector<float> wx(Sz(cap)), wy(Sz(cap)), y2(Sz(cap)), work(Sz(cap));
  std::vector<std::string> scratch(head.size());
  std::vector<std::string>& other_head = opt.first_header ? scratch : head;
  std::vector<std::string> kept{names[0]};
  for (std::size_t k = 1; k < names.size(); ++k) {
    // Read through a copy, because READIN can change the name; the warning below still shows the
    // one that was given.
    std::string name = names[k];
    const int count = ReadOther(name, wx, wy, limit, ix, iy, other_head, labels, opt);
    if (count <= 0) {
      con::Write(
          con::Message(opt.tag, 'W', "No points in " + names[k] + "; left out of the average."));
      con::NoteFailure();
      continue;
    }
    kept.push_back(name);
    // N can only shrink here: counts of 500, 400 and 450 end at 400. Y beyond N then holds partial
    // sums that are never divided.
    if (opt.shortest) n = std::min(n, count);
    if (!opt.quick) plot::QQP(wx, wy, count, view);
    // Files may have different grids, so each is brought onto the first file's X before the values
    // are added point by point.
    con::ResampleBySpline(wx, count, x, n, wy, y2, work);
    for (int i = 0; i < n; ++i) y[Sz(i)] += wy[Sz(i)];
  }
  names = kept;
  const float nfiles = static_cast<float>(kept.size());
  for (int i = 0; i < n; ++i) y[Sz(i)] /= nfiles;
  if (!opt.quick) {
    view.curve = 0;
    plot::QQP(x, y, n, view);
    con::Write("+Average is yellow.");
    if (opt.empty_record) con::Write(" ");
  }
  if (!opt.spread) return static_cast<int>(kept.size());

  // The spread: every file read again and compared with the average.
  std::fill(spread.begin(), spread.begin() + n, 0.0f);
  // Reading the files again avoids holding them all in memory. Their header lines go to SCRATCH,
  // so HEAD stays as the first loop left it.
  for (std::string& name : names) {
    const int count = ReadOther(name, wx, wy, limit, ix, iy, scratch, labels, opt);
    if (count <= 0) continue;
    con::ResampleBySpline(wx, count, x, n, wy, y2, work);
    for (int i = 0; i < n; ++i) {
      const float d = wy[Sz(i)] - y[Sz(i)];
      spread[Sz(i)] += d * d;
    }
  }
  // The root is taken before the division: two files with values 1 and 3 average 2, their squares
  // sum to 2, and the spread is 0.707.
  for (int i = 0; i < n; ++i) spread[Sz(i)] = std::sqrt(spread[Sz(i)]) / nfiles;
  return static_cast<int>(kept.size());
}

}  // namespace combine
