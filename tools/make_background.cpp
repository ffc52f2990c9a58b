// Writes "backgr.tga": a light, paper-like 24-bit picture that tiles
// seamlessly. The game modulates every element by the mean of the
// picture's four corner pixels, so those are pure white and every colour
// on screen stays exactly as drawn.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int side = 128;
constexpr double corner_reach = 3.0;  // texels over which the corners fade to white

// Reproducible pseudo-random lattice values in [0, 1).
double lattice(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFFFF) / static_cast<double>(0x1000000);
}

// Value noise on a grid of `period` cells across the picture, wrapping at
// the edges so that the repeated copies join without a seam.
double noise(double x, double y, int period, uint32_t seed) {
    const double fx = x * period / side, fy = y * period / side;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const double tx = fx - x0, ty = fy - y0;
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    auto at = [&](int i, int j) {
        return lattice(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

}  // namespace

int main(int argc, char** argv) {
    const char* name = argc > 1 ? argv[1] : "backgr.tga";
    std::vector<uint8_t> data;
    // Uncompressed true colour, origin 0, 24 bits per pixel.
    const uint8_t header[18] = {0, 0, 2, 0,           0,         0,           0,         0,  0,
                                0, 0, 0, side & 0xFF, side >> 8, side & 0xFF, side >> 8, 24, 0};
    data.assign(header, header + sizeof header);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Soft clouding plus fine grain, and faint horizontal fibres.
            const double cloud = 0.6 * noise(x, y, 4, 1) + 0.4 * noise(x, y, 16, 2);
            const double grain = noise(x, y, 64, 3);
            const double fibre = noise(x * 0.25, y, 32, 4);
            const double shade = 9.0 * cloud + 4.0 * grain + 3.0 * fibre;
            // The picture repeats, so its four corners meet in one spot; the
            // paper lightens towards it smoothly rather than in one white dot.
            const double dx = std::min(x, side - 1 - x), dy = std::min(y, side - 1 - y);
            const double reach = std::fmin(std::sqrt(dx * dx + dy * dy) / corner_reach, 1.0);
            const double paper = reach * reach * (3 - 2 * reach);
            const double r = 255.0 - paper * shade;
            const double g = 255.0 - paper * (1.0 + 1.05 * shade);
            const double b = 255.0 - paper * (4.0 + 1.3 * shade);
            data.push_back(static_cast<uint8_t>(std::lround(std::fmax(b, 0.0))));
            data.push_back(static_cast<uint8_t>(std::lround(std::fmax(g, 0.0))));
            data.push_back(static_cast<uint8_t>(std::lround(std::fmax(r, 0.0))));
        }
    }
    std::FILE* file = std::fopen(name, "wb");
    if (!file) {
        std::perror(name);
        return 1;
    }
    const bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    if (std::fclose(file) != 0 || !written) {
        std::perror(name);
        return 1;
    }
    return 0;
}
