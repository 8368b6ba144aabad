/*
 * Tests mouse polling and hiding against the simulated driver. Polling takes over the position;
 * the buttons are read by a separate call that leaves the position alone.
 */
#include "tests/support/graphics_fixture.h"

namespace {

using Input = FreshMachine;

TEST_F(Input, PollHalvesTheDriverColumnAndLeavesTheButtons) {
    mouse_init();
    // Odd columns round down: 639 / 2 gives 319 and 1 / 2 gives 0.
    const struct { int driver_x, x; } cases[] = {{639, 319}, {1, 0}, {2, 1}, {0, 0}, {320, 160}};
    // 77 is a marker that polling must not overwrite.
    mouse.mouse_button_state = 77;
    pc::mouse_set_buttons(2);
    mouse_poll(); // a frame: the position, then the buttons
    EXPECT_EQ(mouse_buttons(), 2);
    for (const auto& c : cases) {
        pc::mouse_set_position(c.driver_x, 150);
        mouse_poll();
        EXPECT_EQ(mouse.mouse_x, c.x);
        EXPECT_EQ(mouse.mouse_y, 150);
        EXPECT_EQ(mouse.mouse_button_state, 77);
    }
    pc::mouse_set_position(10, 10);
    EXPECT_EQ(mouse_buttons(), 2);
    EXPECT_EQ(mouse.mouse_x, 160); // mouse_buttons moves nothing
}

TEST_F(Input, HideAfterResetMakesNoDriverCall) {
    mouse_init();
    const uint64_t before = pc::clock_ns();
    mouse_hide();
    // A driver call would cost virtual time, so an unmoved clock means none was made.
    EXPECT_EQ(pc::clock_ns(), before);
    EXPECT_EQ(mouse.cursor_shown, 0);
}

} // namespace
