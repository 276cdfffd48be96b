// Stacks for the tests of the thin-film core, built from a short list of
// layers.
#pragma once

#include <initializer_list>
#include <vector>

#include "thinfilm/layers.h"

namespace thintest {

struct Osc {
  float s, w0, g;
};

struct Layer {
  float eps_inf;
  float d;  // Angstrom
  std::vector<Osc> osc = {};
};

// The tables of LAYERS (layer 1 first), every term free in natural order,
// steps of a tenth of the value.
inline thin::LayerTables Tables(std::initializer_list<Layer> layers) {
  thin::LayerTables t;
  std::size_t l = 0;
  for (const Layer& layer : layers) {
    auto& p = t.p[l];
    std::size_t j = 0;
    for (const Osc& o : layer.osc) {
      p[j++] = o.s;
      p[j++] = o.w0;
      p[j++] = o.g;
    }
    p[j++] = layer.eps_inf;
    p[j++] = layer.d;
    t.nt[l] = static_cast<int>(j);
    t.nosc[l] = static_cast<int>(layer.osc.size());
    for (std::size_t k = 0; k < j; ++k) {
      t.iord[l][k] = static_cast<int>(k) + 1;
      t.dp[l][k] = p[k] / 10.0f;
    }
    ++l;
  }
  return t;
}

}  // namespace thintest
