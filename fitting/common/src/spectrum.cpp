#include "fitting/spectrum.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/console.h"
#include "console/fixedfmt.h"
#include "console/text.h"
#include "optics/prmfile.h"

namespace fit {

namespace {

std::size_t Sz(int v) { return static_cast<std::size_t>(std::max(v, 0)); }

void Refused(std::string_view tag, std::string_view text) {
  con::Write(con::Alert("?-" + std::string(tag) + "?-E-" + std::string(text)));
}

std::string Answer(std::string_view prompt) {
  con::Prompt(prompt);
  return con::ReadLine(80);
}

// The range, from the switch or asked; false for a blank answer.
bool AskRange(const GridDialogue& d, float xlo, float xhi, float& vlo, float& vhi) {
  bool asked = xhi == xlo;
  vlo = xlo;
  vhi = xhi;
  for (;;) {
    if (asked) {
      std::string answer = Answer(" Specify frequency range (Vlo,Vhi): ");
      if (con::IsBlank(answer)) return false;
      con::Parse2Num(answer, vlo, vhi);
    }
    asked = true;
    if (vlo == vhi) {
      Refused(d.tag, "Vlo and Vhi are the same!");
    } else if (vlo > vhi) {
      Refused(d.tag, "Vlo is above Vhi!");
    } else if (vlo < 0.0f) {
      Refused(d.tag, "Vlo is below 0!");
    } else {
      return true;
    }
  }
}

}  // namespace

int GridCount(float vlo, float vhi, float dv, int max_points) {
  const float steps = (vhi - vlo) / dv + 1.0e-4f;
  if (!(steps < static_cast<float>(max_points))) return std::isnan(steps) ? 1 : max_points;
  return std::clamp(static_cast<int>(steps) + 1, 1, max_points);
}

void FillGrid(float vlo, float dv, int n, bool logarithmic, std::span<float> x) {
  const int m = std::min(n, static_cast<int>(x.size()));
  for (int i = 0; i < m; ++i) {
    const float v = vlo + static_cast<float>(i) * dv;
    x[Sz(i)] = logarithmic ? std::exp(v) : v;
  }
}

bool AskFrequencyGrid(const GridDialogue& d, float xlo, float xhi, int& n, std::span<float> x) {
  float vlo = 0.0f, vhi = 0.0f;
  if (!AskRange(d, xlo, xhi, vlo, vhi)) return false;
  const std::string spacing =
      con::UpperCased(con::Trim(Answer(" Type L for Linear, G for loG spacing: (L) ")));
  const bool logarithmic = !spacing.empty() && spacing[0] == 'G';
  float dv = 0.0f;
  if (logarithmic) {
    if (vlo == 0.0f) vlo = vhi / d.log_zero_divisor;
    if (d.ratio) {
      float ratio = std::pow(vhi / vlo, 0.01f);
      for (;;) {
        const std::string answer = Answer(" Enter ratio of freqs. (V[i+1]/V[i]): (/ ==> " +
                                          con::FmtF(ratio, 5, 2) + ") ");
        float typed = ratio;
        if (!con::KeepsDefault(answer)) typed = con::GetNthNum(1, answer);
        if (typed > 1.0f) {
          ratio = typed;
          break;
        }
        Refused(d.tag, "The ratio must be above 1!");
      }
      dv = std::log(ratio);
    } else {
      for (;;) {
        const std::string answer =
            Answer(" Enter number of points desired: (/ ==> " + con::FmtI(n, 6) + ") ");
        if (!con::KeepsDefault(answer)) n = optics::IterValue(con::GetNthNum(1, answer));
        if (n >= 2) break;
        con::Write(con::Alert("?-Merune?-E-Need at least 2 points!"));
      }
      // The step spans the range in as many points as the grid can hold.
      n = std::min(n, std::min(d.max_points, static_cast<int>(x.size())));
      dv = std::log(vhi / vlo) / static_cast<float>(n - 1);
    }
    vlo = std::log(vlo);
    vhi = std::log(vhi);
  } else {
    dv = vhi / d.linear_divisor;
    for (;;) {
      const std::string answer =
          Answer(" Enter frequency steps (Dv) (/ ==> " + con::FmtF(dv, 10, 3) + ") ");
      float typed = dv;
      if (!con::KeepsDefault(answer)) typed = con::GetNthNum(1, answer);
      if (typed > 0.0f) {
        dv = typed;
        break;
      }
      Refused(d.tag, "The step Dv must be above 0!");
    }
    if (vlo == 0.0f) vlo = dv;
  }
  n = GridCount(vlo, vhi, dv, std::min(d.max_points, static_cast<int>(x.size())));
  FillGrid(vlo, dv, n, logarithmic, x);
  return true;
}

int DropLeadingNonPositive(int n, std::span<float> x, std::span<float> y, std::span<float> z) {
  n = std::min(n, static_cast<int>(std::min(x.size(), y.size())));
  int first = 0;
  while (first < n && !(x[Sz(first)] > 0.0f)) ++first;
  if (first == 0) return n;
  const int kept = n - first;
  std::copy_n(x.begin() + first, kept, x.begin());
  std::copy_n(y.begin() + first, kept, y.begin());
  if (static_cast<int>(z.size()) >= n) std::copy_n(z.begin() + first, kept, z.begin());
  return kept;
}

int KeepInside(float lo, float hi, int n, std::span<float> x, std::span<float> y,
               std::span<float> z) {
  n = std::min(n, static_cast<int>(std::min(x.size(), y.size())));
  const bool with_z = static_cast<int>(z.size()) >= n;
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    if (!(x[Sz(i)] > lo && x[Sz(i)] < hi)) continue;
    x[Sz(kept)] = x[Sz(i)];
    y[Sz(kept)] = y[Sz(i)];
    if (with_z) z[Sz(kept)] = z[Sz(i)];
    ++kept;
  }
  return kept;
}

}  // namespace fit
