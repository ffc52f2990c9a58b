#include <emscripten/emscripten.h>

#include "platform/system.h"

namespace platform {

namespace {

// A new tab, which the game's page keeps no hold on. window.open gives
// null where the browser blocked it; "noopener" among its features would
// make it give null always, so the hold is dropped afterwards.
// clang-format off
EM_JS(int, open_in_new_tab, (const char* address), {
    const opened = window.open(UTF8ToString(address), '_blank');
    if (!opened) return 0;
    opened.opener = null;
    return 1;
});
// clang-format on

}  // namespace

bool open_address(const std::string& address) { return open_in_new_tab(address.c_str()) != 0; }

}  // namespace platform
