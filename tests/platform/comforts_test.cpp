// The comforts on the machine: the pointer's steps and glides, the keys and pad buttons that act
// as mouse buttons and never reach the keyboard buffer, the pause, and the help hook.
#include <gtest/gtest.h>

#include "platform/comforts/comforts.h"
#include "platform/headless/headless.h"
#include "platform/machine/backend.h"
#include "platform/machine/machine.h"
#include "platform/settings/settings.h"
#include "tests/support/mouse_driver.h"

namespace {

using testsupport::poll_mouse_driver;

TEST(Comforts, ArrowStepsOnAndOffTheBoard) {
    struct Case {
        int p, direction, grid;
        bool fine;
        int limit, want;
    } const cases[] = {
        {160, 1, 0, false, 319, 164},  // a free step of 4
        {2, -1, 0, false, 319, 0},     // stops at the edge
        {160, -1, 0, true, 319, 159},  // fine: one pixel
        {160, 1, 40, false, 319, 202}, // hot spot 164 in cell 4: into the corner of cell 5
        {16, -1, 40, false, 319, 2},   // cell 0 stays cell 0
        {296, 1, 40, false, 319, 282}, // the last column stays
        // From the bottom edge (in row 4 as the game sees it) to row 3.
        {199, -1, 40, false, 199, 122},
        {176, 1, 40, false, 199, 162}, // the last row stays
        {100, 1, 40, true, 319, 101},  // Shift on the board: fine too
        {100, 0, 40, false, 319, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pc::pointer_step(c.p, c.direction, c.grid, c.fine, c.limit), c.want)
            << c.p << " " << c.direction << " " << c.grid;
}

TEST(Comforts, HeldKeysAndTheStickAccelerateToATopSpeed) {
    EXPECT_DOUBLE_EQ(pc::held_key_speed(0, false), 60.0);
    EXPECT_GT(pc::held_key_speed(400, false), pc::held_key_speed(100, false));
    EXPECT_DOUBLE_EQ(pc::held_key_speed(5000, false), 300.0);
    EXPECT_DOUBLE_EQ(pc::held_key_speed(5000, true), 20.0);
    EXPECT_DOUBLE_EQ(pc::stick_speed(3000, 1000), 0.0); // inside the dead zone
    EXPECT_LT(pc::stick_speed(-32768, 0), 0.0);
    EXPECT_GT(pc::stick_speed(32767, 1000), pc::stick_speed(32767, 0));
    EXPECT_GT(pc::stick_speed(32767, 0), pc::stick_speed(16000, 0)); // more deflection, faster
    EXPECT_DOUBLE_EQ(pc::stick_speed(32767, 10000), 480.0);
}

TEST(Comforts, KeysMoveThePointerAndPressButtonsWithoutTypingAnything) {
    pc::headless_start(0);
    pc::host_key(pc::HostKey::Right, true);
    pc::host_key(pc::HostKey::Right, false);
    pc::host_key(pc::HostKey::Down, true);
    pc::host_key(pc::HostKey::Down, false);
    pc::MouseRegisters r = poll_mouse_driver();
    EXPECT_EQ(r.cx, 2 * 164);
    EXPECT_EQ(r.dx, 104);
    pc::host_key(pc::HostKey::LeftButton, true);
    EXPECT_EQ(poll_mouse_driver().bx, 1);
    pc::host_key(pc::HostKey::RightButton, true);
    pc::mouse_set_buttons(4); // the mouse's own middle button joins them
    EXPECT_EQ(poll_mouse_driver().bx, 7);
    pc::host_key(pc::HostKey::LeftButton, false);
    pc::host_key(pc::HostKey::RightButton, false);
    pc::mouse_set_buttons(0);
    pc::headless_run_until(pc::clock_ns() + 100 * pc::NS_PER_MS);
    EXPECT_EQ(poll_mouse_driver().bx, 0);
    // The pad: A left, B and Start right; unplugged, it lets go of everything.
    pc::pad_button(pc::PadButton::Start, true);
    EXPECT_EQ(poll_mouse_driver().bx, 2);
    pc::pad_button(pc::PadButton::A, true);
    pc::pad_released();
    EXPECT_EQ(poll_mouse_driver().bx & 1, 1); // a press is never lost, however short
    pc::headless_run_until(pc::clock_ns() + 100 * pc::NS_PER_MS);
    EXPECT_EQ(poll_mouse_driver().bx, 0);
    EXPECT_FALSE(pc::key_waiting());
}

TEST(Comforts, AHeldArrowGlidesAfterItsFirstStepAndOnTheBoardRepeatsCells) {
    pc::headless_start(0);
    pc::host_key(pc::HostKey::Left, true); // 160 -> 156 at once
    EXPECT_EQ(poll_mouse_driver().cx, 2 * 156);
    pc::headless_run_until(pc::clock_ns() + 250 * pc::NS_PER_MS);
    EXPECT_EQ(poll_mouse_driver().cx, 2 * 156); // still within the hold delay
    pc::headless_run_until(pc::clock_ns() + 550 * pc::NS_PER_MS);
    const int glided = 156 - poll_mouse_driver().cx / 2;
    // Half a second of the ramp from 60 px/s: about 60 pixels.
    EXPECT_GT(glided, 45);
    EXPECT_LT(glided, 75);
    pc::host_key(pc::HostKey::Left, false);

    pc::pointer_grid(40);
    pc::mouse_set_position(2 * 296, 100);
    pc::host_key(pc::HostKey::Left, true); // cell 7 -> 6 at once
    EXPECT_EQ(poll_mouse_driver().cx, 2 * 242);
    pc::headless_run_until(pc::clock_ns() + 300 * pc::NS_PER_MS + 2 * 150 * pc::NS_PER_MS);
    EXPECT_EQ(poll_mouse_driver().cx,
              2 * 122); // and a cell every 150 ms after the delay: 6 -> 5 -> 4 -> 3
    pc::host_key(pc::HostKey::Left, false);
    pc::pointer_grid(0);
}

TEST(Comforts, ThePauseFollowsTheWindowUnlessSwitchedOff) {
    struct Case {
        bool option, minimised, focused, paused;
    } const cases[] = {
        {true, false, true, false}, {true, true, true, true},    {true, false, false, true},
        {true, true, false, true},  {false, true, false, false}, {false, false, true, false},
    };
    for (const Case& c : cases) {
        pc::settings.pause_when_unfocused = c.option;
        pc::window_state(c.minimised, c.focused);
        EXPECT_EQ(pc::machine_paused(), c.paused) << c.option << c.minimised << c.focused;
    }
    pc::settings = pc::Settings{};
    pc::window_state(false, true);
}

int help_shown = 0;
void count_help() {
    ++help_shown;
    pc::help_wait_dismiss();
}

TEST(Comforts, F1RunsTheHelpPageAtTheNextInputCallAndAKeyClosesIt) {
    pc::headless_start(0);
    pc::set_help_routine(count_help);
    help_shown = 0;
    pc::key_push('q', 16); // closes the page and is taken with it
    pc::host_key(pc::HostKey::Help, true);
    pc::host_key(pc::HostKey::Help, false);
    EXPECT_EQ(help_shown, 0);
    EXPECT_FALSE(pc::key_waiting()); // the page ran inside this call and took the key
    EXPECT_EQ(help_shown, 1);
    EXPECT_FALSE(pc::key_waiting());
    EXPECT_EQ(help_shown, 1);
    pc::set_help_routine(nullptr);
}

} // namespace
