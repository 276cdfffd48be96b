// The average of the spectra named on one line of a list: each file is read
// (with the reader's dialogues), interpolated at the first file's
// frequencies and added up; optionally their spread about the average. The
// files and their average are shown with the quick plot.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace combine {

struct AverageOptions {
  std::string_view tag = "AveIn";  // the tag of the messages
  bool keepcol = false;            // keep IX, IY for every file (else chosen afresh for each)
  bool quick = false;              // no plots
  bool shortest = false;           // average over the smallest count of points of the files
  bool first_header = false;       // the header stays the first file's (else the last one's)
  bool spread = false;             // fill SPREAD (the files are read a second time)
  bool empty_record = false;       // an empty record after "+Average is yellow."
};

// Reads the files NAMES and returns their average in X, Y, N, on the first
// file's frequencies (its first N points with SHORTEST, N being the smallest
// count of the files). NMAX is the reader's point limit (its sign as the
// reader takes it); X, Y and, with SPREAD, SPREAD must hold |NMAX| values.
// IX, IY are the reader's columns, reset to 0 before each file unless
// KEEPCOL. HEAD and LABELS are filled by the reader (LABELS end as the last
// file's). With SPREAD, SPREAD(1 .. N) = sqrt(sum over the files of (value -
// average)^2) / number of files.
//
// Unless QUICK, the first file is a new quick plot (curve counter from 1),
// every further file is laid over it and the average over them in the first
// colour of the sequence, with the note "+Average is yellow.".
//
// A further file that yields no points (also one whose name the user gave
// up) is left out of the average with a warning, and noted as a failure of
// the run (its exit status becomes 1). On return NAMES holds the
// names of the files averaged, as the reader left them (a name the user
// replaced at the reader's question is the new one), and the result is their
// number. When the first file yields no points nothing else is read, N is 0
// and the result 0: the caller decides (ReportNoPoints writes the message).
int AverageFiles(std::vector<std::string>& names, std::span<float> x, std::span<float> y,
                 std::span<float> spread, int nmax, int& n, int& ix, int& iy,
                 std::vector<std::string>& head, std::array<std::string, 2>& labels,
                 const AverageOptions& opt);

// The record " ", BEL, "?-<tag>-E-No points. Bye, bye.".
void ReportNoPoints(std::string_view tag);

}  // namespace combine
