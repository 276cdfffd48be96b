// Zurtal: reflectance and phase from n and k.
#include "console/console.h"
#include "optics/converter.h"

namespace {

void ShowZurtalHelp() { optics::ShowConverterHelp(optics::kZurtal); }

[[noreturn]] void ZurtalMain() { optics::RunConverter(optics::kZurtal, ShowZurtalHelp); }

}  // namespace

int main(int argc, char** argv) {
  con::Start(argc, argv);
  ZurtalMain();
}
