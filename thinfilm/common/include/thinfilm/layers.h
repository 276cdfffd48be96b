// The layer tables of the thin-film programs and the sample and substrate
// settings their optics read.
//
// A layer's terms, in table order: per oscillator k = 1 .. NOSC the strength
// S_k (a plasma frequency), the centre frequency w0_k and the line width g_k
// (all in cm-1), then eps_inf, then the thickness in Angstrom, so that a
// layer of NOSC oscillators has NT = 3 NOSC + 2 terms. Layer 1 is the layer
// the light meets first from the front; the last layer of a sample is the
// substrate.
#pragma once

#include <array>
#include <complex>

namespace thin {

inline constexpr int kTerms = 152;                // terms a layer slot holds
inline constexpr int kLayers = 12;                // layer slots (and the most layers a sample has)
inline constexpr int kMaxOsc = (kTerms - 2) / 3;  // 50 oscillators a layer

// One value per term and layer slot: [layer][term], both 0-based here
// (term j of layer L in the 1-based numbering of the files and messages is
// [L - 1][j - 1]).
using LayerTable = std::array<std::array<float, kTerms>, kLayers>;

// The grid-search position of each term: 0 fixed, k >= 1 the k-th term of
// its layer to be varied.
using LayerIterOrderBlock = std::array<std::array<int, kTerms>, kLayers>;

// The model of a sample: values, search steps and uncertainties of every
// term, their search order, and each layer's term and oscillator counts.
struct LayerTables {
  LayerTable p{}, dp{}, sigmap{};
  LayerIterOrderBlock iord{};
  std::array<int, kLayers> nt{};
  std::array<int, kLayers> nosc{};
};

// What is measured (set by the driver).
struct SampleBlock {
  int type = 0;           // 2: transmittance; any other value: reflectance
  bool backside = false;  // reflectance measured from the substrate side
  bool backseen = false;  // the back surface of the substrate contributes
};

// The substrate's settings.
struct SubstrateBlock {
  std::complex<float> subeps{0.0f, 0.0f};  // eps of a substrate from a file, at the point
  float subthk = 0.0f;                     // its thickness in Angstrom
  bool subdata = false;                    // the last layer comes from a file
  bool thick = false;                      // the substrate is a thick incoherent slab
};

}  // namespace thin
