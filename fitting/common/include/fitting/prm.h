// The fit parameter file's dialogues: WritParm's output name, ReadPRM's
// retry, and the fix/free flags typed for one oscillator. The file's records
// are those of optics/prmfile.h.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "optics/prmfile.h"
#include "platform/files.h"

namespace fit {

// What ReadPRM keeps for the whole run.
struct PrmSession {
  int failures = 0;         // failed opens so far (never reset)
  float kept_first = 0.0f;  // the first field kept from line to line
};

// The open of a parameter file for reading, with the retry dialogue: a file
// that cannot be opened writes " ", BEL, "?-TAG-E-File not found!", the pause
// 'Enter "DIR <filespec>" for directory, <cr> to retry.', blanks NAME and
// counts the failure in SESSION; the fifth failed open of the run gives up
// at once, otherwise " File for parameter input? " is asked (a blank answer
// gives up). True with FILE open; false with NAME blank.
bool OpenPrmFile(plat::TextFile& file, std::string& name, PrmSession& session,
                 std::string_view tag);

// The end of a read whose STATUS is not kOk: counts the table cannot hold
// stop the program with "?-TAG-F-No. of terms (NPAR)  > Nparams LIMIT" (or
// its fellows for too many oscillators, a count below 1 and a negative
// oscillator count); anything else is the run-time input error on NAME.
[[noreturn]] void PrmReadFailed(optics::PrmStatus status, const optics::PrmCounts& counts,
                                int limit, std::string_view tag, const std::string& name);

// Reads the parameter file NAME (ReadPrmLines) into TABLE, whose capacity is
// at least LIMIT (152 in Merat and Merune, 100 in Gostar and Dasvel).
// A file that cannot be opened: " ", BEL, "?-ReadPrm-E-File not found!", the
// pause 'Enter "DIR <filespec>" for directory, <cr> to retry.', NAME blanked
// and the failure counted; the fifth failed open of the run gives up at once;
// otherwise " File for parameter input? " is asked, and a blank answer gives
// up too. Giving up reads nothing: TABLE stays as it was and NAME is blank
// (the caller's give-up path). Counts the table cannot hold stop the program
// with "?-ReadPRM-F-No. of terms (NPAR)  > Nparams LIMIT" (or its fellows
// for a count below 1, for fewer than MIN_NOSC and for too many
// oscillators); a file without a readable count line, or shorter than its
// NPAR, is the run-time input error. Returns true when the file was read.
bool ReadPRM(optics::ParamTable& table, std::string& name, int limit, PrmSession& session,
             int group = 3, int min_nosc = 0);

// ReadPRM for a reader that goes on without the file: a file whose records
// do not read (no count line, fewer lines than its NPAR, a field that is no
// number, a read error) gets "?-ReadPRM-E-File NAME cannot be read
// (PROBLEM); it is left out.", NoteFailure, and TABLE stays as it was
// (kLeftOut). Giving up at the name question is kGivenUp; counts the table
// cannot hold stop the program as in ReadPRM.
enum class PrmRead { kRead, kGivenUp, kLeftOut };
PrmRead ReadPrmOrLeaveOut(optics::ParamTable& table, std::string& name, int limit,
                          PrmSession& session);

// The output-name dialogue, then the file (PrmRecords of TABLE with HEAD and
// the group size NGROUP). DEFNAME blank: " Output file for PARAMETERS? (<cr>
// if none) "; otherwise the prompt offers DEFNAME without its path and "/"
// takes it. A blank answer (or "/" without a default) writes nothing. A name
// without "." gets ".PRM"; an existing file is replaced only after "Y",
// another answer asks for another name. On return OUTNAME is the name
// written (and DEFNAME too), or the answer that wrote nothing. A value that
// is not finite writes nothing, with an E-message. Returns true when the
// file was written.
bool WritParm(const optics::ParamTable& table, std::span<const std::string> head,
              std::string& outname, std::string& defname, int ngroup);

// The name dialogue of the parameter-file writers. DEFNAME blank: ASK_NEW is
// asked, and a blank answer or "/" writes nothing; otherwise ASK_DEFAULT is
// asked, a blank answer writes nothing and "/" takes DEFNAME. A name
// without "." gets ".PRM"; an existing file is replaced only after "Y"
// (" ?-WritParm-W-File NAME exists. Overwrite? (N) "), another answer asks
// " Output file for PARAMETERS? (<cr> if none) ". True with OUTNAME the
// name to write; false with OUTNAME the answer that wrote nothing.
bool AskPrmOutputName(std::string_view ask_new, std::string_view ask_default, std::string& outname,
                      const std::string& defname);

// Writes RECORDS as the file NAME (replacing it only when complete); a file
// that cannot be written is the run-time error.
void WritePrmFile(const std::string& name, const std::vector<std::string>& records);

// Up to three fix/free flags from a typed answer: each character of a field
// (up to three) sets the next flag to its digit; an empty field between
// commas keeps a flag; text from "/" on is ignored. A blank answer or "/"
// changes nothing. '110', '1 1 0' and '1,1,0' set (1, 1, 0).
void ReadFixFlags(std::string_view answer, int& i1, int& i2, int& i3);

// The search-order repair: for each parameter, in order, whose Iter is not
// 0, every later parameter with the same Iter gets the smallest positive
// value that no parameter holds at that moment. Returns the number of
// parameters whose Iter is not 0.
int RepairIterOrder(std::span<int> iter);

}  // namespace fit
