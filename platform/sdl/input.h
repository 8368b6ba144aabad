// The window's input that the comforts take before the emulated keyboard and mouse see it: the
// arrow keys and the button keys, F1, the gamepad, and the window's focus for the pause.
#pragma once

#include <SDL.h>

namespace pc {

// Opens SDL's game controller part (pads are then opened as they are plugged in).
void sdl_input_open();
void sdl_input_close();
// Takes the event when it belongs to the comforts; false leaves it to the backend.
bool sdl_input_event(const SDL_Event& e);

} // namespace pc
