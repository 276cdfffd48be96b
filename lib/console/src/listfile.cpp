// Reading of list files.
#include "console/listfile.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/fixedfmt.h"
#include "console/text.h"
#include "platform/files.h"

namespace con {

void ReadList(std::span<std::string> list, int nmax, int& n, std::string_view fname, bool& exists,
              bool keep_repeats) {
  std::string name = Trim(fname);
  exists = plat::FileExists(name);
  if (!exists) return;
  plat::TextFile unit;
  std::string error;
  if (!unit.Open(name, error)) RuntimeError("cannot open " + error);
  n = 0;
  // The capacity: NMAX, and no more entries than LIST holds.
  int cap = static_cast<int>(
      std::min<std::size_t>(list.size(), static_cast<std::size_t>(std::max(nmax, 0))));
  bool full = nmax <= 0;
  std::string line;
  while (!full && unit.ReadLine(line)) {
    if (line.compare(0, 2, "/*") == 0) break;
    BlankTabs(line);
    if (IsBlank(line)) continue;  // also a line of only tabs
    LeftJustify(line);
    char c = line[0];
    if (c == '%' || c == ';' || c == '!') continue;
    std::string whole = Trim(line);
    bool seen = false;
    for (int i = 0; i < n && !keep_repeats; ++i) {
      if (Trim(list[static_cast<std::size_t>(i)]) == whole) {
        seen = true;
        break;
      }
    }
    if (seen) continue;
    if (n >= cap) {
      full = true;
      break;
    }
    list[static_cast<std::size_t>(n)] = whole;
    ++n;
  }
  unit.Close();
  if (full) {
    Write(Message("ReadList", 'W', "No. of lines exceeds " + FmtI(nmax, 5)));
    Write(" Returning to main program with first " + FmtI(nmax, 5) + " lines");
    // The sets past the limit are left out: the run ends as failed.
    NoteFailure();
  }
}

}  // namespace con
