// Pulvenor: thin-film fits to a transmittance shown beside the sample's
// reflectance and backside reflectance.
#include "console/console.h"
#include "pulvenor.h"

int main(int argc, char** argv) {
  con::Start(argc, argv);
  pulvenor::PulvenorMain();
}
