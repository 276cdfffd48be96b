// Vu: two-component decomposition of the optical conductivity.
#include "console/console.h"
#include "vu.h"

int main(int argc, char** argv) {
  con::Start(argc, argv);
  vu::VuMain();
}
