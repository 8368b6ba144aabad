// Focus on a screen's controls: Tab and Shift+Tab in reading order, the d-pad and the stick by
// direction, Enter as the left button, Esc and B as the screen's cancel; and none of it where a
// screen has no controls, so the keys are the game's there.
#include <gtest/gtest.h>

#include "platform/comforts/comforts.h"
#include "platform/headless/headless.h"
#include "platform/machine/backend.h"
#include "platform/machine/machine.h"
#include "tests/support/mouse_driver.h"

namespace {

using testsupport::poll_mouse_driver;

// Where the game sees the pointer, in screen pixels.
struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};
Point pointer() {
    const pc::MouseRegisters r = poll_mouse_driver();
    return {r.cx / 2, r.dx};
}

void run_ms(int ms) {
    pc::headless_run_until(pc::clock_ns() + static_cast<uint64_t>(ms) * pc::NS_PER_MS);
}

// Two rows of two, a wide one below, as a menu lays them out.
constexpr pc::FocusRect CONTROLS[] = {
    {10, 10, 30, 20}, {100, 10, 120, 20}, {10, 40, 30, 50}, {100, 40, 120, 50}, {10, 80, 120, 90}};
constexpr int COUNT = 5;

TEST(Focus, AStepGoesToTheNearestControlThatWay) {
    struct Case {
        int from, x, y, dx, dy, want;
    } const cases[] = {
        {0, 20, 15, 1, 0, 1},   // right along the row
        {0, 20, 15, 0, 1, 2},   // down the column
        {1, 110, 15, 0, 1, 3},  // down the right column, not across
        {3, 110, 45, 0, 1, 4},  // down onto the wide one
        {3, 110, 45, -1, 0, 2}, // left along the row
        {0, 20, 15, -1, 0, -1}, // nothing to the left: stay
        {0, 20, 15, 0, -1, -1}, // nothing above
        {-1, 60, 0, 0, 1, 0},   // from no control: the nearest below, across counting double
        {4, 65, 85, 0, -1, 2},  // up from the wide one: a tie goes to the first in order
    };
    for (const Case& c : cases)
        EXPECT_EQ(pc::focus_step(CONTROLS, COUNT, c.from, c.x, c.y, c.dx, c.dy), c.want)
            << "from " << c.from << " direction " << c.dx << "," << c.dy;
    EXPECT_EQ(pc::focus_at(CONTROLS, COUNT, 30, 20), 0); // both corners inside
    EXPECT_EQ(pc::focus_at(CONTROLS, COUNT, 31, 20), -1);
}

TEST(Focus, ATapNearAControlLandsOnItsNearestPixel) {
    struct Case {
        int x, y, reach, want, want_x, want_y;
    } const cases[] = {
        {20, 15, 4, 0, 20, 15},   // inside: stays
        {33, 15, 4, 0, 30, 15},   // 3 right of the first: onto its edge
        {35, 15, 4, -1, 35, 15},  // 5 away: beyond reach, stays
        {34, 24, 4, 0, 30, 20},   // off a corner, 4 on both axes
        {65, 15, 40, 0, 30, 15},  // between two, 35 from each: the first in order
        {66, 15, 40, 1, 100, 15}, // one nearer the second
        {20, 75, 6, 4, 20, 80},   // just above the wide one
        {60, 30, 0, -1, 60, 30},  // no reach: only inside counts
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pc::focus_nearest(CONTROLS, COUNT, c.x, c.y, c.reach), c.want)
            << c.x << "," << c.y << " reach " << c.reach;
        pc::focus_controls(CONTROLS, COUNT, -1);
        int x = c.x, y = c.y;
        pc::focus_snap(x, y, c.reach);
        EXPECT_EQ((Point{x, y}), (Point{c.want_x, c.want_y})) << c.x << "," << c.y;
    }
    // A screen without controls (the board) keeps every tap where it is.
    pc::focus_controls(CONTROLS, 0, -1);
    int x = 33, y = 15;
    pc::focus_snap(x, y, 4);
    EXPECT_EQ((Point{x, y}), (Point{33, 15}));
}

TEST(Focus, TabWalksInReadingOrderAndShiftTabBackBothWrapping) {
    pc::headless_start(0);
    // Without controls nothing is taken: Tab and Enter are typed keys.
    EXPECT_FALSE(pc::focus_key(pc::FocusKey::Next, true));
    EXPECT_FALSE(pc::focus_key(pc::FocusKey::Press, true));
    EXPECT_EQ(pointer(), (Point{160, 100}));
    EXPECT_EQ(poll_mouse_driver().bx, 0);

    pc::focus_controls(CONTROLS, COUNT, 4);
    ASSERT_TRUE(pc::focus_active());
    const Point centres[] = {{20, 15}, {110, 15}, {20, 45}, {110, 45}, {65, 85}};
    // Off every control, Tab goes to the first one and Shift+Tab to the last.
    EXPECT_TRUE(pc::focus_key(pc::FocusKey::Previous, true));
    EXPECT_EQ(pointer(), centres[4]);
    for (int i = 0; i < COUNT + 1; ++i) {
        EXPECT_TRUE(pc::focus_key(pc::FocusKey::Next, true));
        EXPECT_TRUE(pc::focus_key(pc::FocusKey::Next, false));
        EXPECT_EQ(pointer(), centres[i % COUNT]) << "tab " << i;
    }
    EXPECT_TRUE(pc::focus_key(pc::FocusKey::Previous, true));
    EXPECT_EQ(pointer(), centres[4]);

    pc::focus_controls(nullptr, 0, -1);
    EXPECT_FALSE(pc::focus_active());
    EXPECT_FALSE(pc::focus_key(pc::FocusKey::Next, true));
    EXPECT_EQ(pointer(), centres[4]);
}

