// Sarnel: thin-film multilayer fits.
#include "console/console.h"
#include "sarnel.h"

int main(int argc, char** argv) {
  con::Start(argc, argv);
  sarnel::SarnelMain();
}
