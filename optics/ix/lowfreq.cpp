/*
 * Extends a measured spectrum below its first frequency, so a later integral can start near zero.
 * Both extensions run the same path: AddedPoints sizes the gap, ShiftAndExtend moves the data up
 * and sets the new frequencies, and a model chosen by COND then fills the values at indices 0 to
 * 9. The shift must come first, because the models are anchored on the measured points that then
 * begin at index 10. The Drude-Lorentz case first gets its parameter table from a file or the
 * keyboard.
 */
#include "lowfreq.h"

#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/datafile.h"
#include "console/fixedfmt.h"
#include "console/listread.h"
#include "console/text.h"
#include "optics/dielectric.h"
#include "platform/files.h"

namespace ix {
namespace {

// Divisors of the first measured frequency that give the added points.
constexpr float kDivisors[10] = {500.0f, 300.0f, 100.0f, 30.0f, 10.0f,
                                 5.0f,   2.0f,   1.7f,   1.4f,  1.1f};

bool IsWhole(float v) { return std::floor(v) == v; }

}  // namespace

// Above zero every value passes, since it is a conductivity and not a code; from -5 to 0 the value
// must be whole. So 37.5 and -3 are accepted, -2.5 and -6 are not.
bool IsReflModel(float cond) { return cond > 0.0f || (cond >= -5.0f && IsWhole(cond)); }

bool IsTransModel(float cond) { return cond == 0.0f || cond == -1.0f || cond == -2.0f; }

// With X1 = 0 the shift is 9, which puts the zero-frequency point at index 9 and the first
// non-zero one at index 10. Either way index 10 can serve as divisor and anchor.
int AddedPoints(float x1, bool transmittance, float cond) {
  if (transmittance && cond == kCondTransSuper) return 0;
  return x1 == 0.0f ? 9 : 10;
}

int ShiftAndExtend(std::span<const float> x, std::span<const float> y, int n, int nadd,
                   std::span<float> xx, std::span<float> vv) {
  // Runs from the top down so that no source value is overwritten before it is copied, even if
  // input and output share storage.
  for (int j = n - 1; j >= 0; --j) {
    xx[j + nadd] = x[j];
    vv[j + nadd] = y[j];
  }
  // All ten slots are written even when NADD is 9, so the zero-frequency point at index 9 is
  // replaced. For X = 0, 50, 60 the base is XX(11) = 50, giving 0.1 at index 0 and about 45.45 at
  // index 9.
  if (nadd > 0) {
    // XX(11) is the first non-zero measured frequency.
    for (int i = 0; i < 10; ++i) xx[i] = xx[10] / kDivisors[i];
  }
  return n + nadd;
}

float ModelReflectance(float w, DLParams& params) {
  const optics::Complex eps =
      optics::EpsDrudeLorentz(w, std::span<float>(params.p.data(), params.npar), params.npar);
  const optics::Complex n = optics::IndexFromEps(eps);
  return optics::ReflectanceFromIndex(n).r;
}

std::string DefaultParamName(const std::string& inname) {
  // The extension of the last path component is replaced.
  return con::DefaultOutputName(inname, "PRM");
}

ParamFileStatus ReadParamFile(const std::string& name, DLParams& params, std::string& message) {
  plat::TextFile file;
  std::string error;
  if (!file.Open(name, error)) {
    message = error;
    return ParamFileStatus::kNotFound;
  }
  con::FileRecords records(file, 80);
  const optics::ModelFileStatus status = optics::ReadModelRecords(records, params, &message);
  file.Close();
  switch (status) {
    case optics::ModelFileStatus::kOk:
      return ParamFileStatus::kOk;
    case optics::ModelFileStatus::kTooManyTerms:
      return ParamFileStatus::kTooManyTerms;
    case optics::ModelFileStatus::kBadCount:
    case optics::ModelFileStatus::kUnreadable:
      break;
  }
  return ParamFileStatus::kBadContents;
}

// Loops until a table is obtained. "/" goes straight to keyboard entry, a blank answer takes the
// default name, and unusable or missing files bring the question back.
void GetDLParams(const std::string& inname, DLParams& params) {
  std::string def = DefaultParamName(inname);
  for (;;) {
    // The default is shown in its field; the whole name is used.
    con::Prompt(" File for parameter input? (<cr==> " + con::Cut(def, con::kNameLen) + ") ");
    std::string answer = con::Trim(con::ReadLine(con::kPathLen));
    std::string name = def;
    if (answer == "/") {
      name.clear();
    } else if (!con::IsBlank(answer)) {
      name = answer;
    }
    if (con::IsBlank(name)) {
      // Keyboard entry; the count of the last table is offered.
      optics::TypeModel("Ix", params, params.nosc, " Enter Eps_infty ");
      return;
    }
    // The dot is looked for in the last path component alone, so a dot in a directory name does
    // not suppress the added extension.
    if (plat::LastComponent(name).find('.') == std::string::npos) name += ".PRM";
    std::string message;
    switch (ReadParamFile(name, params, message)) {
      case ParamFileStatus::kOk:
        return;
      case ParamFileStatus::kTooManyTerms:
        con::FatalStop("No. of terms > 50");
      case ParamFileStatus::kNotFound:
        con::Prompt(con::Message("OP", 'W', "File not found! "));
        con::Pause(con::kRetryPause);
        break;
      case ParamFileStatus::kBadContents:
        con::Write(con::Message("OP", 'W', "Cannot use " + name + ": " + message + "."));
        break;
    }
    // After a failure a blank answer goes to keyboard entry.
    def.clear();
  }
}

void ExtendLowReflWith(std::span<const float> x, std::span<const float> y, int n,
                       std::span<float> xx, std::span<float> rr, int& ntot, float cond,
                       DLParams& params) {
  const int nadd = AddedPoints(x[0], false, cond);
  ntot = ShiftAndExtend(x, y, n, nadd, xx, rr);
  // Mean of the first three non-zero-frequency points. When X(1) is 0 index 12 is X(4), hence the
  // need for four points in that case.
  const float ravg = (rr[10] + rr[11] + rr[12]) / 3.0f;
  const float w1 = xx[10];
  const float r1 = rr[10];
  float a = 0.0f;
  // Each A makes its curve pass through the first non-zero point (W1, R1), so the extension joins
  // the data there. Two-fluid example: W1 = 100 and R1 = 0.9 give A = 1E-5, and at w = 50 the
  // value is 1 - 0.025 = 0.975.
  if (cond == kCondMetal) a = (1.0f - r1) / std::sqrt(w1);
  if (cond == kCondTwoFluid) a = (1.0f - r1) / (w1 * w1);
  if (cond == kCondMarginal) a = (1.0f - r1) / w1;
  if (cond == kCondSuper) a = (1.0f - r1) / std::pow(w1, 4.0f);
  for (int i = 0; i < 10; ++i) {
    const float w = xx[i];
    float v = ravg;
    if (cond > 0.0f) {
      // COND = 1000 and w = 75 give 1 - sqrt(150 / 15000) = 0.9. The result is never taken below
      // the mean, which matters for low conductivities where the root grows large.
      const float rhr = 1.0f - std::sqrt(2.0f * w / (15.0f * cond));
      v = rhr > ravg ? rhr : ravg;
    } else if (cond == kCondMetal) {
      v = 1.0f - a * std::sqrt(w);
    } else if (cond == kCondTwoFluid) {
      v = 1.0f - a * (w * w);
    } else if (cond == kCondMarginal) {
      v = 1.0f - a * w;
    } else if (cond == kCondSuper) {
      v = 1.0f - a * std::pow(w, 4.0f);
    } else if (cond == kCondFit) {
      v = ModelReflectance(w, params);
    }
    // A model value that is no usable reflectance (a Drude term at a
    // frequency where the model has no finite value) is floored like data.
    if (!(v >= kFloor)) v = kFloor;
    rr[i] = v;
  }
}

void ExtendLowRefl(std::span<const float> x, std::span<const float> y, int n, std::span<float> xx,
                   std::span<float> rr, int& ntot, float cond, const std::string& inname) {
  // The table and its oscillator count are kept for the run.
  static DLParams params;  // lint: allow mutable-static
  // The dialogue has to finish before the extension starts, because the fit model reads PARAMS at
  // each added frequency.
  if (cond == kCondFit) GetDLParams(inname, params);
  ExtendLowReflWith(x, y, n, xx, rr, ntot, cond, params);
}

void FitLowTrans(std::span<const float> xx, std::span<const float> tt, int istart, int nfit,
                 float& a, float& b, float cond) {
  const int i0 = istart - 1;
  if (cond == 0.0f) {
    float sy = 0.0f;
    for (int i = 0; i < nfit; ++i) sy += tt[i0 + i];
    a = sy / static_cast<float>(nfit);
    return;
  }
  // Sums of the normal equations with w^2 as the abscissa. Points w^2 = 1, 4 with T = 0.3, 0.6
  // give det = 2 * 17 - 5 * 5 = 9, then A = 0.2 and B = 0.1.
  float s0 = static_cast<float>(nfit), s1 = 0.0f, s2 = 0.0f, sy = 0.0f, sxy = 0.0f;
  for (int i = 0; i < nfit; ++i) {
    const float w2 = xx[i0 + i] * xx[i0 + i];
    s1 += w2;
    s2 += w2 * w2;
    sy += tt[i0 + i];
    sxy += w2 * tt[i0 + i];
  }
  const float det = s0 * s2 - s1 * s1;
  // A zero determinant arises when all the w^2 agree, as with a single point; the finite test
  // catches sums that overflowed.
  if (det == 0.0f || !std::isfinite(det)) {
    // The points cannot fix a slope: the mean, flat.
    a = sy / s0;
    b = 0.0f;
    return;
  }
  a = (sy * s2 - sxy * s1) / det;
  b = (sxy * s0 - sy * s1) / det;
}

void ExtendLowTrans(std::span<const float> x, std::span<const float> y, int n, std::span<float> xx,
                    std::span<float> tt, int& ntot, float cond, bool keypar, float& a, float& b) {
  const int nadd = AddedPoints(x[0], true, cond);
  ntot = ShiftAndExtend(x, y, n, nadd, xx, tt);
  // Nothing was added for this model, so the outputs are plain copies and A is the one coefficient
  // that can change; without KEYPAR the caller's A stays.
  if (cond == kCondTransSuper) {
    if (keypar) {
      con::Prompt(" Enter A for A*w^2: (/ ==> " + con::FmtE(a, 13, 6, 1) + ") ");
      std::string answer = con::ReadLine(con::kNameLen);
      if (!con::KeepsDefault(answer)) a = con::GetNthNum(1, answer);
    }
    return;
  }
  // ISTART = 11 is 1-based and means index 10, so the fit uses the first five non-zero-frequency
  // points and never the slots still to be filled.
  FitLowTrans(xx, tt, 11, 5, a, b, cond);
  if (keypar) {
    con::Prompt(" Enter (A,B) for A + B*w^2: (/ ==> " + con::FmtE(a, 13, 6, 1) + "," +
                con::FmtE(b, 13, 6, 1) + ") ");
    std::string answer = con::ReadLine(con::kNameLen);
    con::Parse2Num(answer, a, b);
  }
  // The floor test is written negated so that a NaN, which fails every comparison, is floored too;
  // v < kFloor would let it through to the logarithm.
  for (int i = 0; i < 10; ++i) {
    float v = a;
    if (cond == kCondTransMetal) v = a + b * (xx[i] * xx[i]);
    // A model that would give T <= 0 is floored as the data are.
    if (!(v >= kFloor)) v = kFloor;
    tt[i] = v;
  }
}

}  // namespace ix
