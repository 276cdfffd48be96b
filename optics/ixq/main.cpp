/*
 * Starts the console with the command line, then enters the non-returning driver.
 */
#include "console/console.h"
#include "ixq.h"

int main(int argc, char** argv) {
  con::Start(argc, argv);
  ixq::IxqMain();
}
