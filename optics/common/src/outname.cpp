/*
 * Settles the output file name from the second file word or a question, and then guards existing
 * files. A name is returned once it is free or its overwriting has been agreed to.
 */
#include "optics/outname.h"

#include "console/console.h"
#include "console/datafile.h"
#include "console/driver.h"
#include "console/text.h"
#include "platform/files.h"

namespace optics {
namespace {
constexpr std::size_t kAnswerLen = 60;
}

std::string AskOutputName(std::string_view tag, std::string_view shown_ext,
                          const std::vector<std::string>& files, const std::string& inname,
                          std::string_view defext, void (*help)()) {
  std::string name;
  if (files.size() >= 2) {
    name = files[1];
  } else {
    const std::string def = con::DefaultOutputName(con::Trim(inname), defext);
    con::Prompt(" Output filespec (" + std::string(shown_ext) + ") ? (<cr> ==>" + def + ") ");
    const std::string answer = con::Trim(con::ReadLine(kAnswerLen));
    name = con::KeepsDefault(answer) ? def : answer;
  }
  name = con::WithExtension(name, defext);
  // Each replacement name comes back through this test, so it can meet an existing file too. Any
  // answer but Y or y, a blank one included, means no.
  while (plat::FileExists(name)) {
    con::Prompt(con::Alert("?-" + std::string(tag) + "-W-File " + name + " exists. Overwrite? (N) "));
    std::string answer = con::ReadLine(1);
    if (answer == "Y" || answer == "y") break;
    con::Prompt(" Output Filespec?  ");
    answer = con::Trim(con::ReadLine(kAnswerLen));
    // A blank name gives up; the caller sees the empty string and has no file to write.
    if (con::IsBlank(answer)) return "";
    if (con::IsHelpAnswer(answer)) help();
    name = con::WithExtension(answer, defext);
  }
  return name;
}

}  // namespace optics
