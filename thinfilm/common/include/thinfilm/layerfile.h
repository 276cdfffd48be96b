// The layer parameter file of the thin-film programs: one layer's model.
//
// Layout, one record a line (CR LF):
//   count record  NT right-justified in columns 1-5, five blanks, NOSC in
//                 columns 11-15
//   NT records    one term each: Iter in 2 columns (wider only when it does
//                 not fit), a blank, Parm in F14.4, a blank, DeltaParm in
//                 F13.4, a blank, SigmaParm in G13.1
//   " "           after every NGROUP-th term record (not after the last one
//                 unless NT is a multiple of NGROUP)
//   comments      the header lines of the data (not blank, not beginning with
//                 "/*", not holding "data points"), without trailing blanks
// The terms are those of the layer tables (thinfilm/layers.h): per
// oscillator its strength, centre frequency and width, then eps_inf, then
// the thickness in Angstrom. Iter 0 fixes a term; k >= 1 makes it the k-th
// term of its layer varied in each grid-search pass.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "console/listread.h"
#include "fitting/prm.h"
#include "optics/prmfile.h"
#include "thinfilm/layers.h"

namespace thin {

// The records of layer L (1-based) of TABLES: its NT(L) terms and NOSC(L),
// the group size NGROUP (3 in both programs) and the header lines HEAD.
std::vector<std::string> LayerRecords(const LayerTables& tables, int l,
                                      std::span<const std::string> head, int ngroup);

// The 1-based number of the first term of layer L that the record layout
// cannot hold (a value too wide for its field, or not finite), 0 when every
// term can be written.
int FirstUnwritableTerm(const LayerTables& tables, int l);

// How a layer's terms are read.
enum class LayerReading {
  kTermLines,  // one record per term (blank records skipped), shortened records
               // completed: a bare value is a free term in natural order, a
               // missing step is Parm / 10, a missing uncertainty Parm / 100;
               // fields cut by blanks, tabs and commas; an empty first field
               // keeps the one before it (KEPT_FIRST, run-long)
  kOneList,    // one free-format read of NT groups of four values, no defaults
};

// Reads layer L (1-based) from SOURCE: the counts (NT at most 152, NOSC 0 to
// 50, so that 3 NOSC + 2 fits too; counts beyond 16 bits are refused like
// any other out of range), then the terms. On kOk NT(L), NOSC(L) and terms
// 1 .. NT of P, DP, SIGMAP and IORD are set; otherwise TABLES is unchanged.
// COUNTS receives what the count record said.
optics::PrmStatus ReadLayerRecords(con::RecordSource& source, LayerReading how, int l,
                                   LayerTables& tables, float& kept_first,
                                   optics::PrmCounts& counts);

// ReadPRM2D: reads layer L from the file FNAME (60 characters in the layout
// of the prompts; names are kept whole). A file that cannot be opened: the
// retry dialogue (" ?-ReadPrm2D-E-File not found!", the pause, " File for
// parameter input? "), with the failures counted for the whole run in
// SESSION; the fifth gives up at once, and so does a blank answer. Counts
// the tables cannot hold stop the program with "?-ReadPRM2D-F-No. of terms
// (NT)  > Nparams152" (or its fellows); a short or unreadable file is the
// run-time input error. Returns false when it gave up: FNAME is blank and
// the layer as it was, for the driver to take at the keyboard.
bool ReadPRM2D(int l, LayerTables& tables, std::string& fname, fit::PrmSession& session);

// What the inline reader of the three-spectrum program found.
enum class InlineRead {
  kRead,      // the layer is read (NT re-derived as 3 NOSC + 2)
  kNotFound,  // the file cannot be opened: warned, paused, FNAME blank;
              // the driver asks for the layer's file again
  kTooMany,   // counts beyond the tables: nothing read; the driver restores
              // its screen and stops with "?-Pulv-F-No. of terms > Nparams"
};

// The three-spectrum program's reader of layer L: one free-format read of
// the file's NT groups of four, then NT(L) = 3 NOSC(L) + 2 (the count in the
// file only sizes the read). A file that cannot be opened writes " ", BEL,
// "?-Pulv-W-File not found! " and pauses with the retry text, without a
// limit on the failures. A short or unreadable table is the run-time input
// error.
InlineRead ReadLayerInline(int l, LayerTables& tables, std::string& fname);

// WritParm2D: the output name of layer L, then its file. DEFNAME blank:
// " Layer  L: Parameter output file? (*.PRM) (<cr> if none) " (a blank
// answer or "/" writes nothing); otherwise " Layer  L: Parameter file?
// (*.PRM) (<cr> if none, / ==> DEFNAME) " (a blank answer writes nothing,
// "/" takes DEFNAME). ".PRM" is added to a name without "."; an existing
// file is replaced only after "Y". On return OUTNAME is the name written
// (and DEFNAME too), or the answer that wrote nothing. A term the layout
// cannot hold writes nothing, with an E-message. Returns true when the file
// was written.
bool WritParm2D(const LayerTables& tables, int l, std::span<const std::string> head,
                std::string& outname, std::string& defname, int ngroup = 3);

}  // namespace thin
