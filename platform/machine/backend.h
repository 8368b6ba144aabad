// What a backend supplies to the machine model, and the parts of the model that backends and
// emulated devices reach into. Game code never includes this header.
#pragma once

#include <cstdint>

#include "platform/machine/machine.h"

namespace pc {

inline constexpr uint64_t NS_PER_MS = 1'000'000;
inline constexpr uint64_t NS_PER_S = 1'000'000'000;
// Mode 13h refreshes at 70.086 Hz.
inline constexpr double REFRESH_HZ = 70.086;
inline constexpr uint64_t REFRESH_PERIOD_NS = 14'268'185; // 1e9 / 70.086, rounded
// One ISA bus access.
inline constexpr uint64_t PORT_ACCESS_NS = 1'000;
// One mouse driver or keyboard call, as on the real machine.
inline constexpr uint64_t INPUT_CALL_NS = 20'000;
inline constexpr uint32_t PIT_CLOCK_HZ = 1'193'180;

enum class InputCall : uint8_t { Mouse, KeyTest, KeyRead };

class Backend {
  public:
    virtual ~Backend() = default;
    // The machine's time since the machine was made.
    virtual uint64_t clock_ns() = 0;
    // A short stretch of time passes (bus access, driver call).
    virtual void spend_ns(uint64_t ns) = 0;
    // Blocks until clock_ns() reaches t (delays, refresh waits). Pumps the window meanwhile.
    virtual void wait_until_ns(uint64_t t) = 0;
    // The game asks for input: pump events, and keep a spinning loop from burning a core.
    // The call's own cost (INPUT_CALL_NS on the virtual clock) is the backend's business.
    virtual void input_call(InputCall call) = 0;
    virtual uint32_t calendar_time() = 0;
    // Whether an audio device (and so an FM chip) is present.
    virtual bool has_audio() = 0;
    // Before the process ends: close the window and the audio device.
    virtual void shut_down() = 0;
    // A file the game wrote has replaced its old version (the browser stores it for good).
    virtual void file_written(const char* /*name*/) {}
    // The line editor waits for text (see text_entry in machine.h).
    virtual void text_entry(bool /*active*/) {}
};

// Installs the backend; the machine model forwards time, input and output to it.
void set_backend(Backend* backend);
Backend* backend();

// Clears the whole machine model back to power-on (tests call it between cases).
void machine_reset();
// The comforts' held keys, pad and pause back to none (machine_reset calls it); the options
// and the help routine stay.
void comforts_reset();

// ---- Time -------------------------------------------------------------------------------------
uint64_t clock_ns();
// Refresh boundaries passed since the machine started.
uint64_t refresh_count();

// ---- Video, for backends ----------------------------------------------------------------------
struct ConsoleText {
    char cells[25][81] = {};
};
const ConsoleText& console_text();
// The text-mode console as a window shows it: 640 x 400 pixels on black, each 5 x 8 glyph grey
// in an 8 x 16 cell, doubled in height. `channels` bytes a pixel: 3 (RGB) or 4 (RGBA, opaque).
inline constexpr int CONSOLE_WIDTH = 640;
inline constexpr int CONSOLE_HEIGHT = 400;
void console_to_pixels(const ConsoleText& text, uint8_t* pixels, int channels);
// Screen memory through the DAC, 8-bit RGB, 320 x 200 x 3 bytes.
void screen_to_rgb(uint8_t* rgb);
// A page's bytes through a given 6-bit palette, 8-bit RGB.
void page_to_rgb(const uint8_t* page, const uint8_t* palette6, uint8_t* rgb);
// Bumped whenever the DAC, the video mode or the console changed (screen memory is compared
// by the backend itself).
uint32_t video_generation();

// ---- Input, for backends ----------------------------------------------------------------------
// Pointer in the driver's mode-13h range (0 to 639, 0 to 199; clamped here), buttons as the
// driver's word (bit 0 left, bit 1 right, bit 2 middle).
void mouse_set_position(int x640, int y200);
void mouse_set_buttons(uint16_t buttons);
// The buttons that keys and the gamepad hold (comforts.cpp), ORed with the mouse's own.
void mouse_set_extra_buttons(uint16_t buttons);
// The pointer in the driver's range.
void mouse_position(int& x640, int& y200);
// Whether the game has yet to see the buttons as they are: a press it was not told of, or a
// release after its last look (a driver that robots use to pace their clicks on the game).
bool mouse_buttons_unseen();
// A key into the BIOS buffer (16 keys; a full buffer drops the key as the BIOS beeps).
void key_push(uint8_t character, uint8_t scan);
inline constexpr uint8_t SCAN_ENTER = 28, SCAN_ESCAPE = 1, SCAN_BACKSPACE = 14, SCAN_SPACE = 57,
                         SCAN_DELETE = 83, SCAN_UP = 72, SCAN_LEFT = 75, SCAN_RIGHT = 77,
                         SCAN_DOWN = 80;

// ---- Environment, for backends ----------------------------------------------------------------
void environment_set(const char* name, const char* value);

// ---- Devices on the port bus ------------------------------------------------------------------
// A device answers reads and takes writes of the ports it registered. The emulated FM chip,
// the timer and the interrupt controller live behind this.
class PortDevice {
  public:
    virtual ~PortDevice() = default;
    virtual uint8_t port_read(uint16_t port) = 0;
    virtual void port_write(uint16_t port, uint8_t value) = 0;
};
void register_port_device(uint16_t port, PortDevice* device);

// ---- Timer interrupt --------------------------------------------------------------------------
// PIT channel 0 and line 0 of the interrupt controller, as the backends deliver them.
struct TimerInterruptState {
    uint32_t reload = 65536;   // counts per interrupt (0 written means 65536)
    bool line0_masked = false; // port 21h bit 0
    bool pending = false;      // a tick came while interrupts were off
};
const TimerInterruptState& timer_interrupt_state();
// PIT channel 0's reload as the audio thread reads it (the main flow writes it).
uint32_t timer_reload();
// The time of the next timer interrupt on the machine clock.
uint64_t next_timer_tick_ns();
// The headless backend calls this when its clock reaches next_timer_tick_ns(): schedules the
// tick after it and delivers this one.
void timer_tick_due();
// Delivers one timer interrupt now: runs vector 8 in interrupt context, or, while the main flow
// has interrupts disabled, keeps it pending until they are enabled (at most one pending). A
// masked line loses the tick. Returns true if the handler ran. The sdl audio thread calls it
// at exact sample positions.
bool deliver_timer_interrupt();
// Timer ticks are delivered by the audio thread (sdl) instead of the clock (headless).
void set_timer_driven_by_audio(bool by_audio);
// Whether the calling thread is inside an interrupt handler.
bool in_interrupt();

} // namespace pc
