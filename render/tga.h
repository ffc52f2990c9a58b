// The background picture: a decoder for true-colour TGA files, 24 or 32
// bits, uncompressed or run-length encoded, and its upload as the one
// texture of the scene.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

struct Image {
    // width * height pixels of bits_per_pixel / 8 bytes in R, G, B (, A)
    // order, the file's first row first.
    std::unique_ptr<uint8_t[]> pixels;
    uint32_t bits_per_pixel = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t texture_id = 0;    // 0 until a texture exists
    uint32_t pixel_format = 0;  // GL_RGB or GL_RGBA
};

extern Image background_image;

// False when the file holds no complete picture; every failure but a
// missing file has told the user why in a message box.
bool load_tga(Image& image, const char* name);
// Entered after the 12-byte header; both close the file on every path.
bool read_uncompressed_tga(Image& image, std::FILE* file);
bool read_rle_tga(Image& image, std::FILE* file);
// Loads "backgr.tga" from the working directory into background_image and
// makes it the current context's texture: 1 on success, 0 without one.
int load_background_texture();
