// Gostar: Rice-model fits.
#include "console/console.h"
#include "fitting/driver.h"
#include "gostar.h"

// Sets up the console, then leaves the whole session to the driver.
int main(int argc, char** argv) {
  con::Start(argc, argv);
  fit::RunFitter(gostar::kGostar);
}
