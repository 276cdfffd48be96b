/*
 * Averages parameter files term by term, lets the user go over the result and writes it out as a
 * new parameter file. DasvelMain reads the files one after another into a single table and adds
 * each to a ParamSums, which then puts the means back into that same table. The questions on
 * oscillators and eps_inf edit the means in place, so they have to follow the averaging. The
 * search order is repaired last, just before writing.
 */
#include "dasvel.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "console/cmdline.h"
#include "console/console.h"
#include "console/datafile.h"
#include "console/driver.h"
#include "console/fixedfmt.h"
#include "console/switches.h"
#include "console/text.h"
#include "console/textpage.h"
#include "fitting/prm.h"
#include "optics/model.h"

namespace dasvel {

namespace {

constexpr int kMaxFileWords = 100;
constexpr int kMaxSwitchWords = 10;
using con::kHeadLines;

// No switch changes a setting: Q (quick) is accepted and changes nothing.
struct NoSettings {};
void Accept(NoSettings&, std::string_view) {}
constexpr con::Switch<NoSettings> kSwitches[] = {{"Q", Accept}};

using L = std::string_view;
constexpr L kHelpTitle = "Program Dasvel";
constexpr L kHelp[] = {
    L(" This program averages parameter files from  least square"),
    L("   fitting of optical data.  "),
    L(""),
    L("   It will also prompt you for the parameters in groups of"),
    L("   three: w_p, w_0 and gamma. You will also need to specify"),
    L("   eps_infty."),
    L(""),
    L(" Examples:"),
    L("   Dasvel F1A006.PRM F1B006.PRM  "),
    L("   ==> Average parameter files F1A006.PRM and F1B006.PRM"),
    L(""),
    L("   Switches may be introduced with `/' or `-', have optional"),
    L("   spaces between them, and may be in upper or lower case."),
    L(""),
    L("   /H or /? --- get Help.                /Q   --- Quick"),
};

[[noreturn]] void HelpAndEnd() {
  ShowDasvelHelp();
  con::Exit();
}

// " How many parameter files? (/ ==>   2) ", the answer on the next line.
int AskFileCount() {
  for (;;) {
    con::Write(" How many parameter files? (/ ==>   2) ");
    const std::string answer = con::ReadLine(con::kPathLen);
    if (con::KeepsDefault(answer)) return 2;
    // The integer part of the first number, from 1 on.
    const float v = con::GetNthNum(1, answer);
    // Also keeps the cast within range: 2.7 gives 2, while 0.5 and 40000 are asked again.
    if (v >= 1.0f && v < 32768.0f) return static_cast<int>(v);
    con::Write(con::Message("Dasvel", 'E', "The number of files must be at least 1."));
  }
}

}  // namespace

void ShowDasvelHelp() {
  const std::vector<std::string> lines(std::begin(kHelp), std::end(kHelp));
  con::ShowTextPage(con::CentredTitle(kHelpTitle), lines);
}

// Every sum and count starts at zero, which Add relies on.
ParamSums::ParamSums(int capacity)
    : parm(static_cast<std::size_t>(capacity)),
      dparm(static_cast<std::size_t>(capacity)),
      sigma(static_cast<std::size_t>(capacity)),
      iter(static_cast<std::size_t>(capacity)),
      files(static_cast<std::size_t>(capacity)) {}

// Terms are matched by position alone, and each keeps its own count of files. After a file of 7
// terms and one of 4, terms 1 to 4 have count 2 and terms 5 to 7 have count 1.
void ParamSums::Add(const optics::ParamTable& t) {
  // A negative NPAR is raised to 0 before the cast, which would otherwise turn it into a huge
  // count.
  const std::size_t n =
      std::min({static_cast<std::size_t>(std::max(t.npar, 0)), parm.size(), t.parm.size()});
  for (std::size_t i = 0; i < n; ++i) {
    iter[i] += t.iter[i];
    parm[i] += t.parm[i];
    dparm[i] += t.dparm[i];
    sigma[i] += t.sigma[i];
    ++files[i];
  }
}

void ParamSums::AverageInto(optics::ParamTable& t, int npar) const {
  const std::size_t n =
      std::min({static_cast<std::size_t>(std::max(npar, 0)), parm.size(), t.parm.size()});
  for (std::size_t i = 0; i < n; ++i) {
    // A term that no file supplied keeps what the table holds; the integer division below would
    // fail on a zero count.
    if (files[i] == 0) continue;
    const float count = static_cast<float>(files[i]);
    // Integer division drops the fraction and can make places coincide: orders 1, 2 and 2, 1 sum
    // to 3, 3 and both become 1. RepairIterOrder in DasvelMain parts them again.
    t.iter[i] = iter[i] / files[i];
    t.parm[i] = parm[i] / count;
    t.dparm[i] = dparm[i] / count;
    t.sigma[i] = sigma[i] / count;
  }
}

void DasvelMain() {
  optics::ParamTable table(kMaxParams);
  // Gives every term a place in the search order before any file is read.
  for (int i = 0; i < kMaxParams; ++i) table.iter[static_cast<std::size_t>(i)] = i + 1;
  table.nosc = 1;
  ParamSums sums;

  std::vector<std::string> files, switches;
  con::ParseCmdLine(files, switches, kMaxFileWords, kMaxSwitchWords);
  // Has to come before the switch loop, as H is not in kSwitches.
  if (con::WantsHelp(files, switches)) HelpAndEnd();
  NoSettings none;
  for (const std::string& sw : switches)
    if (!con::ApplySwitch<NoSettings>(kSwitches, none, sw)) con::UnknownSwitch("Dasvel", sw);

  con::Write(" Dasvel -- Vers. 1.0");
  con::Write(" Averages parameter files from Merat and other fitting");
  con::Write(" routines. ");
  if (files.empty()) con::Write("+Enter ? or /h for help.");

  const int nf = files.empty() ? AskFileCount() : static_cast<int>(files.size());
  fit::PrmSession session;
  std::string last_read;
  int read = 0;
  for (int k = 0; k < nf; ++k) {
    // With no files on the command line every word is empty, and the name is asked for below.
    const std::string word = k < static_cast<int>(files.size()) ? files[k] : "";
    con::Write(" " + word);
    std::string name = word;
    if (con::IsBlank(name)) {
      con::Prompt(" File for parameter input? ");
      const std::string answer = con::Trim(con::ReadLine(con::kPathLen));
      // A slash leaves the name blank, so this turn adds no file to the average.
      if (answer != "/") name = answer;
    }
    // A name that is blank names no file: it is left out as a file that
    // could not be read.
    if (!con::IsBlank(name)) name = optics::WithPrmExtension(name);
    // Settled before the read, so that it concerns the name as given, whatever the read does to
    // it.
    const bool from_command_line = con::IsCommandLineFile(name);
    // A file that does not read is left out of the average with its message.
    const fit::PrmRead got = fit::ReadPrmOrLeaveOut(table, name, kMaxParams, session);
    if (got != fit::PrmRead::kRead) {
      // A command-line file that fails is noted against the run, while a name typed at the prompt
      // is merely left out.
      if (from_command_line) con::NoteFailure();
      continue;
    }
    last_read = name;
    sums.Add(table);
    ++read;
  }
  if (read == 0) con::RefuseInput("Dasvel", "No parameter file could be read.");

  // The table still holds single-file values here; the means replace them up to NPAR.
  sums.AverageInto(table, table.npar);

  // The review of the oscillators and eps_inf.
  table.nosc = optics::AskOscillatorCount("Dasvel", table.nosc, kMaxOscillators, true);
  for (int j = 1; j <= table.nosc; ++j) {
    // Oscillator 2 starts at index 3, with w_p, w_0 and gamma at 3, 4 and 5.
    const std::size_t k = static_cast<std::size_t>(3 * j - 3);
    con::Write(" Input (Osc. str, Center freq, Line width) no. " + con::FmtI(j, 3));
    con::Prompt("   / ===> (" + con::FmtF(table.parm[k], 13, 3) + "," +
                con::FmtF(table.parm[k + 1], 13, 3) + "," + con::FmtF(table.parm[k + 2], 13, 3) +
                ") ");
    std::string answer = con::ReadLine(con::kPathLen);
    con::Parse3Num(answer, table.parm[k], table.parm[k + 1], table.parm[k + 2]);
  }
  // The user may have changed the oscillator count, so NPAR is worked out anew. The slot of
  // eps_inf follows it: index 3 for one oscillator, 6 for two.
  table.npar = 3 * table.nosc + 1;
  float& eps_inf = table.parm[static_cast<std::size_t>(table.npar - 1)];
  con::Prompt(" Input value for Eps(inf):   / ===>  " + con::FmtF(eps_inf, 9, 3) + " ");
  const std::string answer = con::ReadLine(con::kPathLen);
  if (!con::KeepsDefault(answer)) eps_inf = con::GetNthNum(1, answer);

  // Must see the final NPAR, since only the terms to be written take part.
  fit::RepairIterOrder(std::span<int>(table.iter).first(static_cast<std::size_t>(table.npar)));

  std::vector<std::string> head(kHeadLines);
  head[0] = "Dasvel parameters";
  std::string outname;
  // The last file read is offered as the output name; WritParm asks before it overwrites an
  // existing file.
  fit::WritParm(table, head, outname, last_read, 3);
  con::Exit();
}

}  // namespace dasvel
