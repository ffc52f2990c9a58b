/*
 * Copies an X display's root window into a flat vector over a connection opened and closed within
 * the call.
 */
#include "tests/app/screen_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

// With the variable unset, getenv returns null and XOpenDisplay falls back to DISPLAY.
std::vector<uint32_t> screen_pixels() {
    std::vector<uint32_t> pixels;
    // A compositor's output is read from the X server it is nested in.
    Display* display = XOpenDisplay(std::getenv("DUDOVADO_SCREEN_DISPLAY"));
    if (!display) return pixels;
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // A failed grab returns an empty vector too, as a failed open does.
    if (image) {
        pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
        // Pixel (x, y) lands at y * width + x: at width 800, (2, 1) is element 802.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)));
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixels;
}
