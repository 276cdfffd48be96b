/*
 * Moves the parameter column of one layer between LayerTables and the records of a PRM file. Both
 * readers go through ReadLayerRecords, which differs only in how the term records are parsed; the
 * writer asks for a name, checks that the layer can be written, then hands the records of
 * LayerRecords to the file. Layer numbers count from 1 and are clamped to the table, so a number
 * out of range acts on the nearest layer.
 */
#include "thinfilm/layerfile.h"

#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "console/datafile.h"
#include "console/fixedfmt.h"
#include "console/text.h"
#include "platform/files.h"

namespace thin {

namespace {

// Layer records are read as 80 characters.
constexpr std::size_t kLineLen = 80;

// The column of one term record, and whether it fits its field.
std::string Field(float v, int width, bool general) {
  return general ? con::FmtG(v, width, 1) : con::FmtF(v, width, 4);
}

// LayerRecords and FirstUnwritableTerm share this text, so the check sees exactly what the file
// would hold.
std::string TermRecord(const LayerTables& t, std::size_t l, std::size_t j) {
  return optics::FormatIter(t.iord[l][j]) + " " + Field(t.p[l][j], 14, false) + " " +
         Field(t.dp[l][j], 13, false) + " " + Field(t.sigmap[l][j], 13, true);
}

int Terms(const LayerTables& t, std::size_t l) { return std::clamp(t.nt[l], 0, kTerms); }

// The layer slot of a 1-based layer number.
std::size_t Slot(int l) { return static_cast<std::size_t>(std::clamp(l, 1, kLayers) - 1); }

}  // namespace

std::vector<std::string> LayerRecords(const LayerTables& t, int l,
                                      std::span<const std::string> head, int ngroup) {
  const std::size_t ls = Slot(l);
  std::vector<std::string> out;
  out.push_back(con::FmtI(t.nt[ls], 5) + "     " + con::FmtI(t.nosc[ls], 5));
  int in_group = 0;
  for (int j = 0; j < Terms(t, ls); ++j) {
    out.push_back(TermRecord(t, ls, static_cast<std::size_t>(j)));
    // With ngroup 3 and 8 terms a blank record follows terms 3 and 6. An ngroup of 0 or less is
    // never reached by the counter, so no separators are written.
    if (++in_group == ngroup) {
      out.push_back(" ");
      in_group = 0;
    }
  }
  for (const std::string& h : head)
    if (optics::IsHeadRecord(h)) out.push_back(con::Trim(h));
  return out;
}

// Returns the 1-based number of the first bad term, or 0 if the whole layer can be written.
int FirstUnwritableTerm(const LayerTables& t, int l) {
  const std::size_t ls = Slot(l);
  for (int j = 0; j < Terms(t, ls); ++j) {
    const std::size_t js = static_cast<std::size_t>(j);
    for (float v : {t.p[ls][js], t.dp[ls][js], t.sigmap[ls][js]})
      if (!std::isfinite(v)) return j + 1;
    // A finite value can still be too wide for its field, which shows as asterisks in the
    // formatted record.
    if (TermRecord(t, ls, js).find('*') != std::string::npos) return j + 1;
  }
  return 0;
}

// The read works on a copy of the column, written back only on kOk, so a status other than kOk
// leaves the layer as it was. kept_first is used by the kTermLines form alone.
optics::PrmStatus ReadLayerRecords(con::RecordSource& source, LayerReading how, int l,
                                   LayerTables& t, float& kept_first, optics::PrmCounts& counts) {
  const std::size_t ls = Slot(l);
  // The layer's column as a parameter table: terms beyond the file's NT
  // keep what they hold.
  optics::ParamTable table(kTerms);
  // The whole column is copied, not just NT terms, because the copy back overwrites all kTerms
  // entries.
  for (std::size_t j = 0; j < static_cast<std::size_t>(kTerms); ++j) {
    table.parm[j] = t.p[ls][j];
    table.dparm[j] = t.dp[ls][j];
    table.sigma[j] = t.sigmap[ls][j];
    table.iter[j] = t.iord[ls][j];
  }
  table.npar = t.nt[ls];
  table.nosc = t.nosc[ls];
  const optics::PrmStatus status =
      how == LayerReading::kTermLines
          ? optics::ReadPrmLines(source, kTerms, 3, table, kept_first, &counts,
                                 optics::PrmFields::kSeparators)
          : optics::ReadPrmList(source, kTerms, 3, table, &counts);
  if (status != optics::PrmStatus::kOk) return status;
  for (std::size_t j = 0; j < static_cast<std::size_t>(kTerms); ++j) {
    t.p[ls][j] = table.parm[j];
    t.dp[ls][j] = table.dparm[j];
    t.sigmap[ls][j] = table.sigma[j];
    t.iord[ls][j] = table.iter[j];
  }
  t.nt[ls] = table.npar;
  t.nosc[ls] = table.nosc;
  return status;
}

bool ReadPRM2D(int l, LayerTables& t, std::string& fname, fit::PrmSession& session) {
  plat::TextFile file;
  if (!fit::OpenPrmFile(file, fname, session, "ReadPrm2D")) return false;
  con::FileRecords records(file, kLineLen);
  optics::PrmCounts counts;
  const optics::PrmStatus status =
      ReadLayerRecords(records, LayerReading::kTermLines, l, t, session.kept_first, counts);
  // The file's own error is fetched before Close and reported ahead of the parse status, since a
  // broken read can also look like short or bad records.
  const bool failed = file.Failed();
  file.Close();
  if (failed) con::RuntimeError("error reading " + fname);
  if (status != optics::PrmStatus::kOk)
    fit::PrmReadFailed(status, counts, kTerms, "ReadPRM2D", fname);
  return true;
}

InlineRead ReadLayerInline(int l, LayerTables& t, std::string& fname) {
  fname = con::Trim(fname);
  plat::TextFile file;
  std::string error;
  if (fname.empty() || !plat::FileExists(fname) || !file.Open(fname, error)) {
    con::Prompt(con::Message("Pulv", 'W', "File not found! "));
    con::Pause(con::kRetryPause);
    fname.clear();
    return InlineRead::kNotFound;
  }
  con::FileRecords records(file, kLineLen);
  optics::PrmCounts counts;
  float unused = 0.0f;
  const optics::PrmStatus status =
      ReadLayerRecords(records, LayerReading::kOneList, l, t, unused, counts);
  const bool failed = file.Failed();
  file.Close();
  if (failed) con::RuntimeError("error reading " + fname);
  switch (status) {
    case optics::PrmStatus::kOk:
      break;
    // The layer still holds its previous terms here, and fname keeps the trimmed name.
    case optics::PrmStatus::kTooManyTerms:
    case optics::PrmStatus::kTooManyGroups:
    case optics::PrmStatus::kBadCounts:
      return InlineRead::kTooMany;
    case optics::PrmStatus::kNoCounts:
    case optics::PrmStatus::kShort:
    case optics::PrmStatus::kNotNumber:
      con::RuntimeError("parameter file " + fname + ": " + std::string(optics::PrmProblem(status)));
  }
  const std::size_t ls = Slot(l);
  // NT follows from the oscillator count, not from the file's NT: 2 oscillators give 3 * 2 + 2 =
  // 8, with eps_inf as term 7 and the thickness as term 8, where StackResponse looks for them.
  t.nt[ls] = 3 * t.nosc[ls] + 2;
  return InlineRead::kRead;
}

bool WritParm2D(const LayerTables& t, int l, std::span<const std::string> head,
                std::string& outname, std::string& defname, int ngroup) {
  const std::string layer = " Layer " + con::FmtI(l, 2);
  if (!fit::AskPrmOutputName(layer + ": Parameter output file? (*.PRM) (<cr> if none) ",
                             layer + ": Parameter file? (*.PRM) (<cr> if none, / ==> " +
                                 con::Cut(con::Trim(defname), con::kNameLen) + ") ",
                             outname, defname))
    return false;
  // Checked before anything is written, so a refused layer does not touch the output file. outname
  // is then cleared and defname keeps the earlier default.
  const int bad = FirstUnwritableTerm(t, l);
  if (bad > 0) {
    con::Write(con::Message("WritParm", 'E',
                            "Term " + std::to_string(bad) + " of layer " + std::to_string(l) +
                                " cannot be written (too large or not a number); " + outname +
                                " not written."));
    con::NoteFailure();
    outname.clear();
    return false;
  }
  defname = outname;
  fit::WritePrmFile(outname, LayerRecords(t, l, head, ngroup));
  return true;
}

}  // namespace thin
