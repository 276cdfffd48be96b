// Ravo: power-series fit.
#include "console/console.h"
#include "ravo.h"

int main(int argc, char** argv) {
  con::Start(argc, argv);
  ravo::RavoMain();
}
