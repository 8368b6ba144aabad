// The machine model shared by both backends: screen memory, DAC, text console, retrace clock,
// mouse driver, keyboard buffer, port bus, interrupt flag and vectors, PIT channel 0, the
// interrupt controller's mask, random numbers, environment.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/backend.h"
#include "platform/bios_font.h"
#include "platform/comforts.h"

namespace pc {
namespace {

struct KeyEntry {
    uint8_t character = 0;
    uint8_t scan = 0;
};

struct EnvironmentEntry {
    char name[16] = {};
    char value[128] = {};
    bool set = false;
};

constexpr uint64_t NO_BOUNDARY = ~uint64_t{0};
constexpr uint16_t NO_POSITION = 0xFFFF;
constexpr int KEY_BUFFER_SIZE = 16;
constexpr int ENVIRONMENT_SIZE = 8;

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

MachineState machine;
// The interrupt flag of the main flow: a lock that the audio thread must take to run a handler.
std::mutex irq_mutex;
std::atomic<bool> main_interrupts_off{false};
thread_local bool inside_interrupt = false;

uint64_t pit_period_ns(uint32_t reload) {
    return static_cast<uint64_t>(reload) * NS_PER_S / PIT_CLOCK_HZ;
}

void spend(uint64_t ns) {
    if (machine.backend) machine.backend->spend_ns(ns);
}

void bump_video() { ++machine.video_generation; }
void screen_went_black();

void run_timer_handler() {
    inside_interrupt = true;
    InterruptHandler handler = machine.vectors[8];
    if (handler) handler();
    inside_interrupt = false;
}

} // namespace

// ---- Backend and reset --------------------------------------------------------------------------

void set_backend(Backend* b) { machine.backend = b; }
Backend* backend() { return machine.backend; }

void machine_reset() {
    Backend* keep = machine.backend;
    if (main_interrupts_off) {
        main_interrupts_off = false;
        irq_mutex.unlock();
    }
    machine = MachineState{};
    machine.backend = keep;
    machine.vectors[8] = system_timer_handler;
    machine.next_tick_ns = pit_period_ns(machine.timer.reload);
    comforts_reset();
    if (keep) machine.next_tick_ns += keep->clock_ns();
    // A configured DOS machine, so that music plays out of the box.
    environment_set("BLASTER", "A220 I5 D1 T3");
}

uint64_t clock_ns() { return machine.backend ? machine.backend->clock_ns() : 0; }
uint64_t refresh_count() { return clock_ns() / REFRESH_PERIOD_NS; }

// ---- Video --------------------------------------------------------------------------------------

uint8_t* vga_memory() { return machine.vga.data(); }

void bios_set_video_mode(uint8_t mode) {
    machine.video_mode = mode;
    machine.vga.fill(0);
    machine.dac.fill(0);
    screen_went_black();
    machine.console = ConsoleText{};
    machine.cursor_column = 0;
    machine.cursor_row = 0;
    bump_video();
}

uint8_t bios_video_mode() { return machine.video_mode; }

void bios_set_dac_block(uint16_t first, uint16_t count, const uint8_t* table) {
    for (unsigned i = 0; i < count && first + i < 256; ++i) {
        for (unsigned c = 0; c < 3; ++c)
            machine.dac[(first + i) * 3 + c] = static_cast<uint8_t>(table[i * 3 + c] & 0x3F);
    }
    bump_video();
    const bool black =
        std::all_of(machine.dac.begin(), machine.dac.end(), [](uint8_t v) { return v == 0; });
    if (black && !machine.dac_black) screen_went_black();
    machine.dac_black = black;
}

const uint8_t* dac_registers() { return machine.dac.data(); }

void vga_pace_page_write() {
    if (!machine.backend) return;
    uint64_t now = refresh_count();
    if (machine.last_page_write_refresh == now) {
        machine.backend->wait_until_ns((now + 1) * REFRESH_PERIOD_NS);
        now = refresh_count();
    }
    machine.last_page_write_refresh = now;
}

void vga_wait_next_refresh() {
    if (!machine.backend) return;
    machine.backend->wait_until_ns((refresh_count() + 1) * REFRESH_PERIOD_NS);
}

const ConsoleText& console_text() { return machine.console; }

static uint8_t expand6(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

void page_to_rgb(const uint8_t* page, const uint8_t* palette6, uint8_t* rgb) {
    for (int i = 0; i < SCREEN_BYTES; ++i) {
        const uint8_t* c = palette6 + page[i] * 3;
        rgb[i * 3 + 0] = expand6(c[0] & 0x3F);
        rgb[i * 3 + 1] = expand6(c[1] & 0x3F);
        rgb[i * 3 + 2] = expand6(c[2] & 0x3F);
    }
}

void screen_to_rgb(uint8_t* rgb) { page_to_rgb(machine.vga.data(), machine.dac.data(), rgb); }

void console_to_pixels(const ConsoleText& text, uint8_t* pixels, int channels) {
    const size_t n = size_t(CONSOLE_WIDTH) * CONSOLE_HEIGHT * size_t(channels);
    std::memset(pixels, 0, n);
    if (channels == 4)
        for (size_t i = 3; i < n; i += 4) pixels[i] = 255;
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) {
            const auto ch = static_cast<uint8_t>(text.cells[row][col]);
            if (!ch || ch == ' ') continue;
            for (int y = 0; y < 16; ++y) {
                const uint8_t bits = BIOS_FONT[ch][y / 2];
                for (int x = 0; x < 5; ++x) {
                    if (!((bits >> x) & 1)) continue;
                    const size_t i = (static_cast<size_t>(row * 16 + y) * CONSOLE_WIDTH +
                                      static_cast<size_t>(col * 8 + 1 + x)) *
                                     size_t(channels);
                    pixels[i] = pixels[i + 1] = pixels[i + 2] = 0xAA;
                }
            }
        }
    }
}

