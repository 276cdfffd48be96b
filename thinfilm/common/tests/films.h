// Fixtures of the thin-film program tests: samples as layer tables, their
// layer files and spectra made by the thin-film core, and the files a run
// wrote read back with the suite's own readers.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "console/listread.h"
#include "datafiles.h"
#include "harness.h"
#include "stack_fixture.h"
#include "thinfilm/layerfile.h"
#include "thinfilm/stack.h"

namespace films {

using thintest::Layer;
using thintest::Osc;

// An absorbing film (one oscillator) on a substrate of eps 11.7.
inline thin::LayerTables FilmOnSubstrate(float film_eps = 3.0f, float film_d = 5000.0f,
                                         float substrate_d = 1e6f) {
  return thintest::Tables({{film_eps, film_d, {{5000.0f, 1000.0f, 100.0f}}}, {11.7f, substrate_d}});
}

// The layer file of layer L (1-based) of T, as the suite writes it; ITERS,
// when given, replaces the search order.
inline std::string LayerFile(thin::LayerTables t, int l, std::vector<int> iters = {}) {
  for (std::size_t j = 0; j < iters.size(); ++j)
    t.iord[static_cast<std::size_t>(l - 1)][j] = iters[j];
  std::string text;
  for (const std::string& r : thin::LayerRecords(t, l, {}, 3)) text += r + "\n";
  return text;
}

// The core's spectrum at X.
inline std::vector<float> Spectrum(const std::vector<float>& x, const thin::LayerTables& t, int nl,
                                   const thin::SampleBlock& sample,
                                   const thin::SubstrateBlock& substrate = {},
                                   std::span<const float> subeps1 = {},
                                   std::span<const float> subeps2 = {}) {
  std::vector<float> y(x.size());
  thin::StackResponsesSerial(x, t, nl, sample, substrate, subeps1, subeps2, y);
  return y;
}

inline std::vector<float> Grid(int n, float x0, float dx) {
  std::vector<float> x;
  for (int i = 0; i < n; ++i) x.push_back(x0 + dx * static_cast<float>(i));
  return x;
}

// A data file of the points (X, Y), nine digits each (floats come back exactly).
inline std::string DataFile(const std::string& title, const std::vector<float>& x,
                            const std::vector<float>& y) {
  std::vector<std::vector<double>> rows;
  for (std::size_t i = 0; i < x.size(); ++i) rows.push_back({x[i], y[i]});
  return e2e::DataText(title, rows);
}

// The columns of a data file a run wrote.
struct Columns {
  std::vector<float> x, y;
};
inline Columns Points(const std::string& text) {
  Columns c;
  for (const std::vector<double>& row : e2e::Numbers(text)) {
    c.x.push_back(static_cast<float>(row.at(0)));
    c.y.push_back(static_cast<float>(row.at(1)));
  }
  return c;
}

// The largest difference between Y and WANT relative to max(|WANT|, FLOOR).
inline double Worst(const std::vector<float>& y, const std::vector<float>& want,
                    double floor = 1e-3) {
  if (y.size() != want.size()) return 1e30;
  double worst = 0;
  for (std::size_t i = 0; i < y.size(); ++i)
    worst =
        std::max(worst, std::fabs(y[i] - want[i]) / std::max<double>(std::fabs(want[i]), floor));
  return worst;
}

// Records of a text, one a line.
class TextRecords : public con::RecordSource {
 public:
  explicit TextRecords(const std::string& text) : in_(text) {}
  bool Next(std::string& record) override { return static_cast<bool>(std::getline(in_, record)); }

 private:
  std::istringstream in_;
};

// A layer file a run wrote, read back into layer L of T; its notes (the
// lines after the terms) in NOTES.
inline bool ReadLayer(const std::string& text, int l, thin::LayerTables& t,
                      std::vector<std::string>* notes = nullptr) {
  TextRecords records(text);
  float kept = 0.0f;
  optics::PrmCounts counts;
  if (thin::ReadLayerRecords(records, thin::LayerReading::kTermLines, l, t, kept, counts) !=
      optics::PrmStatus::kOk)
    return false;
  if (notes) {
    const std::vector<std::string> lines = e2e::Lines(text);
    // The count line, the terms and a separator after every third.
    const int nt = t.nt[static_cast<std::size_t>(l - 1)];
    for (std::size_t k = 1 + static_cast<std::size_t>(nt + nt / 3); k < lines.size(); ++k)
      notes->push_back(lines[k]);
  }
  return true;
}

// The chi-square after "Chisq = " in a line of LINES; -1 without one.
inline double NoteChiSq(const std::vector<std::string>& lines) {
  for (const std::string& n : lines) {
    const std::size_t k = n.find("Chisq = ");
    if (k != std::string::npos) return std::strtod(n.c_str() + k + 8, nullptr);
  }
  return -1;
}

inline bool Has(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

inline e2e::Run Sarnel(std::vector<std::string> args, std::string input,
                       std::map<std::string, std::string> files = {}) {
  return {"sarnel", std::move(args), std::move(input), {}, std::move(files)};
}

inline e2e::Run Pulvenor(std::vector<std::string> args, std::string input,
                         std::map<std::string, std::string> files = {}) {
  return {"pulvenor", std::move(args), std::move(input), {}, std::move(files)};
}

}  // namespace films
