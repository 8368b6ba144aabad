// Drives the presentation thread (sdl/present.h) into a window on SDL's dummy video driver, for
// tests: frames handed over as the backend hands them, and the window's pixels compared with
// the frame as it should look. Keeps SDL's types out of the tests.
#pragma once

#include <cstdint>

#include "platform/machine/screen_change.h"

namespace pc {

// A window of w x h pixels drawn in through the framebuffer path; false with SDL's reason.
bool sdl_test_present_open(int w, int h, const char** error);
void sdl_test_present_close();
// Hands over a frame (mode 13h) and waits until it is drawn.
void sdl_test_present_show(const uint8_t* screen, const uint8_t* dac, ScreenRect changed);
// How many of the window's picture pixels differ from screen through dac, scaled as drawn.
int sdl_test_present_wrong_pixels(const uint8_t* screen, const uint8_t* dac);

} // namespace pc
