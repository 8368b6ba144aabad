// Positions are kept in units of 1 / PIT_CLOCK_HZ of a frame, so the tick period
// (reload / PIT_CLOCK_HZ seconds = reload x rate units) is exact and never drifts.
#include "platform/web/chip_stream.h"

#include <algorithm>

#include "platform/machine/backend.h"
#include "platform/opl/chip.h"

namespace pc {
namespace {

// While the main flow holds interrupts off, the pending tick is tried again this often.
constexpr uint32_t RETRY_FRAMES = OPL_RATE_HZ / 1000; // 1 ms

struct ChipStreamState {
    uint64_t position_units = 0;
    uint64_t next_tick_units = 0;
    bool tick_pending = false;
};

ChipStreamState stream;

uint32_t frames_until(uint64_t units) {
    if (units <= stream.position_units) return 0;
    const uint64_t frames = (units - stream.position_units + PIT_CLOCK_HZ - 1) / PIT_CLOCK_HZ;
    return static_cast<uint32_t>(std::min<uint64_t>(frames, UINT32_MAX));
}

void on_tick() {
    stream.tick_pending = true; // a second tick while one is pending merges with it
    stream.next_tick_units += static_cast<uint64_t>(timer_reload()) * OPL_RATE_HZ;
}

void try_deliver() {
    // The interrupt flag is held by this very thread when the main flow disabled interrupts
    // around the call that brought us here: then the tick waits, as on the real controller.
    const bool masked = timer_interrupt_state().line0_masked;
    if (!interrupts_enabled()) {
        if (masked) stream.tick_pending = false;
        return;
    }
    if (deliver_timer_interrupt() || masked) stream.tick_pending = false;
}

} // namespace

void chip_stream_reset() {
    stream = ChipStreamState{};
    stream.next_tick_units = static_cast<uint64_t>(timer_reload()) * OPL_RATE_HZ;
}

void chip_stream_render(int16_t* out, uint32_t frames) {
    while (frames > 0) {
        if (frames_until(stream.next_tick_units) == 0) on_tick();
        if (stream.tick_pending) try_deliver();
        uint32_t n = std::min(frames, frames_until(stream.next_tick_units));
        if (stream.tick_pending) n = std::min(n, RETRY_FRAMES);
        n = std::max<uint32_t>(n, 1);
        opl_render(out, n);
        out += 2 * n;
        frames -= n;
        stream.position_units += static_cast<uint64_t>(n) * PIT_CLOCK_HZ;
    }
}

uint64_t chip_stream_position() { return stream.position_units / PIT_CLOCK_HZ; }

} // namespace pc
