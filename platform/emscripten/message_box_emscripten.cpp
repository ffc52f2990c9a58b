#include <emscripten/emscripten.h>

#include <cstdio>

#include "platform/system.h"

namespace platform {

namespace {

// The page shows the box in its own text, over the game, which goes on
// behind it without input until OK or Return closes it; a page without
// that dialog falls back on the browser's alert.
// clang-format off
EM_JS(void, show_box_in_page, (const char* caption, const char* text, int error), {
    const c = UTF8ToString(caption);
    const t = UTF8ToString(text);
    if (typeof Module['showMessageBox'] == 'function') {
        Module['showMessageBox'](c, t, error != 0);
    } else {
        alert(c + '\n\n' + t);
    }
});
// clang-format on

}  // namespace

void show_message_box(const std::string& text, const std::string& caption, BoxIcon icon) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    show_box_in_page(caption.c_str(), text.c_str(), icon == BoxIcon::Error);
}

}  // namespace platform
