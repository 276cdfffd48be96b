// Merat: Drude-Lorentz fits.
#include "console/console.h"
#include "fitting/driver.h"
#include "merat.h"

// Starts the console, then runs the shared fitter on Merat's description.
int main(int argc, char** argv) {
  con::Start(argc, argv);
  fit::RunFitter(merat::kMerat);
}
