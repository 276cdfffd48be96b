// Merat 3.4a: the older build of Merat.
#include "console/console.h"
#include "fitting/driver.h"
#include "merat.h"

int main(int argc, char** argv) {
  con::Start(argc, argv);
  fit::RunFitter(merat::kMerat34a);
}