uint32_t video_generation() { return machine.video_generation; }

// ---- Text console -------------------------------------------------------------------------------

void console_set_cursor(int column, int row) {
    machine.cursor_column = column < 1 ? 0 : (column > 80 ? 79 : column - 1);
    machine.cursor_row = row < 1 ? 0 : (row > 25 ? 24 : row - 1);
}

void console_print(const char* text) {
    for (const char* p = text; *p; ++p) {
        if (machine.cursor_column >= 80) {
            machine.cursor_column = 0;
            if (machine.cursor_row < 24) ++machine.cursor_row;
        }
        machine.console.cells[machine.cursor_row][machine.cursor_column++] = *p;
    }
    // Also on standard output, where a terminal user sees it.
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    bump_video();
}

void console_clear() {
    machine.console = ConsoleText{};
    machine.cursor_column = 0;
    machine.cursor_row = 0;
    bump_video();
}

// ---- Ports --------------------------------------------------------------------------------------

static uint8_t vga_status_read() {
    const uint64_t now = refresh_count();
    if (now > machine.last_reported_refresh) {
        machine.last_reported_refresh = now;
        return 0x08;
    }
    // No refresh since the last report: nothing can change before the next boundary, so let
    // the time run up to it instead of spinning through millions of reads.
    if (machine.backend && !inside_interrupt)
        machine.backend->wait_until_ns((now + 1) * REFRESH_PERIOD_NS);
    return 0x00;
}

static uint8_t pit_read() {
    if (machine.pit_latch_bytes > 0) {
        const uint8_t v = machine.pit_latch_bytes == 2
                              ? static_cast<uint8_t>(machine.pit_latch)
                              : static_cast<uint8_t>(machine.pit_latch >> 8);
        --machine.pit_latch_bytes;
        return v;
    }
    return 0;
}

static void pit_latch_count() {
    // The count runs down from the reload to 0 once per period.
    const uint64_t period = pit_period_ns(machine.timer.reload);
    const uint64_t now = clock_ns();
    const uint64_t left = machine.next_tick_ns > now ? machine.next_tick_ns - now : 0;
    const uint64_t count = period ? left * machine.timer.reload / period : 0;
    machine.pit_latch = static_cast<uint16_t>(count);
    machine.pit_latch_bytes = 2;
}

