// What SDL does not say about a window on an X server: the size the server really gave it.
// SDL takes a full-screen request as done, and where the window manager does not do it, SDL's
// idea of the window's size and the window's own part.
#pragma once

#include <SDL.h>

namespace pc {

// The window's size on the X server; false where it is not an X11 window or cannot be asked.
bool x11_window_size(SDL_Window* window, int& w, int& h);
// The window's X11 id, or 0 where it is not an X11 window.
unsigned long x11_window_id(SDL_Window* window);

} // namespace pc
