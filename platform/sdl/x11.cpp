#include "platform/sdl/x11.h"

#include <SDL_syswm.h>

#include <dlfcn.h>

namespace pc {

bool x11_window_size(SDL_Window* window, int& w, int& h) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // The library the video driver loaded, asked through its own entry point: no second copy
    // and no link to it where the game runs without X.
    static void* const xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return false;
    using GetAttributes = Status (*)(Display*, Window, XWindowAttributes*);
    static const auto get_attributes =
        reinterpret_cast<GetAttributes>(dlsym(xlib, "XGetWindowAttributes"));
    XWindowAttributes attributes{};
    if (!get_attributes ||
        !get_attributes(info.info.x11.display, info.info.x11.window, &attributes))
        return false;
    w = attributes.width;
    h = attributes.height;
    return true;
#else
    (void)window;
    (void)w;
    (void)h;
    return false;
#endif
}

unsigned long x11_window_id(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
#else
    (void)window;
    return 0;
#endif
}

} // namespace pc
