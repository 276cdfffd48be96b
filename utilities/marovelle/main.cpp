// Marovelle: interpolation of a data file onto a new grid.
#include "console/console.h"
#include "marovelle.h"

int main(int argc, char** argv) {
  con::Start(argc, argv);
  marovelle::MarovelleMain();
}
