// The sdl backend: the real game in a window, with the wall clock and the speakers.
#pragma once

namespace pc {

// Opens the window (and the audio device, when there is one) and installs the backend.
bool sdl_backend_start();

} // namespace pc
