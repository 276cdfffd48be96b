// Brenix: marginal-Fermi-liquid fits.
#include "brenix.h"
#include "console/console.h"
#include "fitting/driver.h"

int main(int argc, char** argv) {
  // The console receives the command line before the fitter runs.
  con::Start(argc, argv);
  fit::RunFitter(brenix::kBrenix);
}
