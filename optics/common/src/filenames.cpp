/*
 * Settles the input and output file names of a run. Words from the command line are taken first,
 * the first as input and the second as output, and a question is put only when the word is missing
 * or the caller insists on asking.
 */
#include "optics/filenames.h"

#include "console/console.h"
#include "console/datafile.h"
#include "console/driver.h"
#include "console/text.h"

namespace optics {

std::string AskInputName(const std::vector<std::string>& files, bool ask, void (*help)()) {
  std::string name;
  if (!ask && !files.empty()) {
    name = files[0];
  } else {
    // A lone "/" counts as a blank answer, and a blank name ends the program.
    con::Prompt(" Name of input data file? ");
    name = con::Trim(con::ReadLine(con::kPathLen));
    if (name == "/") name.clear();
  }
  if (con::IsHelpAnswer(name)) help();
  if (con::IsBlank(name)) con::Exit();
  return name;
}

std::string AskOutputName(std::string_view tag, std::string_view shown_ext,
                          const std::vector<std::string>& files, const std::string& inname,
                          std::string_view defext, void (*help)()) {
  std::string name;
  if (files.size() >= 2) {
    name = files[1];
  } else {
    const std::string def = con::DefaultOutputName(con::Trim(inname), defext);
    // The default is shown in its field; the whole name is used.
    con::Prompt(" Output filespec (" + std::string(shown_ext) + ") ? (<cr> ==>" +
                con::Cut(def, con::kNameLen) + ") ");
    const std::string answer = con::Trim(con::ReadLine(con::kPathLen));
    name = con::KeepsDefault(answer) ? def : answer;
  }
  name = con::WithExtension(name, defext);
  // An empty return means the name was not confirmed, so the caller must not open it.
  if (!con::ConfirmOutputName(tag, name, defext, " Output Filespec?  ", help)) return "";
  return name;
}

}  // namespace optics
