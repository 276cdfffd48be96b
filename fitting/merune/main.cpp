// Merune: optical functions of a Drude-Lorentz parameter set.
#include "console/console.h"
#include "merune.h"

int main(int argc, char** argv) {
  con::Start(argc, argv);
  merune::MeruneMain();
}
