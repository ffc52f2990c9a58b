// Windows asks a GUI program to end with messages: WM_CLOSE, which SDL
// turns into its own close event, and WM_ENDSESSION, after which the
// system ends the process; nothing is switched that would outlive it.
// No signals to catch.
#include "platform/desktop.h"

namespace platform {

void catch_ending_signals() {}

bool take_ending_signal() { return false; }

}  // namespace platform
