// Preloaded into the game on X11, so that the bench can show what a click
// costs where the GL cannot copy a part of the window's buffer to the
// screen (GL that is not Mesa's has no GLX_MESA_copy_sub_buffer): the
// extension is taken out of the list the game reads, and every click is
// presented whole. Every other address SDL hands out is SDL's.
#include <dlfcn.h>

#include <cstring>
#include <string>

namespace {

using GetProcAddress = void* (*)(const char*);

void* next(const char* name) {
    static const auto real = reinterpret_cast<GetProcAddress>(dlsym(RTLD_NEXT, "SDL_GL_GetProcAddress"));
    return real ? real(name) : nullptr;
}

const char* query_extensions(void* display, int screen) {
    static const auto real = reinterpret_cast<const char* (*)(void*, int)>(next("glXQueryExtensionsString"));
    const char* list = real(display, screen);
    if (!list) return list;
    static std::string kept;
    kept.clear();
    const std::string all = list;
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find(' ', start);
        if (end == std::string::npos) end = all.size();
        const std::string name = all.substr(start, end - start);
        if (!name.empty() && name != "GLX_MESA_copy_sub_buffer") kept += name + ' ';
        start = end + 1;
    }
    return kept.c_str();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* SDL_GL_GetProcAddress(const char* proc) {
    if (std::strcmp(proc, "glXQueryExtensionsString") == 0) return reinterpret_cast<void*>(query_extensions);
    if (std::strcmp(proc, "glXCopySubBufferMESA") == 0) return nullptr;
    return next(proc);
}