uint8_t inp(uint16_t port) {
    spend(PORT_ACCESS_NS);
    switch (port) {
    case 0x3DA: return vga_status_read();
    case 0x21: return machine.timer.line0_masked ? 0x01 : 0x00;
    case 0x40: return pit_read();
    default: break;
    }
    if (port < machine.devices.size() && machine.devices[port])
        return machine.devices[port]->port_read(port);
    return 0xFF; // nothing on the bus
}

void outp(uint16_t port, uint8_t value) {
    spend(PORT_ACCESS_NS);
    switch (port) {
    case 0x20: // end of interrupt: nothing is kept in service in this model
        return;
    case 0x21: machine.timer.line0_masked = (value & 0x01) != 0; return;
    case 0x43:
        if ((value & 0xC0) == 0x00) {
            if ((value & 0x30) == 0x00) pit_latch_count();
            else machine.pit_write_high = false;
        }
        return;
    case 0x40:
        if (!machine.pit_write_high) {
            machine.pit_reload_low = value;
            machine.pit_write_high = true;
        } else {
            const uint32_t reload = static_cast<uint32_t>(machine.pit_reload_low) | (value << 8);
            std::atomic_ref<uint32_t>(machine.timer.reload).store(reload == 0 ? 65536 : reload);
            machine.pit_write_high = false;
        }
        return;
    default: break;
    }
    if (port < machine.devices.size() && machine.devices[port])
        machine.devices[port]->port_write(port, value);
}

void register_port_device(uint16_t port, PortDevice* device) {
    if (port < machine.devices.size()) machine.devices[port] = device;
}

// ---- Interrupts ---------------------------------------------------------------------------------

void disable_interrupts() {
    if (inside_interrupt) return; // a handler already runs with interrupts off
    if (!main_interrupts_off) {
        irq_mutex.lock();
        main_interrupts_off = true;
    }
}

void enable_interrupts() {
    if (inside_interrupt) return;
    if (main_interrupts_off) {
        main_interrupts_off = false;
        irq_mutex.unlock();
    }
    // A tick that came while interrupts were off is delivered now (the audio thread delivers
    // its own when it next looks).
    if (!machine.timer_by_audio && machine.timer.pending) deliver_timer_interrupt();
}

bool interrupts_enabled() { return inside_interrupt ? false : !main_interrupts_off; }
bool in_interrupt() { return inside_interrupt; }

InterruptHandler get_interrupt_vector(uint8_t number) { return machine.vectors[number]; }
void set_interrupt_vector(uint8_t number, InterruptHandler handler) {
    machine.vectors[number] = handler;
}

void system_timer_handler() { outp(0x20, 0x20); }

const TimerInterruptState& timer_interrupt_state() { return machine.timer; }
uint32_t timer_reload() { return std::atomic_ref<uint32_t>(machine.timer.reload).load(); }
uint64_t next_timer_tick_ns() {
    return machine.timer_by_audio ? ~uint64_t{0} : machine.next_tick_ns;
}
void set_timer_driven_by_audio(bool by_audio) { machine.timer_by_audio = by_audio; }

void timer_tick_due() {
    // A reload written during a period takes effect from the next one.
    machine.next_tick_ns += pit_period_ns(machine.timer.reload);
    deliver_timer_interrupt();
}

bool deliver_timer_interrupt() {
    if (machine.timer.line0_masked) return false;
    if (inside_interrupt) return false;
    if (main_interrupts_off && !machine.timer_by_audio) {
        machine.timer.pending = true; // the main flow itself holds the flag (same thread)
        return false;
    }
    std::unique_lock<std::mutex> lock(irq_mutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        machine.timer.pending = true;
        return false;
    }
    machine.timer.pending = false;
    run_timer_handler();
    return true;
}

// ---- Mouse driver -------------------------------------------------------------------------------

