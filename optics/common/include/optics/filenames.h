// The file-name dialogues of the Kramers-Kronig programs: the input and the
// output name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace optics {

// The name of the input file: the first file word, unless there is none or
// ASK is set; else asked for (" Name of input data file? ", where "/" counts
// as blank). A help answer calls HELP, which does not return; a blank name
// ends the program.
std::string AskInputName(const std::vector<std::string>& files, bool ask, void (*help)());

// The name to write the result to: the second file word when there is one,
// else asked for with the default derived from INNAME (the prompt names
// SHOWN_EXT, e.g. ".RPH"); DEFEXT is added to a name without one; an existing
// file is replaced only after "Y", otherwise a new name is asked. Returns ""
// when the user chose not to write. A help answer calls HELP, which does not
// return.
std::string AskOutputName(std::string_view tag, std::string_view shown_ext,
                          const std::vector<std::string>& files, const std::string& inname,
                          std::string_view defext, void (*help)());

}  // namespace optics
