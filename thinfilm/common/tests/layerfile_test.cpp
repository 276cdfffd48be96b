// The layer parameter file: its records as a table of cases, the layout
// written, a round trip byte for byte through the dialogues, the counts the
// tables cannot hold, the retry dialogue with its run-long counter, and the
// three-spectrum program's inline reader.
#include "thinfilm/layerfile.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"
#include "records.h"
#include "stack_fixture.h"

namespace {

using thintest::Tables;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t k = text.find(part); k != std::string::npos; k = text.find(part, k + 1)) ++n;
  return n;
}

// Reads the records of one layer file into layer 2 of fresh tables.
struct Read {
  thin::LayerTables t;
  optics::PrmStatus status;
  optics::PrmCounts counts;
  float kept = 0.0f;
  Read(std::vector<std::string> lines, thin::LayerReading how = thin::LayerReading::kTermLines) {
    e2e::Lines source(std::move(lines));
    status = thin::ReadLayerRecords(source, how, 2, t, kept, counts);
  }
  float p(int j) const { return t.p[1][static_cast<std::size_t>(j - 1)]; }
  float dp(int j) const { return t.dp[1][static_cast<std::size_t>(j - 1)]; }
  float sig(int j) const { return t.sigmap[1][static_cast<std::size_t>(j - 1)]; }
  int iord(int j) const { return t.iord[1][static_cast<std::size_t>(j - 1)]; }
};

TEST(LayerRecords, TermRecords) {
  struct Case {
    std::string record;
    int iord;
    float p, dp, sig;
  };
  // Term 2 of a two-term layer, after a first record "4 7" (its first field
  // is the one kept for an empty first field).
  const Case cases[] = {
      {"2.5", 2, 2.5f, 0.25f, 0.025f},                // a bare value: free in natural order
      {"0 2.5", 0, 2.5f, 0.25f, 0.025f},              // fixed
      {"3 -1200 0 0", 3, -1200.0f, -120.0f, -12.0f},  // explicit zeros are missing fields
      {"2.9 1 0.5 0.2", 2, 1.0f, 0.5f, 0.2f},         // an order number is truncated
      {"0,2.5", 0, 2.5f, 0.25f, 0.025f},              // commas separate fields
      {"0\t2.5\t1", 0, 2.5f, 1.0f, 0.025f},           // and tabs
      {"  ,2.5", 4, 2.5f, 0.25f, 0.025f},             // empty first field: the previous one
      {"1 5 2 / note", 1, 5.0f, 2.0f, 0.05f},         // text after "/" ignored
  };
  for (const Case& c : cases) {
    Read r({"    2     0", "4 7", c.record});
    ASSERT_EQ(r.status, optics::PrmStatus::kOk) << c.record;
    EXPECT_EQ(r.iord(2), c.iord) << c.record;
    EXPECT_FLOAT_EQ(r.p(2), c.p) << c.record;
    EXPECT_FLOAT_EQ(r.dp(2), c.dp) << c.record;
    EXPECT_FLOAT_EQ(r.sig(2), c.sig) << c.record;
    EXPECT_EQ(r.t.nt[1], 2);
  }
}

TEST(LayerRecords, BlankRecordsAndWhatFollows) {
  // Blank records before any term record are skipped; the comment lines
  // after the last term are not read.
  e2e::Lines source({"    5     1", "", "1 100", "2 200", "3 30", " ", "  ", "4 2.5", "5 1000",
                     "Sample film 7", "not a number"});
  thin::LayerTables t;
  float kept = 0;
  optics::PrmCounts counts;
  ASSERT_EQ(thin::ReadLayerRecords(source, thin::LayerReading::kTermLines, 1, t, kept, counts),
            optics::PrmStatus::kOk);
  EXPECT_EQ(source.used(), 9u);
  EXPECT_EQ(t.nosc[0], 1);
  EXPECT_EQ(t.p[0][4], 1000.0f);
}

TEST(LayerRecords, CountsTheTablesCannotHold) {
  struct Case {
    std::string counts;
    optics::PrmStatus status;
  };
  const Case cases[] = {
      {"  153     1", optics::PrmStatus::kTooManyTerms},
      {"70000     1", optics::PrmStatus::kTooManyTerms},   // beyond 16 bits
      {"  152    51", optics::PrmStatus::kTooManyGroups},  // 3 NOSC + 2 would not fit
      {"    5    -1", optics::PrmStatus::kBadCounts},
      {"   -5     1", optics::PrmStatus::kBadCounts},
      {"    0     0", optics::PrmStatus::kBadCounts},
      {"  2.5     0", optics::PrmStatus::kNoCounts},
  };
  for (const Case& c : cases) {
    for (thin::LayerReading how : {thin::LayerReading::kTermLines, thin::LayerReading::kOneList}) {
      Read r({c.counts, "1 1 1 1"}, how);
      EXPECT_EQ(r.status, c.status) << c.counts;
      EXPECT_EQ(r.t.nt[1], 0) << c.counts;  // nothing taken
    }
  }
  Read ok({"  152    50"}, thin::LayerReading::kTermLines);
  EXPECT_EQ(ok.status, optics::PrmStatus::kShort);
}

