#include "console/console.h"
#include "optics/converter.h"

int main(int argc, char** argv) {
  con::Start(argc, argv);
  optics::YisomMain();
}
