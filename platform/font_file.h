// Where the face of the game's text lies: "Comic Sans MS" in bold, or the
// system's nearest face, for FreeType to open.
#pragma once

#include <string>

namespace platform {

struct FontFile {
    std::string path;  // empty when no face was found
    int index = 0;     // the face's number within a collection file
};

FontFile find_font_file();

}  // namespace platform
