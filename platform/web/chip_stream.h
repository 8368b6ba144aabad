// The chip's output rendered on the game's own thread, with the timer interrupt delivered at the
// exact sample position of each tick, as the sdl backend's audio thread does it. The web
// backend has no threads: it calls chip_stream_render from its platform calls (waits, port
// accesses, input calls) to keep the stream a little ahead of what the speakers play.
#pragma once

#include <cstdint>

namespace pc {

// Position 0, the next tick one period of the current reload away. Call after opl_install.
void chip_stream_reset();
// Renders frames stereo frames (left and right interleaved, at OPL_RATE_HZ) into out, running
// vector 8 at every tick on the way. Never call it from inside an interrupt handler.
void chip_stream_render(int16_t* out, uint32_t frames);
// Frames rendered since the reset.
uint64_t chip_stream_position();

} // namespace pc