TEST(Focus, EnterPressesWhereThePointerIsAndEscPressesTheCancelAfterThePointerIsSeenThere) {
    pc::headless_start(0);
    poll_mouse_driver(); // the game has the pointer's position, as each frame reads it
    pc::focus_controls(CONTROLS, COUNT, 4);
    EXPECT_TRUE(pc::focus_key(pc::FocusKey::Press, true));
    pc::MouseRegisters r = poll_mouse_driver();
    EXPECT_EQ(r.bx, 1);
    EXPECT_EQ(r.cx / 2, 160); // Enter does not move the pointer
    EXPECT_TRUE(pc::focus_key(pc::FocusKey::Press, false));
    run_ms(100);
    EXPECT_EQ(poll_mouse_driver().bx, 0);

    // A quick Esc: the pointer is at the cancel at once, the press only from the game's next
    // read on, so a frame that read the position before the key cannot act at the old place.
    EXPECT_TRUE(pc::focus_key(pc::FocusKey::Cancel, true));
    EXPECT_TRUE(pc::focus_key(pc::FocusKey::Cancel, false));
    r = poll_mouse_driver();
    EXPECT_EQ(r.bx, 0);
    EXPECT_EQ(r.cx / 2, 65);
    EXPECT_EQ(r.dx, 85);
    EXPECT_EQ(poll_mouse_driver().bx, 1); // the quick release does not lose the press
    run_ms(100);
    EXPECT_EQ(poll_mouse_driver().bx, 0);

    // A screen without a cancel takes Esc and does nothing with it: no press, no move.
    pc::focus_controls(CONTROLS, COUNT, -1);
    EXPECT_TRUE(pc::focus_key(pc::FocusKey::Cancel, true));
    EXPECT_TRUE(pc::focus_key(pc::FocusKey::Cancel, false));
    EXPECT_EQ(poll_mouse_driver().bx, 0);
    EXPECT_EQ(pointer(), (Point{65, 85}));
}

TEST(Focus, ThePadStepsAmongControlsAndBIsTheCancelOnlyWhereThereIsOne) {
    pc::headless_start(0);
    pc::focus_controls(CONTROLS, COUNT, 4);
    pc::focus_key(pc::FocusKey::Next, true);
    pc::pad_button(pc::PadButton::Right, true);
    EXPECT_EQ(pointer(), (Point{110, 15}));
    pc::pad_button(pc::PadButton::Right, false);
    pc::pad_button(pc::PadButton::Down, true);
    EXPECT_EQ(pointer(), (Point{110, 45}));
    run_ms(450); // held: a second step after the first delay
    EXPECT_EQ(pointer(), (Point{65, 85}));
    pc::pad_button(pc::PadButton::Down, false);
    // The stick steps once when pushed over, and not again until it comes back.
    pc::pad_stick(0, -32000);
    EXPECT_EQ(pointer(), (Point{20, 45}));
    pc::pad_stick(0, -31000);
    EXPECT_EQ(pointer(), (Point{20, 45}));
    pc::pad_stick(0, 0);
    run_ms(1000);
    EXPECT_EQ(pointer(), (Point{20, 45})); // no glide among the controls

    pc::pad_button(pc::PadButton::B, true);
    EXPECT_EQ(poll_mouse_driver().bx, 0);
    EXPECT_EQ(pointer(), (Point{65, 85}));
    EXPECT_EQ(poll_mouse_driver().bx, 1); // B pressed the cancel with the left button
    pc::pad_button(pc::PadButton::B, false);
    run_ms(100);
    EXPECT_EQ(poll_mouse_driver().bx, 0);

    // Without controls B is the right button and the d-pad moves the pointer 4 pixels.
    pc::focus_controls(nullptr, 0, -1);
    pc::pad_button(pc::PadButton::B, true);
    EXPECT_EQ(poll_mouse_driver().bx, 2);
    pc::pad_button(pc::PadButton::B, false);
    pc::pad_button(pc::PadButton::Left, true);
    pc::pad_button(pc::PadButton::Left, false);
    EXPECT_EQ(pointer(), (Point{61, 85}));
}

} // namespace
