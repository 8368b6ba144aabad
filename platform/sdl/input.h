// The window's input that the comforts take before the emulated keyboard and mouse see it: the
// arrow keys and the button keys, F1, the gamepad, and the window's focus for the pause; and the
// mouse itself, whose buttons also tell the button keys that they were part of a chord.
#pragma once

#include <SDL.h>

namespace pc {

// Opens SDL's game controller part (pads are then opened as they are plugged in).
void sdl_input_open();
void sdl_input_close();
// Takes the event when it belongs to the comforts or the mouse; false leaves it to the backend.
bool sdl_input_event(const SDL_Event& e);
// Where a mouse event's window position goes: the backend's mapping onto the picture (it sets
// the driver's position). Without one (tests) a window pixel is a screen pixel.
void sdl_input_pointer_map(void (*pointer)(int window_x, int window_y));

} // namespace pc
