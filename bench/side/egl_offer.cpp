// Preloaded into the game natively on Wayland, so that the bench can show
// what a click costs where EGL offers a buffer's age and damage with the
// swap: Mesa's software rasteriser here offers neither on Wayland, though
// it keeps its one back buffer from swap to swap (after a swap the buffer
// holds the frame just swapped, age 1), as this offers it. Every other
// address SDL hands out is SDL's.
#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using GetProcAddress = void* (*)(const char*);

void* next(const char* name) {
    static const auto real = reinterpret_cast<GetProcAddress>(dlsym(RTLD_NEXT, "SDL_GL_GetProcAddress"));
    return real ? real(name) : nullptr;
}

const char* query_string(void* display, int32_t name) {
    static const auto real = reinterpret_cast<const char* (*)(void*, int32_t)>(next("eglQueryString"));
    const char* list = real(display, name);
    constexpr int32_t extensions = 0x3055;
    if (name != extensions || !list) return list;
    static std::string offered;
    offered = std::string(list) + " EGL_EXT_buffer_age EGL_KHR_swap_buffers_with_damage";
    return offered.c_str();
}

unsigned query_surface(void* display, void* surface, int32_t attribute, int32_t* value) {
    static const auto real = reinterpret_cast<unsigned (*)(void*, void*, int32_t, int32_t*)>(next("eglQuerySurface"));
    constexpr int32_t buffer_age = 0x313D;
    if (attribute != buffer_age) return real(display, surface, attribute, value);
    *value = 1;
    return 1;
}

unsigned swap_with_damage(void* display, void* surface, const int32_t*, int32_t) {
    static const auto swap = reinterpret_cast<unsigned (*)(void*, void*)>(next("eglSwapBuffers"));
    return swap(display, surface);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* SDL_GL_GetProcAddress(const char* proc) {
    if (std::strcmp(proc, "eglQueryString") == 0) return reinterpret_cast<void*>(query_string);
    if (std::strcmp(proc, "eglQuerySurface") == 0) return reinterpret_cast<void*>(query_surface);
    if (std::strcmp(proc, "eglSwapBuffersWithDamageKHR") == 0) return reinterpret_cast<void*>(swap_with_damage);
    return next(proc);
}
