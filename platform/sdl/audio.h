// The speakers: the chip rendered by SDL's audio thread, which also delivers the timer
// interrupts.
#pragma once

namespace pc {

// sdl backend: opens the audio device (it then delivers the timer interrupts at exact sample
// positions) and installs the chip with its synth. False when no audio device could be opened.
bool sdl_audio_open();
void sdl_audio_close();

} // namespace pc