TEST(LayerRecords, OneListRead) {
  // Groups of four run on across records; no defaults; NT sizes the read.
  Read r({"    8     2", "1 100 10 1 2 200", "20 2", "", "3 30 3 .3  4 150 15 1.5",
          "5 250 25 2.5 6 40 4 .4 7 2.5 .25 .025", "8 900 90 9", "Sample"},
         thin::LayerReading::kOneList);
  ASSERT_EQ(r.status, optics::PrmStatus::kOk);
  EXPECT_EQ(r.iord(8), 8);
  EXPECT_EQ(r.p(2), 200.0f);
  EXPECT_EQ(r.dp(2), 20.0f);
  EXPECT_EQ(r.sig(2), 2.0f);
  EXPECT_EQ(r.p(8), 900.0f);
}

TEST(LayerRecords, WrittenLayout) {
  // NT = 5: three terms, a separator, two terms, no separator, the header
  // lines that belong in the file.
  thin::LayerTables t = Tables({{2.25f, 1e6f}, {3.5f, 2000.0f, {{1234.5f, 456.25f, 0.5f}}}});
  t.iord[1] = {1, 0, 2, 12, 0};
  t.sigmap[1] = {0.025f, 1.5f, -12.0f, 0.0f, 3000.0f};
  const std::vector<std::string> head{"Film A on glass", "", "/* not this", "  1000 data points",
                                      "measured 3 May   "};
  const std::vector<std::string> want{
      "    5         1",
      " 1      1234.5000      123.4500        .3E-01",
      " 0       456.2500       45.6250        2.    ",
      " 2          .5000         .0500       -.1E+02",
      " ",
      "12         3.5000         .3500        .0E+00",
      " 0      2000.0000      200.0000        .3E+04",
      "Film A on glass",
      "measured 3 May",
  };
  EXPECT_EQ(thin::LayerRecords(t, 2, head, 3), want);
}

// ------------------------------------------------------------- dialogues

const std::string kLayerFile =
    "    5         1\r\n"
    " 1       800.0000       80.0000        8.    \r\n"
    " 2       450.0000       45.0000        5.    \r\n"
    " 0        15.0000        1.5000        .2    \r\n"
    " \r\n"
    " 3         3.2000         .3200        .3E-01\r\n"
    " 4      8000.0000      800.0000        .8E+02\r\n"
    "Film on glass\r\n";

TEST(LayerFile, RoundTripByteForByte) {
  const std::filesystem::path dir = e2e::ScratchDir("layer-roundtrip");
  e2e::WriteFile(dir / "film.prm", kLayerFile);
  const e2e::Result r = e2e::RunInChild(dir, "copy\n", [] {
    thin::LayerTables t;
    fit::PrmSession session;
    std::string name = "film.prm";
    ASSERT_TRUE(thin::ReadPRM2D(1, t, name, session));
    std::string out, def;
    const std::vector<std::string> head{"Film on glass"};
    ASSERT_TRUE(thin::WritParm2D(t, 1, head, out, def, 3));
    EXPECT_EQ(out, "copy.PRM");
    EXPECT_EQ(def, "copy.PRM");
  });
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(e2e::ReadFile(dir / "copy.PRM"), kLayerFile);
  EXPECT_EQ(r.out, "Layer  1: Parameter output file? (*.PRM) (<cr> if none) copy\n");
}

