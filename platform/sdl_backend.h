// The sdl backend: the real game in a window, with the wall clock and the speakers.
#pragma once

namespace pc {

// Opens the window (and the audio device, when there is one) and installs the backend. When the
// window, its renderer or a texture cannot be made it prints SDL's reason and returns false.
bool sdl_backend_start();

} // namespace pc
