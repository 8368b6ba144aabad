// The mouse driver's call for the pointer and the buttons (function 3), as the game makes it
// every frame: what the tests of the machine, the comforts and the input read the mouse with.
#pragma once

#include "platform/machine/machine.h"

namespace testsupport {

inline pc::MouseRegisters poll_mouse_driver() {
    pc::MouseRegisters r{};
    r.ax = 3;
    pc::mouse_interrupt(r);
    return r;
}

} // namespace testsupport
