// The mouse driver (int 33h): position, buttons and the presses the game must not miss.
#include "platform/comforts/comforts.h"
#include "platform/machine/machine_state.h"

namespace pc {

using namespace machine_detail;

// A press stays visible until the game has seen it, and then for two more frames, even when its
// release came at once (a quick tap, both events in one batch of the window system, or a click
// while the game stood still for a song's chip test): no click is lost.
constexpr uint64_t MIN_PRESS_NS = 2 * REFRESH_PERIOD_NS;

static uint16_t mouse_buttons_reported() {
    uint16_t word = machine.mouse_buttons;
    const uint64_t now = clock_ns();
    for (unsigned b = 0; b < machine.press_ns.size(); ++b) {
        if (!machine.press_ns[b]) continue;
        if (!machine.press_seen_ns[b]) machine.press_seen_ns[b] = now + 1;
        if (now < machine.press_seen_ns[b] - 1 + MIN_PRESS_NS)
            word = static_cast<uint16_t>(word | (1u << b));
        else machine.press_ns[b] = machine.press_seen_ns[b] = 0;
    }
    machine.buttons_reported = word;
    return word;
}

bool mouse_buttons_unseen() {
    for (unsigned b = 0; b < machine.press_ns.size(); ++b)
        if (machine.press_ns[b] && !machine.press_seen_ns[b]) return true;
    return (machine.buttons_reported & ~machine.mouse_buttons) != 0;
}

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
    case 0x0003:
        regs.bx = mouse_buttons_reported();
        regs.cx = machine.mouse_x640;
        regs.dx = machine.mouse_y200;
        break;
    default: break;
    }
}

void mouse_set_position(int x640, int y200) {
    machine.mouse_x640 = static_cast<uint16_t>(x640 < 0 ? 0 : (x640 > 639 ? 639 : x640));
    machine.mouse_y200 = static_cast<uint16_t>(y200 < 0 ? 0 : (y200 > 199 ? 199 : y200));
}

static void buttons_changed() {
    const auto buttons = static_cast<uint16_t>(machine.physical_buttons | machine.extra_buttons);
    const uint64_t now = clock_ns();
    for (unsigned b = 0; b < machine.press_ns.size(); ++b)
        if ((buttons & ~machine.mouse_buttons) & (1u << b)) {
            machine.press_ns[b] = now + 1;
            machine.press_seen_ns[b] = 0;
        }
    machine.mouse_buttons = buttons;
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

} // namespace pc
