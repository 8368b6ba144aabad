/*
 * Asks the mouse driver for position and buttons; mouse_poll stores the position, while
 * mouse_buttons only returns the button word for the caller to keep.
 */
#include "graphics/mouse.h"

#include "platform/machine/machine.h"

MouseState mouse;

void mouse_init() {
    pc::MouseRegisters r{};
    r.ax = 0x0000;
    pc::mouse_interrupt(r);
    mouse.cursor_shown = 0;
}

void mouse_hide() {
    if (mouse.cursor_shown != 1) return;
    pc::MouseRegisters r{};
    r.ax = 0x0002;
    pc::mouse_interrupt(r);
    mouse.cursor_shown = 0;
}

void mouse_poll() {
    pc::MouseRegisters r{};
    r.ax = 0x0003;
    pc::mouse_interrupt(r);
    // Halved because the driver counts 640 columns across the 320-pixel screen.
    mouse.mouse_x = static_cast<int16_t>(static_cast<int16_t>(r.cx) / 2);
    mouse.mouse_y = static_cast<int16_t>(r.dx);
}

uint16_t mouse_buttons() {
    pc::MouseRegisters r{};
    r.ax = 0x0003;
    pc::mouse_interrupt(r);
    return r.bx;
}
