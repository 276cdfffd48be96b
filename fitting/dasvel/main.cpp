/*
 * Hands the arguments to con::Start, then runs DasvelMain, which never returns.
 */
#include "console/console.h"
#include "dasvel.h"

int main(int argc, char** argv) {
  con::Start(argc, argv);
  dasvel::DasvelMain();
}
