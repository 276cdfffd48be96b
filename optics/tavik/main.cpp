// Tavik: reflectance and phase from sigma_1 and sigma_2.
#include "console/console.h"
#include "optics/converter.h"

namespace {

void ShowTavikHelp() { optics::ShowConverterHelp(optics::kTavik); }

[[noreturn]] void TavikMain() { optics::RunConverter(optics::kTavik, ShowTavikHelp); }

}  // namespace

int main(int argc, char** argv) {
  con::Start(argc, argv);
  TavikMain();
}
