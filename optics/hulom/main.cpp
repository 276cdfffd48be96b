// Hulom: sigma_1 and sigma_2 from reflectance and phase.
#include "console/console.h"
#include "optics/converter.h"

namespace {

void ShowHulomHelp() { optics::ShowConverterHelp(optics::kHulom); }

[[noreturn]] void HulomMain() { optics::RunConverter(optics::kHulom, ShowHulomHelp); }

}  // namespace

int main(int argc, char** argv) {
  con::Start(argc, argv);
  HulomMain();
}
