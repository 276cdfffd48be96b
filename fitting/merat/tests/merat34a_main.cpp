// The older build 3.4a of Merat, for the tests of the driver's older form.
#include "console/console.h"
#include "fitting/driver.h"
#include "merat.h"

int main(int argc, char** argv) {
  con::Start(argc, argv);
  fit::RunFitter(merat::kMerat34a);
}
