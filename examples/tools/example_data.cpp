// Writes the data file of a shipped example from its model:
//
//   example_data MODEL.prm OUT.dat R|T<thickness> FIRST LAST COUNT lin|log TITLE [LINE ...]
//
// R gives the bulk reflectance, T100 the transmittance of a free-standing
// film 100 Angstrom thick; COUNT points from FIRST to LAST cm-1, evenly spaced
// in frequency (lin) or in its logarithm (log). TITLE and the LINEs become
// the header. scripts/make-example-data.sh runs it for every example.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/datafile.h"
#include "model.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: example_data MODEL.prm OUT.dat R|T<thickness> FIRST LAST COUNT lin|log "
               "TITLE [LINE ...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 9) return Usage();
  con::Start(argc, argv);
  const std::optional<example::Model> model = example::ReadModel(argv[1]);
  if (!model) {
    std::fprintf(stderr, "example_data: %s is not a parameter file\n", argv[1]);
    return 1;
  }
  const std::string out = argv[2], kind = argv[3], spacing = argv[7];
  const double first = std::atof(argv[4]), last = std::atof(argv[5]);
  const int count = std::atoi(argv[6]);
  const bool film = kind[0] == 'T';
  const double thickness = film ? std::atof(kind.c_str() + 1) : 0;
  if ((kind != "R" && !(film && thickness > 0)) || (spacing != "lin" && spacing != "log") ||
      count < 2 || !(first > 0 && last > first))
    return Usage();

  std::vector<float> x(count), y(count);
  for (int i = 0; i < count; ++i) {
    const double f = static_cast<double>(i) / (count - 1);
    const double w =
        spacing == "lin" ? first + (last - first) * f : first * std::pow(last / first, f);
    x[i] = static_cast<float>(w);
    // The value belongs to the frequency as it is stored.
    y[i] = static_cast<float>(film ? example::FilmTransmittance(*model, x[i], thickness)
                                   : example::Reflectance(*model, x[i]));
  }
  std::vector<std::string> head(argv + 8, argv + argc);
  con::WriteXY(x, y, count, head, {"Freq", film ? "Transm" : "Refl"}, out);
  con::Exit();
}
