/*
 * Starts the console first, because PalorMain prompts, reports and stops through it.
 */
#include "console/console.h"
#include "palor.h"

int main(int argc, char** argv) {
  con::Start(argc, argv);
  palor::PalorMain();
}
