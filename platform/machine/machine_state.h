// The machine model's own state, shared by its sections (one file each: video, console,
// ports, interrupts, mouse driver, keyboard, clock); nothing outside platform/machine/ includes
// this header.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/machine/backend.h"

namespace pc::machine_detail {

struct KeyEntry {
    uint8_t character = 0;
    uint8_t scan = 0;
};

struct EnvironmentEntry {
    char name[16] = {};
    char value[128] = {};
    bool set = false;
};

inline constexpr uint64_t NO_BOUNDARY = ~uint64_t{0};
inline constexpr uint16_t NO_POSITION = 0xFFFF;
inline constexpr int KEY_BUFFER_SIZE = 16;
inline constexpr int ENVIRONMENT_SIZE = 8;

struct MachineState {
    Backend* backend = nullptr;

    // Video
    std::array<uint8_t, 65536> vga{};
    std::array<uint8_t, 768> dac{};
    uint8_t video_mode = MODE_TEXT;
    uint32_t video_generation = 0;
    ConsoleText console{};
    int cursor_column = 0;
    int cursor_row = 0;
    uint64_t last_reported_refresh = 0;
    uint64_t last_page_write_refresh = NO_BOUNDARY;

    // Mouse driver: position in the mode-13h range 0..639 x 0..199.
    uint16_t mouse_x640 = 320;
    uint16_t mouse_y200 = 100;
    uint16_t mouse_buttons = 0; // the word the driver reports: the mouse's and the extra
    uint16_t physical_buttons = 0;
    uint16_t extra_buttons = 0;              // held by keys or the gamepad
    std::array<uint64_t, 3> press_ns{};      // when each button last went down (0: no press)
    std::array<uint64_t, 3> press_seen_ns{}; // when the driver first reported that press
    uint16_t buttons_reported = 0;           // the word the game was last given
    // The pointer where the last press happened, reported in its place while that press is new
    // (press_bits), and the last position the driver reported (NO_POSITION: none yet).
    uint16_t press_x640 = 0;
    uint16_t press_y200 = 0;
    uint16_t press_bits = 0;
    uint16_t withheld_bits = 0; // new presses whose position no call has reported yet
    uint16_t reported_x640 = NO_POSITION;
    uint16_t reported_y200 = NO_POSITION;
    bool dac_black = true;
    bool mouse_cursor_shown = false;

    // Keyboard
    std::array<KeyEntry, KEY_BUFFER_SIZE> keys{};
    int key_head = 0;
    int key_count = 0;
    int pending_scan = -1; // second byte of an extended key

    // Ports
    std::array<PortDevice*, 0x400> devices{};

    // Timer interrupt
    std::array<InterruptHandler, 256> vectors{};
    TimerInterruptState timer{};
    uint64_t next_tick_ns = 0;
    bool timer_by_audio = false;
    bool pit_write_high = false; // flip-flop of the two-byte reload write
    uint8_t pit_reload_low = 0;
    uint16_t pit_latch = 0;
    int pit_latch_bytes = 0;

    // Random numbers: a linear congruential generator of 15-bit values.
    uint32_t random_state = 1;

    std::array<EnvironmentEntry, ENVIRONMENT_SIZE> environment{};
    void (*shutdown_routine)() = nullptr;
    bool exiting = false;
};

extern MachineState machine;
// The interrupt flag of the main flow: a lock that the audio thread must take to run a handler.
extern std::mutex irq_mutex;
extern std::atomic<bool> main_interrupts_off;
extern thread_local bool inside_interrupt;

inline uint64_t pit_period_ns(uint32_t reload) {
    return static_cast<uint64_t>(reload) * NS_PER_S / PIT_CLOCK_HZ;
}

inline void spend(uint64_t ns) {
    if (machine.backend) machine.backend->spend_ns(ns);
}

inline void bump_video() { ++machine.video_generation; }

// Runs vector 8 in interrupt context (interrupts.cpp).
void run_timer_handler();
// The screen went black: presses the game has not taken are forgotten (mouse.cpp).
void screen_went_black();

} // namespace pc::machine_detail