// A press stays visible until the game has seen it, and then for two more frames, even when its
// release came at once (a quick tap, both events in one batch of the window system, or a click
// while the game stood still for a song's chip test): no click is lost.
constexpr uint64_t MIN_PRESS_NS = 2 * REFRESH_PERIOD_NS;

namespace {

// A press belongs to the picture it was made on. When the screen goes black (the end of a fade,
// a change of mode) that picture is gone: a press the game has not taken by then is forgotten,
// so the next screen never acts on it. A button still held stays held, as the driver says.
void screen_went_black() {
    machine.press_ns.fill(0);
    machine.press_seen_ns.fill(0);
    machine.press_bits = machine.withheld_bits = 0;
}

uint16_t mouse_buttons_reported(uint64_t now) {
    uint16_t word = machine.mouse_buttons;
    for (unsigned b = 0; b < machine.press_ns.size(); ++b) {
        const auto bit = static_cast<uint16_t>(1u << b);
        if (!machine.press_ns[b]) continue;
        if (machine.withheld_bits & bit) {
            word = static_cast<uint16_t>(word & ~bit);
            continue;
        }
        if (!machine.press_seen_ns[b]) machine.press_seen_ns[b] = now + 1;
        if (now < machine.press_seen_ns[b] - 1 + MIN_PRESS_NS)
            word = static_cast<uint16_t>(word | bit);
        else machine.press_ns[b] = machine.press_seen_ns[b] = 0;
    }
    machine.withheld_bits = 0;
    return word;
}

// Where the pointer is reported: at the press until the call that first reports that press, so
// that the frame which acts on it (its position read first, its buttons next) acts where the
// press happened, even when the pointer moved on or a tap brought the move and the press in one.
void mouse_position_reported(uint16_t& x640, uint16_t& y200) {
    bool press_new = false;
    for (unsigned b = 0; b < machine.press_ns.size(); ++b)
        if ((machine.press_bits & (1u << b)) && machine.press_ns[b] && !machine.press_seen_ns[b])
            press_new = true;
    if (!press_new) machine.press_bits = 0;
    x640 = press_new ? machine.press_x640 : machine.mouse_x640;
    y200 = press_new ? machine.press_y200 : machine.mouse_y200;
    machine.reported_x640 = x640;
    machine.reported_y200 = y200;
}

} // namespace

void mouse_interrupt(MouseRegisters& regs) {
    if (machine.backend) machine.backend->input_call(InputCall::Mouse);
    if (regs.ax == 0x0003) {
        help_poll();
        comforts_update(clock_ns());
    }
    switch (regs.ax) {
    case 0x0000: // reset: centred, cursor hidden
        machine.mouse_x640 = 320;
        machine.mouse_y200 = 100;
        machine.mouse_cursor_shown = false;
        regs.ax = 0xFFFF;
        regs.bx = 3;
        break;
    case 0x0001: machine.mouse_cursor_shown = true; break;
    case 0x0002: machine.mouse_cursor_shown = false; break;
    case 0x0003: {
        // The position first: it looks at the presses before this call reports them.
        uint16_t x = 0, y = 0;
        mouse_position_reported(x, y);
        regs.bx = mouse_buttons_reported(clock_ns());
        regs.cx = x;
        regs.dx = y;
        break;
    }
    default: break;
    }
}

void mouse_set_position(int x640, int y200) {
    machine.mouse_x640 = static_cast<uint16_t>(x640 < 0 ? 0 : (x640 > 639 ? 639 : x640));
    machine.mouse_y200 = static_cast<uint16_t>(y200 < 0 ? 0 : (y200 > 199 ? 199 : y200));
}

static void buttons_changed() {
    const auto buttons = static_cast<uint16_t>(machine.physical_buttons | machine.extra_buttons);
    const auto pressed = static_cast<uint16_t>(buttons & ~machine.mouse_buttons);
    machine.mouse_buttons = buttons;
    if (!pressed) return;
    const uint64_t now = clock_ns();
    for (unsigned b = 0; b < machine.press_ns.size(); ++b)
        if (pressed & (1u << b)) {
            machine.press_ns[b] = now + 1;
            machine.press_seen_ns[b] = 0;
        }
    machine.press_x640 = machine.mouse_x640;
    machine.press_y200 = machine.mouse_y200;
    machine.press_bits = pressed;
    // A press somewhere the game has not been told of yet waits one driver call: the call that
    // reports its position, so that the game reads the buttons only after it has the position.
    if (machine.mouse_x640 != machine.reported_x640 || machine.mouse_y200 != machine.reported_y200)
        machine.withheld_bits = static_cast<uint16_t>(machine.withheld_bits | pressed);
}

