#include <fontconfig/fontconfig.h>

#include "platform/font_file.h"

namespace platform {

// fontconfig always names some face, the closest match by its rules; with
// fonts-comic-neue installed, that is Comic Neue Bold. A configuration of
// its own, destroyed after the one lookup: the default one would stay
// loaded for the whole run.
FontFile find_font_file() {
    FontFile found;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Comic Sans MS:bold"));
    if (pattern) {
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        if (match) {
            FcChar8* path = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
                found.path = reinterpret_cast<char*>(path);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &found.index) != FcResultMatch) found.index = 0;
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return found;
}

}  // namespace platform
