// The standard deviations of a spectrum to fit: made from the data, typed as
// one average, or read from a file of their own that must hold the data's
// frequencies.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fit {

// What a blank answer to the file question gives.
enum class SigmaDefault {
  kFromData,      // SigmasFromData with the fraction 0.01
  kTypedAverage,  // " Enter average std. dev. ": every point gets the number typed
};

struct SigmaDialogue {
  std::string_view tag;        // "Merat": "?-Merat-E-..."
  std::string_view data_name;  // shown in the question
  int max_points = 16000;
  // The selection the data went through, made on the file's points too: the
  // leading points without a positive frequency dropped, and with PARTIAL
  // only the points with LO < X < HI kept.
  bool drop_leading = true;
  bool partial = false;
  float lo = 0.0f, hi = 0.0f;
  SigmaDefault blank = SigmaDefault::kFromData;
};

// SIGMAY(i) = FRACTION Y(i) + M / 2 for i = 1 .. N, M the mean of the
// FRACTION Y(i): 0.005 for Y = (1, 2, 3) gives (0.010, 0.015, 0.020).
void SigmasFromData(std::span<const float> y, int n, float fraction, std::span<float> sigmay);

// Whether the frequencies agree point by point to 7 significant digits (the
// digits of the suite's data files). Sizes must be equal.
bool SameFrequencies(std::span<const float> a, std::span<const float> b);

// What a file of standard deviations held beside its values.
struct SigmaFileInfo {
  std::string name;
  std::vector<std::string> head;
  std::array<std::string, 2> labels;
};

// The question " File with st. dev. data?  NOTE: freqs (start & spacing)" /
// " must be the same as in <data name>(Press <RETURN> if none) ". A name is
// read with READIN (columns chosen from the file) into arrays of its own,
// put through the data's selection, and must then hold the N frequencies of
// X (to 7 digits): its values become SIGMAY. A file that does not match is
// refused with an E-message and the question is asked again. A blank answer
// (or a missing file given up) gives the default of the dialogue; AVERAGE is
// the remembered average of kTypedAverage (blank or "/" keeps it). Returns
// true when the deviations came from a file.
// With INFO, a file read leaves there its name, its header lines and its
// column labels (for a program that takes them over from the data).
bool AskSigmaFile(const SigmaDialogue& dialogue, std::span<const float> x, std::span<const float> y,
                  int n, std::span<float> sigmay, float& average, SigmaFileInfo* info = nullptr);

}  // namespace fit
