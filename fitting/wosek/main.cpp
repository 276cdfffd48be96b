// Wosek: coupled-oscillator fits.
#include "console/console.h"
#include "fitting/driver.h"
#include "wosek.h"

// The fitter gets no argc or argv itself, so con::Start must take them first.
int main(int argc, char** argv) {
  con::Start(argc, argv);
  fit::RunFitter(wosek::kWosek);
}
