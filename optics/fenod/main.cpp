// Fenod: reflectance and phase from the real and imaginary parts of the loss
// function.
#include "console/console.h"
#include "optics/converter.h"

namespace {

void ShowFenodHelp() { optics::ShowConverterHelp(optics::kFenod); }

[[noreturn]] void FenodMain() { optics::RunConverter(optics::kFenod, ShowFenodHelp); }

}  // namespace

int main(int argc, char** argv) {
  con::Start(argc, argv);
  FenodMain();
}
