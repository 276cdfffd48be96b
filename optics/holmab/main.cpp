// Holmab: n and k from reflectance and phase.
#include "console/console.h"
#include "optics/converter.h"

namespace {

void ShowHolmabHelp() { optics::ShowConverterHelp(optics::kHolmab); }

[[noreturn]] void HolmabMain() { optics::RunConverter(optics::kHolmab, ShowHolmabHelp); }

}  // namespace

int main(int argc, char** argv) {
  con::Start(argc, argv);
  HolmabMain();
}
