// The emulated OPL2 FM chip on ports 388h (index on write, status on read) and 389h (data), and
// where its sound goes: the speakers (sdl/audio.h) or a WAV file (recorder.h).
//
// The chip is two halves. The status register with the two timers is our own model, run on the
// machine clock, so that the game's chip test measures real time. The sound comes from an
// OplSynth that takes the register writes; the one we use is libadplug's Nuked OPL3 core in
// OPL2 mode (nuked.cpp, the only file that includes adplug).
#pragma once

#include <cstdint>

namespace pc {

// The chip's own rate (14.31818 MHz / 288): the core renders without resampling, so pitches are
// exactly F-number x 49716 / 2^(20 - block); SDL converts to the device's rate.
inline constexpr uint32_t OPL_RATE_HZ = 49716;
inline constexpr uint16_t OPL_INDEX_PORT = 0x388;
inline constexpr uint16_t OPL_DATA_PORT = 0x389;

class OplSynth {
  public:
    virtual ~OplSynth() = default;
    virtual void write(uint8_t reg, uint8_t value) = 0;
    // frames stereo frames, left and right interleaved, at OPL_RATE_HZ.
    virtual void render(int16_t* stereo, uint32_t frames) = 0;
    // Back to power-on: all registers 0, all voices silent.
    virtual void reset() = 0;
};

// Registers the chip on 388h and 389h at power-on state, with the Nuked core for the sound or,
// without it, only the timers and the status register. Call it after every machine_reset,
// which empties the port bus.
void opl_install(bool with_synth);
// The same with any synth (tests, benchmarks); nullptr for none.
void opl_install_synth(OplSynth* synth);
// The Nuked core behind opl_install(true); one per program.
OplSynth* nuked_synth();
// Whether the chip answers on the ports.
bool opl_installed();

// Renders the chip's output. Register writes from another thread wait for the frames being
// rendered, so a write never lands in the middle of a synth call. Without a synth: silence.
void opl_render(int16_t* stereo, uint32_t frames);

// The chip's timer state, for tests of the status register.
uint8_t opl_status();

} // namespace pc
