#include "ixq.h"

#include "console/console.h"

namespace ixq {

void ShowIxqHelp() {}

void IxqMain() { con::Exit(); }

}  // namespace ixq
