// Ix: Kramers-Kronig transform of reflectance or transmittance spectra.
#include "console/console.h"
#include "ixmain.h"

int main(int argc, char** argv) {
  con::Start(argc, argv);
  ix::IxMain();
}