TEST(LayerFile, OutputNameDialogue) {
  const std::filesystem::path dir = e2e::ScratchDir("layer-names");
  e2e::WriteFile(dir / "old.PRM", "keep\r\n");
  const e2e::Result r = e2e::RunInChild(dir, "/\n/\nn\nnew\n\n", [] {
    const thin::LayerTables t = Tables({{2.0f, 100.0f}});
    const std::vector<std::string> head;
    std::string out, def;
    EXPECT_FALSE(thin::WritParm2D(t, 1, head, out, def, 3));  // "/" without a default
    def = "old.PRM";
    EXPECT_TRUE(thin::WritParm2D(t, 1, head, out, def, 3));  // "/" takes it; "n"; "new"
    EXPECT_EQ(out, "new.PRM");
    EXPECT_EQ(def, "new.PRM");
    EXPECT_FALSE(thin::WritParm2D(t, 1, head, out, def, 3));  // blank: nothing
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(e2e::ReadFile(dir / "old.PRM"), "keep\r\n");
  EXPECT_EQ(e2e::Unix(e2e::ReadFile(dir / "new.PRM")),
            "    2         0\n 1         2.0000         .2000        .0E+00\n"
            " 2       100.0000       10.0000        .0E+00\n");
  EXPECT_TRUE(Contains(r.out, "Layer  1: Parameter file? (*.PRM) (<cr> if none, / ==> old.PRM) /"));
  EXPECT_TRUE(Contains(r.out, "?-WritParm-W-File old.PRM exists. Overwrite? (N) n"));
  EXPECT_TRUE(Contains(r.out, "Output file for PARAMETERS? (<cr> if none) new"));
}

TEST(LayerFile, UnwritableTermWritesNothing) {
  const std::filesystem::path dir = e2e::ScratchDir("layer-unwritable");
  const e2e::Result r = e2e::RunInChild(dir, "big\n", [] {
    const thin::LayerTables t = Tables({{2.0f, 5e9f}});  // too wide for F14.4
    std::string out, def;
    EXPECT_FALSE(thin::WritParm2D(t, 1, {}, out, def, 3));
    EXPECT_TRUE(out.empty());
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "big.PRM"));
  EXPECT_TRUE(Contains(r.out, "?-WritParm-E-Term 2 of layer 1 cannot be written"));
}

TEST(LayerFile, RetryDialogueGivesUpOnTheFifthFailure) {
  // Two failures in an earlier read of the run, then three more here: the
  // fifth gives up at once, with the layer as it was and the name blank.
  const std::filesystem::path dir = e2e::ScratchDir("layer-retry");
  const e2e::Result r = e2e::RunInChild(dir, "\nnope2\n\nnope3\n\n", [] {
    thin::LayerTables t = Tables({{2.0f, 100.0f}});
    fit::PrmSession session;
    session.failures = 2;
    std::string name = "nope1";
    EXPECT_FALSE(thin::ReadPRM2D(1, t, name, session));
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(session.failures, 5);
    EXPECT_EQ(t.p[0][0], 2.0f);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Count(r.out, "?-ReadPrm2D-E-File not found!"), 3);
  EXPECT_EQ(Count(r.out, "File for parameter input? "), 2);
}

TEST(LayerFile, TooManyTermsStops) {
  const std::filesystem::path dir = e2e::ScratchDir("layer-toomany");
  e2e::WriteFile(dir / "big.prm", "  153     1\r\n");
  const e2e::Result r = e2e::RunInChild(dir, "", [] {
    thin::LayerTables t;
    fit::PrmSession session;
    std::string name = "big.prm";
    thin::ReadPRM2D(1, t, name, session);
    ADD_FAILURE() << "not stopped";
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "\a?-ReadPRM2D-F-No. of terms (153)  > Nparams152\nStop - Program terminated.\n");
}

TEST(LayerFile, InlineReader) {
  const std::filesystem::path dir = e2e::ScratchDir("layer-inline");
  // NOSC 2 with NT 5: five groups read, NT re-derived as 8; terms 6 .. 8
  // keep what the driver left there.
  e2e::WriteFile(dir / "a.prm",
                 "5 2\n1 100 10 1\n2 200 20 2\n3 30 3 .3\n4 150 15 1.5\n5 250 25 2.5\n");
  e2e::WriteFile(dir / "big.prm", "200 2\n");
  const e2e::Result r = e2e::RunInChild(dir, "\n", [] {
    thin::LayerTables t;
    std::string name = "a.prm";
    EXPECT_EQ(thin::ReadLayerInline(3, t, name), thin::InlineRead::kRead);
    EXPECT_EQ(t.nt[2], 8);
    EXPECT_EQ(t.nosc[2], 2);
    EXPECT_EQ(t.p[2][4], 250.0f);
    EXPECT_EQ(t.p[2][5], 0.0f);
    name = "big.prm";
    EXPECT_EQ(thin::ReadLayerInline(3, t, name), thin::InlineRead::kTooMany);
    EXPECT_EQ(t.nt[2], 8);
    name = "missing.prm";
    EXPECT_EQ(thin::ReadLayerInline(3, t, name), thin::InlineRead::kNotFound);
    EXPECT_TRUE(name.empty());
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Contains(r.out, "?-Pulv-W-File not found! "));
}

}  // namespace
