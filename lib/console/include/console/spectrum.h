// A spectrum as a value: its points, header lines and column labels, the
// arrays sized to the points they hold.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "console/datafile.h"
#include "platform/size.h"

namespace con {

struct Spectrum {
  std::vector<float> x, y;
  std::vector<std::string> head = std::vector<std::string>(kHeadLines);
  std::array<std::string, 2> labels;

  int N() const { return static_cast<int>(x.size()); }
  std::span<const float> X() const { return x; }
  std::span<const float> Y() const { return y; }
  // Sizes both arrays to N points (none for N <= 0): room for a reader that
  // fills arrays up to their size, then the points it read.
  void Resize(int n) {
    x.resize(plat::Sz(n));
    y.resize(plat::Sz(n));
  }
};

// The columns of a read: IX = IY = 0 chooses them for the file (asked for
// when it has more than two, and then returned here), as READIN.
struct Columns {
  int ix = 0, iy = 0;
};

// READIN into SP, of at most |NMAX| points (NMAX as READIN's): on return SP
// holds the points read, none unless the result is kRead; FNAME as READIN
// leaves it. The labels SP holds on entry stay where the file names none.
ReadResult ReadSpectrum(std::string& fname, Spectrum& sp, int nmax, Columns& cols);

}  // namespace con
