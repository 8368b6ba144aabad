/*
 * Runs a real Presenter on a window of SDL's dummy driver and checks its pixels against a
 * separately computed picture. Opening forces the framebuffer path, showing submits a frame and
 * waits for it, and the comparison then reads the window's surface. One window and presenter are
 * shared by the calls, so open comes first and close last.
 */
#include "platform/sdl_testing/test_present.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "platform/sdl/present.h"

namespace pc {
namespace {

struct TestPresent {
    SDL_Window* window = nullptr;
    std::unique_ptr<Presenter> presenter;
};
TestPresent test_present;

} // namespace

bool sdl_test_present_open(int w, int h, const char** error) {
    // Both variables are set before SDL and the presenter start, and replace values already in the
    // environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("QUADRELLO_PRESENT", "framebuffer", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        *error = SDL_GetError();
        return false;
    }
    test_present.window = SDL_CreateWindow("test", 0, 0, w, h, 0);
    test_present.presenter = std::make_unique<Presenter>();
    if (!test_present.window || !test_present.presenter->start(test_present.window) ||
        test_present.presenter->path() != Presenter::Path::Framebuffer) {
        *error = SDL_GetError();
        return false;
    }
    return true;
}

void sdl_test_present_close() {
    // The presenter's thread works on the window, so it is stopped before the window is destroyed.
    if (test_present.presenter) test_present.presenter->stop();
    test_present.presenter.reset();
    if (test_present.window) SDL_DestroyWindow(test_present.window);
    test_present.window = nullptr;
    SDL_Quit();
}

void sdl_test_present_show(const uint8_t* screen, const uint8_t* dac, ScreenRect changed) {
    test_present.presenter->submit(screen, dac, false, ConsoleText{}, changed);
    test_present.presenter->wait_drawn();
}

int sdl_test_present_wrong_pixels(const uint8_t* screen, const uint8_t* dac) {
    SDL_Surface* s = SDL_GetWindowSurface(test_present.window);
    const SDL_Rect dst = picture_area(s->w, s->h);
    // Widens a 6-bit DAC value to 8 bits by repeating its top bits below: 63 gives 252 + 3 = 255,
    // and 32 gives 128 + 2 = 130.
    auto v = [](uint8_t x) { return static_cast<uint8_t>(((x & 63) << 2) | ((x & 63) >> 4)); };
    int wrong = 0;
    for (int wy = 0; wy < dst.h; ++wy) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                            static_cast<size_t>(dst.y + wy) *
                                                                static_cast<size_t>(s->pitch));
        for (int wx = 0; wx < dst.w; ++wx) {
            // Integer division picks the source pixel: in a picture 640 wide, columns 0 and 1 both
            // show source column 0.
            const int sx = wx * SCREEN_WIDTH / dst.w, sy = wy * SCREEN_HEIGHT / dst.h;
            const uint8_t* c = dac + screen[sy * SCREEN_WIDTH + sx] * 3;
            wrong += row[dst.x + wx] != SDL_MapRGB(s->format, v(c[0]), v(c[1]), v(c[2]));
        }
    }
    return wrong;
}

} // namespace pc
