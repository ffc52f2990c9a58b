#include "render/tga.h"

#include <unistd.h>

#include <cstring>
#include <new>
#include <string>

#include "platform/files.h"
#include "platform/gl.h"
#include "platform/system.h"

Image background_image;

namespace {

constexpr uint8_t uncompressed_header[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t rle_header[12] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};

void report(const char* text, const char* caption = "ERROR") {
    platform::show_message_box(text, caption, platform::BoxIcon::None);
}

bool fail(std::FILE* file, const char* text) {
    report(text);
    std::fclose(file);
    return false;
}

bool fail_releasing(Image& image, std::FILE* file, const char* text) {
    image.pixels.reset();
    return fail(file, text);
}

// Bytes of the whole picture. A header can ask for 65535 x 65535 pixels of
// 4 bytes, which does not fit in 32 bits, so sizes are counted in 64.
uint64_t image_size(const Image& image) { return uint64_t{image.bits_per_pixel / 8} * image.width * image.height; }

// The six bytes both readers begin with: size, depth, and the pixel buffer
// allocated for them.
bool read_image_info(Image& image, std::FILE* file) {
    uint8_t info[6];
    if (std::fread(info, 1, sizeof info, file) != sizeof info) return fail(file, "Could not read info header");
    image.width = info[0] + 256u * info[1];
    image.height = info[2] + 256u * info[3];
    image.bits_per_pixel = info[4];
    if (image.width == 0 || image.height == 0 || (image.bits_per_pixel != 24 && image.bits_per_pixel != 32))
        return fail(file, "Invalid texture information");
    image.pixel_format = image.bits_per_pixel == 24 ? GL_RGB : GL_RGBA;
    const uint64_t size = image_size(image);
    if (size > SIZE_MAX) return fail(file, "Could not allocate memory for image");
    image.pixels.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (!image.pixels) return fail(file, "Could not allocate memory for image");
    return true;
}

// The file for reading as raw bytes, or null when it cannot be opened. A
// folder, a FIFO or a device is no picture and counts as such a file.
std::FILE* open_picture(const char* name) {
    const int fd = platform::open_regular_file(name);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) ::close(fd);
    return file;
}

}  // namespace

bool load_tga(Image& image, const char* name) {
    std::FILE* file = open_picture(name);
    if (!file) return false;
    uint8_t header[12];
    if (std::fread(header, 1, sizeof header, file) != sizeof header) return fail(file, "Could not read file header");
    if (std::memcmp(header, uncompressed_header, sizeof header) == 0) return read_uncompressed_tga(image, file);
    if (std::memcmp(header, rle_header, sizeof header) == 0) return read_rle_tga(image, file);
    report("TGA file be type 2 or type 10 ", "Invalid Image");
    std::fclose(file);
    return false;
}

bool read_uncompressed_tga(Image& image, std::FILE* file) {
    if (!read_image_info(image, file)) return false;
    const size_t size = static_cast<size_t>(image_size(image));
    uint8_t* pixels = image.pixels.get();
    if (std::fread(pixels, 1, size, file) != size) return fail_releasing(image, file, "Could not read image data");
    const size_t step = image.bits_per_pixel / 8;
    for (size_t i = 0; i < size; i += step) std::swap(pixels[i], pixels[i + 2]);
    std::fclose(file);
    return true;
}

bool read_rle_tga(Image& image, std::FILE* file) {
    if (!read_image_info(image, file)) return false;
    const size_t step = image.bits_per_pixel / 8;
    const uint64_t pixel_count = uint64_t{image.width} * image.height;
    uint64_t stored = 0;
    uint8_t* out = image.pixels.get();
    uint8_t pixel[4];

    // Each stored pixel is checked against the count first, so a packet
    // that runs past the end never writes beyond the buffer.
    auto store = [&]() {
        if (stored == pixel_count) return false;
        out[0] = pixel[2];
        out[1] = pixel[1];
        out[2] = pixel[0];
        if (step == 4) out[3] = pixel[3];
        out += step;
        ++stored;
        return true;
    };

    while (stored < pixel_count) {
        const int header = std::fgetc(file);
        if (header == EOF) return fail_releasing(image, file, "Could not read RLE header");
        if (header < 128) {
            for (int i = 0; i < header + 1; ++i) {
                if (std::fread(pixel, 1, step, file) != step)
                    return fail_releasing(image, file, "Could not read image data");
                if (!store()) return fail_releasing(image, file, "Too many pixels read");
            }
        } else {
            if (std::fread(pixel, 1, step, file) != step)
                return fail_releasing(image, file, "Could not read from file");
            for (int i = 0; i < header - 127; ++i)
                if (!store()) return fail_releasing(image, file, "Too many pixels read");
        }
    }
    std::fclose(file);
    return true;
}

int load_background_texture() {
    if (!load_tga(background_image, "backgr.tga")) return 0;
    // The texture keeps the colour only, and GL_RGB from GL_RGB bytes is the
    // one upload every target takes: a 32-bit picture drops its alpha here.
    uint8_t* pixels = background_image.pixels.get();
    if (background_image.pixel_format == GL_RGBA) {
        const uint64_t count = uint64_t{background_image.width} * background_image.height;
        for (uint64_t i = 0; i < count; ++i)
            for (int k = 0; k < 3; ++k) pixels[i * 3 + k] = pixels[i * 4 + k];
    }
    // Errors left by earlier calls must not count as the upload's.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glGenTextures(1, &background_image.texture_id);
    glBindTexture(GL_TEXTURE_2D, background_image.texture_id);
    // Rows of a 24-bit picture are packed; with the default 4-byte row
    // alignment GL would read past the end of the pixels whenever
    // width * 3 is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, static_cast<GLsizei>(background_image.width),
                 static_cast<GLsizei>(background_image.height), 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    const bool refused = glGetError() != GL_NO_ERROR;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    background_image.pixels.reset();
    // A size the driver refuses leaves no image, which the shader would
    // sample as black; without a texture the background is plain white.
    if (refused) {
        glDeleteTextures(1, &background_image.texture_id);
        background_image.texture_id = 0;
        return 0;
    }
    return 1;
}
