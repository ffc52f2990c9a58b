// A request that the X server refuses, sent on the game's own connection
// (kept apart: the X11 headers' macros clash with the game's names).
#pragma once

struct SDL_Window;

// False when the window is not an X11 one.
bool send_bad_request(SDL_Window* window);
// Destroys the window from a connection of another client, and waits until
// the server has done it.
bool destroy_from_another_client(SDL_Window* window);