void mouse_set_buttons(uint16_t buttons) {
    machine.physical_buttons = buttons;
    buttons_changed();
}

void mouse_set_extra_buttons(uint16_t buttons) {
    machine.extra_buttons = buttons;
    buttons_changed();
}

void mouse_position(int& x640, int& y200) {
    x640 = machine.mouse_x640;
    y200 = machine.mouse_y200;
}

// ---- Keyboard -----------------------------------------------------------------------------------

void key_push(uint8_t character, uint8_t scan) {
    if (machine.key_count >= KEY_BUFFER_SIZE) return;
    const int tail = (machine.key_head + machine.key_count) % KEY_BUFFER_SIZE;
    machine.keys[static_cast<size_t>(tail)] = KeyEntry{character, scan};
    ++machine.key_count;
}

bool key_waiting() {
    if (machine.backend) machine.backend->input_call(InputCall::KeyTest);
    help_poll();
    return machine.pending_scan >= 0 || machine.key_count > 0;
}

uint8_t key_read() {
    if (machine.pending_scan >= 0) {
        const auto scan = static_cast<uint8_t>(machine.pending_scan);
        machine.pending_scan = -1;
        return scan;
    }
    while (machine.key_count == 0) {
        if (!machine.backend) return 0;
        machine.backend->input_call(InputCall::KeyRead);
        if (machine.key_count > 0) break;
        machine.backend->wait_until_ns(machine.backend->clock_ns() + NS_PER_MS);
    }
    const KeyEntry key = machine.keys[static_cast<size_t>(machine.key_head)];
    machine.key_head = (machine.key_head + 1) % KEY_BUFFER_SIZE;
    --machine.key_count;
    if (key.character == 0) machine.pending_scan = key.scan;
    return key.character;
}

// ---- Clock, random numbers, delay, environment --------------------------------------------------

uint32_t calendar_time() { return machine.backend ? machine.backend->calendar_time() : 0; }

void random_seed(uint32_t seed) { machine.random_state = seed; }

int random_next() {
    machine.random_state = machine.random_state * 214013u + 2531011u;
    return static_cast<int>((machine.random_state >> 16) & 0x7FFF);
}

void delay_ms(uint16_t ms) {
    if (!machine.backend) return;
    machine.backend->wait_until_ns(machine.backend->clock_ns() + ms * NS_PER_MS);
}

const char* environment(const char* name) {
    for (const auto& e : machine.environment)
        if (e.set && std::strcmp(e.name, name) == 0) return e.value;
    return nullptr;
}

void environment_set(const char* name, const char* value) {
    EnvironmentEntry* slot = nullptr;
    for (auto& e : machine.environment) {
        if (e.set && std::strcmp(e.name, name) == 0) {
            slot = &e;
            break;
        }
        if (!e.set && !slot) slot = &e;
    }
    if (!slot) return;
    if (!value) {
        *slot = EnvironmentEntry{};
        return;
    }
    slot->set = true;
    std::snprintf(slot->name, sizeof slot->name, "%s", name);
    std::snprintf(slot->value, sizeof slot->value, "%s", value);
}

// ---- Program end --------------------------------------------------------------------------------

void set_shutdown_routine(void (*routine)()) { machine.shutdown_routine = routine; }

void machine_exit() {
    if (!machine.exiting) {
        machine.exiting = true;
        if (machine.shutdown_routine) machine.shutdown_routine();
    }
    if (machine.backend) machine.backend->shut_down();
    std::fflush(stdout);
    std::exit(0);
}

} // namespace pc
