/*
 * Fills the standard deviations of a spectrum, from a file or from a simple default. AskSigmaFile
 * repeats its question until a file matches the data point for point or the user declines, and
 * sigmay is written only at that moment, so a refused file leaves it untouched.
 */
#include "fitting/sigma.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/datafile.h"
#include "console/formatnum.h"
#include "console/text.h"
#include "fitting/spectrum.h"
#include "platform/size.h"

namespace fit {

namespace {

using plat::Sz;

using con::kHeadLines;

void Refused(std::string_view tag, const std::string& text) {
  con::Write(con::Message(tag, 'E', text));
}

}  // namespace

// Each sigma is a fraction of its own value plus half the mean of those fractions, which lifts
// points near zero. For y = 1 and 3 with 0.01 the first loop gives 0.01 and 0.03, half their mean
// is 0.01, and the results are 0.02 and 0.04.
void SigmasFromData(std::span<const float> y, int n, float fraction, std::span<float> sigmay) {
  n = std::min(n, static_cast<int>(std::min(y.size(), sigmay.size())));
  if (n <= 0) return;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    sigmay[Sz(i)] = fraction * y[Sz(i)];
    sum += sigmay[Sz(i)];
  }
  const float half = static_cast<float>(sum / n) / 2.0f;
  for (int i = 0; i < n; ++i) sigmay[Sz(i)] += half;
}

bool SameFrequencies(std::span<const float> a, std::span<const float> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const double u = a[i], v = b[i];
    // A relative tolerance: at 1000 a difference of 0.0004 passes and 0.001 does not. Two zeros
    // compare as equal.
    if (std::fabs(u - v) > 5.0e-7 * std::max(std::fabs(u), std::fabs(v))) return false;
  }
  return true;
}

// True means that the sigmas came from a file, and only then is info filled. After false sigmay
// holds the default values instead.
bool AskSigmaFile(const SigmaDialogue& d, std::span<const float> x, std::span<const float> y, int n,
                  std::span<float> sigmay, float& average, SigmaFileInfo* info) {
  n = std::min(n, static_cast<int>(std::min({x.size(), y.size(), sigmay.size()})));
  std::vector<float> fx(Sz(d.max_points)), fs(Sz(d.max_points));
  std::vector<std::string> head(kHeadLines);
  std::array<std::string, 2> labels;
  for (;;) {
    con::Write(" File with st. dev. data?  NOTE: freqs (start & spacing)");
    con::Prompt(" must be the same as in " + std::string(d.data_name) +
                "(Press <RETURN> if none) ");
    std::string name = con::Trim(con::ReadLine(con::kPathLen));
    if (name.empty()) break;
    int m = 0, ix = 0, iy = 0;
    const std::string shown = name;
    if (con::READIN(fx, fs, d.max_points, m, ix, iy, head, labels, name) ==
        con::ReadResult::kGaveUp)
      break;
    if (con::IsBlank(name)) continue;  // no readable point: reported by the reader
    // The file gets its cuts before the count is compared; otherwise a file with the spectrum's
    // original points would be refused.
    if (d.drop_leading) m = DropLeadingNonPositive(m, fx, fs);
    if (d.partial) m = KeepInside(d.lo, d.hi, m, fx, fs);
    // Tested first, because the comparison below takes n points of x against m of the file.
    if (m != n) {
      Refused(d.tag, "File " + shown + " holds " + std::to_string(m) +
                         " st. dev. points; the data have " + std::to_string(n) + ".");
      continue;
    }
    const std::span<const float> got = std::span<const float>(fx).first(Sz(m));
    if (!SameFrequencies(got, x.first(Sz(n)))) {
      // The loop needs no bound: the full comparison has just failed, so one of the points
      // differs.
      int k = 0;
      while (SameFrequencies(got.subspan(Sz(k), 1), x.subspan(Sz(k), 1))) ++k;
      Refused(d.tag, "File " + shown + " has point " + std::to_string(k + 1) + " at " +
                         con::FormatNum(got[Sz(k)], 7) + "; the data have it at " +
                         con::FormatNum(x[Sz(k)], 7) + ".");
      continue;
    }
    std::copy_n(fs.begin(), n, sigmay.begin());
    if (info != nullptr) *info = {name, head, labels};
    return true;
  }
  if (d.blank == SigmaDefault::kFromData) {
    SigmasFromData(y, n, 0.01f, sigmay);
  } else {
    con::Prompt(" Enter average std. dev. ");
    const std::string answer = con::ReadLine(80);
    // average keeps its former value on a default answer, and the caller gets a new one back.
    if (!con::KeepsDefault(answer)) average = con::GetNthNum(1, answer);
    std::fill_n(sigmay.begin(), n, average);
  }
  return false;
}

}  // namespace fit
