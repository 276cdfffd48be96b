// Hulep: eps_1 and eps_2 from reflectance and phase.
#include "console/console.h"
#include "optics/converter.h"

namespace {

void ShowHulepHelp() { optics::ShowConverterHelp(optics::kHulep); }

[[noreturn]] void HulepMain() { optics::RunConverter(optics::kHulep, ShowHulepHelp); }

}  // namespace

int main(int argc, char** argv) {
  con::Start(argc, argv);
  HulepMain();
}
