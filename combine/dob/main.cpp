// Dob: merges spectra measured in several frequency ranges into one, and
// averages files of the same range.
#include "console/console.h"
#include "dob.h"

int main(int argc, char** argv) {
  con::Start(argc, argv);
  dob::DobMain();
}
