// The Drude-Lorentz model that the converters subtract from a measured
// dielectric function (the partial dielectric function), typed at the
// console or read from a fit parameter file.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "console/listread.h"
#include "optics/prmfile.h"

namespace optics {

// The model table holds 50 terms: at most 16 oscillators and eps_inf.
inline constexpr int kMaxModelTerms = 50;
inline constexpr int kMaxModelOscillators = (kMaxModelTerms - 1) / 3;

struct ModelTable {
  static constexpr int kMaxTerms = kMaxModelTerms;
  static constexpr int kMaxOsc = kMaxModelOscillators;
  std::array<float, kMaxModelTerms> p{};  // NOSC triples, then eps_inf
  int npar = 1;                           // 3 NOSC + 1
  int nosc = 0;
  // The terms EpsDrudeLorentz takes.
  std::span<float> Terms() { return std::span<float>(p).first(static_cast<std::size_t>(npar)); }
};

enum class ModelFileStatus {
  kOk,
  kTooManyTerms,  // the file's term count, or 3 NOSC + 1, exceeds 50
  kBadCount,      // a term count below 1, a negative oscillator count, or
                  // fewer terms than NOSC triples
  kUnreadable,    // the counts (two whole numbers) or the parameter groups
                  // could not be read
};

// Reads a parameter file's records with the free-format reader (ReadPrmList,
// limit 50, groups of three) and keeps the Parm column. A file with
// NPAR = 3 NOSC gets eps_inf = 1. On success the table holds NOSC triples and
// eps_inf (NPAR = 3 NOSC + 1); further terms of the file are ignored. On any
// other status the table is unchanged and PROBLEM (when given) says what is
// wrong.
ModelFileStatus ReadModelRecords(con::RecordSource& source, ModelTable& model,
                                 std::string* problem = nullptr);

// The question " How many independent oscillators? (/ ==> NNN) ", its answer
// on the same line (on the next one with ON_NEXT_LINE): a blank answer or "/"
// keeps NOSC, any other the integer part of its first number. A count
// outside 0 .. MAX gets " ?-TAG-E-The table holds 0 to MAX oscillators." and
// the question again.
int AskOscillatorCount(std::string_view tag, int nosc, int max, bool on_next_line = false);

// The parameters typed: the oscillator count (NOSC offered), a triple per
// oscillator (" Input (Osc. str, Center freq, Line width) no. NN? "), then
// eps_inf after EPS_PROMPT (1 when the answer keeps the default). The terms
// beyond the model's are zero.
void TypeModel(std::string_view tag, ModelTable& model, int nosc = 0,
               std::string_view eps_prompt = " Input value for Eps(inf): ");

// The whole dialogue: asks for the parameter file when NAME is blank, reads
// the file (missing file: a warning tagged TAG, a pause, the question
// again), or has the parameters typed when the answer is blank or "/".
// Stops with "No. of terms > 50" for a file that exceeds the table; an
// unreadable file is the run-time input error.
void GetModel(std::string_view tag, std::string& name, ModelTable& model);

}  // namespace optics
