// Navol: Kivelson-Emery fits of sigma1.
#include "console/console.h"
#include "navol.h"

int main(int argc, char** argv) {
  con::Start(argc, argv);
  navol::NavolMain();
}
