// The multilayer optics: textbook checks (Fresnel, energy, reciprocity, the
// incoherent slab, an independent phase-averaged thick substrate), the
// stack's own rules (the cap, the media order, the substrate from a file,
// the thresholds of the substrate index), the limits at zero denominators,
// and the fast path bit for bit against the plain loop.
#include "thinfilm/stack.h"

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"
#include "optics/dielectric.h"
#include "../src/stack_kernels.h"
#include "stack_fixture.h"

namespace {

using thintest::Layer;
using thintest::Osc;
using thintest::Tables;

constexpr int kRefl = 1, kTrans = 2;

struct Meas {
  int type = kRefl;
  bool backside = false, backseen = false, thick = false;
};

float Response(float w, const thin::LayerTables& t, int nl, Meas s, thin::SubstrateBlock sub = {}) {
  thin::OpticsBlock o;
  thin::MatrixBlock m;
  sub.thick = s.thick;
  return thin::CalcStackResponse(w, t, nl, {s.type, s.backside, s.backseen}, sub, o, m);
}

std::complex<double> Index(std::complex<double> eps) { return std::sqrt(eps); }

TEST(Stack, OneInterfaceIsFresnel) {
  // NL = 1, back not seen: R = |(N - 1) / (N + 1)|^2 of the bulk.
  struct Case {
    Layer layer;
    float w;
  };
  const Case cases[] = {
      {{2.25f, 1000.0f}, 500.0f},                             // glass-like, R = 0.04
      {{1.0f, 1000.0f, {{20000.0f, 0.0f, 200.0f}}}, 800.0f},  // a Drude metal
      {{3.0f, 1000.0f, {{800.0f, 400.0f, 20.0f}}}, 420.0f},   // above a phonon
      {{-4.0f, 1000.0f}, 100.0f},                             // eps < 0: N = 2i, R = 1
  };
  for (const Case& c : cases) {
    const thin::LayerTables t = Tables({c.layer});
    std::complex<double> eps = c.layer.eps_inf;
    for (const Osc& o : c.layer.osc)
      eps += double(o.s) * o.s /
             (double(o.w0) * o.w0 - double(c.w) * c.w -
              std::complex<double>(0, 1) * double(o.g) * double(c.w));
    const std::complex<double> n = Index(eps);
    const double want = std::norm((n - 1.0) / (n + 1.0));
    EXPECT_NEAR(Response(c.w, t, 1, {}), want, 2e-6 * want + 1e-7) << c.layer.eps_inf;
  }
}

TEST(Stack, EpsKeepsSignsAndSquares) {
  // S and w0 act through their squares; a negative width is gain (k < 0).
  const thin::LayerTables pos = Tables({{2.0f, 5000.0f, {{900.0f, 300.0f, 25.0f}}}});
  const thin::LayerTables neg = Tables({{2.0f, 5000.0f, {{-900.0f, -300.0f, 25.0f}}}});
  const thin::LayerTables gain = Tables({{2.25f, 1e5f, {{100.0f, 300.0f, -25.0f}}}});
  for (Meas s : {Meas{kRefl}, Meas{kTrans}, Meas{kRefl, false, true}})
    EXPECT_EQ(Response(310.0f, pos, 1, s), Response(310.0f, neg, 1, s));
  thin::OpticsBlock o;
  thin::MatrixBlock m;
  thin::CalcStackResponse(300.0f, gain, 1, {kTrans}, {}, o, m);
  EXPECT_LT(o.n[1].im, 0.0f);
  EXPECT_GT(o.n[1].re, 0.0f);
  // Gain through a slab amplifies: T above 1.
  EXPECT_GT(Response(300.0f, gain, 1, {kTrans}), 1.0f);
}

TEST(Stack, ThickAbsorbingFilmIsCapped) {
  // A metal film of 10 and 20 micrometres on glass: Im DELTA far above the
  // cap 88 / (NN - 1), limited to it in place; R no longer depends on d.
  const Osc drude{30000.0f, 0.0f, 300.0f};
  const thin::LayerTables t1 = Tables({{1.0f, 1e5f, {drude}}, {2.25f, 1e6f}});
  const thin::LayerTables t2 = Tables({{1.0f, 2e5f, {drude}}, {2.25f, 1e6f}});
  thin::OpticsBlock o;
  thin::MatrixBlock m;
  const float r1 = thin::CalcStackResponse(1000.0f, t1, 2, {kRefl}, {}, o, m);
  EXPECT_EQ(o.nn, 2);
  EXPECT_EQ(o.delta[1].im, 88.0f);  // K = NN - 1 = 1
  const float r2 = thin::CalcStackResponse(1000.0f, t2, 2, {kRefl}, {}, o, m);
  EXPECT_EQ(r1, r2);
  // With the back seen and vacuum behind: NN = 3, cap 44 on both media.
  thin::CalcStackResponse(1000.0f, t1, 2, {kRefl, false, true}, {}, o, m);
  EXPECT_EQ(o.nn, 3);
  EXPECT_EQ(o.delta[1].im, 44.0f);
  // Several thick absorbing films stay finite (no overflow of the product).
  const thin::LayerTables many =
      Tables({{1.0f, 1e5f, {drude}}, {1.0f, 1e5f, {drude}}, {1.0f, 1e5f, {drude}}, {2.25f, 1e6f}});
  for (Meas s : {Meas{kRefl}, Meas{kTrans}, Meas{kRefl, false, true}}) {
    const float v = Response(1000.0f, many, 4, s);
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_GE(v, 0.0f);
  }
}

TEST(Stack, MediaOrder) {
  const thin::LayerTables t = Tables({{2.0f, 1000.0f}, {3.0f, 2000.0f}, {5.0f, 3e6f}});
  const float n1 = std::sqrt(2.0f), n2 = std::sqrt(3.0f), ns = std::sqrt(5.0f);
  thin::OpticsBlock o;
  thin::MatrixBlock m;
  auto n_of = [&](int i) { return o.n[static_cast<std::size_t>(i)].re; };
  // Front, coherent: vacuum, 1, 2, substrate, vacuum.
  thin::CalcStackResponse(1000.0f, t, 3, {kTrans}, {}, o, m);
  EXPECT_EQ(o.nn, 4);
  EXPECT_FLOAT_EQ(n_of(1), n1);
  EXPECT_FLOAT_EQ(n_of(3), ns);
  EXPECT_FLOAT_EQ(o.delta[3].re, ns * 1000.0f * 6.283185f * 3e6f * 1e-8f);
  // From the back (transmittance too): substrate first, each medium with its
  // own phase thickness.
  thin::CalcStackResponse(1000.0f, t, 3, {kTrans, true}, {}, o, m);
  EXPECT_FLOAT_EQ(n_of(1), ns);
  EXPECT_FLOAT_EQ(n_of(2), n2);
  EXPECT_FLOAT_EQ(n_of(3), n1);
  EXPECT_FLOAT_EQ(o.delta[3].re, n1 * 1000.0f * 6.283185f * 1000.0f * 1e-8f);
  // The thick path leaves the media reversed: substrate, 2, 1, vacuum, with
  // the films' phases moved along.
  thin::SubstrateBlock thick;
  thick.thick = true;
  thin::CalcStackResponse(1000.0f, t, 3, {kRefl, false, true}, thick, o, m);
  EXPECT_EQ(o.nn, 3);
  EXPECT_FLOAT_EQ(n_of(0), ns);
  EXPECT_FLOAT_EQ(n_of(1), n2);
  EXPECT_FLOAT_EQ(n_of(2), n1);
  EXPECT_FLOAT_EQ(n_of(3), 1.0f);
  EXPECT_EQ(o.delta[0].re, 0.0f);
  EXPECT_FLOAT_EQ(o.delta[2].re, n1 * 1000.0f * 6.283185f * 1000.0f * 1e-8f);
  // One film: the reversal leaves it in place.
  const thin::LayerTables t2 = Tables({{2.0f, 1000.0f}, {5.0f, 3e6f}});
  thin::CalcStackResponse(1000.0f, t2, 2, {kRefl, false, true}, thick, o, m);
  EXPECT_FLOAT_EQ(n_of(0), ns);
  EXPECT_FLOAT_EQ(n_of(1), n1);
  EXPECT_FLOAT_EQ(o.delta[1].re, n1 * 1000.0f * 6.283185f * 1000.0f * 1e-8f);
}

TEST(Stack, BackSeenDoesNotChangeTransmittance) {
  const thin::LayerTables t = Tables({{4.0f, 8000.0f, {{500.0f, 900.0f, 40.0f}}}, {2.25f, 5e5f}});
  for (float w : {300.0f, 880.0f, 2500.0f})
    EXPECT_EQ(Response(w, t, 2, {kTrans}), Response(w, t, 2, {kTrans, false, true}));
}

TEST(Stack, SubstrateFromFile) {
  // The last layer's parameters are ignored; its eps and thickness come
  // from the substrate block. The same eps as parameters gives the same
  // result, front and back, coherent and thick.
  const Layer film{3.0f, 4000.0f, {{700.0f, 600.0f, 30.0f}}};
  const Layer subs{6.0f, 2e6f, {{900.0f, 250.0f, 15.0f}}};
  const thin::LayerTables params = Tables({film, subs});
  const thin::LayerTables junk = Tables({film, {77.0f, 5.0f}});
  for (float w : {240.0f, 580.0f, 1200.0f}) {
    const std::vector<float> p{900.0f, 250.0f, 15.0f};
    thin::SubstrateBlock sub;
    sub.subdata = true;
    sub.subeps = optics::OscillatorSum(w, p, 1, 6.0f);
    sub.subthk = 2e6f;
    for (Meas s : {Meas{kRefl}, Meas{kRefl, false, true}, Meas{kTrans}, Meas{kRefl, true, true},
                   Meas{kTrans, false, false, true}, Meas{kRefl, true, true, true},
                   Meas{kRefl, false, true, true}}) {
      EXPECT_EQ(Response(w, junk, 2, s, sub), Response(w, params, 2, s))
          << w << " " << s.type << s.backside << s.backseen << s.thick;
    }
  }
}

TEST(Stack, EnergyIsConserved) {
  // Lossless layers (real eps, no oscillators): R + T = 1, coherent and
  // with a thick substrate, from either side.
  const thin::LayerTables t =
      Tables({{5.8f, 1234.0f}, {2.1f, 4321.0f}, {9.0f, 777.0f}, {2.25f, 5e6f}});
  for (bool thick : {false, true})
    for (bool back : {false, true})
      for (float w = 200.0f; w < 20000.0f; w *= 1.37f) {
        const float r = Response(w, t, 4, {kRefl, back, true, thick});
        const float tr = Response(w, t, 4, {kTrans, back, true, thick});
        EXPECT_NEAR(r + tr, 1.0f, 3e-6f) << w << " thick " << thick << " back " << back;
      }
}

TEST(Stack, TransmittanceIsTheSameFromBothSides) {
  const thin::LayerTables t = Tables({{2.0f, 3000.0f, {{4000.0f, 1500.0f, 300.0f}}},
                                      {6.0f, 1500.0f, {{2500.0f, 0.0f, 800.0f}}},
                                      {2.25f, 2e6f, {{300.0f, 1000.0f, 100.0f}}}});
  for (bool thick : {false, true})
    for (float w = 300.0f; w < 9000.0f; w *= 1.21f) {
      const float front = Response(w, t, 3, {kTrans, false, false, thick});
      const float back = Response(w, t, 3, {kTrans, true, false, thick});
      EXPECT_NEAR(back, front, 2e-5f * front + 1e-9f) << w << " thick " << thick;
    }
}

TEST(Stack, ThickSlabIsTheIncoherentSumOfItsSurfaces) {
  // R = Rs + (1 - Rs)^2 Rs A / (1 - Rs^2 A), T = (1 - Rs)^2 A1 / (1 - Rs^2 A)
  // for a weakly absorbing slab (k << n: the surfaces' transmittances are 1 - Rs).
  const Layer slab{2.25f, 1e7f, {{60.0f, 700.0f, 50.0f}}};
  const thin::LayerTables t = Tables({slab});
  for (float w : {400.0f, 650.0f, 700.0f, 900.0f}) {
    std::complex<double> eps = 2.25;
    eps += 3600.0 / (490000.0 - double(w) * w - std::complex<double>(0, 50.0 * w));
    const std::complex<double> n = Index(eps);
    const double rs = std::norm((n - 1.0) / (n + 1.0));
    const double a1 = std::exp(-2.0 * n.imag() * 2.0 * M_PI * w * 1e7 * 1e-8);
    const double a = a1 * a1;
    const double r = rs + (1 - rs) * (1 - rs) * rs * a / (1 - rs * rs * a);
    const double tr = (1 - rs) * (1 - rs) * a1 / (1 - rs * rs * a);
    for (bool back : {false, true}) {
      EXPECT_NEAR(Response(w, t, 1, {kRefl, back, true, true}), r, 2e-6) << w;
      EXPECT_NEAR(Response(w, t, 1, {kTrans, back, false, true}), tr, 2e-6) << w;
    }
  }
}

TEST(Stack, ThickSubstrateIsTheCoherentStackAveragedOverItsPhase) {
  // Averaging the coherent response over one period of the substrate's
  // phase (its thickness varied by a wavelength) is the incoherent sum; an
  // independent check of both thick paths, from the front and the back.
  const Layer film1{4.0f, 2500.0f, {{3000.0f, 1800.0f, 400.0f}}};
  const Layer film2{2.0f, 1200.0f};
  const float w = 1500.0f, d = 2e6f;
  const thin::LayerTables base = Tables({film1, film2, {2.25f, d, {{40.0f, 1400.0f, 60.0f}}}});
  const std::complex<double> eps =
      2.25 + 1600.0 / (1400.0 * 1400.0 - double(w) * w - std::complex<double>(0, 60.0 * w));
  const double period = 1e8 / (2.0 * std::sqrt(eps).real() * w);  // Angstrom of one period
  for (Meas s :
       {Meas{kRefl, false, true}, Meas{kRefl, true, true}, Meas{kTrans}, Meas{kTrans, true}}) {
    double sum = 0.0;
    const int steps = 2000;
    thin::LayerTables t = base;
    for (int i = 0; i < steps; ++i) {
      t.p[2][4] = static_cast<float>(d + period * (i + 0.5) / steps);
      sum += Response(w, t, 3, s);
    }
    // The incoherent sum at the mean thickness of the average (A changes
    // along the period by 1e-3 of itself).
    Meas thick = s;
    thick.thick = true;
    t.p[2][4] = static_cast<float>(d + period / 2);
    EXPECT_NEAR(Response(w, t, 3, thick), sum / steps, 5e-5) << s.type << " back " << s.backside;
  }
}

TEST(Stack, ZeroDenominatorsHaveFiniteLimits) {
  // An oscillator exactly at its centre with zero width: eps -> i infinity,
  // the layer reflects fully (R -> 1, T -> 0).
  const thin::LayerTables pole =
      Tables({{2.0f, 50000.0f, {{500.0f, 1000.0f, 0.0f}}}, {2.25f, 1e6f}});
  for (Meas s : {Meas{kRefl}, Meas{kRefl, false, true}, Meas{kTrans}, Meas{kRefl, true, true, true},
                 Meas{kTrans, false, false, true}}) {
    const float v = Response(1000.0f, pole, 2, s);
    EXPECT_TRUE(std::isfinite(v));
    if (s.type == kTrans) EXPECT_NEAR(v, 0.0f, 1e-6f);
    else if (!s.backside) EXPECT_NEAR(v, 1.0f, 1e-5f);
    else EXPECT_TRUE(v > 0.0f && v <= 1.0f);
  }
  // A zero strength at its pole adds nothing.
  const thin::LayerTables none = Tables({{2.0f, 500.0f, {{0.0f, 1000.0f, 0.0f}}}, {2.25f, 1e6f}});
  const thin::LayerTables bare = Tables({{2.0f, 500.0f}, {2.25f, 1e6f}});
  EXPECT_EQ(Response(1000.0f, none, 2, {kTrans}), Response(1000.0f, bare, 2, {kTrans}));
  // Layers with eps = 0 (two of them side by side): the limit of an index
  // going to 0, whose layer matrix is [[1, -i k0 d], [0, 1]]. On a
  // semi-infinite substrate of index ns: r = (1 - ns - i k0 d ns) / (1 + ns - i k0 d ns).
  const thin::LayerTables zeros = Tables({{0.0f, 500.0f}, {0.0f, 800.0f}, {2.25f, 1e6f}});
  const double k0d = 2.0 * M_PI * 700.0 * 1300.0 * 1e-8, ns = 1.5;
  const std::complex<double> b(1.0, -k0d * ns);
  const double want = std::norm((b - ns) / (b + ns));
  EXPECT_NEAR(Response(700.0f, zeros, 3, {kRefl}), want, 2e-3);
  for (Meas s : {Meas{kTrans}, Meas{kRefl, false, true, true}, Meas{kRefl, true, true}})
    EXPECT_TRUE(std::isfinite(Response(700.0f, zeros, 3, s)));
}

TEST(Stack, LayerCountsAreHeld) {
  // More layers than the slots, counts beyond a slot: held, never read past.
  thin::LayerTables t = Tables({{2.0f, 100.0f}});
  for (int l = 1; l < thin::kLayers; ++l) t.p[l] = t.p[0], t.nt[l] = 2;
  EXPECT_EQ(Response(500.0f, t, 40, {kTrans}), Response(500.0f, t, 12, {kTrans}));
  t.nt[0] = 9999;
  t.nosc[0] = -5;
  EXPECT_TRUE(std::isfinite(Response(500.0f, t, 1, {kTrans})));
  t.nt[0] = 2;
  t.nosc[0] = 60;  // no room for oscillators in two terms
  EXPECT_EQ(Response(500.0f, t, 1, {kTrans}),
            Response(500.0f, Tables({{2.0f, 100.0f}}), 1, {kTrans}));
}

TEST(SubstrateEps, SmallAngleThresholds) {
  // Below phi 0.1 with R above 0.995 the small-angle form; at either
  // threshold the exact (1 + r) / (1 - r).
  auto exact = [](float r, float phi) {
    const std::complex<double> a = std::sqrt(double(r)) * std::exp(std::complex<double>(0, phi));
    const std::complex<double> n = (1.0 + a) / (1.0 - a);
    return n * n;
  };
  auto small = [](float r, float phi) {
    const double s = std::sqrt(double(r));
    const double d = (1 - s) * (1 - s) + double(phi) * phi * s;
    const std::complex<double> n((1 - r) / d, 2 * s * phi / d);
    return n * n;
  };
  struct Case {
    float r, phi;
    bool small_form;
  };
  for (const Case& c : {Case{0.999f, 0.05f, true}, Case{0.999f, 0.1f, false},
                        Case{0.995f, 0.05f, false}, Case{0.5f, 1.2f, false}}) {
    const std::complex<float> eps = thin::SubstrateEps(c.r, c.phi);
    const std::complex<double> want = c.small_form ? small(c.r, c.phi) : exact(c.r, c.phi);
    EXPECT_NEAR(eps.real(), want.real(), 3e-5 * std::abs(want)) << c.r << " " << c.phi;
    EXPECT_NEAR(eps.imag(), want.imag(), 3e-5 * std::abs(want)) << c.r << " " << c.phi;
  }
  // The two forms differ at these points by more than that, so the choice shows.
  for (const Case& c :
       {Case{0.999f, 0.05f, true}, Case{0.999f, 0.1f, false}, Case{0.995f, 0.05f, false}})
    EXPECT_GT(std::abs(small(c.r, c.phi) - exact(c.r, c.phi)), 2e-4 * std::abs(exact(c.r, c.phi)));
}

TEST(ThickRule, CoarseSpectraTreatTheSubstrateAsThick) {
  // 1e8 / (2 d) = 50 cm-1 for d = 1e6 Angstrom.
  const e2e::Result r = e2e::RunInChild(e2e::ScratchDir("thickrule"), "", [] {
    thin::SubstrateBlock sub;
    EXPECT_FALSE(thin::ApplyThickRule(0.0f, 4900.0f, 100, 1e6f, sub));  // 49 cm-1
    EXPECT_FALSE(sub.thick);
    EXPECT_TRUE(thin::ApplyThickRule(0.0f, 5100.0f, 100, 1e6f, sub));
    EXPECT_TRUE(sub.thick);
    EXPECT_FALSE(thin::ApplyThickRule(0.0f, 5100.0f, 100, 1e6f, sub));  // already thick
  });
  EXPECT_EQ(r.out, "Resolution too low to see fringes; substrate treated as        \"thick\".\n");
}

// ---------------------------------------------------------------- fast path

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(StackResponses, BitIdenticalToThePlainLoop) {
  const thin::LayerTables t =
      Tables({{2.0f, 3000.0f, {{4000.0f, 1500.0f, 300.0f}}},
              {6.0f, 1500.0f, {{2500.0f, 0.0f, 800.0f}, {90.0f, 640.0f, -9.0f}}},
              {1.0f, 4e4f, {{30000.0f, 0.0f, 300.0f}}},
              {2.25f, 2e6f, {{300.0f, 1000.0f, 100.0f}}}});
  struct Config {
    Meas s;
    bool subdata;
  };
  const Config configs[] = {
      {{kRefl}, false},
      {{kRefl, false, true}, false},
      {{kTrans}, false},
      {{kRefl, false, true, true}, false},
      {{kTrans, false, false, true}, false},
      {{kRefl, true, true}, false},
      {{kRefl, true, true, true}, false},
      {{kTrans, true, false, true}, false},
      {{kRefl, false, true, true}, true},
      {{kRefl, true, true, true}, true},
      {{kTrans}, true},
  };
  for (int n : {1, 15, 16, 17, 33, 1000, 5003}) {
    std::vector<float> x(static_cast<std::size_t>(n)), e1(x.size()), e2(x.size());
    for (int i = 0; i < n; ++i) {
      // A log grid from 20 to 40000 cm-1 with one point at a pole.
      x[static_cast<std::size_t>(i)] =
          20.0f * std::pow(2000.0f, float(i) / float(std::max(n - 1, 1)));
      e1[static_cast<std::size_t>(i)] = 5.0f + 0.001f * float(i);
      e2[static_cast<std::size_t>(i)] = 0.01f * float(i % 7);
    }
    if (n > 20) x[7] = 1000.0f;
    for (const Config& c : configs) {
      thin::SubstrateBlock sub;
      sub.thick = c.s.thick;
      sub.subdata = c.subdata;
      sub.subthk = 1.5e6f;
      const thin::SampleBlock sample{c.s.type, c.s.backside, c.s.backseen};
      std::vector<float> serial(x.size()), fast(x.size(), -1.0f), one(x.size(), -1.0f);
      thin::StackResponsesSerial(x, t, 4, sample, sub, e1, e2, serial);
      thin::StackResponses(x, t, 4, sample, sub, e1, e2, fast);
      thin::StackResponses(x, t, 4, sample, sub, e1, e2, one, 1);
      EXPECT_TRUE(SameBits(serial, fast))
          << n << " type " << c.s.type << c.s.backside << c.s.backseen << c.s.thick << c.subdata;
      EXPECT_TRUE(SameBits(serial, one)) << n;
      for (int lanes : thin::detail::AvailableLanes()) {
        std::vector<float> k(x.size(), -1.0f);
        thin::detail::ResponsesWithLanes(lanes, x, t, 4, sample, sub, e1, e2, k);
        EXPECT_TRUE(SameBits(serial, k)) << n << " lanes " << lanes;
      }
      for (float v : serial) ASSERT_TRUE(std::isfinite(v));
    }
  }
}

}  // namespace
