#include <unistd.h>

#include "platform/emscripten/site.h"
#include "platform/font_file.h"

namespace platform {

// The page has no fonts of the system to ask; the site ships the face,
// fetched before the game starts (site.js).
FontFile find_font_file() {
    FontFile found;
    if (::access(site_face_path, R_OK) == 0) found.path = site_face_path;
    return found;
}

}  // namespace platform
