// The speakers. SDL's audio thread renders the chip and, at the exact sample position of every
// timer tick, runs the timer interrupt, so the music keeps the song's timing to the sample
// whatever the main thread is doing. See sound/README.md for the whole story.
#include <SDL.h>

#include <algorithm>

#include "platform/comforts/comforts.h"
#include "platform/machine/backend.h"
#include "platform/opl/chip.h"
#include "platform/sdl/audio.h"

namespace pc {
namespace {

constexpr uint16_t BUFFER_FRAMES = 512; // 10.3 ms at 49716 Hz
// While the main flow holds interrupts off, the pending tick is tried again this often.
constexpr uint32_t RETRY_FRAMES = OPL_RATE_HZ / 1000; // 1 ms

struct SdlAudioState {
    SDL_AudioDeviceID device = 0;
    // Positions in units of 1 / PIT_CLOCK_HZ of a frame, so that the tick period
    // (reload / PIT_CLOCK_HZ seconds = reload x rate units) is exact and never drifts.
    uint64_t position_units = 0;
    uint64_t next_tick_units = 0;
    bool tick_pending = false;
};

SdlAudioState audio;

uint32_t frames_until(uint64_t units) {
    if (units <= audio.position_units) {
        return 0;
    }
    const uint64_t frames = (units - audio.position_units + PIT_CLOCK_HZ - 1) / PIT_CLOCK_HZ;
    return static_cast<uint32_t>(std::min<uint64_t>(frames, UINT32_MAX));
}

void on_tick() {
    audio.tick_pending = true; // a second tick while one is pending merges with it
    audio.next_tick_units += static_cast<uint64_t>(timer_reload()) * OPL_RATE_HZ;
}

void try_deliver() {
    if (deliver_timer_interrupt() || timer_interrupt_state().line0_masked) {
        audio.tick_pending = false; // ran, or lost on a masked line as on the real controller
    }
}

void SDLCALL fill(void*, Uint8* stream, int length) {
    auto* out = reinterpret_cast<int16_t*>(stream);
    auto frames = static_cast<uint32_t>(length) / 4;
    if (machine_paused()) {
        // The song stands where it is: no tick, no chip time.
        std::fill(out, out + 2 * frames, int16_t{0});
        return;
    }
    while (frames > 0) {
        if (frames_until(audio.next_tick_units) == 0) {
            on_tick();
        }
        if (audio.tick_pending) {
            try_deliver();
        }
        uint32_t n = std::min(frames, frames_until(audio.next_tick_units));
        if (audio.tick_pending) {
            n = std::min(n, RETRY_FRAMES);
        }
        n = std::max<uint32_t>(n, 1);
        opl_render(out, n);
        out += 2 * n;
        frames -= n;
        audio.position_units += static_cast<uint64_t>(n) * PIT_CLOCK_HZ;
    }
}

} // namespace

bool sdl_audio_open() {
    if (audio.device != 0) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(OPL_RATE_HZ);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = BUFFER_FRAMES;
    want.callback = fill;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device wants.
    audio = SdlAudioState{};
    audio.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    opl_install(true);
    audio.next_tick_units = static_cast<uint64_t>(timer_reload()) * OPL_RATE_HZ;
    set_timer_driven_by_audio(true);
    SDL_PauseAudioDevice(audio.device, 0);
    return true;
}

void sdl_audio_close() {
    if (audio.device == 0) {
        return;
    }
    SDL_CloseAudioDevice(audio.device); // waits for a running callback to return
    audio.device = 0;
    set_timer_driven_by_audio(false);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace pc
