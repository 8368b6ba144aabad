// The mouse driver (int 33h): position, buttons and the presses the game must not miss.
#include "platform/comforts/comforts.h"
#include "platform/machine/machine_state.h"

namespace pc {

using namespace machine_detail;

// A press stays visible until the game has seen it, and then for two more frames, even when its
// release came at once (a quick tap, both events in one batch of the window system, or a click
// while the game stood still for a song's chip test): no click is lost. The frames run on the
// machine's clock, not by a count of calls: a screen that reads the buttons once and then fades
// without reading them sees one click once.
constexpr uint64_t MIN_PRESS_NS = 2 * REFRESH_PERIOD_NS;

namespace machine_detail {

// A press belongs to the picture it was made on. When the screen goes black (the end of a fade,
// a change of mode) that picture is gone: a press the game has not taken by then is forgotten,
// so the next screen never acts on it. A button still held stays held, as the driver says.
void screen_went_black() {
    machine.press_ns.fill(0);
    machine.press_seen_ns.fill(0);
    machine.press_bits = machine.withheld_bits = 0;
}

} // namespace machine_detail

static uint16_t mouse_buttons_reported(uint64_t now) {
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
    machine.buttons_reported = word;
    return word;
}

// Where the pointer is reported: at the press until the call that first reports that press, so
// that the frame which acts on it (its position read first, its buttons next) acts where the
// press happened, even when the pointer moved on or a tap brought the move and the press in one.
static void mouse_position_reported(uint16_t& x640, uint16_t& y200) {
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

} // namespace pc
