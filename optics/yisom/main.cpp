// Yisom: reflectance and phase from eps_1 and eps_2.
#include "console/console.h"
#include "optics/converter.h"

namespace {

void ShowYisomHelp() { optics::ShowConverterHelp(optics::kYisom); }

[[noreturn]] void YisomMain() { optics::RunConverter(optics::kYisom, ShowYisomHelp); }

}  // namespace

int main(int argc, char** argv) {
  con::Start(argc, argv);
  YisomMain();
}
