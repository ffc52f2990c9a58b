// Any bytes as "backgr.tga". The loader either holds a complete picture
// and has said nothing, or holds no pixels and has shown exactly one of
// its messages.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system.h"
#include "render/tga.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/fake_system.h"

namespace {

// Texts of the messages raised by the current input, filled by the handler in fuzz_tga and counted
// after the load.
std::vector<std::string> shown;

// Text and caption must match as a pair: a text from the list under the caption "Invalid Image" is
// as unknown as a new one.
bool known_message(const std::string& text, const std::string& caption) {
    static const char* const errors[] = {
        "Could not read file header",  "Could not read info header",
        "Invalid texture information", "Could not allocate memory for image",
        "Could not read image data",   "Could not read RLE header",
        "Could not read from file",    "Too many pixels read",
    };
    if (caption == "Invalid Image") return text == "TGA file be type 2 or type 10 ";
    if (caption != "ERROR") return false;
    for (const char* error : errors)
        if (text == error) return true;
    return false;
}

}  // namespace

int fuzz_tga(const uint8_t* data, size_t size) {
    // In place before the load, since the loader reports through it. An unknown message ends the
    // process right there, inside the load.
    fake_system::on_message_box([](const std::string& text, const std::string& caption, platform::BoxIcon) {
        if (!known_message(text, caption)) fuzz::fail("unknown message");
        shown.push_back(text);
    });
    static const std::string name = fuzz::scratch_folder() + "backgr.tga";
    // The list outlives a call, so a message left from the previous input would be counted against
    // this one.
    shown.clear();
    fuzz::write_file(name, data, size);

    Image image;
    if (load_tga(image, name.c_str())) {
        if (!shown.empty()) fuzz::fail("a message for a picture that loaded");
        if (!image.pixels) fuzz::fail("a loaded picture without pixels");
        if (image.width == 0 || image.height == 0 || (image.bits_per_pixel != 24 && image.bits_per_pixel != 32))
            fuzz::fail("a loaded picture of no valid size");
        // Every byte the texture upload will read must lie inside the
        // buffer.
        const uint64_t bytes = uint64_t{image.bits_per_pixel / 8} * image.width * image.height;
        // volatile makes the compiler keep the reads, so that a build with the address sanitizer
        // stops at a buffer that is too short. A 2 x 3 picture of 24 bits is read from byte 0 to
        // byte 17.
        volatile uint32_t sum = 0;
        for (uint64_t i = 0; i < bytes; ++i) sum = sum + image.pixels[i];
    } else {
        // None would mean a silent refusal, and two would mean the loader went on after its first
        // error.
        if (shown.size() != 1) fuzz::fail("a refused picture without exactly one message");
        if (image.pixels) fuzz::fail("a refused picture kept its pixels");
    }
    return 0;
}

#ifdef DUDOVADO_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz_tga(data, size); }
#endif
