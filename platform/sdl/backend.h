// The sdl backend: the real game in a window, with the wall clock and the speakers.
#pragma once

namespace pc {

// Opens the window (and the audio device, when there is one) and installs the backend. When the
// window, its renderer or a texture cannot be made it prints SDL's reason and returns false.
bool sdl_backend_start();
// A message for a player who may have started the game without a terminal: on stderr, and in
// a message box when a display is there.
void sdl_show_error(const char* text);

} // namespace pc
