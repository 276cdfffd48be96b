#include "fitting/grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "console/console.h"
#include "console/fixedfmt.h"
#include "console/text.h"

namespace fit {

namespace {

// Typed numbers are read as 80 characters.
constexpr std::size_t kAnswerLen = 80;

std::string Refusal(const GridRules& rules, std::string_view text) {
  // The grid's refusals keep their own "?-TAG?-E-" form.
  return con::Alert("?-" + std::string(rules.tag) + "?-E-" + std::string(text));
}

// Without a rule of the caller's, a thousandth of the range: 100 to 1100 gives a step of 1.
float DefaultStep(const GridRules& rules, float vlo, float vhi) {
  if (rules.default_step != nullptr) return rules.default_step(vlo, vhi);
  return (vhi - vlo) * 0.001f;
}

// The range question until it gives a range; false for a blank answer.
bool AskRange(const GridRules& rules, float& vlo, float& vhi) {
  for (;;) {
    con::Prompt(" Specify frequency range (Vlo,Vhi): ");
    std::string answer = con::ReadLine(kAnswerLen);
    if (con::IsBlank(answer)) return false;
    con::Parse2Num(answer, vlo, vhi);
    if (CheckFrequencyRange(rules, vlo, vhi)) return true;
  }
}

// N held to the program's limit: above it, the warning "At most L points;
// L used." and L. Every grid the dialogue makes passes here.
int HeldToLimit(const GridRules& rules, int n) {
  if (n <= rules.limit) return n;
  con::Write(con::Message(rules.tag, 'W',
                          "At most " + std::to_string(rules.limit) + " points; " +
                              std::to_string(rules.limit) + " used."));
  return rules.limit;
}

// The number of points of a logarithmic grid: at least 2, at most the limit.
int AskLogPoints(const GridRules& rules, int n) {
  for (;;) {
    con::Prompt(" Enter number of points desired: (/ ==> " + con::FmtI(n, 6) + ") ");
    const std::string answer = con::ReadLine(kAnswerLen);
    if (!con::KeepsDefault(answer)) n = PointCount(con::GetNthNum(1, answer));
    if (n < 2) {
      con::Write(con::Alert("?-Merune?-E-Need at least 2 points!"));
      continue;
    }
    return HeldToLimit(rules, n);
  }
}

// The step ln R of a logarithmic grid from the ratio R of neighbouring
// frequencies, above 1.
float AskLogRatioStep(const GridRules& rules, float vlo, float vhi) {
  // The hundredth root of vhi / vlo, which makes 100 steps: 100 to 1000 gives about 1.0233. The
  // prompt shows two decimals, but keeping the default uses the full value. Vlo must be above 0
  // here.
  float ratio = std::pow(vhi / vlo, 0.01f);
  for (;;) {
    con::Prompt(" Enter ratio of freqs. (V[i+1]/V[i]): (/ ==> " + con::FmtF(ratio, 5, 2) + ") ");
    const std::string answer = con::ReadLine(kAnswerLen);
    float typed = ratio;
    if (!con::KeepsDefault(answer)) typed = con::GetNthNum(1, answer);
    // A ratio of 1 or less would give a logarithmic step of 0 or below, which never reaches Vhi; a
    // NaN fails the comparison too.
    if (typed > 1.0f && std::isfinite(typed)) return std::log(typed);
    con::Write(Refusal(rules, "The ratio must be above 1!"));
  }
}

// The step of a linear grid: above 0 and not wider than the range.
float AskLinearStep(const GridRules& rules, float vlo, float vhi) {
  float dv = DefaultStep(rules, vlo, vhi);
  for (;;) {
    con::Prompt(" Enter frequency steps (Dv) (/ ==> " + con::FmtF(dv, 10, 3) + ") ");
    const std::string answer = con::ReadLine(kAnswerLen);
    float typed = dv;
    if (!con::KeepsDefault(answer)) typed = con::GetNthNum(1, answer);
    if (typed > 0.0f && typed <= vhi - vlo) return typed;
    con::Write(Refusal(rules, "Dv must be above 0 and at most Vhi - Vlo!"));
    // A default from the caller's rule may itself fail the test; offering it again would only
    // repeat the refusal.
    if (!(dv > 0.0f && dv <= vhi - vlo)) dv = (vhi - vlo) * 0.001f;
  }
}

}  // namespace

// Counts the points from vlo to vhi with both ends included, kept between 1 and the limit.
int GridCount(float vlo, float vhi, float dv, int limit) {
  const double q = (static_cast<double>(vhi) - static_cast<double>(vlo)) / static_cast<double>(dv);
  if (!(q == q)) return 1;
  // The slack keeps the end point when rounding leaves q just short of a whole number: 0 to 1 in
  // steps of 0.1f gives q = 9.99999985, which still counts as 10 steps and 11 points.
  const double count = std::floor(q + 1.0e-4 + std::fabs(q) * 1.0e-6) + 1.0;
  // Compared as a double before the cast, because converting a value too large for int is
  // undefined. An infinite q, from dv = 0, ends here as well.
  if (count >= static_cast<double>(limit)) return std::max(limit, 1);
  return count < 1.0 ? 1 : static_cast<int>(count);
}

void FillGrid(const FrequencyGrid& grid, std::span<float> x) {
  const std::size_t n = std::min(x.size(), static_cast<std::size_t>(std::max(grid.n, 0)));
  for (std::size_t i = 0; i < n; ++i) {
    // Formed from the index rather than by repeated addition, so rounding errors do not build up
    // along the grid.
    const float v = grid.vlo + static_cast<float>(i) * grid.dv;
    x[i] = grid.logarithmic ? std::exp(v) : v;
  }
}

// Cuts towards zero, so 99.9 gives 99. The clamp comes before the conversion to keep it within
// int, and NaN is tested first because a clamp lets it through.
int PointCount(float value) {
  if (!(value == value)) return 0;
  return static_cast<int>(std::trunc(std::clamp(value, -32768.0f, 32767.0f)));
}

// On success 0 <= vlo < vhi and both are finite. NaN passes the equality test unnoticed, so the
// finite test must come before the ordering tests, which it would also slip through.
bool CheckFrequencyRange(const GridRules& rules, float vlo, float vhi) {
  if (vlo == vhi) {
    con::Write(Refusal(rules, "Vlo and Vhi are the same!"));
    return false;
  }
  if (!std::isfinite(vlo) || !std::isfinite(vhi)) {
    con::Write(Refusal(rules, "Vlo and Vhi must be finite!"));
    return false;
  }
  if (vlo > vhi) {
    con::Write(Refusal(rules, "Vlo is above Vhi!"));
    return false;
  }
  if (vlo < 0.0f) {
    con::Write(Refusal(rules, "Vlo must not be below 0!"));
    return false;
  }
  return true;
}

bool AskFrequencyGrid(const GridRules& rules, bool ask_range, float vlo, float vhi, int n,
                      FrequencyGrid& grid) {
  for (;;) {
    if (ask_range || !CheckFrequencyRange(rules, vlo, vhi)) {
      if (!AskRange(rules, vlo, vhi)) return false;
    }
    ask_range = true;
    con::Prompt(" Type L for Linear, G for loG spacing: (L) ");
    const std::string spacing = con::UpperCased(con::ReadLine(1));
    FrequencyGrid g;
    if (spacing == "G") {
      float lo = vlo == 0.0f ? vhi / rules.log_floor : vlo;
      if (!(lo > 0.0f)) {
        // Only a Vhi so small that its fraction is no number above 0.
        con::Write(Refusal(rules, "A logarithmic grid needs Vlo above 0!"));
        continue;
      }
      g.logarithmic = true;
      if (rules.ratio) {
        g.dv = AskLogRatioStep(rules, lo, vhi);
      } else {
        g.n = AskLogPoints(rules, n);
        g.dv = std::log(vhi / lo) / static_cast<float>(g.n - 1);
      }
      g.vlo = std::log(lo);
      g.vhi = std::log(vhi);
    } else {
      g.dv = AskLinearStep(rules, vlo, vhi);
      g.vlo = vlo == 0.0f ? g.dv : vlo;
      g.vhi = vhi;
    }
    // A logarithmic grid of a typed count has been held to the limit already
    // (its step made from the count); one of steps, linear or of a ratio, is
    // cut here, ending below Vhi.
    g.n = HeldToLimit(rules, GridCount(g.vlo, g.vhi, g.dv, std::numeric_limits<int>::max()));
    grid = g;
    return true;
  }
}

}  // namespace fit
