// Windows ends a GUI program with messages (WM_CLOSE, WM_ENDSESSION),
// which SDL turns into its own quit event: no signals to catch.
#include "platform/desktop.h"

namespace platform {

void catch_ending_signals() {}

bool take_ending_signal() { return false; }

}  // namespace platform
