// The floor of the game's own stack: an SDL2 window with a GL context of
// the game's kind, full screen, cleared once and swapped once, then left
// standing until it is told to end. Whatever start-up time the game takes
// beyond this program's is the game's own. A button's release clears it to
// another grey and swaps again: the floor of a click's time to the screen.
#include <SDL.h>
#include <SDL_opengl.h>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window* window = SDL_CreateWindow("bare SDL2 + GL window", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        SDL_Quit();
        return 1;
    }
    // Grey, so that the picture differs from any desktop behind it.
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    SDL_Event event;
    bool light = true;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
        // A compositor that lost the picture asks for it again.
        const bool exposed = event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED;
        const bool released = event.type == SDL_MOUSEBUTTONUP;
        if (!exposed && !released) continue;
        if (released) {
            light = !light;
            const float grey = light ? 0.5f : 0.3f;
            glClearColor(grey, grey, grey, 1.0f);
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
